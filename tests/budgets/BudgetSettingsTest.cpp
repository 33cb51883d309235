// The budget settings and the budget page: which targets are listed, how a
// section opens and closes, where a tap leads, simple mode, and the page of
// a parent with its sub-rows.

#include "BudgetScreensTestKit.h"
#include "budgets/BudgetChartViewController.h"
#include "budgets/BudgetEditViewController.h"
#include "budgets/BudgetInputViewController.h"
#include "budgets/BudgetMainView.h"
#include "budgets/BudgetScreenSupport.h"
#include "budgets/BudgetScreens.h"
#include "budgets/BudgetSubViewCon.h"
#include "budgets/BudgetValueViewController.h"
#include "storage/Asset.h"
#include "storage/EtcRepository.h"

namespace {

using BudgetScreenSupport::money;
using budgettest::BudgetScreensTest;
using budgettest::kExpense;
using budgettest::kIncome;
using budgettest::kMonth;
using budgettest::kWeek;

class BudgetSettingsTest : public BudgetScreensTest {
  protected:
    void SetUp() override {
        BudgetScreensTest::SetUp();
        EtcRepository().updateUseSubCategory(true);
        mb::DelegateSettings::shared().isUseSubCategory = true;
        // One account counted as transfer expense makes its group a target.
        auto account = CommonData::assetByUid(firstAccount());
        account->setTransferExpense(1);
        ASSERT_TRUE(app->storeStack()->managedObjectContext()->save().ok());
        CommonData::ReloadTheData();
        parent = withSubs();
        ASSERT_TRUE(parent) << "the first-run book has expense categories with sub-categories";
    }
    std::shared_ptr<CategoryMO> withSubs() {
        for (const auto& c : CategoryRepository().getMainCategoryByInOutType(kExpense, false))
            if (CategoryRepository().subCategoryByPuid(c->uid()).size() >= 2) return c;
        return nullptr;
    }
    void amount(const std::string& target, double value, int kind = 0, int inOut = kExpense) {
        ASSERT_TRUE(BudgetRepository().updateBudget(kind, target, inOut, 0, kMonth, 0, value));
    }
    std::shared_ptr<BudgetEditViewController> openSettings() {
        command("tab 3");
        tap(text("config2_list4"));
        return top<BudgetEditViewController>(3);
    }
    int sectionOf(const BudgetEditViewController& s, const std::string& key) {
        for (size_t i = 0; i < s.dpArray().size(); ++i)
            if (s.dpArray()[i].key == key) return static_cast<int>(i);
        return -1;
    }
    std::shared_ptr<CategoryMO> parent;
};

TEST_F(BudgetSettingsTest, SectionsOpenAndCloseAndLeadToTheEditors) {
    auto sub1 = subOf(parent->uid(), 0), sub2 = subOf(parent->uid(), 1);
    amount(sub1->uid(), 20);
    amount(sub2->uid(), 30);
    auto settings = openSettings();
    ASSERT_TRUE(settings);

    // Every live expense category, then the group of transfer-expense accounts.
    const auto mains = CategoryRepository().getMainCategoryByInOutType(kExpense, false);
    ASSERT_EQ(settings->dpArray().size(), mains.size() + 1);
    EXPECT_EQ(settings->dpArray().back().transfer, mb::BudgetTarget::AccountGroup);
    for (size_t i = 0; i < mains.size(); ++i)
        EXPECT_EQ(settings->dpArray()[i].key, mains[i]->uid());
    // A header without an amount of its own shows its sub-budgets.
    const int p = sectionOf(*settings, parent->uid());
    EXPECT_EQ(BudgetEditViewController::headerMoney(settings->dpArray()[static_cast<size_t>(p)]),
              money(0, 50));
    EXPECT_TRUE(find(money(0, 50)));

    // A section with sub-categories opens to the parent and its sub-rows.
    tap(parent->Name());
    ASSERT_EQ(settings->selectedOpen, p) << screenText();
    const auto subs = CategoryRepository().subCategoryByPuid(parent->uid());
    ASSERT_EQ(settings->openRows().size(), subs.size() + 1);
    EXPECT_EQ(settings->openRows()[0].key, parent->uid());
    EXPECT_TRUE(find(parent->Name() + " (" + text("search_period_all") + ")"));
    EXPECT_TRUE(find(money(0, 20)));
    // Another section closes the first; the same one again closes it.
    const int group = static_cast<int>(settings->dpArray().size()) - 1;
    settings->touchHeaderSubCategory(group);
    mbtest::pump(0.5);
    EXPECT_EQ(settings->selectedOpen, group);
    EXPECT_EQ(settings->openRows()[0].transfer, mb::BudgetTarget::AccountGroup);
    EXPECT_EQ(settings->openRows()[1].key, firstAccount());
    settings->touchHeaderSubCategory(group);
    mbtest::pump(0.5);
    EXPECT_EQ(settings->selectedOpen, -1);
    EXPECT_TRUE(settings->openRows().empty());

    // A sub-row with a budget opens its amounts by period; a target without
    // one opens amount entry for a new budget.
    // (Opening the last section scrolled the list; back to its top.)
    settings->tableSubView()->setContentOffset({0, 0}, false);
    tap(parent->Name());
    tap(sub1->Name());
    ASSERT_TRUE(top<BudgetValueViewController>(3)) << screenText();
    back();
    ASSERT_EQ(top<BudgetEditViewController>(3), settings);
    EXPECT_EQ(settings->selectedOpen, p) << "the open section survives a return";
    // The parent's own row has no budget.
    tap(parent->Name() + " (" + text("search_period_all") + ")");
    auto entry = top<BudgetInputViewController>(3);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->dayCalcInt, 0);
    back();

    // Income closes the open section and lists the income categories.
    // (Its title ends in a blank where the amount would go.)
    EXPECT_EQ(settings->inBtn()->title(ui::ControlState::Normal), text("main_title_btn5") + " ");
    settings->inBtn()->tap();
    mbtest::pump(0.5);
    EXPECT_EQ(settings->inOutType, kIncome);
    EXPECT_EQ(settings->selectedOpen, -1);
    EXPECT_EQ(settings->dpArray().front().key, mainCategory(kIncome, 0)->uid());

    // The period type comes from the sheet.
    settings->newRightBtn();
    mbtest::pump(0.5);
    tap(Util::arrayDateType()[0]);
    EXPECT_EQ(settings->dpType, kWeek);
}

TEST_F(BudgetSettingsTest, SubCategoriesOffMakeEveryCategoryOneHeader) {
    EtcRepository().updateUseSubCategory(false);
    mb::DelegateSettings::shared().isUseSubCategory = false;
    auto settings = openSettings();
    ASSERT_TRUE(settings);
    const int p = sectionOf(*settings, parent->uid());
    EXPECT_EQ(settings->dpArray()[static_cast<size_t>(p)].countSubCate, 0);
    tap(parent->Name());
    EXPECT_TRUE(top<BudgetInputViewController>(3)) << "a header alone opens amount entry";
}

TEST_F(BudgetSettingsTest, SimpleModeFromTheBudgetTab) {
    command("tab 1");
    command("tap " + NSStringLocalized::localizedXml("budget_detail_budget"));
    auto budgetTab = within<BudgetMainView>(navi(1)->topViewController());
    ASSERT_TRUE(budgetTab);
    tap(text("config2_list4"));
    auto settings = top<BudgetEditViewController>(1);
    ASSERT_TRUE(settings) << screenText();
    EXPECT_TRUE(settings->isSimple);
    EXPECT_FALSE(settings->isShowRightButton);
    EXPECT_TRUE(settings->inBtn()->isHidden());
    EXPECT_TRUE(settings->outBtn()->isHidden());
    EXPECT_EQ(settings->dpType, budgetTab->dpType);
    EXPECT_EQ(settings->dayCalcInt, budgetTab->dayCalcInt);
}

TEST_F(BudgetSettingsTest, ThePageOfAParentTotalsItsSubRows) {
    auto sub1 = subOf(parent->uid(), 0), sub2 = subOf(parent->uid(), 1);
    amount(sub1->uid(), 20);
    amount(sub2->uid(), 30);
    record("r1", kExpense, 12, parent->uid(), 20260302);
    record("r2", kExpense, 8, sub1->uid(), 20260303);
    command("tab 1");
    command("tap " + NSStringLocalized::localizedXml("budget_detail_budget"));
    tap(parent->Name());
    auto page = top<BudgetSubViewCon>(1);
    ASSERT_TRUE(page) << screenText();
    ASSERT_FALSE(page->dpBudgetArray().empty());
    const BudgetModel& total = page->dpBudgetArray().front();
    EXPECT_EQ(total.key, parent->uid());
    EXPECT_EQ(total.budgetMoney, 50) << "no amount of its own: the sub-budgets";
    EXPECT_EQ(total.cateMoney, 20) << "its own records and its sub-categories'";
    EXPECT_EQ(total.percentStr, "40%");
    ASSERT_EQ(page->dpBudgetArray().size(), 3u);
    // Sub-categories without a budget go to the second section.
    const auto subs = CategoryRepository().subCategoryByPuid(parent->uid());
    EXPECT_EQ(page->noBudgetArray().size(), subs.size() - 2);
    for (const auto& m : page->noBudgetArray()) EXPECT_EQ(m.budgetMoney, 0);
    // Amounts are in force and today lies in the period: the marker shows.
    EXPECT_GE(page->budgetTableView()->percentToDay(), 0);

    // The parent row has no budget record: its chart opens and the chart's
    // edit button does nothing.
    const size_t depth = navi(1)->viewControllers().size();
    page->didSelectRowBudgetTable(*page->budgetTableView(), true, total);
    mbtest::pump(0.5);
    auto chart = top<BudgetChartViewController>(1);
    ASSERT_TRUE(chart);
    chart->goBudetEdit();
    mbtest::pump(0.5);
    EXPECT_EQ(top<BudgetChartViewController>(1), chart);
    back();
    EXPECT_EQ(navi(1)->viewControllers().size(), depth);
    // A sub-row without a budget opens amount entry.
    page->didSelectRowBudgetTable(*page->budgetTableView(), false, page->noBudgetArray().front());
    mbtest::pump(0.5);
    EXPECT_TRUE(top<BudgetInputViewController>(1));
    back();

    // With an amount of its own the parent's budget is that amount.
    amount(parent->uid(), 100);
    page->reload();
    EXPECT_EQ(page->dpBudgetArray().front().budgetMoney, 100);
    // The month picker moves to the first of the chosen month, a period
    // without today and without this month's records.
    page->didSelectMonth(202601);
    EXPECT_EQ(page->dayCalcInt, 20260101);
    EXPECT_EQ(page->dpBudgetArray().front().cateMoney, 0);
    EXPECT_LT(page->budgetTableView()->percentToDay(), 0);
}

}  // namespace
