// What the entry screen does where a careless save would go wrong: two
// quick presses, a fee shown from another transfer, a stored record with no
// amount in a third currency, and a store that refuses the write.

#include <cmath>

#include "EntryTestKit.h"
#include "screenkit/controls/NSStringAwesome.h"
#include "foundation/NSStringLocalized.h"
#include "storage/CalcCurrency.h"
#include "storage/CategoryMO.h"
#include "storage/StoreCodes.h"
#include "support/ErrorLogCheck.h"

namespace {

using entrytest::EntryTest;
}  // namespace

namespace mb::entry {
namespace {

using entrytest::text;

constexpr uint32_t kGlyphClear = 0xF057;

std::string titleOf(const PlaceholderButton& row) {
    return row.title(ui::ControlState::Normal).value_or("");
}

class EntryFaultsTest : public EntryTest {
  protected:
    std::shared_ptr<CategoryMO> expenseCategory() {
        for (const auto& c : CommonData::mainCategoryList())
            if (c->doType() == 1) return c;
        return nullptr;
    }

    void enterExpense(const std::string& amountKeys) {
        openNewExpense();
        keys(amountKeys + " OK");
        tap(expenseCategory()->Name());
        tap("Cash");
    }

    // A stored transfer from one account to another with a fee record,
    // written through the screen.
    void saveTransferWithFee(const std::string& from, const std::string& to,
                             const std::string& feeKeys) {
        openNewExpense();
        tap("Transfer");
        keys("5 0 OK");
        tap(from);
        tap(to);
        if (entry()->controls().feeBtn->isHidden()) tap(text("input_transfer_fee"));
        tap(text("input_transfer_fee"));
        keys(feeKeys + " OK");
        tap(text("save_short_text"));
        ASSERT_FALSE(entry());
    }

    std::vector<std::shared_ptr<InOutCome>> fees() {
        std::vector<std::shared_ptr<InOutCome>> out;
        for (const auto& r : liveRecords())
            if (r->Do_Type() == mb::RecordKind::Expense.text() && !r->txUidFee().empty())
                out.push_back(r);
        return out;
    }
};

TEST_F(EntryFaultsTest, TwoQuickPressesOfSaveWriteOneRecord) {
    enterExpense("9");
    auto screen = entry();
    // Both presses land before the save runs.
    screen->controls().btnSave->tap();
    screen->saver().dataSavedButton(*screen->controls().btnSave);
    EXPECT_FALSE(screen->controls().btnSave->isEnabled());
    EXPECT_FALSE(screen->controls().btnSave->tap()) << "an off button takes no press";
    mbtest::pump(1);
    EXPECT_EQ(liveRecords().size(), 1u);
    EXPECT_FALSE(entry());
}

TEST_F(EntryFaultsTest, HidingAFeeShownFromAnEarlierTransferLeavesThatFeeAlone) {
    // Bank → Cash with a fee of 3; the next transfer Cash → Bank shows it.
    saveTransferWithFee("Bank Accounts", "Cash", "3");
    ASSERT_EQ(fees().size(), 1u);
    const std::string earlierFee = fees().front()->uid();

    openNewExpense();
    tap("Transfer");
    keys("2 0 OK");
    tap("Cash");
    tap("Bank Accounts");
    // Choosing the sending account once the receiving one is known looks up
    // the latest fee between the two.
    tap(text("inout_edit_lable6"));
    tap("Cash");
    auto screen = entry();
    ASSERT_FALSE(screen->controls().feeBtn->isHidden()) << "the earlier fee is offered";
    ASSERT_TRUE(screen->shownFee());
    EXPECT_EQ(screen->shownFee()->uid(), earlierFee);
    // The person takes the fee off this transfer and saves.
    tap(NSStringAwesome::awesomeIcon(kGlyphClear));
    EXPECT_TRUE(screen->controls().feeBtn->isHidden());
    tap(text("save_short_text"));
    ASSERT_FALSE(entry());

    auto remaining = fees();
    ASSERT_EQ(remaining.size(), 1u) << "the earlier transfer keeps its fee record";
    EXPECT_EQ(remaining.front()->uid(), earlierFee);
    EXPECT_EQ(remaining.front()->isDel(), 0);
}

TEST_F(EntryFaultsTest, HidingTheFeeOfTheTransferBeingEditedRemovesIt) {
    saveTransferWithFee("Cash", "Bank Accounts", "4");
    ASSERT_EQ(fees().size(), 1u);
    std::shared_ptr<InOutCome> out;
    for (const auto& r : liveRecords())
        if (r->Do_Type() == mb::RecordKind::TransferOut.text()) out = r;
    ASSERT_TRUE(out);
    auto shown = MoneyInputViewCon::initInput(Mode::Show, mb::RecordKind::Income, Back::Normal, out);
    records()->pushViewController(shown, false);
    mbtest::pump(1);
    ASSERT_FALSE(shown->controls().feeBtn->isHidden());
    // Touching the amount puts the shown transfer into edit state.
    tap(text("inout_edit_lable4"));
    tap("Close");
    tap(NSStringAwesome::awesomeIcon(kGlyphClear));
    tap(text("save_short_text"));
    EXPECT_TRUE(fees().empty());
    EXPECT_TRUE(InOutComeRepository().inOutComeByUid(out->uid())->value("txUidFee").isNull());
}

TEST_F(EntryFaultsTest, ARecordWithNoAmountInAThirdCurrencyGetsAFiniteAccountAmount) {
    // Stored elsewhere: an expense in euros with no amount at all, in the yen
    // account, so neither stored ratio exists.
    InOutComeRepository repository;
    auto record = mb::entity::as<InOutCome>(repository.newObjectForEntityForName("InOutCome"));
    record->setDo_Type(mb::RecordKind::Expense.text());
    record->setDate(fnd::Date::now());
    record->setTxDateStr("2026-03-15");
    record->setAssetUid(account("Bank Accounts")->uid());
    record->setCategoryUid(expenseCategory()->uid());
    record->setCurrencyUid(eur->uid());
    record->setAmount(0);
    record->setAmountSub(0);
    record->setAmountAccount(0);
    record->setIsDel(0);
    ASSERT_TRUE(repository.updateInOutCome(record));

    auto shown = MoneyInputViewCon::initInput(Mode::Show, mb::RecordKind::Income, Back::Normal, record);
    records()->pushViewController(shown, false);
    mbtest::pump(1);
    tap(text("inout_edit_lable4"));
    keys("1 0 OK");
    tap(text("save_short_text"));

    auto saved = InOutComeRepository().inOutComeByUid(record->uid());
    ASSERT_TRUE(saved);
    EXPECT_DOUBLE_EQ(saved->amountSub(), 10);
    EXPECT_DOUBLE_EQ(saved->amount(), 15);
    // The current rates stand in for the missing ratio: 15 USD in yen.
    EXPECT_TRUE(std::isfinite(saved->amountAccount()));
    EXPECT_DOUBLE_EQ(saved->amountAccount(), 2239);
}

TEST_F(EntryFaultsTest, AStoreThatRefusesTheSaveKeepsTheFormOpenWithAnError) {
    mbtest::ExpectedErrorLog provoked("BaseRepository", "updateInOutCome failed");
    mbtest::ExpectedErrorLog alsoProvoked("store", "save failed");
    auto& db = StoreStack::shared()->myDB();
    ASSERT_TRUE(
        db.exec("CREATE TRIGGER refuse_records BEFORE INSERT ON ZINOUTCOME "
                "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    enterExpense("1 2");
    tap(text("save_short_text"));
    auto screen = entry();
    ASSERT_TRUE(screen) << "the form stays open";
    EXPECT_EQ(toast(), text("inout_save_fail"));
    EXPECT_TRUE(screen->controls().btnSave->isEnabled());
    EXPECT_EQ(titleOf(*screen->controls().amoBtn), CalcCurrency::showMoneyByCurrecy(0, 12, usd.get()));
    EXPECT_TRUE(liveRecords().empty());

    // Once the store takes writes again the same form saves once.
    ASSERT_TRUE(db.exec("DROP TRIGGER refuse_records"));
    tap(text("save_short_text"));
    EXPECT_FALSE(entry());
    ASSERT_EQ(liveRecords().size(), 1u);
    EXPECT_DOUBLE_EQ(liveRecords().front()->amount(), 12);
}

}  // namespace

}  // namespace mb::entry
