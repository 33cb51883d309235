#pragma once

// The codes of the entry screen and its panels: modes, origins, open
// editors, panel tags and markers. Callers that open the entry screen pass
// these; the numbers are those other subsystems and stored markers use.

#include "storage/RecordKind.h"

namespace mb::entry {

// `modiType`: what the entry screen does.
namespace Mode {
inline constexpr int NewIncome = 0;
inline constexpr int NewExpense = 1;
inline constexpr int CardPayment = 5;
inline constexpr int Show = 11;
inline constexpr int ImportedLine = 2834;
inline constexpr int Copy = 2835;
inline constexpr int Continue = 2836;
}  // namespace Mode

// `moneyInputBackType`: where the screen came from.
namespace Back {
inline constexpr int Normal = 0;
inline constexpr int Paste = 1;
inline constexpr int Favourite = 2;
inline constexpr int ImportLine = 3;
inline constexpr int RecurringRule = 4;
inline constexpr int AccountDetail = 5;
}  // namespace Back

// `moneyInputButtonType`: the field editor that is open.
namespace Editor {
inline constexpr int NoneYet = 0;
inline constexpr int AllClosed = 1;
inline constexpr int Date = 2;
inline constexpr int AccountPicker = 3;
inline constexpr int AmountKeypad = 4;
inline constexpr int CategoryPicker = 5;
inline constexpr int ContentKeyboard = 6;
inline constexpr int MemoKeyboard = 9;
inline constexpr int FeeKeypad = 10;
inline constexpr int TimePicker = 11;
}  // namespace Editor

// Tags of the rows and panels whose callbacks share one handler.
namespace Tag {
inline constexpr int AccountRow = 0;
inline constexpr int CategoryRow = 1;
inline constexpr int AmountRow = 345;
inline constexpr int FeeRow = 678;
inline constexpr int ConvertedAmountLine = 0;
inline constexpr int RateLine = 1;
inline constexpr int SaveButton = 0;
inline constexpr int ContinueButton = 1;
inline constexpr int RepeatIcon = 45678;
}  // namespace Tag

// `inputType` of the keypad panel.
namespace Calc {
inline constexpr int Plain = 0;
inline constexpr int Record = 373;
inline constexpr int AmountAndRate = 342348890;
inline constexpr int Rate = 8742;
// `selectedCheckSum`: the next digit or operator switches to the main currency.
inline constexpr int SwitchToMainPending = 28474;
}  // namespace Calc

// `inputType` of the category and account picker, and its result codes.
namespace Picker {
inline constexpr int Account = 0;
inline constexpr int ReceivingAccount = 1;
inline constexpr int IncomeCategories = 2;
inline constexpr int ExpenseCategories = 3;
inline constexpr int TransferPair = 9;
// Result codes beyond the list types.
inline constexpr int CategoryRowToggled = 3984;
inline constexpr int GroupAccount = 7;
inline constexpr int GroupReceivingAccount = 8;
// `showType` of the account lists.
inline constexpr int FlatList = 3;
inline constexpr int ByGroup = 4;
inline constexpr int TabMode = 5;
}  // namespace Picker

// The uid a pasted message leaves in `assetId` when it named no known account.
inline constexpr const char* kUnknownPastedAccount = "123456712";

}  // namespace mb::entry
