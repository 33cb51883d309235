#pragma once

#include <gtest/gtest.h>

#include <string>

#include "foundation/Config.h"
#include "foundation/DelegateSettings.h"
#include "screenkit/theme/UtilViews.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "support/TempHome.h"

namespace themetest {

inline std::string hexOf(const ui::Color& color) {
    return Util::hexStringFromColor(color);
}

// A fresh home with the theme choice stored as the style screen stores it.
class ThemeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fnd::Bundle::setMainBundlePath({});
        fnd::UserDefaults::resetStandardUserDefaults();
        mb::DelegateSettings::shared() = {};
    }
    void TearDown() override {
        mb::DelegateSettings::shared() = {};
        fnd::UserDefaults::resetStandardUserDefaults();
        Config::initSelf();
    }

    // Mode and colour as stored ("" leaves the key out); the device's
    // appearance is "light" or "dark".
    void setTheme(const std::string& mode, const std::string& color,
                  const std::string& appearance = "light") {
        auto standard = fnd::UserDefaults::standardUserDefaults();
        standard.setObject(mode.empty() ? fnd::DefaultsValue() : fnd::DefaultsValue(mode),
                           "appThemeMode");
        standard.setObject(color.empty() ? fnd::DefaultsValue() : fnd::DefaultsValue(color),
                           "appThemeColor");
        fnd::DeviceSettings device = home_.device();
        device.appearance = appearance;
        home_.setDevice(device);
    }

    // The preferred content size category ("" for none) of the device.
    void setContentSize(const std::string& category, double screenHeight = 844) {
        fnd::DeviceSettings device = home_.device();
        device.screenHeight = screenHeight;
        device.rawJson =
            category.empty() ? "{}" : R"({"preferredContentSizeCategory":")" + category + "\"}";
        home_.setDevice(device);
        Config::initSelf();
    }

    mbtest::TempHome home_;
};

}  // namespace themetest
