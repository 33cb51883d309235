#include "app/AppContext.h"

#include <optional>

#include "app/AppAds.h"
#include "app/AppBackups.h"
#include "app/AppCloud.h"
#include "app/AppCloudSync.h"
#include "app/AppData.h"
#include "app/AppDataInitialisationShell.h"
#include "app/AppLifetime.h"
#include "app/AppNavigator.h"
#include "app/AppSyncUi.h"
#include "foundation/PathUtil.h"
#include "interchange/EasyInitDataMake.h"
#include "messages/MessageMacroLists.h"
#include "messages/SmsParsingMulti.h"
#include "platform/foundation/Installed.h"
#include "screenkit/base/BottomFilterBar.h"
#include "screenkit/controls/CommonLoadingOverlay.h"
#include "screenkit/theme/LoadingOverlay.h"
#include "storage/CachedMessageBook.h"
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
    // One service of the context: its no-app stand-in answers from the
    // start, the app's implementation (installed while it lives) once made.
    template <typename Interface, typename StandIn, typename App>
    struct ServiceSlot {
        StandIn none;
        typename fnd::Installed<Interface>::Scope noneScope{none};
        std::unique_ptr<App> app;
        void make() {
            if (!app) app = std::make_unique<App>();
        }
    };

    explicit Parts(PathProvider path) : stack(std::move(path)) {}

    StoreStack stack;
    StoreStack* previousStack = nullptr;
    StorageInstances storage;
    // The shared cache's macro lists come from the macro store (messages),
    // which storage cannot name.
    MessageMacroLists macroLists;
    fnd::Installed<MessageMacroSource>::Scope macroListsScope{macroLists};
    // The book the message parsers read.
    CachedMessageBook messageBook;
    fnd::Installed<MessageBook>::Scope messageBookScope{messageBook};
    Owned<EasyInitDataMake> dataInitialisation;
    Owned<BottomFilterBar> filterBar;
    std::shared_ptr<SmsParsingMulti> messageQueue = std::make_shared<SmsParsingMulti>(messageBook);
    AppContext* previousContext = nullptr;
    // A context starts with no services, not the outer context's: each
    // answers with its no-app stand-in until the app's is made.
    ServiceSlot<Navigator, NoNavigator, AppNavigator> navigator;
    ServiceSlot<AdsService, NoAds, AppAds> ads;
    ServiceSlot<BackupService, NoBackups, AppBackups> backups;
    ServiceSlot<CloudService, NoCloud, AppCloud> cloud;
    ServiceSlot<DataService, NoData, AppData> data;
    ServiceSlot<ProgramLifetime, NoProgramLifetime, AppLifetime> lifetime;
    // An interface the context installs: `None` from the start (not the
    // outer context's), the app's `App` once the services are installed.
    template <typename Interface, typename None, typename App>
    struct InstalledSlot {
        None none;
        typename fnd::Installed<Interface>::Scope noneScope{none};
        App app;
        std::optional<typename fnd::Installed<Interface>::Scope> appScope;
        void install() {
            if (!appScope) appScope.emplace(app);
        }
    };
    InstalledSlot<LoadingOverlay, NoLoadingOverlay, CommonLoadingOverlay> loading;
    InstalledSlot<CloudSyncRequests, NoCloudSyncRequests, AppCloudSync> cloudSync;
    InstalledSlot<SyncUi, NoSyncUi, AppSyncUi> syncUi;
    InstalledSlot<DataInitialisationShell, NoDataInitialisationShell, AppDataInitialisationShell>
        dataInitialisationShell;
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

void AppContext::installScreenServices() {
    parts_->navigator.make();
    parts_->ads.make();
    parts_->backups.make();
    parts_->cloud.make();
    parts_->data.make();
    parts_->lifetime.make();
    parts_->loading.install();
    parts_->cloudSync.install();
    parts_->syncUi.install();
    parts_->dataInitialisationShell.install();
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
