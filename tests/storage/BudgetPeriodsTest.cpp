// The amounts in force over several periods at once answer what the single
// look-up answers for each period.

#include "BudgetTest.h"

namespace storagetest {
namespace {

class BudgetPeriodsTest : public BudgetTest {};

TEST_F(BudgetPeriodsTest, ManyPeriodsAnswerAsOneAtATime) {
    struct Case {
        int kind;
        std::string target;
        int direction, periodType, totalType;
        std::vector<int> days;
    };
    const std::vector<Case> cases = {
        // FOOD: 100 from the beginning, 150 from February 2024.
        {0, "C-FOOD", kExpense, kMonth, 0, {20231215, 20240101, 20240131, 20240201, 20240815}},
        // LUNCH: only from February; earlier months have none.
        {0, "C-LUNCH", kExpense, kMonth, 0, {20240101, 20240201, 20240301}},
        // The week's amount holds from its first day.
        {0, "C-FOOD", kExpense, kWeek, 0, {20240106, 20240107, 20240110, 20240301}},
        {0, "C-FOOD", kExpense, kYear, 0, {20230101, 20240101, 20250101}},
        // The total: the older and the current row form one series.
        {0, "", kExpense, kMonth, 1, {20240101, 20240201, 20240301}},
        // No such budget.
        {0, "C-NONE", kExpense, kMonth, 0, {20240101}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target + " " + std::to_string(c.periodType));
        const auto many = store.budgetAmountsPastLately(c.kind, c.target, c.direction, c.days,
                                                        c.periodType, c.totalType);
        ASSERT_EQ(many.size(), c.days.size());
        for (size_t i = 0; i < c.days.size(); ++i) {
            const auto one = store.budgetAmountPastLatelyWithData(
                c.kind, c.target, c.direction, c.days[i], c.periodType, c.totalType);
            EXPECT_EQ(many[i] ? many[i]->uid() : "", one ? one->uid() : "") << c.days[i];
        }
    }
    EXPECT_EQ(
        amountOf(store.budgetAmountsPastLately(0, "C-FOOD", kExpense, {20240101}, kMonth, 0)[0]),
        100);
    EXPECT_EQ(
        amountOf(store.budgetAmountsPastLately(0, "C-FOOD", kExpense, {20240201}, kMonth, 0)[0]),
        150);
    EXPECT_TRUE(store.budgetAmountsPastLately(0, "C-FOOD", kExpense, {}, kMonth, 0).empty());
}

}  // namespace
}  // namespace storagetest
