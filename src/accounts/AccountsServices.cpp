/*
 * Builds the accounts screens and returns them as base class pointers, so callers need none of the
 * concrete screen headers. Inputs go in before a screen is returned, which means they are in place
 * by the time the caller can show it. Nothing is kept here between calls, and uids and modes are
 * passed on without being checked.
 */
#include "accounts/AccountsServices.h"

#include "accounts/AccAddViewCon.h"
#include "accounts/AccountBalanceRepository.h"
#include "accounts/AccountDetailView.h"
#include "accounts/AccountGraphView.h"
#include "accounts/AccountMainView.h"
#include "accounts/AccountScreenCodes.h"
#include "accounts/AccountSettingTypeViewController.h"
#include "accounts/CardAutoPayment.h"
#include "accounts/SettingAccViewCon.h"
#include "accounts/SettingValueViewController.h"
#include "accounts/PrepaymentHelp.h"

namespace AccountsServices {

std::shared_ptr<ui::ViewController> makeAccountDetail(const std::string& assetUid, int dayCalcInt,
                                                      int dpType) {
    auto detail = std::make_shared<AccountDetailView>();
    detail->assetUid = assetUid;
    detail->dayCalcInt = dayCalcInt;
    detail->dpType = dpType;
    return detail;
}

// The mode must suit the pointers that come with it: for a new account, makeAccountAdd passes
// kAccountEditorNew with both of them null.
std::shared_ptr<ui::ViewController> makeAccountEditor(int mode, std::shared_ptr<AssetGroup> group,
                                                      std::shared_ptr<Asset> account) {
    return AccAddViewCon::initAccAddViewCon(mode, std::move(group), std::move(account));
}

std::shared_ptr<ui::ViewController> makeAccountGraph(const std::string& assetUid,
                                                     std::shared_ptr<Currency> currency, int dayCalcInt,
                                                     int dpType) {
    // The display type is needed at creation, whereas the account and its currency are handed over
    // afterwards through replaceGraphAndData.
    auto graph = AccountGraphView::initAccountGraphView(dpType);
    graph->replaceGraphAndData(assetUid, std::move(currency));
    graph->dayCalcInt = dayCalcInt;
    return graph;
}

// Takes the modes listed at AccountSettingTypeViewController, such as 9673 for choosing which
// accounts count in the totals.
std::shared_ptr<ui::ViewController> makeAccountSettingTypeList(int mode) {
    return AccountSettingTypeViewController::initAccountTypeSetting(mode);
}

std::shared_ptr<ui::ViewController> makeAccountSettingsMenu() { return std::make_shared<SettingAccViewCon>(); }

std::shared_ptr<ui::ViewController> makeCardUsageTarget(std::shared_ptr<Asset> card) {
    auto entry = std::make_shared<SettingValueViewController>();
    entry->setAsset(std::move(card));
    return entry;
}

std::shared_ptr<ui::ViewController> makePrepaymentHelp(int type, std::function<void()> closed) {
    auto help = std::make_shared<PrepaymentHelp>();
    help->setPrepaymentHelpType(type);
    // Set before the screen is handed out, so the callback is already there however soon the user
    // closes the help.
    help->setPrepaymentHelpCloseAction(std::move(closed));
    return help;
}

// The same screen as makeAccountSettingTypeList gives, with the mode fixed so that the caller need
// not know its code.
std::shared_ptr<ui::ViewController> makeAccountSettingList() {
    return AccountSettingTypeViewController::initAccountTypeSetting(mb::accounts::kSettingAccountList);
}

std::shared_ptr<ui::ViewController> makeAccountAdd() {
    return AccAddViewCon::initAccAddViewCon(mb::accounts::kAccountEditorNew, nullptr, nullptr);
}

std::shared_ptr<ui::ViewController> makeAccountAddNamed(const std::string& name) {
    // Calls the editor's own init function rather than makeAccountAdd, whose base pointer would
    // not give access to addAssetName.
    auto editor = AccAddViewCon::initAccAddViewCon(mb::accounts::kAccountEditorNew, nullptr, nullptr);
    // A null editor is passed back as null, so the caller has to be ready for that.
    if (editor) editor->addAssetName = name;
    return editor;
}

// Returns BaseViewController, not ui::ViewController as the other functions do, so the caller can
// use the app's own base interface without a cast.
std::shared_ptr<BaseViewController> makeTabRoot() {
    return std::make_shared<AccountMainView>();
}

}  // namespace AccountsServices
