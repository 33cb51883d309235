// The budget tab view: the rows it lists and in what order, the total row
// with and without a total budget, the income screen's colours and signs,
// and a person making a budget at the console and reading it in the tab.

#include "BudgetScreensTestKit.h"
#include "budgets/BudgetCell.h"
#include "budgets/BudgetEditViewController.h"
#include "budgets/BudgetInputViewController.h"
#include "budgets/BudgetMainView.h"
#include "budgets/BudgetScreenSupport.h"
#include "budgets/BudgetScreens.h"
#include "foundation/NSStringEasy.h"
#include "screenkit/theme/AppTheme.h"
#include "records/DashboardView.h"
#include "records/InOutRootViewController.h"
#include "records/ThreePageDashBoard.h"

namespace {

using BudgetScreenSupport::money;
using budgettest::BudgetScreensTest;
using budgettest::kExpense;
using budgettest::kIncome;
using budgettest::kMonth;

constexpr int kToday = 20260315;

class BudgetTabTest : public BudgetScreensTest {
  protected:
    // The tab on this month of the direction, laid out as the statistics
    // tab shows it.
    std::shared_ptr<BudgetMainView> tab(int inOutType) {
        auto view = BudgetScreens::makeBudgetMainView(kToday);
        view->view()->setFrame({0, 0, 375, 600});
        view->view()->layoutIfNeeded();
        view->reloadCateView(kMonth, view->dayCalcInt, inOutType);
        return view;
    }
    std::shared_ptr<BudgetCell> cell(BudgetMainView& view, ui::IndexPath path) {
        auto& table = *view.budgetTableView();
        auto c = std::static_pointer_cast<BudgetCell>(view.cellForRowAtIndexPath(table, path));
        c->setFrame({0, 0, 375, *view.heightForRowAtIndexPath(table, path)});
        c->layoutIfNeeded();
        return c;
    }
    void budget(const std::string& target, int inOutType, double amount) {
        ASSERT_TRUE(BudgetRepository().updateBudget(0, target, inOutType, 0, kMonth, 0, amount));
    }
};

TEST_F(BudgetTabTest, BudgetedRowsFirstThenRowsWithUseOnly) {
    auto first = mainCategory(kExpense, 0), second = mainCategory(kExpense, 1),
         third = mainCategory(kExpense, 2), fourth = mainCategory(kExpense, 3);
    budget(third->uid(), kExpense, 200);
    budget(first->uid(), kExpense, 100);
    record("r1", kExpense, 30, first->uid(), 20260302);
    record("r2", kExpense, 45, second->uid(), 20260310);  // no budget, some use
    record("r3", kExpense, 99, fourth->uid(), 20260210);  // last month: not listed
    record("r4", kExpense, 70, third->uid(), 20260314);

    auto view = tab(kExpense);
    std::vector<std::string> keys;
    for (const auto& m : view->budgetArray()) keys.push_back(m.key);
    EXPECT_EQ(keys, (std::vector<std::string>{first->uid(), third->uid(), second->uid()}));
    // A row without a budget is a short row that shows only its use.
    EXPECT_EQ(*view->heightForRowAtIndexPath(*view->budgetTableView(), {1, 2}), 46);
    auto plain = cell(*view, {1, 2});
    EXPECT_TRUE(plain->gageBase()->isHidden());
    EXPECT_EQ(plain->dpLeftLabel()->text(), "45.00");
    auto gauge = cell(*view, {1, 0});
    EXPECT_EQ(gauge->dpPercentLabel()->text(), "30%");
    EXPECT_EQ(gauge->dpLeftLabel()->text(), "70.00");
    EXPECT_EQ(gauge->dpBudgetLabel()->text(), money(0, 100));

    // No total budget: the rows' budgets and the budgeted rows' use.
    const BudgetModel& total = view->totalBudgetArray().at(0);
    EXPECT_EQ(total.budgetMoney, 300);
    EXPECT_EQ(total.cateMoney, 100);
    EXPECT_EQ(total.percentStr, "33%");
    EXPECT_EQ(total.name, BudgetMainView::totalTitle(kMonth));
    EXPECT_NE(total.name.find(text("main_option_text4")), std::string::npos);
    // Today lies in the period: the tall header with the marker.
    EXPECT_EQ(*view->heightForHeaderInSection(*view->budgetTableView(), 0), 110);
    EXPECT_EQ(view->outMoneyStr, money(0, 145));
}

TEST_F(BudgetTabTest, TotalBudgetAgainstTheWholeExpense) {
    auto food = mainCategory(kExpense, 0), other = mainCategory(kExpense, 1);
    budget(food->uid(), kExpense, 100);
    ASSERT_TRUE(BudgetRepository().updateBudget(0, "", kExpense, 0, kMonth, 1, 500));
    record("r1", kExpense, 20, food->uid(), 20260301);
    record("r2", kExpense, 600, other->uid(), 20260305);

    auto view = tab(kExpense);
    const BudgetModel& total = view->totalBudgetArray().at(0);
    EXPECT_EQ(total.budgetMoney, 500);
    EXPECT_EQ(total.cateMoney, 620) << "the whole expense of the period, not the budgeted rows'";
    EXPECT_EQ(total.percentStr, "124%");
    EXPECT_EQ(total.leftMoney, -120);
    EXPECT_FLOAT_EQ(total.gageWidth, static_cast<float>(BudgetGageWidth()));
    auto row = cell(*view, {0, 0});
    EXPECT_EQ(row->dpLeftLabel()->text(), "-120.00");
    EXPECT_EQ(row->dpGageMiddle()->backgroundColor(), AppTheme::red());

    // A total budget of 0 counts as none.
    ASSERT_TRUE(BudgetRepository().updateBudget(0, "", kExpense, 0, kMonth, 1, 0));
    view = tab(kExpense);
    EXPECT_EQ(view->totalBudgetArray().at(0).budgetMoney, 100);
    EXPECT_EQ(view->totalBudgetArray().at(0).cateMoney, 20);

    // A period without today: the short header and no today lines.
    view->reloadCateView(kMonth, 20260201, kExpense);
    EXPECT_EQ(*view->heightForHeaderInSection(*view->budgetTableView(), 0), 80);
    EXPECT_TRUE(cell(*view, {1, 0})->lineToday()->isHidden());
}

TEST_F(BudgetTabTest, IncomeUsesReadInTheIncomeColourAndOverBudgetWithPlus) {
    auto salary = mainCategory(kIncome, 0), bonus = mainCategory(kIncome, 1);
    budget(salary->uid(), kIncome, 100);
    budget(bonus->uid(), kIncome, 100);
    record("r1", kIncome, 130, salary->uid(), 20260303);
    record("r2", kIncome, 40, bonus->uid(), 20260303);

    auto view = tab(kIncome);
    ASSERT_EQ(view->budgetArray().size(), 2u);
    auto over = cell(*view, {1, 0});
    EXPECT_EQ(over->dpLeftLabel()->text(), "+30.00") << "earning more than the budget";
    auto within = cell(*view, {1, 1});
    EXPECT_EQ(within->dpLeftLabel()->text(), "60.00");
    EXPECT_EQ(within->dpSpendLabel()->textColor(), AppTheme::colorInMoney());
    EXPECT_EQ(tab(kExpense)->budgetArray().size(), 0u)
        << "income budgets stay on the income screen";
}

// A person makes a monthly budget of 500,000 for a category from the more
// tab, books records and reads the rest and the share in the statistics tab.
TEST_F(BudgetTabTest, APersonMakesABudgetAndReadsItInTheTab) {
    auto category = mainCategory(kExpense, 0);
    command("tab 3");
    tap(text("config2_list4"));
    ASSERT_TRUE(top<BudgetEditViewController>(3)) << screenText();
    tap(category->Name());
    ASSERT_TRUE(top<BudgetInputViewController>(3)) << screenText();
    EXPECT_TRUE(find(money(0, 0)));
    keys("5 0 0 0 0 0");
    EXPECT_TRUE(find(money(0, 500000).substr(0, money(0, 500000).size() - 3))) << screenText();
    tap(text("save_short_text"));
    mbtest::pump(1);
    ASSERT_TRUE(top<BudgetEditViewController>(3)) << "saved and back on the settings";
    EXPECT_TRUE(find(money(0, 500000))) << screenText();
    const auto uid = BudgetRepository::newBudgetUid(category->uid(), kExpense, 0, 0, kMonth);
    EXPECT_EQ(amountAt(uid, 0), 500000) << "a new budget holds from the beginning";

    record("r1", kExpense, 120000, category->uid(), 20260304);
    record("r2", kExpense, 80000, category->uid(), 20260312);
    command("tab 1");
    command("tap " + NSStringLocalized::localizedXml("budget_detail_budget"));
    EXPECT_TRUE(find(category->Name())) << screenText();
    EXPECT_TRUE(find("40%")) << screenText();
    EXPECT_TRUE(find("300,000.00")) << "the rest";
    EXPECT_TRUE(find("200,000.00")) << "the use";

    // The total row without a total budget opens the total's amount entry.
    tap(BudgetMainView::totalTitle(kMonth));
    ASSERT_TRUE(top<BudgetInputViewController>(1)) << "no total budget: the total's entry";

    // Back from the entry, after a visit to the more tab, the view shows
    // the same figures.
    navi(1)->popToRootViewControllerAnimated(false);
    command("tab 3");
    command("tab 1");
    EXPECT_TRUE(find("40%")) << screenText();
}

// The records tab's summary opens the budget segment of the statistics tab
// on the summary's period.
TEST_F(BudgetTabTest, TheDashboardsBudgetTapOpensTheBudgetSegment) {
    auto category = mainCategory(kExpense, 0);
    budget(category->uid(), kExpense, 400);
    record("r1", kExpense, 100, category->uid(), 20260305);
    command("tab 0");
    tap(NSStringEasy::localized("Summary"));
    auto root =
        std::dynamic_pointer_cast<InOutRootViewController>(navi(0)->viewControllers().front());
    ASSERT_TRUE(root && root->threePageDashBoard);
    auto dashboard = root->threePageDashBoard->mainDashboard();
    ASSERT_TRUE(dashboard && dashboard->viewBudget);
    dashboard->viewBudget->tap();
    mbtest::pump(1);
    auto tabs =
        std::dynamic_pointer_cast<ui::TabBarController>(app->window()->rootViewController());
    EXPECT_EQ(tabs->selectedIndex(), 1);
    auto segment = within<BudgetMainView>(navi(1)->viewControllers().front());
    ASSERT_TRUE(segment);
    EXPECT_EQ(segment->dayCalcInt, 20260301);
    ASSERT_EQ(segment->budgetArray().size(), 1u);
    EXPECT_EQ(segment->budgetArray()[0].percentStr, "25%");
    EXPECT_TRUE(find(money(0, 400))) << screenText();
}

}  // namespace
