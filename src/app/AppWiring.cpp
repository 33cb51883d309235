#include "app/AppWiring.h"

#include "app/AppContext.h"

#include <algorithm>
#include <iterator>


#include "accounts/AccountsServices.h"
#include "backupscreens/BackupFileDisplayViewCon.h"
#include "backupscreens/MailComposerViewController.h"
#include "foundation/NSStringLocalized.h"
#include "backup/BackupUtil.h"
#include "records/RecordsServices.h"
#include "searchscreens/SearchViewController.h"
#include "settings/SettingsServices.h"
#include "statistics/StatisticsServices.h"
#include "app/BudgetStatisticsPage.h"
#include "budgets/BudgetChartViewController.h"
#include "statistics/AssetGraphTableViewController.h"
#include "budgets/BudgetScreenSupport.h"
#include "app/MyTabBarController.h"
#include "app/RestoreClosing.h"
#include "app/quentaAppDelegate.h"
#include "interchange/EasyInitDataMake.h"
#include "categories/CategoryScreens.h"
#include "online/CloudCore.h"
#include "online/CloudErrorText.h"
#include "online/CloudLog.h"
#include "online/CloudSettings.h"
#include "online/CurrencyRateClient.h"
#include "online/CloudUiSeam.h"
#include "online/SyncCore.h"
#include "screenkit/controls/CommonView.h"
#include "entry/MyFavViewController.h"
#include "foundation/DateHelper.h"
#include "foundation/Util.h"
#include "foundation/WidgetPublisher.h"
#include "screenkit/theme/CustomNavigationController.h"
#include "messages/MessageMacroRepository.h"
#include "messagescreens/SmsSettingViewCon.h"
#include "messagescreens/keywords/SmsFilterViewCon.h"
#include "messagescreens/SmsSaveViewController.h"
#include "messagescreens/SmsHelpViewController.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "storage/AssetRepository.h"
#include "storage/BudgetRepository.h"
#include "screenkit/base/ProgressViewController.h"
#include "ads/SyncAdOrgViewController.h"
#include "storage/Asset.h"
#include "storage/CommonData.h"
#include "storage/CurrencyRepository.h"
#include "storage/FavRepository.h"
#include "storage/InOutComeRepository.h"
#include "storage/RecordPhotos.h"
#include "storage/RecordSums.h"
#include "storage/RecordWriter.h"
#include "storage/MessageMacro2.h"
#include "storage/RepeatTransactionRepository.h"
#include "storage/StoreChange.h"
#include "storage/StoreStack.h"
#include "storage/TagRepository.h"

namespace AppWiring {

namespace {

// The last-fill stamps of the records tab's paged views.
constexpr const char* kPagerLoadStamps[] = {"LastDateLoad_ThreePageTxTableView",
                                            "LastDateLoad_ThreePageCalendarTxView",
                                            "LastDateLoad_ThreePageWeekMonthSumView",
                                            "LastLeftRightMove4"};

// A stored change makes the paged views fill again when next shown: their
// stamps are dated an hour back. The views may not exist yet, so the shell
// keeps this for them.
void ageThePagerStampsOnStoreChanges() {
    static fnd::ObserverToken token;
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.removeObserver(token);
    token = center.addObserver(StoreChange::kNotification, [](const fnd::Notification&) {
        const fnd::Date hourAgo = DateHelper::addHour(fnd::Date::now(), -1);
        // One write of the settings file for all stamps: each write waits
        // for the disk, and a save should wait for it once.
        auto defaults = fnd::UserDefaults::standardUserDefaults();
        // Stamps already absent or an hour old are stale for every view:
        // writing them again would cost a disk wait and change nothing.
        const bool anyFresh = std::any_of(std::begin(kPagerLoadStamps), std::end(kPagerLoadStamps),
                                          [&](const char* key) {
                                              const auto stamp = defaults.objectForKey(key).asDate();
                                              return stamp && *stamp > hourAgo;
                                          });
        if (!anyFresh) return;
        defaults.updateValues([&](fnd::DefaultsValue::Dictionary& values) {
            for (const char* key : kPagerLoadStamps) values[key] = fnd::DefaultsValue(hourAgo);
        });
        if (!defaults.synchronize())
            fnd::Log::error("AppWiring", "the records tab's stamps were not written");
    });
}

// First-run data and the data-version chain: the shell lends the overlay,
// its start routine and the closing notice.
void installDataInitialisation() {
    EasyInitDataMake::Hooks& hooks = EasyInitDataMake::shared().hooks();
    hooks.showLoading = [] { CommonView::ShowLoadingWaiting(); };
    hooks.hideLoading = [] { CommonView::HideLoadingWaiting(); };
    hooks.startApp = [] {
        if (quentaAppDelegate* app = quentaAppDelegate::shared()) app->startApp();
    };
    hooks.restoreCompletePopup = [] { RestoreClosing::restoreCompletePopup(); };
    hooks.confirm = [](const std::string& message, const std::string& no, const std::string& yes,
                       std::function<void(int)> answered) {
        quentaAppDelegate* app = quentaAppDelegate::shared();
        std::shared_ptr<ui::ViewController> over;
        if (app) over = app->tabBarViewController();
        CommonView::ShowNewAlert(over, message, no, yes,
                                 std::move(answered));
    };
    // A handed-over backup goes through the backup restore (".gz" included).
    hooks.restoreBackupFile = [](const std::string& path, std::function<void(bool)> done) {
        BackupUtil().restoreDB(path, done);
    };
    hooks.clearRestorePending = [] {
        if (quentaAppDelegate* app = quentaAppDelegate::shared()) app->setIsDataRestore(false);
    };
    hooks.startMacroFeedUpdate = []() -> std::shared_ptr<void> {
        auto updater = SmsSettingViewCon::initWidthIsMainLoad(true);
        updater->loadData();
        return updater;
    };
}

// The sync engine: the shell's hooks and storage's seam call it, and its
// progress sheet shows over the tab bar.
std::shared_ptr<ProgressViewController>& syncProgressSheet() {
    static std::shared_ptr<ProgressViewController> sheet;
    return sheet;
}

void installSync() {
    CloudUiSeam& ui = CloudUiSeam::shared();
    ui.showLoadingQuiet = [] { CommonView::ShowLoadingWaiting("", false, false); };
    ui.reloadAfterSync = [] {
        CommonData::ReloadTheData();
        if (quentaAppDelegate* app = quentaAppDelegate::shared()) app->reloadViewControllerAll();
    };
    ui.syncCompleted = [] {
        if (quentaAppDelegate* app = quentaAppDelegate::shared()) app->syncCompleted();
    };
    ui.presentProgress = [] {
        quentaAppDelegate* app = quentaAppDelegate::shared();
        if (!app || !app->tabBarViewController()) return;
        auto sheet = std::make_shared<ProgressViewController>();
        sheet->setModalPresentationStyle(ui::ModalPresentationStyle::OverFullScreen);
        syncProgressSheet() = sheet;
        app->tabBarViewController()->presentViewController(sheet, false);
    };
    ui.progressValue = [](int total, int done) {
        if (auto& sheet = syncProgressSheet()) sheet->setProgressValue(total, done);
    };
    ui.progressComplete = [] {
        if (auto& sheet = syncProgressSheet()) sheet->progressComplete();
    };
    ui.dismissProgress = [] {
        auto sheet = std::move(syncProgressSheet());
        syncProgressSheet() = nullptr;
        if (sheet && sheet->presentingViewController()) sheet->dismissViewControllerAnimated(false);
    };
}

// The cloud client's needs of the screens (the shell's own are AppCloud's).
void installCloud() {
    // The cloud and the exchange-rate client share one server address.
    CloudSettings::setApiBaseSource([] { return CurrencyRateClient::serverBase(); });
    CloudUiSeam& ui = CloudUiSeam::shared();
    ui.showToast = [](const std::string& text) { CommonView::ShowToastView(text); };
    ui.showLoading = [] { CommonView::ShowLoadingWaiting(); };
    ui.hideLoading = [] { CommonView::HideLoadingWaiting(); };
    ui.showAlertOverTabs = [](const std::string& message, const std::string& button,
                              std::function<void()> tapped) {
        quentaAppDelegate* app = quentaAppDelegate::shared();
        std::shared_ptr<ui::ViewController> over;
        if (app && app->tabBarViewController()) {
            auto& tabs = *app->tabBarViewController();
            if (tabs.presentedViewController()) tabs.dismissViewControllerAnimated(false);
            over = tabs.selectedViewController();
            if (over && over->presentedViewController()) {
                over->dismissViewControllerAnimated(false);
            } else if (auto navi = std::dynamic_pointer_cast<ui::NavigationController>(over)) {
                if (auto visible = navi->visibleViewController();
                    visible && visible->presentedViewController())
                    visible->dismissViewControllerAnimated(false);
            }
        }
        CommonView::ShowNewAlert(over, message, "", button,
                                 [tapped = std::move(tapped)](int) {
                                     if (tapped) tapped();
                                 });
    };
    ui.settingDefaultData = [] {
        if (quentaAppDelegate* app = quentaAppDelegate::shared()) app->settingDefaultData();
    };
    ui.rebuildScreens = [] {
        if (quentaAppDelegate* app = quentaAppDelegate::shared()) {
            app->initNavigationViewController();
            app->reloadViewControllerAll();
        }
    };
    installSync();
}

}  // namespace

void installServices() {
    // The screens open one another through the context's navigator and
    // show its ads.
    if (AppContext* context = AppContext::current()) context->installScreenServices();

    // The widget shows the app's icon, which only the application knows.
    WidgetPublisher::setAlternateIconName(
        [] { return ui::Application::sharedApplication().alternateIconName(); });

    ageThePagerStampsOnStoreChanges();

    installDataInitialisation();
    installSettingMenu();
    installCloud();
}

std::vector<std::string> unwiredHooks() {
    std::vector<std::string> names;
    const CloudUiSeam& cloudUi = CloudUiSeam::shared();
    if (!cloudUi.showToast) names.emplace_back("CloudUiSeam.showToast");
    if (!cloudUi.showAlertOverTabs) names.emplace_back("CloudUiSeam.showAlertOverTabs");
    if (!cloudUi.rebuildScreens) names.emplace_back("CloudUiSeam.rebuildScreens");
    return names;
}

void logUnwiredHooks() {
    const auto names = unwiredHooks();
    if (names.empty()) return;
    std::string line = std::to_string(names.size()) + " hooks unwired:";
    for (const auto& name : names) line += " " + name;
    fnd::Log::warning("wiring", line);
}

}  // namespace AppWiring
