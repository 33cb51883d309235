#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AppStartAction.h"
#include "app/AppWiring.h"
#include "app/quentaAppDelegate.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/notifications/UserNotificationCenter.h"
#include "platform/ui/Application.h"
#include "support/AdsStandIn.h"
#include "support/BackupStandIn.h"
#include "support/CloudStandIn.h"
#include "support/DataStandIn.h"
#include "support/LifetimeStandIn.h"
#include "support/AppReset.h"
#include "support/ContextHome.h"
#include "support/ManualClock.h"
#include "support/QuietServices.h"
#include "support/RunLoopPump.h"

namespace apptest {

// A fresh home, a manual clock and an app delegate whose outside services
// record their calls in `calls`, in order.
class AppTest : public ::testing::Test {
  protected:
    // The device speaks `locale` (the home is made with it).
    explicit AppTest(const std::string& locale = "en_US") : home(locale) {
        // Runs after the members have been built, since a constructor body follows member
        // initialisation. `lifetime` is an optional so that it can be made after this reset.
        mbtest::resetProcessState();
        lifetime.emplace();
        record(data.onReloadTheData, "reloadTheData");
        ads.onStartAds = [this] { calls.push_back("startAds"); };
        record(data.onAutoUpdateMacro, "autoUpdateMacro");
        record(cloudService.onConfigLogInBox, "configLogInBox");
        record(data.onCalcTodayAndYesterdayForWidget, "calcWidget");
        record(cloudService.onNotUploadedDeltaFileUpload, "deltaUpload");
        record(backups.autoBackup, "iCloudAutoBackup");
        record(cloudService.onSyncAll, "syncAll");
        record(cloudService.onNoticeUpdate, "noticeUpdate");
        data.onVersionCheckForMigration = [this](bool after) {
            calls.push_back(after ? "migration(after restore)" : "migration");
        };
        data.onRepeatDataInputAll = [this] {
            calls.push_back("repeatDataInputAll");
            return 0;
        };
        data.onRestoreExternalFile = [this](const std::string& path) {
            calls.push_back("restore " + path);
            return true;
        };
        // The closures hold `this`, so their tokens are kept for the destructor to remove. The
        // name is copied into a string that the closure owns.
        for (const char* name :
             {"inOutRootCheckStart", "widgetsearch", "widgetentry",
              "widgetinentry", "widgetquickadd", "widgetpaste", "widgetsaveapaste",
              "UserNotVerifiedEmail", "SleepUserViewController"})
            tokens.push_back(fnd::NotificationCenter::defaultCenter().addObserver(
                name,
                [this, n = std::string(name)](const fnd::Notification&) { posted.push_back(n); }));
    }
    ~AppTest() override {
        for (auto t : tokens) fnd::NotificationCenter::defaultCenter().removeObserver(t);
        app.reset();
        mbtest::resetProcessState();
    }

    void record(std::function<void()>& hook, std::string name) {
        hook = [this, name] { calls.push_back(name); };
    }
    // Compares whole strings: called("migration") is false when the list holds just
    // "migration(after restore)".
    bool called(const std::string& name) const {
        return std::find(calls.begin(), calls.end(), name) != calls.end();
    }
    int count(const std::string& name) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), name));
    }
    bool wasPosted(const std::string& name) const {
        return std::find(posted.begin(), posted.end(), name) != posted.end();
    }

    // The app's services as the program wires them, under this test's
    // lifetime (the process never ends).
    void wireApp() {
        AppWiring::installServices();
        lifetime.emplace();
    }
    // The status the program last asked to end with, -1 none.
    int exitStatus() const { return lifetime->exitStatus; }

    // Start-up, then the first activation.
    void launch() {
        app = std::make_shared<quentaAppDelegate>(home.context());
        // A failed ASSERT returns from launch() alone; the calling test continues unless it checks
        // for the failure.
        ASSERT_TRUE(app->didFinishLaunchingWithOptions());
    }
    // Activates at once: the launch overlay, which holds the activation
    // back, is left out.
    void launchAndActivate() {
        lifetime->leaveOutLaunchAnimation();
        launch();
        app->applicationDidBecomeActive();
        mbtest::pump(0);
    }
    void toBackground() {
        // Sets the state. A test that wants the delegate's callback calls
        // applicationDidEnterBackground() itself.
        ui::Application::sharedApplication().setApplicationState(ui::ApplicationState::Background);
    }
    void toForeground() {
        ui::Application::sharedApplication().setApplicationState(ui::ApplicationState::Active);
    }

    mbtest::ContextHome home;
    // Before the app's wiring, the screens open nothing.
    mbtest::QuietNavigatorInstalled navigator;
    mbtest::AdsStandIn ads;
    mbtest::BackupStandIn backups;
    mbtest::CloudStandIn cloudService;
    mbtest::DataStandIn data;
    mbtest::ManualClock clock;
    std::shared_ptr<quentaAppDelegate> app;
    std::vector<std::string> calls;
    std::vector<std::string> posted;
    std::vector<fnd::ObserverToken> tokens;
    std::optional<mbtest::LifetimeStandIn> lifetime;
};

}  // namespace apptest
