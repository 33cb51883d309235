#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/MyTabBarController.h"
#include "foundation/Config.h"
#include "foundation/CurrentUser.h"
#include "foundation/NSStringLocalized.h"
#include "online/CloudSettings.h"
#include "online/CurrencyRateClient.h"
#include "online/NetworkUtil.h"
#include "platform/foundation/DataHome.h"
#include "platform/net/Reachability.h"
#include "platform/net/URLSession.h"
#include "platform/signin/ProviderSignIn.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/ViewQuery.h"
#include "screenkit/controls/CommonView.h"
#include "cloudfake/FakeCloud.h"
#include "support/AppDriver.h"
#include "support/RunLoopPump.h"

namespace signintest {

// 2026-03-15 10:00 UTC.
constexpr int64_t kNowMillis = 1773568800000;

// The running program with its own wiring on a fresh home, talking to a
// fake cloud, driven from the console as a person drives it.
class SignInTest : public mbtest::AppDriver {
  public:
    explicit SignInTest(const std::string& locale = "ko_KR") : AppDriver(locale, kNowMillis) {
        auth::ProviderSignIn::reset();
        net::Reachability::setOverride(2);
        CurrencyRateClient::setServerBase(cloud.base());
        CloudSettings::setNoticeBase(cloud.noticeBase());
        CloudSettings::setDeviceLogBase(cloud.base());
        // The maker offers the log-in box on the settings tab.
        std::ofstream(fnd::DataHome::root() / "remote-config.json") << R"({"SHOW_CONFIG_LOGIN_BOX": true})";
        const std::string lang = locale.substr(0, 2);
        cloud.setPolicies(nlohmann::json::array({
            {{"policyType", "S"}, {"version", 5}, {"lang", lang}, {"contentUrl", cloud.base() + "/terms"}},
            {{"policyType", "P"}, {"version", 6}, {"lang", lang}, {"contentUrl", cloud.base() + "/privacy"}},
            {{"policyType", "P"}, {"version", 9}, {"lang", "xx"}},
        }));
    }
    ~SignInTest() override {
        close();
        auth::ProviderSignIn::reset();
        CloudSettings::setNoticeBase(std::nullopt);
        CloudSettings::setDeviceLogBase(std::nullopt);
        CurrencyRateClient::setServerBase(std::nullopt);
        NetworkUtil::stopCheckNetwork();
        net::Reachability::setOverride(std::nullopt);
    }
    void SetUp() override { launch(); }

    void launch() {
        lifetime->leaveOutLaunchAnimation();
        AppDriver::launch();
    }

    // ---- acting as a person
    void command(const std::string& line) {
        const auto outcome = console().execute(line);
        echoes.push_back(outcome.echo);
        ASSERT_TRUE(outcome.ok) << line << ": " << outcome.error << "\n" << console().screen();
        settle();
    }
    AppConsole::Outcome run(const std::string& line) {
        auto outcome = console().execute(line);
        settle();
        return outcome;
    }
    // Lets the animations end and the server's answers arrive: after each
    // step of the clock every exchange it started has answered.
    void settle(double seconds = 1) {
        for (int i = 0; i < 3; ++i) {
            mbtest::pump(seconds / 3);
            ASSERT_TRUE(mbtest::runUntil(
                [] { return net::URLSession::shared().unfinishedTasks() == 0; }, 20))
                << "an exchange never answered\n" << console().screen();
        }
        mbtest::pump(0.5);
    }
    // Waits until `done` holds, pumping the program's clock.
    bool until(const std::function<bool()>& done) { return mbtest::pumpUntil(done, 0.1, 20); }
    void tap(const std::string& what) { command("tap " + what); }
    void type(const std::string& text) { command("type " + text); }
    // Taps a field by what it asks for, then types into it.
    void fill(const std::string& field, const std::string& text) {
        tap(field);
        type(text);
    }
    // The bar's back button of the presented stack.
    void goBack() {
        auto nav = presentedStack();
        ASSERT_TRUE(nav);
        auto back = nav->navigationBar()->backButton();
        ASSERT_TRUE(back && !back->isHidden()) << screenText();
        ASSERT_TRUE(ui::ViewQuery::tap(*back));
        settle();
    }

    // The sign-in screen as a person opens it: the log-in box of the
    // settings tab.
    void openSignIn() {
        command("tab 3");
        tap(text("config_cloud_before_login_desc"));
        ASSERT_TRUE(until([&] { return top<ui::ViewController>() != nullptr; })) << screenText();
    }

    // ---- what is on screen
    // The navigation stack presented over the tabs (the sign-in stack).
    std::shared_ptr<ui::NavigationController> presentedStack() {
        auto tabs = app->tabBarViewController();
        auto p = tabs ? tabs->presentedViewController() : nullptr;
        return std::dynamic_pointer_cast<ui::NavigationController>(p);
    }
    template <class Screen>
    std::shared_ptr<Screen> top() {
        auto nav = presentedStack();
        return nav ? std::dynamic_pointer_cast<Screen>(nav->topViewController()) : nullptr;
    }
    // The alert in front, wherever it is presented.
    std::shared_ptr<ui::AlertController> alert() {
        auto tabs = app->tabBarViewController();
        std::shared_ptr<ui::ViewController> p = tabs ? tabs->presentedViewController() : nullptr;
        std::shared_ptr<ui::AlertController> found;
        for (; p; p = p->presentedViewController())
            if (auto a = std::dynamic_pointer_cast<ui::AlertController>(p)) found = a;
        return found;
    }
    std::string toast() {
        auto label = CommonView::toastLabel();
        auto bubble = CommonView::toastBubble();
        return label && bubble && bubble->superview() ? label->text() : std::string();
    }
    bool sent(const std::string& path) {
        for (const auto& r : cloud.server().requests())
            if (r.path == path) return true;
        return false;
    }
    std::optional<nlohmann::json> lastBody(const std::string& path) {
        std::optional<nlohmann::json> body;
        for (const auto& r : cloud.server().requests())
            if (r.path == path) body = nlohmann::json::parse(r.body, nullptr, false);
        return body;
    }

    mbtest::FakeCloud cloud;
    // What the transcript shows of each command.
    std::vector<std::string> echoes;
};

}  // namespace signintest
