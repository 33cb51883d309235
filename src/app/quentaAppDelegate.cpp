/*
 * Brings the program up and takes it down around one store: launch opens the store, fills it when
 * empty, loads the shared cache, builds the tabs, shows the window and applies the theme. Later
 * events arrive as notifications whose handlers capture this delegate, so their tokens are kept
 * until the destructor removes them. When the store is replaced, a hook on the stack drops what
 * was cached from the old file. Several steps rely on earlier ones: the first-run data needs an
 * open store, and the theme colours bars that must already exist.
 */
#include "app/quentaAppDelegate.h"

#include <sys/stat.h>

#include <exception>
#include <filesystem>

#include "app/AppContext.h"
#include "app/AppPcManagerHost.h"
#include "app/DelegateShell.h"
#include "app/MyTabBarController.h"
#include "screenkit/base/ProgramLifetime.h"
#include "screenkit/base/DataService.h"
#include "screenkit/base/AdsService.h"
#include "screenkit/base/BaseViewController.h"
#include "screenkit/base/ShellServices.h"
#include "screenkit/base/SyncService.h"
#include "platform/foundation/Installed.h"
#include "foundation/AppThemeColor.h"
#include "foundation/Config.h"
#include "foundation/CurrentUser.h"
#include "foundation/DelegateSettings.h"
#include "interchange/EasyInitDataMake.h"
#include "messages/SmsParsingMulti.h"
#include "foundation/LocalizableXmlUtil.h"
#include "foundation/PathUtil.h"
#include "foundation/PeriodSettings.h"
#include "foundation/RemoteConfigCommon.h"
#include "foundation/UserSettings.h"
#include "foundation/Util.h"
#include "online/NetworkUtil.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DataHome.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/Locale.h"
#include "pcmanager/PcManagerService.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Random.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "storage/Asset.h"
#include "storage/AssetRepository.h"
#include "storage/CategoryRepository.h"
#include "storage/CommonData.h"
#include "storage/CurrencySettings.h"
#include "storage/Etc.h"
#include "storage/EtcRepository.h"
#include "storage/LiveRows.h"
#include "storage/StoreLeftovers.h"
#include "storage/StoreSafetyCopy.h"
#include "storage/StoreStack.h"

namespace {

constexpr const char* kquentaAppDelegateTag = "app";
// Set by the constructor and cleared by the destructor; null outside a delegate's life.
quentaAppDelegate* gShared = nullptr;

// Carried over once from the old settings file, in this order.
constexpr const char* kMigratedKeys[] = {
    "showType",
    "LastUpdateMacroVersion",
    "isFirstApp",
    "assetIsDelIsReflectFix",
    "preferredContentSize",
    "assetMemoFix2192.01",
    "PropertyMigrationShowMessage",
    "NotificationRepeat_Fri",
    "NotificationRepeat_Mon",
    "NotificationRepeat_Sat",
    "NotificationRepeat_Sun",
    "NotificationRepeat_Thu",
    "NotificationRepeat_Tue",
    "NotificationRepeat_Wed",
    "NotificationTime",
    "NotificationUseType",
    "isNotificationRegister",
};

constexpr const char* kAppleIDRevoked =
    "ASAuthorizationAppleIDProviderCredentialRevokedNotification";

// A missing value and one that is not a string both come back as an empty string, so callers test
// only for empty.
std::string defaultString(std::string_view key) {
    const fnd::DefaultsValue v = Util::getUserDefaultStandard(key);
    const std::string* s = v.asString();
    return s ? *s : std::string();
}

// Rethrowing the current exception is how its message is reached; one not derived from
// std::exception, or a terminate without an exception, is logged as "unknown". The store is copied
// after the log line, and abort ends the process because a terminate handler must not return.
[[noreturn]] void terminateHandler() {
    std::string what = "unknown";
    if (auto e = std::current_exception()) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            what = ex.what();
        } catch (...) {
        }
    }
    fnd::Log::error(kquentaAppDelegateTag, "App crashing with exception: " + what);
    quentaAppDelegate::uncaughtExceptionHandler();
    std::abort();
}

}  // namespace

quentaAppDelegate* BaseViewController::appDelegate() const {
    return quentaAppDelegate::shared();
}

quentaAppDelegate::quentaAppDelegate(AppContext& context)
    : stack_(&context.storeStack()),
      shell_(std::make_unique<DelegateShell>(*this)),
      smsParsingMulti_(context.smsParsingMulti()) {
    gShared = this;
    // This hook captures the bare this pointer, so the destructor has to take it off the stack,
    // which outlives the delegate.
    stack_->setWillTearDown([this] { forgetTheOldStore(); });
    stack_->setBackupBeforeRepair(
        [](const std::filesystem::path& store) { StoreSafetyCopy::beforeUidFix(store); });
}

int quentaAppDelegate::statsTabType() const {
    return mb::DelegateSettings::shared().statsTabType;
}

void quentaAppDelegate::setStatsTabType(int type) {
    mb::DelegateSettings::shared().statsTabType = type;
}

const std::string& quentaAppDelegate::pastStandCur() const {
    return mb::CurrencySettings::shared().pastStandCur;
}

void quentaAppDelegate::setPastStandCur(std::string iso) {
    mb::CurrencySettings::shared().pastStandCur = std::move(iso);
}

// Runs from the stack's tear-down hook. It resets values that would otherwise describe the
// previous book: mirrored texts go empty, the period start day returns to 1 and a running passcode
// timer is dropped. The member passObject_ is not touched here; the upload observer calls
// refreshPassObject once the new file is in.
void quentaAppDelegate::forgetTheOldStore() {
    DataService::current().cleanCache();
    passwordTimer_.reset();
    auto& settings = mb::DelegateSettings::shared();
    settings.installmentStr.clear();
    settings.nextMonth.clear();
    settings.cardCashbookStr.clear();
    settings.passObject.reset();
    settings.moneyColor = 0;
    mb::CurrencySettings::shared().countryMoney.clear();
    mb::PeriodSettings::shared().appStartDay = 1;
    // The new file gets its own automatic card-payment run.
    fnd::UserDefaults::standardUserDefaults().removeObjectForKey("funcAutoPayment");
}

namespace {

// The shell and the sync while the delegate closes: they answer as none,
// and a use writes nothing.
class ClosingShell final : public NoShellServices, public NoSync {
  protected:
    void used() const override {}
};

}  // namespace

quentaAppDelegate::~quentaAppDelegate() {
    // Screens that go with the window find no shell behind them: what their
    // last disappearance asks of the shell or the sync is dropped, as it
    // should be while the program closes, so it is not a wiring fault.
    ClosingShell closing;
    fnd::Installed<ShellServices>::Scope closingShell(closing);
    fnd::Installed<SyncService>::Scope closingSync(closing);
    shell_.reset();
    // The handlers hold this pointer, so they must be gone before the members they use are
    // destroyed.
    for (auto t : tokens_) fnd::NotificationCenter::defaultCenter().removeObserver(t);
    if (window_) window_->setRootViewController(nullptr);
    // Both hooks come off before the close, so closing the store cannot call back into a delegate
    // that is being destroyed.
    stack_->setWillTearDown(nullptr);
    stack_->setBackupBeforeRepair(nullptr);
    // The store goes with the app, as at the end of a run.
    stack_->closeWithoutSaving();
    // A newer delegate may have replaced this one in gShared; then its pointer stays.
    if (gShared == this) gShared = nullptr;
}

quentaAppDelegate* quentaAppDelegate::shared() {
    return gShared;
}

// Joins the scheme word and the action: the action "add" gives a link ending in "://add".
std::string quentaAppDelegate::deepLink(const std::string& action) {
    return AppWidgetName() + "://" + action;
}

// Gives null for an index outside the built stacks, which includes each index while navis_ is
// still empty, so callers must check the result.
std::shared_ptr<ui::NavigationController> quentaAppDelegate::navi(int index) const {
    if (index < 0 || index >= static_cast<int>(navis_.size())) return nullptr;
    return navis_[index];
}

// For handlers that don't need the notification itself. The token goes into tokens_, which ties
// the registration to the delegate's life; a handler may therefore capture this.
void quentaAppDelegate::observe(const std::string& name, std::function<void()> handler) {
    tokens_.push_back(fnd::NotificationCenter::defaultCenter().addObserver(
        name, [handler = std::move(handler)](const fnd::Notification&) { handler(); }));
}

// Whole milliseconds become fractional seconds, so 1500 gives 1.5. Use it for elapsed time only,
// since it is no time of day.
double quentaAppDelegate::monotonicSeconds() const {
    return static_cast<double>(fnd::Clock::current().monotonicMillis()) / 1000.0;
}

std::shared_ptr<ui::Window> quentaAppDelegate::keyWindow() {
    return ui::Window::keyWindow();
}

// The order matters. The window comes first because later steps take its size and attach to it,
// and old settings are carried over before the steps that read them. First-run data is written
// before reloadTheData, so the cache starts with it, and the tabs are built before the window
// shows them.
bool quentaAppDelegate::didFinishLaunchingWithOptions() {
    makeWindowFollowingTheApplicationState();
    std::set_terminate(terminateHandler);
    carryOverOldSettings();
    // Files of a run that ended half-way go before the store opens.
    StoreLeftovers::remove(PathUtil::dbFilePath(), PathUtil::documentTempDirectory());
    // A failure shows later as failed statements.
    (void)stack_->openMyDB();
    LocalizableXmlUtil::appLocalizableXmlFilePasing();
    windowDark_ = false;
    observeShellNotifications();
    startOutsideServicesAfterLaunch();
    fnd::Log::debug(kquentaAppDelegateTag, "language " + Config::LanguageName());
    resetLaunchState();
    recordFirstLaunch();
    makeFirstRunDataOnAFreshStore();
    DataService::current().reloadTheData();
    refreshPassObject();
    buildTheTabs();
    showTheWindow();
    startLaunchAnimation();
    observe("showPassword", [this] { showPassword(); });
    // On a first run the update notice is marked as read already. The flag tested here may have
    // been set moments ago by makeFirstRunDataOnAFreshStore.
    if (UserSettings::isFirstApp())
        Util::setUserDefaultStandard("IsReadAppUpdatePopUp_2.12.X_1", true);
    // Has to follow buildTheTabs: it colours the bars of the stacks in navis_ and of tabBar_, and
    // skips whatever does not exist yet.
    appChangeTheme();
    NetworkUtil::initCheckNetwork();
    observe(kAppleIDRevoked, [this] { appleIDStateRevoked(); });
    CurrentUser::setLastDateSyncAll(std::nullopt);
    // The folder work uses filesystem calls that throw. A failure is logged and the launch goes
    // on, since the rename is not needed to run.
    try {
        cloudBackupFileRename();
    } catch (const std::exception& e) {
        fnd::Log::warning(kquentaAppDelegateTag, "backup folder repair failed: " + fnd::FileUtil::logText(e));
    }
    auto& notifications = un::UserNotificationCenter::currentNotificationCenter();
    // The delegate must already be held by a shared_ptr here; otherwise weak_from_this is empty
    // and the center receives no delegate.
    notifications.setDelegate(weak_from_this());
    notifications.registerForRemoteNotifications();
    // There is no audio session to set here.
    return true;
}

void quentaAppDelegate::makeWindowFollowingTheApplicationState() {
    // The window exists before anything is built into it.
    window_ = std::make_shared<ui::Window>();
    observe(ui::Application::kWillResignActiveNotification,
            [this] { applicationWillResignActive(); });
    observe(ui::Application::kDidEnterBackgroundNotification,
            [this] { applicationDidEnterBackground(); });
    observe(ui::Application::kWillEnterForegroundNotification,
            [this] { applicationWillEnterForeground(); });
    observe(ui::Application::kDidBecomeActiveNotification,
            [this] { applicationDidBecomeActive(); });
}

// Preferences of the old settings list, and the advertising id out of the
// keychain.
void quentaAppDelegate::carryOverOldSettings() {
    Util::migrationUserSettingKeyValues(kMigratedKeys);
    const std::string adIdKey = CurrentUser::cloudAdIdKey();
    // The keychain entry is removed only after its value has been handed to CurrentUser, so a stop
    // between the two leaves the entry for the next launch. An absent or empty value changes
    // nothing.
    if (auto adId = fnd::Keychain::get(adIdKey, adIdKey); adId && !adId->reveal().empty()) {
        CurrentUser::setCloudAdId(adId->reveal());
        fnd::Keychain::remove(adIdKey, adIdKey);
    }
}

void quentaAppDelegate::observeShellNotifications() {
    auto& center = fnd::NotificationCenter::defaultCenter();
    // Registered directly instead of through observe because the handler needs the file name
    // carried in the notification's object.
    tokens_.push_back(center.addObserver("NewFileUploaded", [this](const fnd::Notification& n) {
        // The pointer form of any_cast gives null instead of throwing when the object is not a
        // std::string; such a notification is ignored.
        const std::string* name = std::any_cast<std::string>(&n.object);
        if (!name) return;
        // Reloaded either way: a refused file leaves the same book, read again.
        if (auto r = stack_->newFileUploaded(*name); !r)
            fnd::Log::warning(kquentaAppDelegateTag, "the uploaded store was refused");
        DataService::current().reloadTheData();
        refreshPassObject();
    }));
    observe("TestCode", [this] { testCode(); });
    observe("WelComeViewController", [this] { welComeViewController(); });
    observe("SleepUserViewController", [this] { sleepUserViewController(); });
}

// Ads, remote configuration and the analytics user properties start once
// the launch has returned. The analytics log needs no start and has no
// installation id.
void quentaAppDelegate::startOutsideServicesAfterLaunch() {
    Config::SharedInstance();
    // Queued on the main run loop, so these calls run after the current launch work. The block
    // captures nothing and does not depend on the delegate's life.
    fnd::RunLoop::main().async([] {
        AdsService::current().startAds();
        RemoteConfigCommon::fetchConfig();
        UserSettings::setDefaultUserProperty();
    });
}

void quentaAppDelegate::resetLaunchState() {
    isFirstLaunch_ = true;
    isPassWordPass_ = true;
    isFirstBecomeActive_ = true;
    // The black view takes the window's size, so window_ must exist by now. It is built once and
    // kept when the state is reset again.
    if (!viewBlack_) {
        viewBlack_ = std::make_shared<ui::View>(ui::Rect{{0, 0}, window_->frame().size});
        viewBlack_->setBackgroundColor(ui::Color::black());
    }
}

// Without the signed-out store nobody is signed in; the first launch's time
// and the tracking prompt's variant are drawn once.
void quentaAppDelegate::recordFirstLaunch() {
    if (!fnd::FileUtil::fileExists(PathUtil::dbFilePathOfDocument()))
        CurrentUser::clearCurrentUser();
    // Only values still missing are collected, and they are written in one call. A later launch
    // finds both present, leaves the dictionary empty and writes nothing.
    fnd::DefaultsValue::Dictionary drawn;
    if (Util::getUserDefaultStandard(UserSettings::kFirstAppLaunchTime).isNull())
        drawn[std::string(UserSettings::kFirstAppLaunchTime)] = fnd::Date::now();
    if (Util::getUserDefaultStandard(UserSettings::kAppTrackingShowType).isNull())
        drawn[std::string(UserSettings::kAppTrackingShowType)] = fnd::Random::uniform(0, 4);
    if (!drawn.empty()) Util::setUserDefaultsStandard(drawn);
}

void quentaAppDelegate::makeFirstRunDataOnAFreshStore() {
    // A store that was refused is no fresh store.
    if (stack_->managedObjectContext() && countOfEtcData() == 0) {
        Util::setUserDefaultStandard(UserSettings::kIsFirstApp, "YES");
        settingDefaultData();
    }
}

// The tab bar and its four stacks, the quick actions and the records root.
// Bars are opaque by default.
void quentaAppDelegate::buildTheTabs() {
    setTabBarViewInit();
    frontView_ = "D";
    configDynamicShortcutItems();
    // The records root is the bottom screen of the first stack, and null if that screen is not a
    // BaseViewController. The front call relies on the stack holding at least one screen.
    inOutRoot_ =
        navis_.empty()
            ? nullptr
            : std::dynamic_pointer_cast<BaseViewController>(navis_[0]->viewControllers().front());
}

// The window in front, its size and the screen's insets recorded.
void quentaAppDelegate::showTheWindow() {
    window_->setRootViewController(tabBar_);
    window_->makeKeyAndVisible();
    const ui::Rect bounds = window_->frame();
    Config::SetWindowSize(bounds.size.width, bounds.size.height);
    const ui::EdgeInsets insets = ui::Screen::mainScreen().safeAreaInsets();
    // The tab bar's full height includes the bottom inset: with an inset of 34 it is kHeight + 34,
    // and with none it is kHeight alone.
    Config::SetDeviceSize(insets.top, insets.bottom, ui::TabBar::kHeight + insets.bottom);
}

// The launch animation, unless the language skips it; activation waits for
// its end.
void quentaAppDelegate::startLaunchAnimation() {
    // The install language is stored when missing and written again while the first-run flag
    // holds; afterwards it stays, even if the person changes the language. A book first started in
    // "tr" and later switched to English therefore still skips the animation.
    if (defaultString("fistInstallLanguage").empty() || UserSettings::isFirstApp())
        Util::setUserDefaultStandard("fistInstallLanguage", Config::LanguageName());
    const std::string firstLanguage = defaultString("fistInstallLanguage");
    const bool skipAnimation = Config::IsTurkish() || Config::IsIndonesia() ||
                               firstLanguage == "tr" || firstLanguage == "id";
    if (skipAnimation) return;
    std::weak_ptr<quentaAppDelegate> weak = weak_from_this();
    // The returned flag holds activation work back until the callback clears it and runs
    // applicationDidBecomeActive itself. The callback holds only a weak pointer, so an animation
    // that outlives the delegate does nothing at its end.
    isDontBecomeActive_ = ProgramLifetime::current().launchAnimation(*window_, [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->isDontBecomeActive_ = false;
        self->applicationDidBecomeActive();
    });
}

// Static, so the terminate handler can call it with no delegate alive. The error_code overloads
// keep folder creation and time stamping from throwing filesystem errors while the process is
// already going down.
void quentaAppDelegate::uncaughtExceptionHandler() {
    namespace fs = std::filesystem;
    const fs::path folder = PathUtil::documentCrashFolder();
    std::error_code ec;
    fs::create_directories(folder, ec);
    // The copy holds the whole book: only the owner may read it.
    ::chmod(folder.c_str(), 0700);
    // A signed-in user's copy is named crashL.ztbak, otherwise crash.ztbak, so the name shows
    // which state the book was in.
    const std::string name = std::string("crash") + (CurrentUser::isLogin() ? "L" : "") + ".ztbak";
    const fs::path target = folder / name;
    const bool ok = fnd::FileUtil::copyItem(PathUtil::dbFilePath(), target);
    if (ok) {
        ::chmod(target.c_str(), 0600);
        // Stamps the copy with the current time, so its date tells when the copy was made and not
        // when the store last changed.
        fs::last_write_time(target, fs::file_time_type::clock::now(), ec);
    }
    fnd::Log::info(kquentaAppDelegateTag, ok ? "backupCopyDBFile success" : "backupCopyDBFile Fail");
}

// Answers 0 both for an empty table and for a store that is not open; a caller that must tell them
// apart checks managedObjectContext as well.
int quentaAppDelegate::countOfEtcData() {
    if (!stack_->managedObjectContext()) return 0;
    return static_cast<int>(EtcRepository(*stack_).getListEtc().size());
}

void quentaAppDelegate::settingDefaultData() {
    // Existing rows end the call here, so calling it again on a filled book changes nothing.
    if (countOfEtcData() > 0) return;
    if (!stack_->managedObjectContext()) return;
    const int variant = static_cast<int>(fnd::Random::uniform(0, 9));
    // One transaction: a start that ends part-way leaves no settings rows,
    // so the next start makes all of it again.
    if (!EasyInitDataMake::shared().makeFirstRunData(variant))
        fnd::Log::error(kquentaAppDelegateTag, "the first-run data could not be written");
}

void quentaAppDelegate::refreshPassObject() {
    // Cleared first, so that without an open store no row of an earlier one remains.
    passObject_.reset();
    if (!stack_->managedObjectContext()) return;
    passObject_ = EtcRepository(*stack_).passcodeRow();
}

// DARK and LIGHT-like modes force the window's look, while SYNC leaves forced empty, so the window
// follows the system and windowDark_ only records the screen's present style. A mode that is
// neither DARK nor SYNC counts as light. Without a stored theme the earlier look stays.
void quentaAppDelegate::checkSystemUserInterfaceStyle() {
    auto theme = UserSettings::getAppThemeColor();
    if (!theme) return;
    std::optional<ui::UserInterfaceStyle> forced;
    if (theme->mode() == "DARK") {
        windowDark_ = true;
        forced = ui::UserInterfaceStyle::Dark;
    } else if (theme->mode() == "SYNC") {
        windowDark_ = ui::Screen::mainScreen().userInterfaceStyle() == ui::UserInterfaceStyle::Dark;
    } else {
        windowDark_ = false;
        forced = ui::UserInterfaceStyle::Light;
    }
    // The system's sheets and alerts take the window's look.
    if (window_) window_->setOverrideUserInterfaceStyle(forced);
}

void quentaAppDelegate::appChangeTheme() {
    checkSystemUserInterfaceStyle();
    for (const auto& nav : navis_) {
        auto bar = nav->navigationBar();
        bar->setBarTintColor(AppTheme::header());
        bar->setTintColor(AppTheme::headerIcon());
        ui::TextAttributes attributes;
        attributes.font = AppTheme::fontM(17);
        attributes.foregroundColor = AppTheme::headerIcon();
        bar->setTitleTextAttributes(attributes);
    }
    if (tabBar_) {
        auto bar = tabBar_->tabBar();
        bar->setBarTintColor(AppTheme::navigationBackground());
        bar->setBackgroundColor(AppTheme::navigationBackground());
        bar->setTintColor(AppTheme::active1());
        bar->setUnselectedItemTintColor(ui::Color::white(0.67));
    }
    // Records the screen's style and not the window's. With the theme DARK on a light system,
    // windowDark_ is true while this becomes "ModeTypeStandard".
    lastAppTheme_ = ui::Screen::mainScreen().userInterfaceStyle() == ui::UserInterfaceStyle::Dark
                        ? "ModeTypeDark"
                        : "ModeTypeStandard";
}

PcManagerService& quentaAppDelegate::pcManager() {
    if (!pcManager_) {
        // The host is made first because the service is constructed with a reference to it. The
        // members are declared in the same order, so the service is also destroyed first.
        pcManagerHost_ = std::make_unique<AppPcManagerHost>(*this);
        pcManager_ = std::make_unique<PcManagerService>(
            *stack_, *pcManagerHost_, fnd::Bundle::mainBundle().bundlePath() / "korvane");
    }
    return *pcManager_;
}

void quentaAppDelegate::sumAssetAll() {
    // A null asset asks for all accounts. If the computation gives nothing, an empty table
    // replaces the cached one, so old figures do not linger.
    CommonData::setTheAccMoneyDic(DataService::current().sumAssetAll(nullptr).value_or(AccountFiguresTable{}));
}

// Works on a table of its own and leaves the shared cache alone. Nothing comes back for a null
// asset, an empty uid, a failed computation or an account absent from the result. The entry is
// moved out, as the table ends with this call.
std::optional<AccountFigures> quentaAppDelegate::sumAsset(const std::shared_ptr<Asset>& asset) {
    if (!asset || asset->uid().empty()) return std::nullopt;
    auto all = DataService::current().sumAssetAll(asset);
    if (!all) return std::nullopt;
    auto it = all->find(asset->uid());
    if (it == all->end()) return std::nullopt;
    return std::move(it->second);
}

const AccountFiguresTable& quentaAppDelegate::theAccMoneyDic() const {
    return CommonData::theAccMoneyDic();
}

// Changes the folder name "backUp" to "backup" by way of a third folder, because where case is
// ignored the two names mean the same folder. A file backUp/a goes to tempBackup/a and then to
// backup/a.
void quentaAppDelegate::cloudBackupFileRename() {
    namespace fs = std::filesystem;
    const fs::path root = PathUtil::support() / "ztCloud";
    const fs::path old = root / "backUp";
    // Compare names exactly: on a file system that ignores case "backup"
    // would answer for "backUp" too.
    bool found = false;
    std::error_code ec;
    // With the error code, a missing root gives an empty loop instead of an exception, so found
    // stays false and nothing is moved.
    for (const auto& entry : fs::directory_iterator(root, ec))
        if (entry.path().filename() == "backUp" && entry.is_directory()) found = true;
    if (!found) return;
    const fs::path temp = root / "tempBackup";
    fs::create_directories(temp);
    for (const auto& entry : fs::directory_iterator(old))
        Util::moveItemAtPath(entry.path(), temp / entry.path().filename());
    // The old folder must go before "backup" is created; where case is ignored, create_directories
    // would otherwise find the old one and keep its spelling.
    Util::removeItemAtPath(old);
    fs::create_directories(root / "backup");
    for (const auto& entry : fs::directory_iterator(temp))
        Util::moveItemAtPath(entry.path(), root / "backup" / entry.path().filename());
    Util::removeItemAtPath(temp);
}
