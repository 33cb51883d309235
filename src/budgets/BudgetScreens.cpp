/*
 * Builds the budget tab and the budget settings screen; the tab gets its period before it is
 * returned, with day 0 replaced by today's date.
 */
#include "budgets/BudgetScreens.h"

#include "budgets/BudgetEditViewController.h"
#include "budgets/BudgetMainView.h"
#include "foundation/DateHelper.h"

namespace BudgetScreens {

std::shared_ptr<BudgetMainView> makeBudgetMainView(int day) {
    auto tab = std::make_shared<BudgetMainView>();
    tab->settingValues(day != 0 ? day : DateHelper::intDefault(fnd::Date::now()));
    return tab;
}

std::shared_ptr<ui::ViewController> makeBudgetSettings() {
    return std::make_shared<BudgetEditViewController>();
}

}  // namespace BudgetScreens
