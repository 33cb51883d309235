#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/MyTabBarController.h"
#include "screenkit/theme/CustomNavigationController.h"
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
#include "support/AppDriver.h"
#include "support/RunLoopPump.h"

namespace settingstest {

// 2026-03-15 10:00 UTC, a Sunday.
constexpr int64_t kNowMillis = 1773568800000;

// The running program on a fresh home with the real services, driven from
// the more tab as a person drives it.
class SettingsTest : public mbtest::AppDriver {
  public:
    explicit SettingsTest(const std::string& locale = "en_US") : AppDriver(locale, kNowMillis) {}

    // Activates at once, without the launch overlay.
    void launch() {
        lifetime->leaveOutLaunchAnimation();
        AppDriver::launch();
    }
    void SetUp() override { launch(); }
    // Quit and start again on the same home.
    void restart() {
        app->leave();
        close();
        mbtest::pump(0);
        ui::Application::sharedApplication().setApplicationState(ui::ApplicationState::Active);
        launch();
    }

    // ---- acting as a person
    void type(const std::string& text) { command("type " + text); }
    void toBackground() {
        ui::Application::sharedApplication().setApplicationState(ui::ApplicationState::Background);
        mbtest::pump(0);
    }
    void toForeground() {
        ui::Application::sharedApplication().setApplicationState(ui::ApplicationState::Active);
        mbtest::pump(0.5);
    }

    // ---- what is on screen
    std::shared_ptr<ui::NavigationController> moreNavi() { return app->settingNavi(); }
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

  private:
    static void nlohmann_json_set(fnd::DeviceSettings& s, bool allowed, const std::string& answer) {
        s.rawJson = std::string("{\"biometricsAllowed\":") + (allowed ? "true" : "false") +
                    ",\"biometricsAnswer\":\"" + answer + "\"}";
    }
};

}  // namespace settingstest
