#pragma once

namespace mb::accounts {

// The accounts tab's place in the tab bar.
inline constexpr int kAccountsTabIndex = 2;
// The editor's mode for a new account.
inline constexpr int kAccountEditorNew = 383;
// The editor's modes for an account opened from the settings list and from
// account detail (and the entry screen's card shortcut).
inline constexpr int kAccountEditorSetting = 273;
inline constexpr int kAccountEditorDetail = 283;
// The account settings list's modes: every account, the totals list and the
// transfer-as-expense list.
inline constexpr int kSettingAccountList = 2836;
inline constexpr int kSettingTotals = 9673;
inline constexpr int kSettingTransferExpense = 9871;

}  // namespace mb::accounts
