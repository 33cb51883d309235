// Each way a person saves a record writes it in one store transaction: the
// entry screen (a transfer with a fee, an instalment plan, a transfer's
// deletion), a favourite, a pasted card message, and the records a
// recurring rule brings due.


#include "EntryTestKit.h"
#include "entry/EntryPlans.h"
#include "foundation/DelegateSettings.h"
#include "platform/foundation/FileUtil.h"
#include "support/ErrorLogCheck.h"
#include "platform/foundation/Pasteboard.h"
#include "records/InOutRootViewController.h"
#include "storage/CategoryMO.h"
#include "storage/FavRepository.h"
#include "storage/FavTransaction.h"
#include "storage/RepeatTransaction.h"
#include "storage/RepeatTransactionRepository.h"
#include "storage/StoreCodes.h"
#include "storage/TagRepository.h"
#include "support/FaultyVfs.h"

namespace {

// Made before the program's store and gone after it, so that every
// connection writes through it.
struct WithFaultyVfs {
    mbtest::FaultyVfs vfs;
};

}  // namespace

namespace mb::entry {
namespace {

using entrytest::text;

// The words after the time at the end of the second line are expected back as the record's
// Content, and 12:30 as its card time stamp.
const std::string kCardMessage =
    "[Web발신]\n신한카드(1234)승인 홍*동 12,500원(일시불)03/09 12:30 스타벅스강남";

// The order of the bases matters: C++ constructs them left to right and destroys them in reverse,
// so vfs exists before AppDriver is constructed and outlives it. Swapped, the program's side would
// be built without the file layer that counts and fails its writes.
class EntryTransactionsTest : public WithFaultyVfs, public entrytest::EntryTest {
  protected:
    // Returns the first live record of the kind, or null when there is none. The callers have one
    // transfer at most in the book, so the first match is the leg they mean.
    std::shared_ptr<InOutCome> ofKind(mb::RecordKind kind) {
        for (const auto& r : liveRecords())
            if (r->kind().code() == kind.code()) return r;
        return nullptr;
    }
    // Taps Save and answers how many write transactions it took.
    long saveCountingTransactions() {
        // Healing first restarts the count, so that writes made earlier in the test, such as the
        // set-up or a previous save, are left out. The count is read only after the pump, when the
        // work started by the tap has had time to finish.
        vfs.heal();
        tap(text("save_short_text"));
        mbtest::pump(1);
        return vfs.transactions();
    }
};

TEST_F(EntryTransactionsTest, ATransferWithAFeeIsSavedInOneTransaction) {
    openNewExpense();
    tap("Transfer");
    keys("5 0 OK");
    tap("Cash");
    tap("Bank Accounts");
    // While the fee button is hidden, one tap on the fee text is needed to bring it out; the tap
    // after it then directs the keypad to the fee. With the button already showing, the first tap
    // is left out.
    if (entry()->controls().feeBtn->isHidden()) tap(text("input_transfer_fee"));
    tap(text("input_transfer_fee"));
    keys("3 OK");
    EXPECT_EQ(saveCountingTransactions(), 1);
    // entry() casts the top controller of the records tab, so it gives null once the form has been
    // popped. That is how these tests tell a closed form from one still open.
    ASSERT_FALSE(entry());
    auto out = ofKind(mb::RecordKind::TransferOut);
    ASSERT_TRUE(out);
    EXPECT_EQ(liveRecords().size(), 3u) << "two legs and the fee record";

    // Changing the stored transfer's amount rewrites both legs and the fee
    // record in one transaction too.
    auto shown = MoneyInputViewCon::initInput(Mode::Show, mb::RecordKind::Income, Back::Normal, out);
    records()->pushViewController(shown, false);
    mbtest::pump(1);
    tap(text("inout_edit_lable4"));
    keys("6 0 OK");
    EXPECT_EQ(saveCountingTransactions(), 1);
    EXPECT_FALSE(entry());
    EXPECT_EQ(liveRecords().size(), 3u);
    // The arriving leg holds the typed 60 in amountSub, although its account keeps yen; converted
    // at 0.0067 the figure would be about 8955.
    EXPECT_DOUBLE_EQ(ofKind(mb::RecordKind::TransferIn)->amountSub(), 60);
}

// A card record keeps its card tags through an edit (one transaction), and
// loses the one whose chip the person takes off.
TEST_F(EntryTransactionsTest, ACardRecordKeepsItsTagsUntilTheirChipIsTakenOff) {
    openNewExpense();
    keys("7 OK");
    std::shared_ptr<CategoryMO> category;
    // The loop doesn't stop at a match, so the last category with doType 1 that isn't deleted
    // wins. The first-run categories must hold at least one, because the pointer is used unchecked
    // below.
    for (const auto& c : CommonData::mainCategoryList())
        if (c->doType() == 1 && c->isDel() != 1) category = c;
    tap(category->Name());
    tap("Credit Card");
    tap(text("save_short_text"));
    mbtest::pump(1);
    ASSERT_EQ(liveRecords().size(), 1u);
    auto record = liveRecords().front();
    TagRepository tags;
    tags.initTag();
    ASSERT_TRUE(tags.addTxTag(std::string(mb::SystemTag::Prepayment), record));
    // Builds a new form from the record at each call, so its chips reflect the tags linked at that
    // moment. Pushing it makes it the top controller, which is where entry() looks.
    auto showRecord = [&] {
        auto shown = MoneyInputViewCon::initInput(Mode::Show, mb::RecordKind::Income, Back::Normal, record);
        records()->pushViewController(shown, false);
        mbtest::pump(1);
        return shown;
    };

    auto shown = showRecord();
    EXPECT_TRUE(shown->prepaymentTagged());
    ASSERT_EQ(shown->controls().tagView->arrayTag(),
              std::vector<std::string>{std::string(mb::SystemTag::Prepayment)});
    tap(text("inout_edit_lable4"));
    // The first digit typed replaces the stored figure instead of being added to it: 7 becomes 8,
    // not 78.
    keys("8 OK");
    EXPECT_EQ(saveCountingTransactions(), 1);
    EXPECT_FALSE(entry());
    EXPECT_DOUBLE_EQ(record->amountSub(), 8);
    EXPECT_TRUE(record->isPrepayment()) << "the edit keeps the tag";

    shown = showRecord();
    ASSERT_EQ(shown->controls().tagView->arrayTagView().size(), 1u);
    // Taking the chip off is checked twice: on the form straight after the tap, and on the record
    // after Save, when the link itself has to be gone.
    auto remove = HTagView::chipRemoveButton(*shown->controls().tagView->arrayTagView().front());
    ASSERT_TRUE(remove);
    remove->tap();
    mbtest::pump(1);
    EXPECT_FALSE(shown->prepaymentTagged());
    tap(text("save_short_text"));
    mbtest::pump(1);
    EXPECT_FALSE(entry());
    EXPECT_FALSE(record->isPrepayment()) << "the chip taken off unlinks the tag";
}

// A card transfer with a fee and two tags, changed on the screen (its amount
// and one chip taken off): each write of the save fails in turn, and each
// time the form stays with the error toast and the book is byte for byte as
// it was; the same form then saves.
TEST_F(EntryTransactionsTest, AWriteFaultAnywhereInTheSaveKeepsTheFormAndTheBook) {
    mbtest::ExpectedErrorLog provoked("BaseRepository", "updateInOutCome failed");
    mbtest::ExpectedErrorLog alsoProvoked("store");
    openNewExpense();
    tap("Transfer");
    keys("5 0 OK");
    tap("Credit Card");
    tap("Cash");
    if (entry()->controls().feeBtn->isHidden()) tap(text("input_transfer_fee"));
    tap(text("input_transfer_fee"));
    keys("3 OK");
    tap(text("save_short_text"));
    mbtest::pump(1);
    auto out = ofKind(mb::RecordKind::TransferOut);
    ASSERT_TRUE(out);
    TagRepository tags;
    tags.initTag();
    for (std::string_view uid : {mb::SystemTag::Prepayment, mb::SystemTag::CardUsageException})
        ASSERT_TRUE(tags.addTxTag(std::string(uid), out));
    auto shown = MoneyInputViewCon::initInput(Mode::Show, mb::RecordKind::Income, Back::Normal, out);
    records()->pushViewController(shown, false);
    mbtest::pump(1);
    ASSERT_EQ(shown->controls().tagView->arrayTagView().size(), 2u);
    // Together with the new amount, the removed chip makes this save touch the tag links as well
    // as the transfer's records, which gives the loop below several different writes to fail.
    HTagView::chipRemoveButton(*shown->controls().tagView->arrayTagView().front())->tap();
    mbtest::pump(1);
    tap(text("inout_edit_lable4"));
    keys("6 0 OK");

    const auto file = StoreStack::shared()->dbFilePath();
    auto bytes = [&] { return fnd::FileUtil::readAll(file).value_or(""); };
    // The baseline is taken after the form is shown and edited but before the first Save, so a
    // difference found later can only come from a failed save.
    const std::string stored = bytes();
    long n = 1;
    // The loop has no fixed bound, because it finds the number of writes by itself. If a save made
    // five writes, rounds 1 to 5 would each hit a fault, and round 6 would hit none, save the book
    // and leave the loop with n at 6.
    for (;; ++n) {
        SCOPED_TRACE("write " + std::to_string(n) + " fails");
        vfs.failWrite(n);
        tap(text("save_short_text"));
        // Read before heal(), so that resetting the file layer can't hide whether this round's
        // fault was reached.
        const bool hit = vfs.failures() > 0;
        vfs.heal();
        if (!hit) break;
        ASSERT_TRUE(entry()) << "the form stays open";
        EXPECT_EQ(toast(), text("inout_save_fail"));
        ASSERT_EQ(bytes(), stored);
        // An old toast still on screen would satisfy the next round's toast check even if that
        // round showed none.
        mbtest::pump(5);  // the toast goes
    }
    mbtest::pump(1);
    // Guards against a loop that ends too early: n above 3 means that at least three separate
    // writes were made to fail.
    EXPECT_GT(n, 3);
    EXPECT_FALSE(entry());
    EXPECT_DOUBLE_EQ(ofKind(mb::RecordKind::TransferIn)->amountSub(), 60);
    EXPECT_EQ(out->getTxTagList().size(), 1u) << "one tag left";
    EXPECT_EQ(liveRecords().size(), 3u);
}

TEST_F(EntryTransactionsTest, AFavouriteIsSavedInOneTransaction) {
    FavRepository repo;
    auto fav = mb::entity::as<FavTransaction>(
        repo.newObjectForEntityForName(FavTransaction::kEntityName));
    fav->setDoType(4);
    fav->setAssetUid(bankAccount->uid());
    fav->setToAssetUid(cash->uid());
    fav->setAmountSub(25);
    fav->setPayee("Savings");
    ASSERT_TRUE(repo.updateFav(fav, true));
    auto screen =
        MoneyInputViewCon::initInput(Mode::NewIncome, mb::RecordKind::Expense, Back::Favourite, nullptr);
    // The favourite is chosen before the push, so the form has it by the time it appears. It names
    // both a source and a target account, hence the two records expected from one save.
    screen->favourites().setSelectedFav(fav);
    records()->pushViewController(screen, false);
    mbtest::pump(1);
    EXPECT_EQ(saveCountingTransactions(), 1);
    EXPECT_EQ(liveRecords().size(), 2u);
}

TEST_F(EntryTransactionsTest, APastedCardMessageIsSavedInOneTransaction) {
    mb::DelegateSettings::shared().smsPasteBtnShow = "1";
    fnd::Pasteboard::generalPasteboard().setString(kCardMessage);
    auto root = std::dynamic_pointer_cast<InOutRootViewController>(records()->viewControllers().front());
    ASSERT_TRUE(root);
    // The button setting and the pasteboard text are in place before the reload, after which the
    // screen is expected to offer Paste.
    root->reloadViewController();
    tap("Paste");
    ASSERT_TRUE(entry()) << screenText();
    // A dialog may or may not come up over the filled form, so OK is tapped only if the screen
    // shows it.
    if (find("OK")) tap("OK");
    EXPECT_EQ(saveCountingTransactions(), 1);
    ASSERT_EQ(liveRecords().size(), 1u) << screenText();
    EXPECT_EQ(liveRecords().front()->Content(), "스타벅스강남");
    EXPECT_EQ(liveRecords().front()->cardTimeStampStr(), "12:30");
}

// The months of an instalment plan are one transaction: a refused third
// month writes none of them and keeps the form; the next press writes all.
TEST_F(EntryTransactionsTest, AnInstalmentPlanIsWrittenWholeOrNotAtAll) {
    mbtest::ExpectedErrorLog provoked("BaseRepository", "updateInOutCome failed");
    mbtest::ExpectedErrorLog alsoProvoked("store", "save failed");
    auto& db = StoreStack::shared()->myDB();
    // RAISE(ABORT) undoes only the refused insert and leaves the transaction open with its earlier
    // rows. The empty book checked below therefore shows that the program rolled the whole plan
    // back itself.
    ASSERT_TRUE(db.exec("CREATE TRIGGER refuse_third BEFORE INSERT ON ZINOUTCOME WHEN "
                        "NEW.ZCARDDIVIDEMONTHSTR = '" + instalmentLabel(3, 3) +
                        "' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    openNewExpense();
    keys("9 0 OK");
    std::shared_ptr<CategoryMO> category;
    for (const auto& c : CommonData::mainCategoryList())
        if (c->doType() == 1 && c->isDel() != 1) category = c;
    tap(category->Name());
    tap("Cash");
    tap(text("inout_edit_button1"));
    tap(text("inout_edit_lable8"));
    typeFiltered("3");
    tap(text("save_short_text"));
    mbtest::pump(0.5);

    tap(text("save_short_text"));
    mbtest::pump(1);
    ASSERT_TRUE(entry()) << "the form stays open";
    EXPECT_EQ(toast(), text("inout_save_fail"));
    EXPECT_TRUE(liveRecords().empty());

    ASSERT_TRUE(db.exec("DROP TRIGGER refuse_third"));
    EXPECT_EQ(saveCountingTransactions(), 1);
    EXPECT_FALSE(entry());
    auto rows = liveRecords();
    ASSERT_EQ(rows.size(), 3u);
    // The rows of a plan are tied together by the uid of its first month, which that month carries
    // in cardDivideUid too. The first month is looked up by its label, so the order of the list
    // doesn't matter.
    std::string first;
    for (const auto& r : rows)
        if (r->cardDivideMonthStr() == instalmentLabel(1, 3)) first = r->uid();
    for (const auto& r : rows) EXPECT_EQ(r->cardDivideUid(), first);
}

// Deleting a transfer takes both legs in one transaction: a refused leg
// leaves both, with the error toast, and the screen open.
TEST_F(EntryTransactionsTest, ATransferIsDeletedWholeOrNotAtAll) {
    mbtest::ExpectedErrorLog provoked("BaseRepository", "deleteWithInOutCome failed");
    mbtest::ExpectedErrorLog alsoProvoked("store", "save failed");
    openNewExpense();
    tap("Transfer");
    keys("5 0 OK");
    tap("Cash");
    tap("Bank Accounts");
    tap(text("save_short_text"));
    mbtest::pump(1);
    auto out = ofKind(mb::RecordKind::TransferOut);
    ASSERT_TRUE(out);
    auto& db = StoreStack::shared()->myDB();
    // A deletion is an update that sets ZISDEL to 1, so the trigger watches updates, and only
    // those that mark the outgoing leg. The other leg's update is let through, which makes a
    // half-done deletion possible unless both share a transaction.
    ASSERT_TRUE(db.exec("CREATE TRIGGER refuse_out BEFORE UPDATE ON ZINOUTCOME WHEN NEW.ZUID = '" +
                        out->uid() + "' AND NEW.ZISDEL = 1 BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    auto shown = MoneyInputViewCon::initInput(Mode::Show, mb::RecordKind::Income, Back::Normal, out);
    records()->pushViewController(shown, false);
    mbtest::pump(1);
    tap(text("delete_text"));
    tap(text("yes_text"));
    mbtest::pump(1);
    EXPECT_EQ(liveRecords().size(), 2u) << "neither leg went";
    EXPECT_EQ(toast(), text("inout_delete_fail"));
    EXPECT_TRUE(entry());

    ASSERT_TRUE(db.exec("DROP TRIGGER refuse_out"));
    // Dropping the trigger is a write of its own, so the count restarts after it. The second try
    // uses the form that stayed open.
    vfs.heal();
    tap(text("delete_text"));
    tap(text("yes_text"));
    mbtest::pump(1);
    EXPECT_EQ(vfs.transactions(), 1);
    EXPECT_TRUE(liveRecords().empty());
    EXPECT_FALSE(entry());
}

TEST_F(EntryTransactionsTest, TheRecordsARuleBringsDueAreWrittenInOneTransaction) {
    RepeatTransactionRepository rules;
    auto rule = mb::entity::as<RepeatTransaction>(
        rules.newObjectForEntityForName(RepeatTransaction::kEntityName));
    std::shared_ptr<CategoryMO> category;
    for (const auto& c : CommonData::mainCategoryList())
        if (c->doType() == 1 && c->isDel() != 1) category = c;
    rule->setRepeatType(5);  // daily
    rule->setDoType(1);
    rule->setAssetUid(cash->uid());
    rule->setCategoryUid(category->uid());
    rule->setAmountSub(4);
    rule->setPayee("Bus");
    rule->setIsDel(0);
    // Due from three days ago.
    rule->setNextDate(entrytest::kNowMillis - 3 * 86400000LL);
    bool stored = false;
    // The flag is checked right after the call without pumping the run loop, so the callback has
    // to run before updateRepeat returns.
    rules.updateRepeat(rule, true, false, [&](bool ok) { stored = ok; });
    ASSERT_TRUE(stored);

    vfs.heal();
    // The clock stands at 15 March 10:00 UTC, so the daily dates are 12, 13, 14 and 15 March at
    // that hour. The last one equals the current time and counts as due, which makes four records,
    // not three.
    EXPECT_EQ(rules.repeatDataInputAll(), 4) << "three days ago up to today";
    EXPECT_EQ(vfs.transactions(), 1);
    EXPECT_EQ(liveRecords().size(), 4u);
    for (const auto& r : liveRecords()) EXPECT_EQ(r->Content(), "Bus");
}

}  // namespace

}  // namespace mb::entry
