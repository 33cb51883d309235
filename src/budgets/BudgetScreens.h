#pragma once

#include <memory>

namespace ui {
class ViewController;
}
class BudgetMainView;

// How the rest of the program opens the budget screens.
namespace BudgetScreens {

// The budget tab view on the app's period type and the period holding the
// day (yyyyMMdd; 0 for today), expense.
std::shared_ptr<BudgetMainView> makeBudgetMainView(int day = 0);
// The budget settings in full mode (the settings menu's row).
std::shared_ptr<ui::ViewController> makeBudgetSettings();

}  // namespace BudgetScreens
