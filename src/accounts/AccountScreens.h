#pragma once

#include <functional>
#include <memory>
#include <string>

namespace ui {
class ViewController;
}
class Asset;
class AssetGroup;
class Currency;

namespace mb::accounts {

// The account screens that the accounts tab and its neighbours open and that
// are built apart from them: account detail, the account editor (a new
// account when no account is given), the deleted accounts and the account
// settings lists. Each screen library fills its slot when it is installed;
// an empty slot opens nothing.
struct AccountScreens {
    std::function<std::shared_ptr<ui::ViewController>(const std::string& assetUid)> accountDetail;
    // Mode as the editor takes it (383 a new account), a group and an account
    // to start from (either may be null).
    std::function<std::shared_ptr<ui::ViewController>(int mode, std::shared_ptr<AssetGroup>,
                                                      std::shared_ptr<Asset>)>
        accountEditor;
    // The account graph of an account: its currency for the tables, the
    // reference day and the period type.
    std::function<std::shared_ptr<ui::ViewController>(const std::string& assetUid,
                                                      std::shared_ptr<Currency> currency,
                                                      int dayCalcInt, int dpType)>
        accountGraph;
    // The account list of the settings (mode 2836) and the settings menu.
    std::function<std::shared_ptr<ui::ViewController>(int mode)> accountSettingList;
    std::function<std::shared_ptr<ui::ViewController>()> settingsMenu;
    // The entry of a card's usage target.
    std::function<std::shared_ptr<ui::ViewController>(std::shared_ptr<Asset> card)>
        cardUsageTarget;

    static AccountScreens& shared();
};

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
