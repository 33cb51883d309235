#include "accounts/AccountsServices.h"

#include "accounts/AccAddViewCon.h"
#include "accounts/AccountBalanceRepository.h"
#include "accounts/AccountDetailView.h"
#include "accounts/AccountGraphView.h"
#include "accounts/AccountMainView.h"
#include "accounts/AccountScreens.h"
#include "accounts/AccountSettingTypeViewController.h"
#include "accounts/CardAutoPayment.h"
#include "accounts/SettingAccViewCon.h"
#include "accounts/SettingValueViewController.h"
#include "accounts/PrepaymentHelp.h"
#include "records/RecordsScreens.h"

namespace AccountsServices {

namespace {

// The account screens the tab and its neighbours open.
void installScreens() {
    auto& screens = mb::accounts::AccountScreens::shared();
    screens.accountDetail = [](const std::string& uid) -> std::shared_ptr<ui::ViewController> {
        auto detail = std::make_shared<AccountDetailView>();
        detail->assetUid = uid;
        return detail;
    };
    screens.accountEditor = [](int mode, std::shared_ptr<AssetGroup> group,
                               std::shared_ptr<Asset> asset) -> std::shared_ptr<ui::ViewController> {
        return AccAddViewCon::initAccAddViewCon(mode, std::move(group), std::move(asset));
    };
    screens.accountGraph = [](const std::string& uid, std::shared_ptr<Currency> currency,
                              int dayCalcInt, int dpType) -> std::shared_ptr<ui::ViewController> {
        auto graph = AccountGraphView::initAccountGraphView(dpType);
        graph->replaceGraphAndData(uid, std::move(currency));
        graph->dayCalcInt = dayCalcInt;
        return graph;
    };
    screens.accountSettingList = [](int mode) -> std::shared_ptr<ui::ViewController> {
        return AccountSettingTypeViewController::initAccountTypeSetting(mode);
    };
    screens.settingsMenu = []() -> std::shared_ptr<ui::ViewController> {
        return std::make_shared<SettingAccViewCon>();
    };
    mb::records::RecordsScreens::shared().prepaymentHelp =
        [](int type, std::function<void()> closed) -> std::shared_ptr<ui::ViewController> {
        auto help = std::make_shared<PrepaymentHelp>();
        help->setPrepaymentHelpType(type);
        help->setPrepaymentHelpCloseAction(std::move(closed));
        return help;
    };
    screens.cardUsageTarget = [](std::shared_ptr<Asset> card) -> std::shared_ptr<ui::ViewController> {
        auto entry = std::make_shared<SettingValueViewController>();
        entry->setAsset(std::move(card));
        return entry;
    };
}

}  // namespace

void install() {
    installScreens();
}

std::shared_ptr<ui::ViewController> makeAccountSettingList() {
    return AccountSettingTypeViewController::initAccountTypeSetting(mb::accounts::kSettingAccountList);
}

std::shared_ptr<ui::ViewController> makeAccountAdd() {
    return AccAddViewCon::initAccAddViewCon(mb::accounts::kAccountEditorNew, nullptr, nullptr);
}

std::shared_ptr<ui::ViewController> makeAccountAddNamed(const std::string& name) {
    auto editor = AccAddViewCon::initAccAddViewCon(mb::accounts::kAccountEditorNew, nullptr, nullptr);
    if (editor) editor->addAssetName = name;
    return editor;
}

std::shared_ptr<BaseViewController> makeTabRoot() {
    return std::make_shared<AccountMainView>();
}

}  // namespace AccountsServices
