#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/notifications/UserNotificationCenter.h"
#include "platform/ui/Application.h"
#include "storage/AccountFigures.h"

namespace ui {
class NavigationController;
class TabBarController;
class View;
class ViewController;
class Window;
}  // namespace ui
class AppContext;
class Asset;
class BaseViewController;
class CustomNavigationController;
class DelegateShell;
class Etc;
class MyTabBarController;
class PasscodeScreen;
class AppPcManagerHost;
class PcManagerService;
class SmsParsingMulti;
class StoreStack;

// The hub of the program: on the store stack and the message queue of its
// app context, it owns the window and its four tab stacks, the passcode gate
// and the life-cycle hooks, the pending deep link, the local notifications
// and the sync triggers. One per process, made by the program entry (or a
// test) after the context, which must outlive it, and reached through
// shared(). The
// life-cycle hooks run on ui::Application's state notifications. Main
// thread only.
class quentaAppDelegate : public un::UserNotificationCenterDelegate,
                          public std::enable_shared_from_this<quentaAppDelegate> {
  public:
    explicit quentaAppDelegate(AppContext& context);
    ~quentaAppDelegate() override;
    quentaAppDelegate(const quentaAppDelegate&) = delete;
    quentaAppDelegate& operator=(const quentaAppDelegate&) = delete;

    // The live delegate, or nullptr.
    static quentaAppDelegate* shared();

    // ---- start-up
    // Runs the start-up sequence; always true.
    bool didFinishLaunchingWithOptions();
    // Copies the store into the crash folder (owner-only), for support.
    static void uncaughtExceptionHandler();
    static std::shared_ptr<ui::Window> keyWindow();
    int countOfEtcData();
    void settingDefaultData();
    void appChangeTheme();
    void checkSystemUserInterfaceStyle();
    // Recomputes every account's figures into the shared cache
    // (theAccMoneyDic).
    void sumAssetAll();
    // The figures of one account, computed alone; nothing when its group is
    // not live.
    std::optional<AccountFigures> sumAsset(const std::shared_ptr<Asset>& asset);
    void cloudBackupFileRename();
    // Reads the passcode row into passObject (set and not deleted).
    void refreshPassObject();
    // What belongs to the old file when another takes the store's place: the
    // cached rows, the settings mirrored from it and its payment-run date.
    void forgetTheOldStore();

    // ---- life cycle and passcode gate
    void applicationDidBecomeActive();
    void applicationWillResignActive();
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
    void applicationWillTerminate();
    // The person leaves the program (quit, end of a script, a termination
    // signal, the window closed): the steps the phone runs when an app is
    // left, in its order: resign active, enter the background (its chores
    // run), terminate. The widget's figures and the app group are written.
    void leave();
    void showPassword();
    void startApp();
    void firstTabBarTitle();
    void appleIDStateRevoked();
    // The passcode screen's success: unlocked, its view removed, startApp
    // 10 ms later.
    void passwordPassed();

    // ---- deep links, quick actions, hand-over, opened files
    // The activity type under which the Intents program hands over a message.
    static constexpr const char* kIntentsActivityType = "com.apple.intents-service";
    bool openURL(const std::string& url);
    // Opened by the other edition: the settings tab offers this book to it.
    void offerDataToOtherEdition();
    bool continueUserActivity(const std::string& activityType,
                              const std::map<std::string, std::string>& userInfo);
    void configDynamicShortcutItems();
    void performActionForShortcutItem(const std::string& type);

    // ---- tabs
    void setTabBarViewInit();
    void inputOutputNaviButton();
    void staticNaviButton();
    void assetNaviButton();
    void settingNaviButton();
    void layoutTabBarBadge();
    void tabBarViewHidden(bool hidden);
    std::shared_ptr<ui::ViewController> appVisibleViewController();
    void appVisibleViewControllerReload();
    void reloadViewControllerAll();
    // After a sync: the same but for the records tab's root, which the store
    // change reloads once the synced rows are in the shared cache (and which
    // reloads whenever it appears).
    void reloadViewControllersAfterSync();
    // The records tab's root must reload at the next reloadViewControllerAll
    // (a sync download sets it).
    bool isFirstTabReload() const { return isFirstTabReload_; }
    void setIsFirstTabReload(bool reload) { isFirstTabReload_ = reload; }
    void reloadStaticNavi();
    void initNavigationViewController();
    // The developer menu (debug builds only; elsewhere it does nothing).
    void testCode();

    // ---- local notifications
    void checkNotification();
    void registerNotification();
    void fireLocalNotification();
    void addNotiUpdateNews_2_11_X();
    void didReceiveNotificationResponse(const un::NotificationRequest& request,
                                        std::function<void()> completionHandler) override;

    // ---- sync, backup and reset triggers
    using Completion = std::function<void()>;
    void cloudSync(ui::ViewController* screen);
    void cloudSyncCompletion(ui::ViewController* screen, Completion completion);
    void funcRepeatDataInputCompletion(bool isSync, Completion completion);
    void funcAutoPaymentCompletion(std::function<void(bool booked)> completion);
    // After a sync that ended without error: the due recurring records, then
    // the automatic card payment, then the records tab reloads.
    void syncCompleted();
    // The day's automatic card payment at start; what it books reaches the
    // figures, the widget, the records tab and the screen in front.
    void autoPaymentAtStart();
    void cloudSyncTabSelect(bool respectGap);
    void cloudStart();
    void cloudStartReload();
    void autoBackupProcess();
    // Empties the book but its categories and asks for a restart; false
    // (nothing deleted, no restart) when the store refused.
    [[nodiscard]] bool reSetDataAllNotCategory();
    void welComeViewController();
    void sleepUserViewController();

    // ---- properties
    StoreStack* storeStack() const { return stack_; }
    // The PC manager's server, made on first use; it stops when the program
    // goes to the background or the lock screen shows.
    PcManagerService& pcManager();
    const std::shared_ptr<ui::Window>& window() const { return window_; }
    const std::shared_ptr<MyTabBarController>& tabBarViewController() const { return tabBar_; }
    std::shared_ptr<BaseViewController> inOutRootViewController() const { return inOutRoot_; }
    std::shared_ptr<ui::NavigationController> inputOutputNavi() const { return navi(0); }
    std::shared_ptr<ui::NavigationController> staticNavi() const { return navi(1); }
    std::shared_ptr<ui::NavigationController> assetNavi() const { return navi(2); }
    std::shared_ptr<ui::NavigationController> settingNavi() const { return navi(3); }

    const std::shared_ptr<Etc>& passObject() const { return passObject_; }
    void setPassObject(std::shared_ptr<Etc> row) { passObject_ = std::move(row); }
    bool isPassWordPass() const { return isPassWordPass_; }
    void setIsPassWordPass(bool pass) { isPassWordPass_ = pass; }
    const std::shared_ptr<PasscodeScreen>& passViewCon() const { return passViewCon_; }
    bool isFirstLaunch() const { return isFirstLaunch_; }
    bool isFirstBecomeActive() const { return isFirstBecomeActive_; }
    bool isDontBecomeActive() const { return isDontBecomeActive_; }
    // The launch overlay's end: activation work may run.
    void setIsDontBecomeActive(bool value) { isDontBecomeActive_ = value; }
    bool isDataRestore() const { return isDataRestore_; }
    void setIsDataRestore(bool value) { isDataRestore_ = value; }
    const std::string& inboxRestoreFilePath() const { return inboxRestoreFilePath_; }
    void setInboxRestoreFilePath(std::string path) { inboxRestoreFilePath_ = std::move(path); }
    const std::string& widgetUrl() const { return widgetUrl_; }
    // The message text handed over by the Intents program, for the paste
    // flow; taking it clears it.
    std::optional<std::string> takeHandedOverText() {
        auto text = std::move(handedOverText_);
        handedOverText_.reset();
        return text;
    }
    void setWidgetUrl(std::string url) { widgetUrl_ = std::move(url); }
    const std::string& frontView() const { return frontView_; }
    void setFrontView(std::string letter) { frontView_ = std::move(letter); }
    const std::string& restartStr() const { return restartStr_; }
    void setRestartStr(std::string value) { restartStr_ = std::move(value); }
    const std::string& lastAppTheme() const { return lastAppTheme_; }
    // Seconds since 1970 of the last message-macro feed update (set by the
    // message subsystem).
    std::optional<double> macroLastUpdateDate() const { return macroLastUpdateDate_; }
    void setMacroLastUpdateDate(std::optional<double> at) { macroLastUpdateDate_ = at; }
    int appLaunchType() const { return appLaunchType_; }
    const AccountFiguresTable& theAccMoneyDic() const;
    const std::shared_ptr<ui::View>& viewBlack() const { return viewBlack_; }
    const std::shared_ptr<ui::View>& badgeView() const { return badgeView_; }
    // The background task: 0 when none runs.
    int bgTask() const { return bgTask_; }
    // Monotonic seconds when the program went to the background with a
    // passcode set; nothing after launch and after each lock decision.
    std::optional<double> passwordTimer() const { return passwordTimer_; }
    // The window's forced appearance after the theme step.
    bool isWindowDark() const { return windowDark_; }
    // The statistics sub-tab and the main currency's code before its last
    // change live where the shared cache fills them (DelegateSettings,
    // CurrencySettings).
    int statsTabType() const;
    void setStatsTabType(int type);
    const std::string& cashbookDate() const { return cashbookDate_; }
    void setCashbookDate(std::string date) { cashbookDate_ = std::move(date); }
    const std::string& pastStandCur() const;
    void setPastStandCur(std::string iso);
    // State of the PC manager's web server.
    std::string contentTypeStr, wifiGetExcelStr, pcEditingPass, passSessionStr;

    // Scheme word of the deep links ("%@://widget…").
    static std::string deepLink(const std::string& action);

    // The queue of waiting messages, which the records tab's paste steps
    // through.
    const std::shared_ptr<SmsParsingMulti>& smsParsingMulti() const { return smsParsingMulti_; }

  private:
    // The visible screen of each tab; the records tab's root only when asked.
    void reloadVisibleScreens(bool recordsRootToo);
    // The steps of the launch, in order.
    void makeWindowFollowingTheApplicationState();
    void carryOverOldSettings();
    void observeShellNotifications();
    void startOutsideServicesAfterLaunch();
    void resetLaunchState();
    void recordFirstLaunch();
    void makeFirstRunDataOnAFreshStore();
    void buildTheTabs();
    void showTheWindow();
    void startLaunchAnimation();

    std::shared_ptr<ui::NavigationController> navi(int index) const;
    void observe(const std::string& name, std::function<void()> handler);
    void tabChosen(int tab);
    void backgroundChores();
    void endBackgroundTask();
    void fireLocalNotification_();
    void cloudSyncAllWithOverlay(double delay);
    void presentOverTabBar(std::shared_ptr<ui::ViewController> screen, bool formSheetOnPad);
    double monotonicSeconds() const;

    StoreStack* stack_;
    // The shell services and sync triggers the screens call.
    std::unique_ptr<DelegateShell> shell_;
    std::shared_ptr<SmsParsingMulti> smsParsingMulti_;
    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<MyTabBarController> tabBar_;
    std::vector<std::shared_ptr<CustomNavigationController>> navis_;
    std::shared_ptr<BaseViewController> inOutRoot_;
    std::shared_ptr<Etc> passObject_;
    std::shared_ptr<PasscodeScreen> passViewCon_;
    std::shared_ptr<ui::View> viewBlack_;
    std::shared_ptr<ui::View> badgeView_;
    std::vector<fnd::ObserverToken> tokens_;

    bool isPassWordPass_ = true;
    bool isFirstTabReload_ = false;
    bool isFirstLaunch_ = true;
    bool isFirstBecomeActive_ = true;
    bool isDontBecomeActive_ = false;
    bool isDataRestore_ = false;
    bool windowDark_ = false;
    std::string inboxRestoreFilePath_;
    std::string widgetUrl_;
    std::optional<std::string> handedOverText_;
    std::string frontView_;
    std::string restartStr_;
    std::string lastAppTheme_;
    std::string cashbookDate_;
    int appLaunchType_ = 0;
    int bgTask_ = 0;
    int nextBgTask_ = 0;
    std::optional<double> passwordTimer_;
    std::optional<double> lastBackgroudEnterTime_;
    std::optional<double> macroLastUpdateDate_;
    // After stack_: the server goes before the store it reads.
    std::unique_ptr<AppPcManagerHost> pcManagerHost_;
    std::unique_ptr<PcManagerService> pcManager_;
};
