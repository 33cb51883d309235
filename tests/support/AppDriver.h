#pragma once

#include <gtest/gtest.h>

#include <cstdint>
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
#include "platform/ui/NavigationController.h"
#include "support/AppReset.h"
#include "support/ContextHome.h"
#include "support/LifetimeStandIn.h"
#include "support/ManualClock.h"
#include "support/RunLoopPump.h"

namespace mbtest {

// The running program on a fresh home with the real services and the
// manual clock, driven at the console as a person drives it: the set-up and
// tear-down the screens' tests share. A folder's kit derives from it and
// adds what its screens need (a book, a fake server, its screens' lookups).
class AppDriver : public ::testing::Test {
  public:
    AppDriver(const std::string& locale, int64_t nowMillis) : home(locale), clock(nowMillis) {
        Config::initSelf();
        resetProcessState();
        AppWiring::installServices();
        // The process never ends; made after the wiring, which installs the real one.
        lifetime.emplace();
    }
    ~AppDriver() override {
        close();
        resetProcessState();
    }

    void SetUp() override { launch(); }

    // Starts the program on the home, activates it and lets a second pass.
    void launch() {
        console_.reset();
        app = std::make_shared<quentaAppDelegate>(home.context());
        ASSERT_TRUE(app->didFinishLaunchingWithOptions());
        app->applicationDidBecomeActive();
        pump(1);
        console_ = std::make_unique<AppConsole>(*app, out_);
    }
    // Lets the console and the program go (a kit whose tear-down needs them
    // gone first calls it before its own).
    void close() {
        console_.reset();
        app.reset();
    }

    // ---- acting as a person
    // One console line, then half a second; the test fails where it fails.
    void command(const std::string& line) {
        const auto outcome = console_->execute(line);
        ASSERT_TRUE(outcome.ok) << line << ": " << outcome.error << "\n" << console_->screen();
        pump(0.5);
    }
    // One console line, then half a second; what it answered.
    AppConsole::Outcome run(const std::string& line) {
        auto outcome = console_->execute(line);
        pump(0.5);
        return outcome;
    }
    void tap(const std::string& what) { command("tap " + what); }
    void back() { command("back"); }
    // The more tab's row that shows `rowText`.
    void openMore(const std::string& rowText) {
        command("tab 3");
        tap(rowText);
    }
    bool shows(const std::string& what) { return screenText().find(what) != std::string::npos; }
    std::string screenText() { return console_->screen(); }
    static std::string text(const char* key) { return NSStringLocalized::localizedXml(key); }
    static std::string strings(const char* key) { return NSStringEasy::localized(key); }
    // The more tab's screen in front, when it is a `Screen`.
    template <class Screen>
    std::shared_ptr<Screen> top() {
        auto nav = app->settingNavi();
        return nav ? std::dynamic_pointer_cast<Screen>(nav->topViewController()) : nullptr;
    }

    ContextHome home;
    std::optional<LifetimeStandIn> lifetime;
    ManualClock clock;
    std::shared_ptr<quentaAppDelegate> app;

  protected:
    AppConsole& console() { return *console_; }

  private:
    std::ostringstream out_;
    std::unique_ptr<AppConsole> console_;
};

}  // namespace mbtest
