#pragma once

#include <memory>
#include <string>

namespace ui {
class ViewController;
}
class BudgetModel;

// What the budget screens do alike: money text, period words, the period
// a budget row stands for, and what follows a write.
namespace BudgetScreenSupport {

// Period types of the budget screens (the codes of EasyDate).
inline constexpr int kWeek = 8;
inline constexpr int kMonth = 6;
inline constexpr int kYear = 4;
// Action codes of amount entry: one period (with day 0 a new budget), the
// default amount.
inline constexpr int kActionOnePeriod = 5937;
inline constexpr int kActionDefault = 9374;
// Category types the budget screens hand on to the chart screens.
inline constexpr int kChartCategory = 15;
inline constexpr int kChartCategoryWithSubs = 35;
inline constexpr int kPageCategoryType = 38;
// Pseudo categories no budget screen opens: uncategorised, balance
// adjustment.
inline constexpr const char* kUncategorised = "-2";
inline constexpr const char* kBalanceAdjustment = "-4";

// Money text of the main currency: mode 0 sign and symbol, 1 no minus
// sign, 2 no symbol.
std::string money(int mode, double amount);
// The word of a period type ("Weekly", "Monthly", "Annually"); empty for
// other types.
std::string periodWord(int dpType);
// The total type a row's budget is written with: its budget's, else 1 for
// the total row and 0 otherwise.
int totalTypeOf(const BudgetModel& model);

// After a budget was written or deleted: the screens that show stored data
// read again when next shown, and the delegate's sync runs.
void storeChanged(ui::ViewController* screen);
// The toast of a write the store refused.
void showSaveFailed();

}  // namespace BudgetScreenSupport
