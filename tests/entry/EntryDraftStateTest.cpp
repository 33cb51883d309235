// The entry form over its draft: the blank-field walk reads what the draft
// and the amounts hold (a given 0 is an amount, an unknown account is none),
// a fresh form forgets an earlier fee, and a transfer's receiving account
// kept across a switch of kind is shown again.

#include "EntryTestKit.h"
#include "storage/CalcCurrency.h"
#include "storage/CategoryMO.h"
#include "storage/CommonData.h"
#include "storage/CurrencySettings.h"

namespace mb::entry {
namespace {

using entrytest::text;

std::string titleOf(const PlaceholderButton& row) {
    return row.title(ui::ControlState::Normal).value_or("");
}

class EntryDraftStateTest : public entrytest::EntryTest {
  protected:
    // A new expense form filled from a template with the given amount,
    // the first expense category, content and (unless told) the cash account.
    std::shared_ptr<MoneyInputViewCon> openFilled(double amount, const std::string& accountUid) {
        auto screen = MoneyInputViewCon::initInput(Mode::NewExpense, mb::RecordKind::Expense,
                                                   Back::Normal, nullptr);
        records()->pushViewController(screen, false);
        mbtest::pump(1);
        screen->closeOpenAction(Editor::AllClosed);
        RecordDraft draft;
        draft.kind = mb::RecordKind::Expense;
        draft.assetUid = accountUid;
        for (const auto& c : CommonData::mainCategoryList())
            if (c->doType() == 1 && c->isDel() != 1) {
                draft.categoryUid = c->uid();
                break;
            }
        draft.amountSub = amount;
        draft.amount = amount;
        draft.content = "Lunch";
        screen->fillFromTemplate(draft);
        return screen;
    }
};

TEST_F(EntryDraftStateTest, AnAmountOfZeroIsShownAndCountsAsGiven) {
    auto screen = openFilled(0, cash->uid());
    EXPECT_EQ(titleOf(*screen->controls().amoBtn), CalcCurrency::showMoneyByCurrecy(0, 0, usd.get()));
    EXPECT_TRUE(screen->amounts().entered());
    EXPECT_EQ(screen->blankOpenView(), "") << "every field is given";
}

TEST_F(EntryDraftStateTest, ABlankedAmountAndAnUnknownAccountAreBlank) {
    auto screen = openFilled(5, cash->uid());
    screen->amounts().blankAmount();
    EXPECT_FALSE(screen->amounts().entered());
    EXPECT_EQ(titleOf(*screen->controls().amoBtn), "");
    EXPECT_EQ(screen->blankOpenView(), "blankMoney");

    auto unknown = openFilled(5, "no-such-account");
    EXPECT_EQ(titleOf(*unknown->controls().accBtn), "");
    EXPECT_EQ(unknown->blankOpenView(), "blankAsset");
}

TEST_F(EntryDraftStateTest, AFreshFormForgetsAnEarlierFee) {
    auto screen = openFilled(5, cash->uid());
    screen->amounts().setFee(3, usd);
    EXPECT_TRUE(screen->amounts().feeEntered());
    screen->resetAllVariable();
    EXPECT_DOUBLE_EQ(screen->amounts().feeAmount(), 0);
    EXPECT_FALSE(screen->amounts().feeEntered());
    EXPECT_EQ(titleOf(*screen->controls().feeBtn), "");
}

TEST_F(EntryDraftStateTest, SwitchingBackToATransferShowsTheKeptReceivingAccount) {
    openNewExpense();
    keys("5 OK");
    tap("Transfer");
    tap("Cash");
    tap("Bank Accounts");
    auto screen = entry();
    ASSERT_EQ(screen->toAccountUid(), bankAccount->uid());
    tap("Income");
    EXPECT_EQ(titleOf(*screen->controls().cateBtn), "");
    tap("Transfer");
    EXPECT_EQ(screen->toAccountUid(), bankAccount->uid());
    EXPECT_EQ(titleOf(*screen->controls().cateBtn), bankAccount->NicName());
}

}  // namespace
}  // namespace mb::entry
