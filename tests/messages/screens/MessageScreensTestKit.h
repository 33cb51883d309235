/*
 * Runs the whole application inside the test process: a test sends a command line to the console,
 * the console acts on the app, and the test reads back the screen text, the top view controller or
 * the stored rows. The constructor prepares process-wide services and SetUp launches the app, so
 * the helpers that use the app or the console work from SetUp onwards. Process state is shared
 * between tests, which is why it is reset both before and after one.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "app/AppConsole.h"
#include "app/AppWiring.h"
#include "app/quentaAppDelegate.h"
#include "foundation/Config.h"
#include "foundation/NSStringEasy.h"
#include "foundation/NSStringLocalized.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "storage/Etc.h"
#include "storage/EtcRepository.h"
#include "support/AppReset.h"
#include "support/ContextHome.h"
#include "support/LifetimeStandIn.h"
#include "support/ManualClock.h"
#include "support/RunLoopPump.h"

namespace messagescreenstest {

// 2026-03-15 10:00 UTC.
constexpr int64_t kNowMillis = 1773568800000;

// The running program on a fresh home of the given locale, driven at the
// console as a person drives it.
class MessageScreensTest : public ::testing::Test {
  public:
    // The home and the clock are members, so both are in place before this body resets the process
    // state and installs the services.
    explicit MessageScreensTest(const char* locale = "en_US") : home(locale) {
        Config::initSelf();
        mbtest::resetProcessState();
        AppWiring::installServices();
        lifetime.emplace();
    }
    ~MessageScreensTest() override {
        console_.reset();
        app.reset();
        mbtest::resetProcessState();
    }
    void SetUp() override {
        app = std::make_shared<quentaAppDelegate>(home.context());
        ASSERT_TRUE(app->didFinishLaunchingWithOptions());
        app->applicationDidBecomeActive();
        mbtest::pump(1);
        console_ = std::make_unique<AppConsole>(*app, out_);
    }

    // A fatal assertion returns from this function alone: the calling test carries on with the
    // failure recorded, so callers check for themselves that they reached the screen they need.
    void command(const std::string& line) {
        const auto outcome = console_->execute(line);
        ASSERT_TRUE(outcome.ok) << line << ": " << outcome.error << "\n" << console_->screen();
        mbtest::pump(0.5);
    }
    void tap(const std::string& what) { command("tap " + what); }
    void openMore(const std::string& rowText) {
        command("tab 3");
        tap(rowText);
    }
    std::string screenText() { return console_->screen(); }
    static std::string text(const char* key) { return NSStringLocalized::localizedXml(key); }
    static std::string strings(const char* key) { return NSStringEasy::localized(key); }

    template <class Screen>
    std::shared_ptr<Screen> top() {
        auto nav = app->settingNavi();
        return nav ? std::dynamic_pointer_cast<Screen>(nav->topViewController()) : nullptr;
    }
    // The marker keeps a missing row apart from a row that stores an empty string.
    std::string stored(int type) {
        auto row = EtcRepository().getEtcUserSettingByType(type);
        return row ? row->Data() : std::string("(none)");
    }
    static fnd::UserDefaults group() { return *fnd::UserDefaults::initWithSuiteName(AppUserDefaultGroupName()); }

    mbtest::ContextHome home;
    // The process never ends; made after the wiring, which installs the real one.
    std::optional<mbtest::LifetimeStandIn> lifetime;
    mbtest::ManualClock clock{kNowMillis};
    std::shared_ptr<quentaAppDelegate> app;

  private:
    // Declared before console_, which is given a reference to it, so the stream outlives the
    // console.
    std::ostringstream out_;
    std::unique_ptr<AppConsole> console_;
};

}  // namespace messagescreenstest
