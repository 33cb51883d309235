#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/AppStartAction.h"
#include "app/MyTabBarController.h"
#include "screenkit/controls/CommonView.h"
#include "screenkit/controls/TopSummaryView.h"
#include "entry/MoneyInputViewCon.h"
#include "foundation/NSStringLocalized.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "storage/Asset.h"
#include "storage/AssetRepository.h"
#include "storage/CommonData.h"
#include "storage/Currency.h"
#include "storage/CurrencyRepository.h"
#include "storage/CurrencySettings.h"
#include "storage/InOutCome.h"
#include "storage/InOutComeRepository.h"
#include "storage/RecordKind.h"
#include "storage/StoreStack.h"
#include "support/AppDriver.h"
#include "support/RunLoopPump.h"

namespace entrytest {

// A text of the program's localised strings, as the screens show it.
inline std::string text(const char* key) {
    return NSStringLocalized::localizedXml(key);
}

// 2026-03-15 10:00 UTC, a Sunday in the middle of a month period.
constexpr int64_t kNowMillis = 1773568800000;

// The running program on a fresh home, driven as a person drives it: the
// console's taps on visible texts and typing, with the clock moved by hand.
// The book has the first-run accounts ("Cash", "Bank Accounts", "Credit
// Card") and categories, the main currency USD (2 decimals), EUR at 1.5 USD
// (2 decimals) and JPY at 0.0067 USD (0 decimals); "Bank Accounts" keeps
// yen.
class EntryTest : public mbtest::AppDriver {
  public:
    explicit EntryTest(const std::string& locale = "en_US") : AppDriver(locale, kNowMillis) {}

    void SetUp() override { launch(); }

    void launch() {
        ASSERT_NO_FATAL_FAILURE(AppDriver::launch());
        makeCurrencies();
    }

    void makeCurrencies() {
        CurrencyRepository currencies;
        currencies.addMainCurrency("USD");
        currencies.addCurrencyRate("USD", "EUR", 1.5);
        currencies.addCurrencyRate("USD", "JPY", 0.0067);
        CommonData::ReloadTheData();
        eur = currencies.getCurrencyByMainIsoAndIso("USD", "EUR");
        jpy = currencies.getCurrencyByMainIsoAndIso("USD", "JPY");
        usd = mb::CurrencySettings::shared().mainCurrency;
        ASSERT_TRUE(usd && eur && jpy);
        const auto accounts = CommonData::getUseAssetList("");
        ASSERT_GE(accounts.size(), 2u);
        cash = accounts[0];
        auto bank = accounts[1];
        bankAccount = bank;
        bank->setCurrencyUid(jpy->uid());
        EXPECT_TRUE(AssetRepository().updateAsset(bank));
        CommonData::ReloadTheData();
    }

    // ---- acting as a person
    void tap(const std::string& what) {
        const auto outcome = console().execute("tap " + what);
        ASSERT_TRUE(outcome.ok) << outcome.error << "\n" << console().screen();
        mbtest::pump(0.5);
    }
    void type(const std::string& text) {
        const auto outcome = console().execute("type " + text);
        ASSERT_TRUE(outcome.ok) << outcome.error;
        mbtest::pump(0.1);
    }
    // Types into a field whose filter sets the text itself (and so refuses
    // the typed change).
    void typeFiltered(const std::string& text) {
        console().execute("type " + text);
        mbtest::pump(0.1);
    }
    // Taps each key of a blank-separated sequence on the keypad.
    void keys(const std::string& sequence) {
        std::istringstream in(sequence);
        std::string key;
        while (in >> key) tap(key);
    }
    // Any console command ("tab 3" …); whether it worked.
    bool command(const std::string& line) {
        const bool ok = console().execute(line).ok;
        mbtest::pump(0.5);
        return ok;
    }
    bool find(const std::string& what) {
        return console().screen().find(what) != std::string::npos;
    }
    void openNewExpense() { tap(NSStringLocalized::localizedXml("config_add_button")); }

    // ---- what is on screen
    std::shared_ptr<ui::NavigationController> records() { return app->inputOutputNavi(); }
    std::shared_ptr<MoneyInputViewCon> entry() {
        return std::dynamic_pointer_cast<MoneyInputViewCon>(records()->topViewController());
    }
    // A figure of the records tab's summary bar: income ("main_title_btn5"),
    // expense ("main_title_btn6") or total ("stats_user_total").
    std::string rootFigure(const std::string& key) {
        auto root = records()->viewControllers().front();
        for (const auto& v : root->view()->subviews())
            if (auto bar = std::dynamic_pointer_cast<TopSummaryView>(v)) {
                if (key == "main_title_btn5") return bar->lblInMoney->text();
                if (key == "main_title_btn6") return bar->lblOutMoney->text();
                if (key == "stats_user_total") return bar->lblSum->text();
            }
        return "(none)";
    }
    std::string toast() {
        auto label = CommonView::toastLabel();
        auto bubble = CommonView::toastBubble();
        return label && bubble && bubble->superview() ? label->text() : std::string();
    }

    // ---- the book
    std::shared_ptr<Asset> account(const std::string& name) {
        for (const auto& a : CommonData::assetList())
            if (a->NicName() == name) return a;
        return nullptr;
    }
    std::vector<std::shared_ptr<InOutCome>> liveRecords() {
        return InOutComeRepository().listInOutCome();
    }

    std::shared_ptr<Currency> usd, eur, jpy;
    // The first two first-run accounts ("Cash" and "Bank Accounts" in
    // English); the second keeps yen.
    std::shared_ptr<Asset> cash, bankAccount;
};

}  // namespace entrytest
