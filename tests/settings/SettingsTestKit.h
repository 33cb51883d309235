#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/AppConsole.h"
#include "app/AppWiring.h"
#include "app/MyTabBarController.h"
#include "screenkit/theme/CustomNavigationController.h"
#include "app/quentaAppDelegate.h"
#include "foundation/Config.h"
#include "foundation/NSStringEasy.h"
#include "foundation/NSStringLocalized.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "settings/PasswordViewCon.h"
#include "storage/Etc.h"
#include "storage/EtcDataType.h"
#include "storage/EtcRepository.h"
#include "support/AppReset.h"
#include "support/ContextHome.h"
#include "support/LifetimeStandIn.h"
#include "support/ManualClock.h"
#include "support/RunLoopPump.h"

namespace settingstest {

// 2026-03-15 10:00 UTC, a Sunday.
constexpr int64_t kNowMillis = 1773568800000;

// The running program on a fresh home with the real services, driven from
// the more tab as a person drives it.
class SettingsTest : public ::testing::Test {
  public:
    explicit SettingsTest(const std::string& locale = "en_US") : home(locale) {
        Config::initSelf();
        mbtest::resetProcessState();
        AppWiring::installServices();
        lifetime.emplace();
    }
    ~SettingsTest() override {
        console_.reset();
        app.reset();
        mbtest::resetProcessState();
    }
    void SetUp() override { launch(); }

    void launch() {
        console_.reset();
        // Activates at once, without the launch overlay.
        lifetime->leaveOutLaunchAnimation();
        app = std::make_shared<quentaAppDelegate>(home.context());
        ASSERT_TRUE(app->didFinishLaunchingWithOptions());
        app->applicationDidBecomeActive();
        mbtest::pump(1);
        console_ = std::make_unique<AppConsole>(*app, out_);
    }
    // Quit and start again on the same home.
    void restart() {
        app->leave();
        console_.reset();
        app.reset();
        mbtest::pump(0);
        ui::Application::sharedApplication().setApplicationState(ui::ApplicationState::Active);
        launch();
    }

    // ---- acting as a person
    void command(const std::string& line) {
        const auto outcome = console_->execute(line);
        ASSERT_TRUE(outcome.ok) << line << ": " << outcome.error << "\n" << console_->screen();
        mbtest::pump(0.5);
    }
    AppConsole::Outcome run(const std::string& line) {
        auto outcome = console_->execute(line);
        mbtest::pump(0.5);
        return outcome;
    }
    void tap(const std::string& what) { command("tap " + what); }
    void type(const std::string& text) { command("type " + text); }
    void back() { command("back"); }
    void openMore(const std::string& rowText) {
        command("tab 3");
        tap(rowText);
    }
    void toBackground() {
        ui::Application::sharedApplication().setApplicationState(ui::ApplicationState::Background);
        mbtest::pump(0);
    }
    void toForeground() {
        ui::Application::sharedApplication().setApplicationState(ui::ApplicationState::Active);
        mbtest::pump(0.5);
    }
    bool shows(const std::string& what) { return screenText().find(what) != std::string::npos; }
    std::string screenText() { return console_->screen(); }
    static std::string text(const char* key) { return NSStringLocalized::localizedXml(key); }
    static std::string strings(const char* key) { return NSStringEasy::localized(key); }

    // ---- what is on screen
    std::shared_ptr<ui::NavigationController> moreNavi() { return app->settingNavi(); }
    template <class Screen>
    std::shared_ptr<Screen> top() {
        auto nav = moreNavi();
        return nav ? std::dynamic_pointer_cast<Screen>(nav->topViewController()) : nullptr;
    }
    // The passcode screen presented over the tabs (in its navigation
    // controller), or nullptr.
    std::shared_ptr<PasswordViewCon> presentedPasscode() {
        auto tabs = app->tabBarViewController();
        for (auto p = tabs ? tabs->presentedViewController() : nullptr; p; p = p->presentedViewController()) {
            if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(p))
                if (auto s = std::dynamic_pointer_cast<PasswordViewCon>(nav->topViewController())) return s;
        }
        return nullptr;
    }
    // The app lock over the window.
    bool lockShown() {
        auto screen = app->passViewCon();
        return screen && screen->viewController()->viewIfLoaded() &&
               screen->viewController()->viewIfLoaded()->superview() == app->window();
    }

    // ---- the book and the device
    void setPasscode(const std::string& code, const std::string& delay = "0") {
        EtcRepository repo;
        ASSERT_TRUE(repo.updatePassword(fnd::Secret(code)));
        repo.updateEtcUserSettingByTypeZData(mb::EtcDataType::app_passcode, delay);
        app->refreshPassObject();
    }
    std::shared_ptr<Etc> passcodeRow() { return EtcRepository().getEtcUserSettingByType(mb::EtcDataType::app_passcode); }
    std::string stored(int type) {
        auto row = EtcRepository().getEtcUserSettingByType(type);
        return row ? row->Data() : std::string("(none)");
    }
    // The biometric answers of the device file.
    void setBiometrics(const std::string& kind, bool allowed = true, const std::string& answer = "match") {
        auto s = *fnd::Device::current();
        s.biometrics = kind;
        nlohmann_json_set(s, allowed, answer);
        ASSERT_TRUE(fnd::Device::save(s));
    }
    static fnd::UserDefaults defaults() { return fnd::UserDefaults::standardUserDefaults(); }

    mbtest::ContextHome home;
    // The process never ends; made after the wiring, which installs the real one.
    std::optional<mbtest::LifetimeStandIn> lifetime;
    mbtest::ManualClock clock{kNowMillis};
    std::shared_ptr<quentaAppDelegate> app;

  private:
    static void nlohmann_json_set(fnd::DeviceSettings& s, bool allowed, const std::string& answer) {
        s.rawJson = std::string("{\"biometricsAllowed\":") + (allowed ? "true" : "false") +
                    ",\"biometricsAnswer\":\"" + answer + "\"}";
    }
    std::ostringstream out_;
    std::unique_ptr<AppConsole> console_;
};

}  // namespace settingstest
