#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "screenkit/controls/CommonView.h"
#include "foundation/Config.h"
#include "foundation/LocalizableXmlUtil.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Window.h"
#include "support/ManualClock.h"
#include "support/RunLoopPump.h"
#include "support/TempHome.h"

namespace controlstest {

// A fresh home, the manual clock and a key window of a 390 × 844 phone
// (status bar 47, home indicator 34, tab bar 83) with a plain root screen.
class ControlsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fnd::Bundle::setMainBundlePath({});
        fnd::UserDefaults::resetStandardUserDefaults();
        LocalizableXmlUtil::appLocalizableXmlFilePasing();
        Config::SetWindowSize(390, 844);
        Config::SetDeviceSize(47, 34, 83);
        window_ = std::make_shared<ui::Window>(ui::Rect{0, 0, 390, 844});
        window_->makeKeyAndVisible();
        root_ = std::make_shared<ui::ViewController>();
        window_->setRootViewController(root_);
    }
    void TearDown() override {
        CommonView::HideLoadingWaiting();
        if (auto bubble = CommonView::toastBubble()) bubble->removeFromSuperview();
        fnd::UserDefaults::resetStandardUserDefaults();
    }

    // Another device for the rest of the test: idiom "phone" or "pad" and the
    // window's size.
    void useDevice(const std::string& idiom, double width, double height) {
        auto device = home_.device();
        device.idiom = idiom;
        device.screenWidth = width;
        device.screenHeight = height;
        home_.setDevice(device);
        Config::initSelf();
        Config::SetWindowSize(width, height);
    }

    mbtest::TempHome home_;
    mbtest::ManualClock clock_;
    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<ui::ViewController> root_;
};

}  // namespace controlstest
