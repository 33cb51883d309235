// What the settings menu opens of other subsystems and of the shell.
#include "app/AppWiring.h"

#include "accounts/AccountsServices.h"
#include "app/MyTabBarController.h"
#include "screenkit/base/CloudSyncView.h"
#include "app/quentaAppDelegate.h"
#include "backupscreens/BackupScreens.h"
#include "backupscreens/MailComposerViewController.h"
#include "budgets/BudgetScreens.h"
#include "categories/CategoryScreens.h"
#include "entry/RepeatDisplayViewCon.h"
#include "foundation/Config.h"
#include "screenkit/theme/PopUpUrlUtil.h"
#include "messagescreens/SmsSettingViewCon.h"
#include "pcmanagerscreens/PCEditingView.h"
#include "pcmanagerscreens/PCHelpViewController.h"
#include "platform/ads/AdNetworks.h"
#include "platform/ui/AcknowledgementsViewController.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/ui/Application.h"
#include "settings/BookSettingViewController.h"
#include "settings/ChangeIconView.h"
#include "settings/SettingMenuHooks.h"

namespace AppWiring {

void installSettingMenu() {
    SettingMenuHooks& h = SettingMenuHooks::shared();
    h.makeRepeatDisplay = [] { return RepeatDisplayViewCon::initRepeatDisplayViewCon(); };
    h.makeCategoryEdit = [](int inOutType) { return CategoryScreens::makeCategoryEdit(inOutType); };
    h.makeSettingAcc = [] { return AccountsServices::makeAccountSettingsMenu(); };
    h.makeBudgetEdit = [] { return BudgetScreens::makeBudgetSettings(); };
    h.makeMainCurrency = [] { return CategoryScreens::makeMainCurrencyEditor(); };
    h.makeSubCurrencyList = [] { return CategoryScreens::makeCurrencySubList(nullptr); };
    h.makeSettingBackupView = [] { return BackupScreens::makeSettingBackupView(); };
    h.makeSmsSetting = [] { return SmsSettingViewCon::initWidthIsMainLoad(false); };
    h.makeFeedbackMail = []() -> std::shared_ptr<ui::ViewController> {
        auto mail = std::make_shared<MailComposerViewController>();
        mail->mailFeedBack();
        return mail;
    };
    h.makePCEditing = []() -> std::shared_ptr<ui::ViewController> {
        auto* app = quentaAppDelegate::shared();
        return app ? std::make_shared<PCEditingView>(app->pcManager()) : nullptr;
    };
    h.makePCHelp = []() -> std::shared_ptr<ui::ViewController> {
        auto* app = quentaAppDelegate::shared();
        return app ? std::make_shared<PCHelpViewController>(app->pcManager()) : nullptr;
    };
    h.makeAcknowledgements = []() -> std::shared_ptr<ui::ViewController> {
        ui::AcknowledgementsViewController::Look look;
        look.background = AppTheme::base();
        look.text = AppTheme::reversal();
        look.separator = AppTheme::BorderMain();
        return std::make_shared<ui::AcknowledgementsViewController>(look);
    };
    h.presentPrivacyOptions = [] { ads::AdNetworks::shared().presentPrivacyOptionsForm({}); };
    h.writeReview = [] { ui::Application::sharedApplication().openURL(Config::UrlForReview()); };
    h.tabuloShow = [](ui::ViewController& from) { PopUpUrlUtil::sharedPopUpUrlUtil()->tabuloShow(from.shared_from_this()); };
    h.layoutTabBarBadge = [] {
        if (auto* app = quentaAppDelegate::shared()) app->layoutTabBarBadge();
    };
    h.tabBarController = []() -> std::shared_ptr<ui::ViewController> {
        auto* app = quentaAppDelegate::shared();
        return app ? app->tabBarViewController() : nullptr;
    };
    // The settings' sync button taps a bar of its own, as the records tab's.
    h.syncAll = [] { CloudSyncView::make()->didTabSelf(); };
    // The alternate icons this program carries (the chooser's names without
    // their "image_" prefix).
    std::set<std::string> icons;
    for (size_t i = 1; i < ChangeIconView::arrayIconName().size(); ++i)
        icons.insert(ChangeIconView::arrayIconName()[i].substr(6));
    ui::Application::sharedApplication().setDeclaredAlternateIconNames(std::move(icons));
}

}  // namespace AppWiring
