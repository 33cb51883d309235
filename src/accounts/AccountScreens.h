#pragma once

#include <functional>
#include <memory>
#include <string>

namespace ui {
class ViewController;
}
class Asset;
class AssetGroup;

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
    // The entry of a card's usage target.
    std::function<std::shared_ptr<ui::ViewController>(std::shared_ptr<Asset> card)>
        cardUsageTarget;

    static AccountScreens& shared();
};

// The editor's mode for a new account.
inline constexpr int kAccountEditorNew = 383;

}  // namespace mb::accounts
