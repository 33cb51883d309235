// The budget chart screen: the used amounts and the budget line per period,
// the summary of the selected period, the records listed, and the chart
// reached from the budget tab as a person reaches it.

#include "BudgetScreensTestKit.h"
#include "budgets/BudgetChartViewController.h"
#include "budgets/BudgetScreenSupport.h"
#include "budgets/BudgetValueViewController.h"
#include "screenkit/controls/CommonButton.h"
#include "storage/EtcRepository.h"
#include "platform/ui/ScrollView.h"
#include "screenkit/base/Navigator.h"

#include <set>
#include <variant>

namespace {

using BudgetScreenSupport::money;
using budgettest::BudgetScreensTest;
using budgettest::kExpense;
using budgettest::kIncome;
using budgettest::kMonth;

constexpr int kToday = 20260315;
// The anchor is this month: the list ends with it (no later month is drawn).
constexpr std::size_t kAnchor = 15;

// The records the list shows, by uid.
std::set<std::string> uidsOf(const TxTableView& list) {
    std::set<std::string> out;
    for (const auto& day : list.arrayGroupInOutCome)
        for (const auto& row : day.arrayRowData)
            if (row.type == TxTableViewRowModel::kRecord)
                if (auto r = row.record()) out.insert(r->uid());
    return out;
}

class BudgetChartTest : public BudgetScreensTest {
  protected:
    // A category with two or more sub-categories (kept in subs); then
    // sub-categories are switched off.
    std::shared_ptr<CategoryMO> withSubs() {
        EtcRepository().updateUseSubCategory(true);
        mb::DelegateSettings::shared().isUseSubCategory = true;
        std::shared_ptr<CategoryMO> found;
        for (const auto& c : CategoryRepository().getMainCategoryByInOutType(kExpense, false)) {
            subs = CategoryRepository().subCategoryByPuid(c->uid());
            if (subs.size() >= 2) {
                found = c;
                break;
            }
        }
        EtcRepository().updateUseSubCategory(false);
        mb::DelegateSettings::shared().isUseSubCategory = false;
        CommonData::ReloadTheData();
        return found;
    }
    std::vector<std::shared_ptr<CategoryMO>> subs;
    void budget(const std::string& target, int inOutType, int day, double amount) {
        ASSERT_TRUE(BudgetRepository().updateBudget(0, target, inOutType, day, kMonth, 0, amount));
    }
    // The chart of the category as the budget tab opens it, on the
    // statistics tab's stack.
    std::shared_ptr<BudgetChartViewController> open(const std::shared_ptr<CategoryMO>& c,
                                                    int inOutType, int categoryType = 15) {
        command("tab 1");
        auto screen = Navigator::current().makeBudgetChart(inOutType, categoryRow(c), kToday / 100 * 100 + 1,
                                                           kMonth, 12, categoryType);
        EXPECT_TRUE(screen) << "the app makes the chart";
        if (!screen) return nullptr;
        navi(1)->pushViewController(screen, false);
        mbtest::pump(1);
        return std::dynamic_pointer_cast<BudgetChartViewController>(screen);
    }
};

TEST_F(BudgetChartTest, APersonOpensTheChartOfABudgetedCategoryFromTheTab) {
    auto category = withSubs();
    ASSERT_TRUE(category);
    auto sub = subs[0];
    budget(category->uid(), kExpense, 0, 500);
    record("march", kExpense, 120, category->uid(), 20260304);
    record("march-sub", kExpense, 30, sub->uid(), 20260310);
    record("february", kExpense, 70, category->uid(), 20260210);
    record("march-income", kIncome, 999, category->uid(), 20260305);
    // A deleted sub-category's records still count as used.
    sub->setIsDel(1);
    ASSERT_TRUE(app->storeStack()->managedObjectContext()->save().ok());
    CommonData::ReloadTheData();

    command("tab 1");
    tap(text("budget_detail_budget"));
    tap(category->Name());
    auto chart = top<BudgetChartViewController>(1);
    ASSERT_TRUE(chart) << screenText();
    mbtest::pump(1);
    ASSERT_EQ(chart->arrayPeriod.size(), 16u);
    EXPECT_EQ(chart->arrayPeriod[kAnchor].intDisplayDate, 20260301);
    EXPECT_EQ(chart->arrayBarData[kAnchor], 150);
    EXPECT_EQ(chart->arrayBarData[kAnchor - 1], 70);
    EXPECT_EQ(chart->arrayData[kAnchor], 500);
    EXPECT_EQ(chart->arrayData[0], 500) << "in force from the beginning";
    EXPECT_EQ(chart->summaryTexts(),
              (std::vector<std::string>{money(0, 500), money(0, 150), money(0, 350)}));
    // Two or more sub-categories: the list holds the category's and its
    // sub-categories' income and expense alike.
    EXPECT_EQ(uidsOf(*chart->txTableView),
              (std::set<std::string>{"march", "march-sub", "march-income"}));

    // A tapped bar selects February: the pager, the list and the summary follow.
    const int february = chart->arrayPeriod[kAnchor - 1].intDisplayDate;
    std::shared_ptr<CommonButton> bar;
    for (auto& v : chart->chartView->trendScrollView()->subviews())
        if (auto b = std::dynamic_pointer_cast<CommonButton>(v); b && b->tag() == february) bar = b;
    ASSERT_TRUE(bar);
    bar->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
    mbtest::pump(1);
    EXPECT_EQ(chart->selectedDayInt / 100, 202602);
    EXPECT_EQ(uidsOf(*chart->txTableView), (std::set<std::string>{"february"}));
    EXPECT_EQ(chart->summaryTexts(),
              (std::vector<std::string>{money(0, 500), money(0, 70), money(0, 430)}));

    // The edit button opens the budget's amounts by period.
    chart->goBudetEdit();
    mbtest::pump(0.5);
    auto amounts = top<BudgetValueViewController>(1);
    ASSERT_TRUE(amounts) << screenText();
    EXPECT_EQ(amounts->budgetModel.key, category->uid());
}

TEST_F(BudgetChartTest, TheLineFallsBackToTheSubBudgetsAndTypeThirtyFiveListsBothDirections) {
    auto category = withSubs();
    ASSERT_TRUE(category);
    auto first = subs[0], second = subs[1];
    budget(first->uid(), kExpense, 0, 50);
    budget(second->uid(), kExpense, 0, 30);
    // The parent's own budget is 0 from March: its sub-budgets stand in.
    budget(category->uid(), kExpense, 0, 400);
    budget(category->uid(), kExpense, 20260301, 0);
    record("expense", kExpense, 10, first->uid(), 20260303);
    record("income", kIncome, 20, category->uid(), 20260303);
    // With sub-categories on, type 15 lists the category's and its
    // sub-categories' records of the direction, type 35 those of both.
    EtcRepository().updateUseSubCategory(true);
    mb::DelegateSettings::shared().isUseSubCategory = true;
    CommonData::ReloadTheData();
    const std::vector<std::pair<int, std::set<std::string>>> lists = {
        {BudgetScreenSupport::kChartCategory, {"expense"}},
        {BudgetScreenSupport::kChartCategoryWithSubs, {"expense", "income"}},
    };
    for (const auto& [type, listed] : lists) {
        SCOPED_TRACE(type);
        auto chart = open(category, kExpense, type);
        ASSERT_TRUE(chart);
        EXPECT_EQ(chart->arrayData[kAnchor - 1], 400);
        EXPECT_EQ(chart->arrayData[kAnchor], 80);
        EXPECT_EQ(chart->arrayBarData[kAnchor], 10) << "the chart sums the budget's direction";
        EXPECT_EQ(uidsOf(*chart->txTableView), listed);
        back();
    }
}

TEST_F(BudgetChartTest, AnIncomeBudgetEarnedBeyondItsAmountLeavesAPositiveRest) {
    auto category = mainCategory(kIncome, 0);
    budget(category->uid(), kIncome, 0, 100);
    record("pay", kIncome, 160, category->uid(), 20260302);
    auto chart = open(category, kIncome);
    ASSERT_TRUE(chart);
    EXPECT_EQ(chart->summaryTexts(),
              (std::vector<std::string>{money(0, 100), money(0, 160), money(0, 60)}));
}

TEST_F(BudgetChartTest, ASelectionPastTheChartRebuildsItsPeriodsAroundTheDay) {
    auto category = mainCategory(kExpense, 0);
    budget(category->uid(), kExpense, 0, 500);
    record("later", kExpense, 25, category->uid(), 20270210);
    auto chart = open(category, kExpense);
    ASSERT_TRUE(chart);
    chart->chartView->changePresentDayDic(20270201);
    mbtest::pump(1);
    ASSERT_EQ(chart->arrayPeriod.size(), 16u);
    EXPECT_EQ(chart->arrayPeriod.front().intDisplayDate, 20270201) << "the new day's period first";
    EXPECT_EQ(chart->arrayBarData.front(), 25);
    EXPECT_EQ(chart->summaryTexts()[1], money(0, 25));
}

}  // namespace
