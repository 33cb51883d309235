#include "app/AppContext.h"

#include "account/signin/SignInHooks.h"
#include "accounts/AccountScreens.h"
#include "backup/screens/BackupScreens.h"
#include "budgets/BudgetScreenSupport.h"
#include "foundation/PathUtil.h"
#include "interchange/EasyInitDataMake.h"
#include "messages/SmsParsingMulti.h"
#include "messages/SmsParsingServices.h"
#include "online/CloudUiSeam.h"
#include "platform/foundation/Installed.h"
#include "app/AppAds.h"
#include "app/AppBackups.h"
#include "app/AppCloud.h"
#include "app/AppData.h"
#include "app/AppNavigator.h"
#include "records/RecordsScreens.h"
#include "screenkit/base/AppServices.h"
#include "screenkit/base/BottomFilterBar.h"
#include "screenkit/theme/LoadingWaitingSeam.h"
#include "settings/SettingMenuHooks.h"
#include "statistics/StatisticsSlots.h"
#include "storage/StorageInstances.h"
#include "storage/StoreStack.h"

namespace {

// One instance the context owns, installed as T::shared() while it lives.
template <class T>
using Owned = StorageInstances::Current<T>;

}  // namespace

// Declared in the order they are made; they go in the reverse order, the
// store stack last, so nothing that reaches for the store outlives it.
struct AppContext::Parts {
    explicit Parts(PathProvider path) : stack(std::move(path)) {}

    StoreStack stack;
    StoreStack* previousStack = nullptr;
    StorageInstances storage;
    Owned<SmsParsingServices> parsing{SmsParsingServices::fromCache()};
    Owned<EasyInitDataMake> dataInitialisation;
    Owned<LoadingWaitingSeam> loading;
    Owned<CloudUiSeam> cloudUi;
    Owned<AppServices> services;
    Owned<BottomFilterBar> filterBar;
    Owned<mb::records::RecordsScreens> recordsScreens;
    Owned<mb::accounts::AccountScreens> accountScreens;
    Owned<BackupScreens> backupScreens;
    Owned<StatisticsSlots> statisticsSlots;
    Owned<SettingMenuHooks> settingMenu{SettingMenuHooks::defaults()};
    Owned<SignInHooks> signIn;
    Owned<BudgetScreenSupport::ChartScreens> chartScreens;
    std::shared_ptr<SmsParsingMulti> messageQueue = std::make_shared<SmsParsingMulti>();
    AppContext* previousContext = nullptr;
    // A context starts with no navigator, not the outer context's.
    NoNavigator noNavigator;
    fnd::Installed<Navigator>::Scope noNavigatorScope{noNavigator};
    std::unique_ptr<AppNavigator> navigator;
    NoAds noAds;
    fnd::Installed<AdsService>::Scope noAdsScope{noAds};
    std::unique_ptr<AppAds> ads;
    NoBackups noBackups;
    fnd::Installed<BackupService>::Scope noBackupsScope{noBackups};
    std::unique_ptr<AppBackups> backups;
    NoCloud noCloud;
    fnd::Installed<CloudService>::Scope noCloudScope{noCloud};
    std::unique_ptr<AppCloud> cloud;
    NoData noData;
    fnd::Installed<DataService>::Scope noDataScope{noData};
    std::unique_ptr<AppData> data;
};

namespace {
AppContext* gCurrent = nullptr;
}  // namespace

AppContext::AppContext() : AppContext([] { return PathUtil::dbFilePath(); }) {}

AppContext::AppContext(PathProvider dbFilePath)
    : parts_(std::make_unique<Parts>(std::move(dbFilePath))) {
    parts_->previousStack = StoreStack::shared();
    StoreStack::setShared(&parts_->stack);
    parts_->previousContext = std::exchange(gCurrent, this);
}

AppContext::~AppContext() {
    gCurrent = parts_->previousContext;
    if (StoreStack::shared() == &parts_->stack) StoreStack::setShared(parts_->previousStack);
}

AppContext* AppContext::current() {
    return gCurrent;
}

StoreStack& AppContext::storeStack() {
    return parts_->stack;
}

const std::shared_ptr<SmsParsingMulti>& AppContext::smsParsingMulti() const {
    return parts_->messageQueue;
}

AppServices& AppContext::services() {
    return parts_->services.value;
}

void AppContext::installScreenServices() {
    if (!parts_->navigator) parts_->navigator = std::make_unique<AppNavigator>();
    if (!parts_->ads) parts_->ads = std::make_unique<AppAds>();
    if (!parts_->backups) parts_->backups = std::make_unique<AppBackups>();
    if (!parts_->cloud) parts_->cloud = std::make_unique<AppCloud>();
    if (!parts_->data) parts_->data = std::make_unique<AppData>();
}

mb::DelegateSettings& AppContext::delegateSettings() {
    return parts_->storage.delegateSettings();
}

mb::PeriodSettings& AppContext::periodSettings() {
    return parts_->storage.periodSettings();
}

mb::CurrencySettings& AppContext::currencySettings() {
    return parts_->storage.currencySettings();
}
