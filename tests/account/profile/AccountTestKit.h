#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/MyTabBarController.h"
#include "foundation/Config.h"
#include "foundation/CurrentUser.h"
#include "foundation/NSStringEasy.h"
#include "foundation/NSStringLocalized.h"
#include "online/CloudSettings.h"
#include "online/CurrencyRateClient.h"
#include "online/NetworkUtil.h"
#include "platform/net/Reachability.h"
#include "platform/net/URLSession.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "screenkit/controls/CommonView.h"
#include "storage/StoreStack.h"
#include "cloudfake/FakeCloud.h"
#include "support/AppDriver.h"
#include "support/RunLoopPump.h"

namespace accounttest {

// 2026-03-15 10:00 UTC.
constexpr int64_t kNowMillis = 1773568800000;
constexpr const char* kPassword = "Secret12!";

// The running program on a fresh home, online, talking to a fake cloud, and
// driven from the console as a person drives it.
class AccountTest : public mbtest::AppDriver {
  public:
    AccountTest() : AppDriver("en_US", kNowMillis) {
        net::Reachability::setOverride(2);
        NetworkUtil::initCheckNetwork();
        CurrencyRateClient::setServerBase(cloud.base());
        CloudSettings::setApiBaseSource([] { return CurrencyRateClient::serverBase(); });
        CloudSettings::setNoticeBase(cloud.noticeBase());
        CloudSettings::setDeviceLogBase(cloud.base());
    }
    ~AccountTest() override {
        close();
        CloudSettings::setNoticeBase(std::nullopt);
        CloudSettings::setDeviceLogBase(std::nullopt);
        CurrencyRateClient::setServerBase(std::nullopt);
        CloudSettings::setApiBaseSource(nullptr);
        NetworkUtil::stopCheckNetwork();
        net::Reachability::setOverride(std::nullopt);
    }
    void SetUp() override {
        lifetime->leaveOutLaunchAnimation();
        launch();
    }

    // ---- the cloud's side
    mbtest::FakeCloud::User& addUser(const std::string& id = "u1", const std::string& email = "kim@example.com",
                                     const std::string& password = kPassword) {
        mbtest::FakeCloud::User user;
        user.id = id;
        user.email = email;
        user.password = password;
        user.nickname = "kim";
        users_.push_back(user);
        cloud.addUser(user);
        return users_.back();
    }
    void refreshUser(const mbtest::FakeCloud::User& user) { cloud.addUser(user); }
    // Signs the fake's user in on this device and puts the user's store in
    // place, as a finished sign-in leaves it.
    void signIn(const std::string& userId = "u1") {
        ASSERT_TRUE(CurrentUser::setLoginInfo(cloud.signInReply(userId), true));
        if (StoreStack* stack = StoreStack::shared()) stack->cleanAllData();
        mbtest::pump(0.2);
    }

    // ---- acting as a person
    void type(const std::string& text) { command("type " + text); }
    // Lets the fake's answers arrive and what they start finish: the clock
    // moves in small steps, and after each every exchange it started has
    // answered.
    void settle(double seconds = 1.5) {
        for (double t = 0; t < seconds; t += 0.05) {
            mbtest::pump(0.05);
            ASSERT_TRUE(mbtest::runUntil(
                [] { return net::URLSession::shared().unfinishedTasks() == 0; }, 20))
                << "an exchange never answered";
        }
    }
    // Runs the loop until `done` holds (false after a few seconds).
    bool waitFor(const std::function<bool()>& done) { return mbtest::pumpUntil(done, 0.05, 10); }

    // Opens my page from the settings tab's signed-in box.
    void openMyPage() {
        command("tab 3");
        tap(CurrentUser::nickname());
        settle();
    }

    // ---- what is on screen
    std::shared_ptr<ui::NavigationController> moreNavi() { return app->settingNavi(); }
    // The topmost controller presented over the tabs.
    std::shared_ptr<ui::ViewController> presented() {
        auto tabs = app->tabBarViewController();
        auto p = tabs ? tabs->presentedViewController() : nullptr;
        while (p && p->presentedViewController()) p = p->presentedViewController();
        return p;
    }
    template <class Screen>
    std::shared_ptr<Screen> presentedScreen() {
        auto tabs = app->tabBarViewController();
        for (auto p = tabs ? tabs->presentedViewController() : nullptr; p; p = p->presentedViewController()) {
            if (auto s = std::dynamic_pointer_cast<Screen>(p)) return s;
            if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(p))
                if (auto s = std::dynamic_pointer_cast<Screen>(nav->topViewController())) return s;
        }
        for (auto p = top<ui::ViewController>(); p; p = p->presentedViewController()) {
            if (auto s = std::dynamic_pointer_cast<Screen>(p)) return s;
            if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(p))
                if (auto s = std::dynamic_pointer_cast<Screen>(nav->topViewController())) return s;
        }
        return nullptr;
    }
    // The message of the alert in front, empty when none.
    std::string alertMessage() {
        auto alert = std::dynamic_pointer_cast<ui::AlertController>(presented());
        return alert ? alert->message() : std::string();
    }
    // The last toast's text since clearToast (it stays after the toast went).
    std::string toastText() {
        auto label = CommonView::toastLabel();
        return label ? label->text() : std::string();
    }
    void clearToast() {
        if (auto label = CommonView::toastLabel()) label->setText("");
    }
    bool waitForToast() {
        return waitFor([this] { return !toastText().empty(); });
    }

    mbtest::FakeCloud cloud;

  private:
    std::vector<mbtest::FakeCloud::User> users_;
};

}  // namespace accounttest
