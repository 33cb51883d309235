#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/AppStartAction.h"
#include "online/CurrencyRateClient.h"
#include "screenkit/controls/CommonView.h"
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
#include "cloudfake/LoopbackServer.h"
#include "support/AppDriver.h"
#include "support/RunLoopPump.h"

namespace cattest {

// 2026-03-15 10:00 UTC.
constexpr int64_t kNowMillis = 1773568800000;
constexpr const char* kRatePath = "/api/app-public/currency";

// The running program on a fresh home, driven from the more tab as a person
// drives it, with the rate server on loopback. The book has the first-run
// accounts and categories, the main currency USD, EUR at 1.5 USD and JPY at
// 0.0067 USD.
class CategoryScreensTest : public mbtest::AppDriver {
  public:
    explicit CategoryScreensTest(const std::string& locale = "en_US") : AppDriver(locale, kNowMillis) {
        CurrencyRateClient::setServerBase(server.url(""));
        CurrencyRateClient::setTimeoutSeconds(1);
    }
    ~CategoryScreensTest() override {
        close();
        CurrencyRateClient::setServerBase(std::nullopt);
        CurrencyRateClient::setTimeoutSeconds(std::nullopt);
    }

    void SetUp() override { launch(); }

    void launch() {
        ASSERT_NO_FATAL_FAILURE(AppDriver::launch());
        CurrencyRepository currencies;
        currencies.addMainCurrency("USD");
        currencies.addCurrencyRate("USD", "EUR", 1.5);
        currencies.addCurrencyRate("USD", "JPY", 0.0067);
        CommonData::ReloadTheData();
    }

    // ---- acting as a person
    void type(const std::string& text) {
        const auto outcome = console().execute("type " + text);
        ASSERT_TRUE(outcome.ok) << outcome.error << "\n" << console().screen();
        mbtest::pump(0.1);
    }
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
    std::string toast() {
        auto label = CommonView::toastLabel();
        auto bubble = CommonView::toastBubble();
        return label && bubble && bubble->superview() ? label->text() : std::string();
    }
    static std::string strings(const char* key) {
        return fnd::Bundle::mainBundle().localizedString(key, "");
    }

    // ---- what is on screen
    std::shared_ptr<ui::NavigationController> moreNavi() { return app->settingNavi(); }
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

    mbtest::LoopbackServer server;
};

}  // namespace cattest
