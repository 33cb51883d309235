// Favourites on the entry screen: a shown record stored as a favourite, and
// a favourite filling a new entry.

#include "EntryTestKit.h"
#include "storage/CategoryMO.h"
#include "storage/FavRepository.h"
#include "storage/FavTransaction.h"

namespace {

using entrytest::EntryTest;
}  // namespace

namespace mb::entry {
namespace {

using entrytest::text;

// Each test works through the screen's own buttons and then reads the result back from the
// repository, so a favourite counts only once it is stored. The helpers build on each other:
// saveTransfer makes a record, storeAsFavourite shows it and stores it, liveFavourites reads what
// is left.
class EntryFavouritesTest : public EntryTest {
  protected:
    // The kind argument is Income even for the expenses and transfers passed here; what the form
    // shows comes from the record.
    std::shared_ptr<MoneyInputViewCon> show(const std::shared_ptr<InOutCome>& record) {
        auto shown = MoneyInputViewCon::initInput(Mode::Show, mb::RecordKind::Income, Back::Normal, record);
        records()->pushViewController(shown, false);
        mbtest::pump(1);
        return shown;
    }
    // Shows the record and stores it as a favourite.
    void storeAsFavourite(const std::shared_ptr<InOutCome>& record) {
        // A new form is pushed on each call, so a second round cannot lean on state left in the
        // first form.
        show(record);
        tap(text("main_title_btn4"));
        tap(text("ok_text"));
        mbtest::pump(1);
    }
    // A transfer of 30 from Cash to the bank, saved through the screen.
    std::shared_ptr<InOutCome> saveTransfer() {
        // The account tapped first sends and the second receives. Saving writes two records, and
        // the outgoing one is returned; null means none was found, so callers assert before using
        // it.
        openNewExpense();
        tap("Transfer");
        keys("3 0 OK");
        tap("Cash");
        tap("Bank Accounts");
        type("Rent");
        tap(text("save_short_text"));
        mbtest::pump(1);
        for (const auto& r : liveRecords())
            if (r->Do_Type() == mb::RecordKind::TransferOut.text()) return r;
        return nullptr;
    }
    std::vector<std::shared_ptr<FavTransaction>> liveFavourites() {
        std::vector<std::shared_ptr<FavTransaction>> out;
        for (const auto& f : FavRepository().getListAll())
            if (f->isDel() != 1) out.push_back(f);
        return out;
    }
};

TEST_F(EntryFavouritesTest, StoringTheSameRecordTwiceKeepsOneFavouriteOnTop) {
    openNewExpense();
    keys("1 2 OK");
    std::shared_ptr<CategoryMO> category;
    // There is no break, so the last live expense category wins; the favourite is compared with
    // that same one below.
    for (const auto& c : CommonData::mainCategoryList())
        if (c->doType() == 1 && c->isDel() != 1) category = c;
    tap(category->Name());
    tap("Cash");
    type("Coffee");
    tap(text("save_short_text"));
    mbtest::pump(1);
    auto record = liveRecords().front();

    for (int round = 0; round < 2; ++round) storeAsFavourite(record);
    auto favs = liveFavourites();
    ASSERT_EQ(favs.size(), 1u);
    EXPECT_EQ(favs[0]->payee(), "Coffee");
    EXPECT_EQ(favs[0]->doType(), 1);
    EXPECT_DOUBLE_EQ(favs[0]->amountSub(), 12);
    EXPECT_EQ(favs[0]->categoryUid(), category->uid());
    EXPECT_EQ(favs[0]->order(), 2);

    // A deleted favourite is revived, not made again.
    favs[0]->setIsDel(1);
    // The flag is false for a favourite already in the store and true for one being stored for the
    // first time.
    ASSERT_TRUE(FavRepository().updateFav(favs[0], false));
    storeAsFavourite(record);
    // The live count alone would also be 1 if a new favourite had been made beside the deleted
    // one, so the full list is counted as well.
    EXPECT_EQ(FavRepository().getListAll().size(), 1u);
    EXPECT_EQ(liveFavourites().size(), 1u);
}

TEST_F(EntryFavouritesTest, StoringTheSameTransferTwiceKeepsOneTransferFavourite) {
    auto out = saveTransfer();
    ASSERT_TRUE(out);

    for (int round = 0; round < 2; ++round) storeAsFavourite(out);
    auto favs = liveFavourites();
    ASSERT_EQ(favs.size(), 1u);
    EXPECT_EQ(mb::RecordKind::fromCode(favs[0]->doType()), mb::RecordKind::TransferOut);
    EXPECT_EQ(favs[0]->assetUid(), cash->uid());
    EXPECT_EQ(favs[0]->toAssetUid(), bankAccount->uid());
    EXPECT_EQ(favs[0]->payee(), "Rent");
    EXPECT_DOUBLE_EQ(favs[0]->amountSub(), 30);
}

TEST_F(EntryFavouritesTest, AStoredTransferFavouriteOfTheChoiceKindIsMatchedToo) {
    auto out = saveTransfer();
    ASSERT_TRUE(out);
    storeAsFavourite(out);
    auto favs = liveFavourites();
    ASSERT_EQ(favs.size(), 1u);
    // A favourite kept under the choice kind by an older book.
    favs[0]->setDoType(mb::RecordKind::TransferChoice.code());
    // The stored kind now differs from the record's TransferOut. If matching compared only equal
    // kinds, the next round would leave two live favourites.
    ASSERT_TRUE(FavRepository().updateFav(favs[0], false));
    storeAsFavourite(out);
    EXPECT_EQ(liveFavourites().size(), 1u);
}

TEST_F(EntryFavouritesTest, AnIncomingTransferFavouriteFillsATransferFromItsTarget) {
    FavRepository repo;
    auto fav = mb::entity::as<FavTransaction>(repo.newObjectForEntityForName(FavTransaction::kEntityName));
    // Kind 4 is seen from the receiving side: its own account is the bank and its other account is
    // Cash. The form has to swap them, giving Cash as sender and the bank as receiver.
    fav->setDoType(4);
    fav->setAssetUid(bankAccount->uid());
    fav->setToAssetUid(cash->uid());
    fav->setAmountSub(25);
    fav->setPayee("Savings");
    ASSERT_TRUE(repo.updateFav(fav, true));

    auto screen = MoneyInputViewCon::initInput(Mode::NewIncome, mb::RecordKind::Expense, Back::Favourite, nullptr);
    // Nothing after the push asks for the fill, so the favourite must be set first. Mode and kind
    // are deliberately not a transfer, which shows that the favourite decides the kind.
    screen->favourites().setSelectedFav(fav);
    records()->pushViewController(screen, false);
    mbtest::pump(1);
    EXPECT_EQ(screen->kind(), mb::RecordKind::TransferChoice);
    EXPECT_EQ(screen->accountUid(), cash->uid());
    EXPECT_EQ(screen->toAccountUid(), bankAccount->uid());
    EXPECT_EQ(screen->controls().content->text(), "Savings");
    EXPECT_DOUBLE_EQ(screen->amounts().amountInCurrency(), 25);
    tap(text("save_short_text"));
    mbtest::pump(1);
    ASSERT_EQ(liveRecords().size(), 2u);
    for (const auto& r : liveRecords())
        if (r->Do_Type() == "3") {
            EXPECT_EQ(r->assetUid(), cash->uid());
        }
}

}  // namespace

}  // namespace mb::entry
