#include "app/AppNavigator.h"

#include "account/profile/SleepUserViewController.h"
#include "account/signin/SignInScreens.h"
#include "accounts/AccountScreens.h"
#include "accounts/AccountsServices.h"
#include "ads/DebugViewController.h"
#include "ads/SyncAdOrgViewController.h"
#include "app/quentaAppDelegate.h"
#include "backupscreens/BackupFileDisplayViewCon.h"
#include "backupscreens/MailComposerViewController.h"
#include "categories/CategoryAddViewController.h"
#include "categories/CategoryScreenCodes.h"
#include "categories/CategoryScreens.h"
#include "entry/MoneyInputViewCon.h"
#include "entry/MyFavViewController.h"
#include "foundation/NSStringLocalized.h"
#include "messagescreens/keywords/SmsFilterViewCon.h"
#include "records/RecordsServices.h"
#include "screenkit/base/BaseViewController.h"
#include "screenkit/base/PasscodeScreen.h"
#include "screenkit/theme/CustomNavigationController.h"
#include "settings/BookSettingViewController.h"
#include "settings/SettingsServices.h"
#include "statistics/StatisticsServices.h"
#include "storage/Asset.h"
#include "storage/CommonData.h"

AppNavigator::AppNavigator() : scope_(*this) {}

std::shared_ptr<BaseViewController> AppNavigator::makeTabRoot(int tab) {
    switch (tab) {
        case 0: {
            const quentaAppDelegate* app = quentaAppDelegate::shared();
            return RecordsServices::makeTabRoot(app ? app->smsParsingMulti() : nullptr);
        }
        case StatisticsServices::kStatisticsTabIndex:
            return StatisticsServices::makeTabRoot();
        case mb::accounts::kAccountsTabIndex:
            return AccountsServices::makeTabRoot();
        case 3:
            return SettingsServices::makeTabRoot();
        default:
            return nullptr;
    }
}

std::shared_ptr<PasscodeScreen> AppNavigator::makePasswordViewCon(int type) {
    return SettingsServices::makePasswordViewCon(type);
}

std::shared_ptr<ui::ViewController> AppNavigator::makeWelComeViewController() {
    return SignInScreens::makeWelComeViewController();
}

std::shared_ptr<ui::ViewController> AppNavigator::makeSleepUserViewController() {
    return std::make_shared<SleepUserViewController>();
}

std::shared_ptr<ui::ViewController> AppNavigator::makeVerifiedEmailViewController() {
    return SignInScreens::makeVerifiedEmailViewController();
}

std::shared_ptr<ui::ViewController> AppNavigator::makeBookSettingViewController() {
    return std::make_shared<BookSettingViewController>();
}

std::shared_ptr<ui::ViewController> AppNavigator::makeSyncAdViewController(bool onlyAd) {
    return SyncAdOrgViewController::make(onlyAd);
}

std::shared_ptr<ui::ViewController> AppNavigator::makeAccountSettingList() {
    return AccountsServices::makeAccountSettingList();
}

std::shared_ptr<ui::ViewController> AppNavigator::makeAccountAdd() {
    return AccountsServices::makeAccountAdd();
}

std::shared_ptr<ui::ViewController> AppNavigator::makeAccountAddNamed(const std::string& name) {
    return AccountsServices::makeAccountAddNamed(name);
}

// The card settings that deleting an automatic card payment offers.
std::shared_ptr<ui::ViewController> AppNavigator::makeAccountEdit(const std::string& assetUid) {
    auto& editor = mb::accounts::AccountScreens::shared().accountEditor;
    auto asset = CommonData::assetByUid(assetUid);
    if (!editor || !asset) return nullptr;
    constexpr int kEditExisting = 283;
    return editor(kEditExisting, CommonData::getAssetGroupPk(asset->groupUid()), asset);
}

std::shared_ptr<ui::ViewController> AppNavigator::makeCategoryEdit(bool expense) {
    return CategoryScreens::makeCategoryEdit(expense ? 1 : 0);
}

std::shared_ptr<ui::ViewController> AppNavigator::makeCategoryAdd(bool expense) {
    return CategoryScreens::makeCategoryAdd(expense ? 1 : 0);
}

std::shared_ptr<ui::ViewController> AppNavigator::makeCurrencySubList(std::function<void()> onClose) {
    return CategoryScreens::makeCurrencySubList(std::move(onClose));
}

std::shared_ptr<ui::ViewController> AppNavigator::makeMessageReportMail() {
    auto mail = std::make_shared<MailComposerViewController>();
    mail->mailReportSmsBug();
    mail->setTitle(NSStringLocalized::localizedXml("config7_button_text1"));
    return mail;
}

std::shared_ptr<ui::ViewController> AppNavigator::makeMessageWordList(int mode) {
    return SmsFilterViewCon::initSmsFilterViewCon(mode);
}

std::shared_ptr<ui::ViewController> AppNavigator::makeAdDebug() { return DebugViewController::init(); }

std::shared_ptr<ui::ViewController> AppNavigator::makeEntry(const EntryOpening& opening) {
    auto entry = MoneyInputViewCon::initInput(opening.mode, opening.kind, opening.back, opening.record);
    if (!entry) return nullptr;
    if (opening.date) entry->setSelectedDate(opening.date);
    if (opening.account) entry->setSelectedAsset(opening.account);
    if (opening.toAccount) entry->setSelectedToAsset(opening.toAccount);
    if (opening.category) entry->setFirstCategory(opening.category);
    return entry;
}

std::shared_ptr<ui::ViewController> AppNavigator::makeFilterWordEditor(std::shared_ptr<Etc> word) {
    using mb::categories::CategoryAddCode::AddFilterWord;
    using mb::categories::CategoryAddCode::EditFilterWord;
    return CategoryAddViewController::initEtcAddViewCon(word ? EditFilterWord : AddFilterWord,
                                                        std::move(word));
}

std::shared_ptr<ui::ViewController> AppNavigator::makeOtherEditionDataRequest(const std::string& url) {
    auto ask = BackupFileDisplayViewCon::initBackupFileDisplayViewCon(BackupFileDisplayViewCon::kViewTypeAsk);
    ask->setStrUrlGetDataApp(url);
    ask->setModalPresentationStyle(ui::ModalPresentationStyle::OverFullScreen);
    return ask;
}

void AppNavigator::confirmWithPasscode(ui::ViewController& presenter, int mode,
                                       std::function<void()> confirmed) {
    SettingsServices::confirmWithPasscode(presenter, mode, std::move(confirmed));
}

void AppNavigator::pickFavourite(ui::ViewController& presenter,
                                 std::function<void(std::shared_ptr<FavTransaction>)> chosen) {
    auto list = MyFavViewController::initFavSelectViewCon(
        MyFavViewController::kPickMode,
        [chosen](const std::shared_ptr<FavTransaction>& fav) { chosen(fav); }, [chosen] { chosen(nullptr); });
    presenter.presentViewController(BaseViewController::getModalNavi(list), true);
}
