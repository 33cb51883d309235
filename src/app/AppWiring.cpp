#include "app/AppWiring.h"

#include "app/AppContext.h"

#include <algorithm>
#include <iterator>


#include "accounts/AccountsServices.h"
#include "backupscreens/BackupFileDisplayViewCon.h"
#include "backupscreens/MailComposerViewController.h"
#include "foundation/NSStringLocalized.h"
#include "records/RecordsServices.h"
#include "searchscreens/SearchViewController.h"
#include "settings/SettingsServices.h"
#include "statistics/StatisticsServices.h"
#include "app/BudgetStatisticsPage.h"
#include "budgets/BudgetChartViewController.h"
#include "statistics/AssetGraphTableViewController.h"
#include "budgets/BudgetScreenSupport.h"
#include "app/MyTabBarController.h"
#include "categories/CategoryScreens.h"
#include "online/CloudCore.h"
#include "online/CloudErrorText.h"
#include "online/CloudLog.h"
#include "online/CloudSettings.h"
#include "online/CurrencyRateClient.h"
#include "online/SyncCore.h"
#include "entry/MyFavViewController.h"
#include "foundation/DateHelper.h"
#include "foundation/Util.h"
#include "foundation/WidgetPublisher.h"
#include "screenkit/theme/CustomNavigationController.h"
#include "messages/MessageMacroRepository.h"
#include "messagescreens/keywords/SmsFilterViewCon.h"
#include "messagescreens/SmsSaveViewController.h"
#include "messagescreens/SmsHelpViewController.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/TabBarController.h"
#include "storage/AssetRepository.h"
#include "storage/BudgetRepository.h"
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

// The cloud client's server address (its needs of the screens are
// AppSyncUi's, the shell's own AppCloud's).
void installCloud() {
    // The cloud and the exchange-rate client share one server address.
    CloudSettings::setApiBaseSource([] { return CurrencyRateClient::serverBase(); });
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

    installSettingMenu();
    installCloud();
}

}  // namespace AppWiring
