#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/AppConsole.h"
#include "app/AppStartAction.h"
#include "app/AppWiring.h"
#include "app/quentaAppDelegate.h"
#include "online/CurrencyRateClient.h"
#include "screenkit/controls/CommonView.h"
#include "foundation/Config.h"
#include "foundation/NSStringLocalized.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "storage/CategoryMO.h"
#include "storage/CategoryRepository.h"
#include "storage/CommonData.h"
#include "storage/Currency.h"
#include "storage/CurrencyRepository.h"
#include "storage/CurrencySettings.h"
#include "support/ContextHome.h"
#include "support/LifetimeStandIn.h"
#include "cloudfake/LoopbackServer.h"
#include "support/AppReset.h"
#include "support/ManualClock.h"
#include "support/RunLoopPump.h"

namespace cattest {

// 2026-03-15 10:00 UTC.
constexpr int64_t kNowMillis = 1773568800000;
constexpr const char* kRatePath = "/api/app-public/currency";

// The running program on a fresh home, driven from the more tab as a person
// drives it, with the rate server on loopback. The book has the first-run
// accounts and categories, the main currency USD, EUR at 1.5 USD and JPY at
// 0.0067 USD.
class CategoryScreensTest : public ::testing::Test {
  public:
    explicit CategoryScreensTest(const std::string& locale = "en_US") : home(locale) {
        Config::initSelf();
        mbtest::resetProcessState();
        AppWiring::installServices();
        lifetime.emplace();
        CurrencyRateClient::setServerBase(server.url(""));
        CurrencyRateClient::setTimeoutSeconds(1);
    }
    ~CategoryScreensTest() override {
        console_.reset();
        app.reset();
        mbtest::resetProcessState();
        CurrencyRateClient::setServerBase(std::nullopt);
        CurrencyRateClient::setTimeoutSeconds(std::nullopt);
    }

    void SetUp() override { launch(); }

    void launch() {
        app = std::make_shared<quentaAppDelegate>(home.context());
        ASSERT_TRUE(app->didFinishLaunchingWithOptions());
        app->applicationDidBecomeActive();
        mbtest::pump(1);
        CurrencyRepository currencies;
        currencies.addMainCurrency("USD");
        currencies.addCurrencyRate("USD", "EUR", 1.5);
        currencies.addCurrencyRate("USD", "JPY", 0.0067);
        CommonData::ReloadTheData();
        console_ = std::make_unique<AppConsole>(*app, out_);
    }

    // ---- acting as a person
    void command(const std::string& line) {
        const auto outcome = console_->execute(line);
        ASSERT_TRUE(outcome.ok) << line << ": " << outcome.error << "\n" << console_->screen();
        mbtest::pump(0.5);
    }
    void tap(const std::string& what) { command("tap " + what); }
    void type(const std::string& text) {
        const auto outcome = console_->execute("type " + text);
        ASSERT_TRUE(outcome.ok) << outcome.error << "\n" << console_->screen();
        mbtest::pump(0.1);
    }
    void back() { command("back"); }
    // The more tab's row of the key.
    void openMore(const char* key) {
        command("tab 3");
        tap(text(key));
    }
    // Lets the manual clock and real time run (for answers from the network
    // thread) until `done`; false after about ten seconds.
    bool waitFor(const std::function<bool()>& done) {
        for (int i = 0; i < 200; ++i) {
            mbtest::pump(0.1);
            if (done()) return true;
            mbtest::runUntil(done, 0.05);
            if (done()) return true;
        }
        return false;
    }
    bool find(const std::string& what) { return screenText().find(what) != std::string::npos; }
    std::string screenText() { return console_->screen(); }
    std::string toast() {
        auto label = CommonView::toastLabel();
        auto bubble = CommonView::toastBubble();
        return label && bubble && bubble->superview() ? label->text() : std::string();
    }
    static std::string text(const char* key) { return NSStringLocalized::localizedXml(key); }
    static std::string strings(const char* key) {
        return fnd::Bundle::mainBundle().localizedString(key, "");
    }

    // ---- what is on screen
    std::shared_ptr<ui::NavigationController> moreNavi() { return app->settingNavi(); }
    template <class Screen>
    std::shared_ptr<Screen> top() {
        auto nav = moreNavi();
        return nav ? std::dynamic_pointer_cast<Screen>(nav->topViewController()) : nullptr;
    }
    size_t depth() { return moreNavi()->viewControllers().size(); }

    // ---- the book
    std::vector<std::shared_ptr<CategoryMO>> mains(int doType) {
        return CategoryRepository().getMainCategoryByInOutType(doType, false);
    }
    std::shared_ptr<CategoryMO> category(const std::string& name, int doType) {
        CategoryRepository repo;
        for (const auto& m : repo.getMainCategoryByInOutType(doType, false)) {
            if (m->Name() == name) return m;
            for (const auto& s : repo.subCategoryByPuid(m->uid()))
                if (s->Name() == name) return s;
        }
        return nullptr;
    }
    std::shared_ptr<Currency> sub(const std::string& iso) {
        return CurrencyRepository().getCurrencyByMainIsoAndIso("USD", iso);
    }

    mbtest::ContextHome home;
    // The process never ends; made after the wiring, which installs the real one.
    std::optional<mbtest::LifetimeStandIn> lifetime;
    mbtest::ManualClock clock{kNowMillis};
    mbtest::LoopbackServer server;
    std::shared_ptr<quentaAppDelegate> app;

  private:
    std::ostringstream out_;
    std::unique_ptr<AppConsole> console_;
};

}  // namespace cattest
