#pragma once

#include <cstdint>

// Codes the category and currency screens pass each other.
namespace mb::categories {

// CurrencyListViewCon::currencyListType.
namespace CurrencyListType {
inline constexpr int MainCurrency = 1737;     // choose the book's main currency
inline constexpr int AddSubCurrency = 12737;  // add a sub-currency
}  // namespace CurrencyListType

// The passcode confirmations of the main-currency change.
namespace PasscodeMode {
inline constexpr int ConvertMainCurrency = 11;  // keep the records, convert them
inline constexpr int ResetAndChange = 12;       // empty the book, then change
}  // namespace PasscodeMode

// CategoryAddViewController's uses.
namespace CategoryAddCode {
inline constexpr int AddIncome = 82748;
inline constexpr int AddExpense = 2937;
inline constexpr int AddSubCategory = 3827;
inline constexpr int Rename = 28374;
inline constexpr int AddFilterWord = 32273;
inline constexpr int EditFilterWord = 38772;
}  // namespace CategoryAddCode

// CategoryEditViewController::categoryEditType.
namespace CategoryEditMode {
inline constexpr int List = 0;
inline constexpr int Move = 1;
}  // namespace CategoryEditMode

// The keypad's exchange-rate mode.
inline constexpr int kRateKeypad = 8742;

// Icon-font glyphs.
namespace Glyph {
inline constexpr uint32_t Plus = 0xF067;
inline constexpr uint32_t Pen = 0xF304;
inline constexpr uint32_t Check = 0xF00C;
inline constexpr uint32_t Refresh = 0xF021;
}  // namespace Glyph

// Rows of the category and currency lists.
inline constexpr double kRowHeight = 46;

}  // namespace mb::categories
