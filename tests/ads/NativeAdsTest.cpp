/*
 * Runs the native ad containers, their slim banner-style variant and the weather page against
 * simulated ad networks, inside a temporary home and on a manual clock. A test chooses the edition
 * and language, sets the network's answer, puts a controller in a window and pumps the run loop,
 * then reads status, views and the list of requested ad units. The answer has to be set before the
 * controller is shown, because showing it already sends the first request. Bundle, Config, user
 * defaults and networks are shared by the whole process, so the fixture cleans up before and after
 * each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "ads/AdUnits.h"
#include "ads/BannerStyleNativeViewController.h"
#include "ads/NativeAdView.h"
#include "ads/NativeViewController.h"
#include "ads/WeatherViewController.h"
#include "foundation/Config.h"
#include "platform/ads/AdNetworks.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"
#include "screenkit/controls/CommonButton.h"
#include "screenkit/controls/HButton.h"
#include "support/AppReset.h"
#include "support/ManualClock.h"
#include "support/RunLoopPump.h"
#include "support/ShellStandIns.h"
#include "support/TempHome.h"

namespace {

using ads::AdNetworks;
using ads::Network;

class NativeAdsTest : public ::testing::Test {
  protected:
    // Members are built before this body runs, so the reset already works with the temporary home
    // and the fixed clock.
    NativeAdsTest() {
        mbtest::resetAppState();
        ui::Application::sharedApplication().setApplicationState(ui::ApplicationState::Active);
    }
    // Config is initialised again only after the bundle is back to neutral, the same order as in
    // adEditionIn; the other way round it would keep the last test's edition and language. Home
    // and clock are still alive here, since members are destroyed after this body.
    ~NativeAdsTest() override {
        fnd::Bundle::mainBundle().setBundleIdentifier("");
        fnd::Bundle::mainBundle().resetStrings();
        Config::initSelf();
        mbtest::resetAppState();
    }
    // The string stored under the key "en" is itself the language code, so adEditionIn("ko")
    // switches the app to Korean. Identifier and strings must be in place before Config::initSelf,
    // which takes the edition and language from them.
    static void adEditionIn(const std::string& language) {
        fnd::Bundle::mainBundle().setBundleIdentifier(Config::kAdSupportedIdentifier);
        fnd::Bundle::mainBundle().setStrings({{"en", language}});
        Config::initSelf();
        Config::setIsInitAd();
    }
    // A container of the style inside a host screen in the window.
    std::shared_ptr<NativeViewController> container(int style, double height) {
        // Each call replaces host, window and the visible screen, so a container from an earlier
        // call is left on a host that is no longer in front.
        host = std::make_shared<ui::ViewController>();
        window = std::make_shared<ui::Window>(ui::Rect{0, 0, 390, 844});
        window->setRootViewController(host);
        window->makeKeyAndVisible();
        visible = host;
        auto native = NativeViewController::init();
        // Style and root controller are set before the first view() call and before the pump, so
        // the request made there already uses the right ad unit.
        native->nativeAdStyle = style;
        native->rootViewController = host;
        native->view()->setFrame({0, 0, 360, height});
        host->view()->addSubview(native->view());
        // Lets the request and its answer run, so callers can read the final status straight away.
        mbtest::pump();
        return native;
    }

    mbtest::TempHome home;
    mbtest::ManualClock clock{fnd::Date::fromReferenceSeconds(800000000)};
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ViewController> host;
    // The screen in front, as the shell answers it.
    mbtest::FrontScreenShell shell;
    // A reference into the shell, so assigning it changes which screen the shell reports as
    // visible. It must stay declared after shell, because members are initialised in declaration
    // order.
    std::shared_ptr<ui::ViewController>& visible = shell.visible;
};

TEST_F(NativeAdsTest, WithoutAnAdTheCardsShowTheAffiliateBannerInKoreanElseThePlaceholder) {
    adEditionIn("ko");
    auto korean = container(NativeViewController::kStyleSettings, 140);
    // The status values seen in these tests are 1 for a received ad, 2 for the affiliate banner
    // and -1 for no ad.
    EXPECT_EQ(korean->status, 2);
    auto banner = std::dynamic_pointer_cast<CommonButton>(korean->view()->viewWithTag(NativeViewController::kAffiliateTag));
    ASSERT_TRUE(banner);
    int taps = 0;
    korean->setNoAdTabGoogleNativeAdHandler([&] { ++taps; });
    banner->tap();
    EXPECT_EQ(taps, 1);
    EXPECT_TRUE(korean->nativeAdView->isHidden()) << "the ad view hides under the affiliate banner";

    adEditionIn("en");
    auto english = container(NativeViewController::kStyleSettings, 140);
    EXPECT_EQ(english->status, -1);
    auto placeholder = english->view()->viewWithTag(NativeViewController::kNoAdTag);
    ASSERT_TRUE(placeholder);
    auto icon = placeholder->viewWithTag(NativeViewController::kNoAdLabelTag);
    ASSERT_TRUE(icon);
    // The container is 360 x 140, so the icon starts at (360 - 80) / 2 = 140 and (140 - 80) / 2 =
    // 30.
    EXPECT_EQ(icon->frame(), (ui::Rect{140, 30, 80, 80})) << "80 x 80, centred";

    auto weather = container(7, 63);
    EXPECT_EQ(weather->status, -1);
    EXPECT_FALSE(weather->view()->viewWithTag(NativeViewController::kNoAdTag)) << "small styles stay empty";
}

TEST_F(NativeAdsTest, AReceivedAdFillsTheCardAndIsRenewedAfterThirtyMinutesOnlyOnTheVisibleHost) {
    adEditionIn("en");
    auto& networks = AdNetworks::shared();
    networks.setAnswer(Network::GoogleNative, ads::Answer::Received);
    networks.setNativeAd({"Budget better", "A body", "Install", true, 0, false, {}});
    auto native = container(NativeViewController::kStyleSettings, 140);
    EXPECT_EQ(native->status, 1);
    EXPECT_EQ(native->nativeAdView->headlineView->text(), "Budget better");
    EXPECT_FALSE(native->customAd->isHidden());
    // Counts all requests since the reset, so the expected numbers below are running totals: one
    // from loading, two after the renewal.
    const auto asked = [&] { return networks.requests(Network::GoogleNative).size(); };
    ASSERT_EQ(asked(), 1u);
    EXPECT_EQ(networks.requests(Network::GoogleNative)[0], AdUnits::NativeUnitSettings());
    mbtest::pump(29 * 60);
    EXPECT_EQ(asked(), 1u) << "a fresh ad is kept";
    // With the 29 minutes above this reaches 30 minutes plus one refresh period, which leaves room
    // for the periodic check that first finds the ad too old.
    mbtest::pump(60 + NativeViewController::kRefreshSeconds);
    EXPECT_EQ(asked(), 2u) << "30 minutes old: a new request";
    visible = std::make_shared<WeatherViewController>();  // another screen's class
    // 31 minutes make the second ad old enough for renewal, so only the visible screen can be what
    // holds the request back.
    mbtest::pump(31 * 60);
    EXPECT_EQ(asked(), 2u) << "no request while another screen is visible";
}

TEST_F(NativeAdsTest, TheWeatherStylesAndTestModeAskForTheTestUnit) {
    EXPECT_EQ(NativeViewController::adUnitOf(7), AdUnits::TestNativeUnit());
    EXPECT_EQ(NativeViewController::adUnitOf(8), AdUnits::TestNativeUnit());
    EXPECT_EQ(NativeViewController::adUnitOf(3), AdUnits::NativeUnitDefault());
    // The switch is stored as the text "1" or "0". Style 3, which gave the default unit just
    // above, now gives the test unit, so adUnitOf reads the switch on each call.
    fnd::UserDefaults::standardUserDefaults().setObject(std::string("1"), "testAdMode");
    for (int style : {4, 6, 3}) EXPECT_EQ(NativeViewController::adUnitOf(style), AdUnits::TestNativeUnit());

    auto banner = BannerStyleNativeViewController::init(BannerStyleNativeViewController::kInput, 50);
    // Test mode is already on here, yet init still assigns the normal unit; the switch takes
    // effect when view() loads the view.
    EXPECT_EQ(banner->adUnitId, AdUnits::NativeBannerUnitInput());
    banner->view();
    EXPECT_EQ(banner->adUnitId, AdUnits::TestNativeUnit());
    fnd::UserDefaults::standardUserDefaults().setObject(std::string("0"), "testAdMode");
    // Refreshing with the switch off again must not bring back the normal unit.
    banner->refreshAd();
    EXPECT_EQ(banner->adUnitId, AdUnits::TestNativeUnit()) << "kept for the controller's life";
}

TEST_F(NativeAdsTest, TheBannerStyleSizesFollowTheBannerHeight) {
    // The sizes are computed without a view or a window, so both device classes can be checked
    // directly. The 15 for a badge without an icon is what the laid-out banner shows at the end of
    // this test.
    const auto phone = BannerStyleNativeViewController::sizesFor(false, 50, 50);
    EXPECT_EQ(phone.bodyFont, 8);
    EXPECT_EQ(phone.iconSide, 31);
    EXPECT_EQ(phone.badgeXWithoutIcon, 15);
    const auto pad = BannerStyleNativeViewController::sizesFor(true, 90, 90);
    EXPECT_EQ(pad.bodyFont, 14);
    EXPECT_EQ(pad.iconSide, 60);
    EXPECT_EQ(pad.badgeXWithoutIcon, 40);

    int failures = 0, successes = 0;
    auto banner = BannerStyleNativeViewController::init(BannerStyleNativeViewController::kMain, 50);
    // The handler gets an optional error: one with a value counts as a failure, an empty one as a
    // success.
    banner->bannerStyleNativeViewSuccess = [&](std::optional<ads::AdError> e) { ++(e ? failures : successes); };
    banner->view()->setFrame({0, 0, 390, 50});
    // No answer has been set for the network yet, so this first request ends without an ad.
    mbtest::pump();
    EXPECT_EQ(banner->status, -1);
    EXPECT_EQ(failures, 1) << "the slot hears the failure and covers it with the house banner";
    AdNetworks::shared().setAnswer(Network::GoogleNative, ads::Answer::Received);
    AdNetworks::shared().setNativeAd({"Head", "", "", false, 0, false, {}});
    // The same controller is asked again after its failure, which shows that a failed request does
    // not block a later one. Only the success counter may move now.
    banner->refreshAd();
    mbtest::pump();
    EXPECT_EQ(successes, 1);
    EXPECT_TRUE(banner->customBodyLabel->isHidden()) << "no body: the label hides";
    EXPECT_EQ(banner->customAd->frame().origin.x, 15) << "no icon: the badge at 15";
}

TEST_F(NativeAdsTest, TheWeatherPageShowsRoundedFiguresAndAtMostEightHoursAndSevenDays) {
    // Temperatures are rounded up, not to the nearest degree: 12.1 gives 13. Rounding -0.5 up
    // gives a negative zero, which must be printed without its minus sign.
    EXPECT_EQ(WeatherViewController::temperatureText(12.1), "13°C");
    EXPECT_EQ(WeatherViewController::temperatureText(-0.5), "0°C");
    // In floating point 0.57 * 100 comes out just below 57, so cutting off the decimals would show
    // 56%.
    EXPECT_EQ(WeatherViewController::rainText(0.57), "57%");
    EXPECT_EQ(WeatherViewController::windText(3.44), "3.4m/s");

    nlohmann::json hourly = nlohmann::json::array(), daily = nlohmann::json::array();
    const double now1970 = fnd::Date::now().timeIntervalSince1970();
    // Twelve hours are supplied, four more than the page may show.
    for (int i = 0; i < 12; ++i)
        hourly.push_back({{"dt", now1970 + 3600 * i}, {"temp", 10}, {"pop", 0.2}, {"weather", {{{"icon", "01d"}}}}});
    // Nine days are supplied, two more than the page may show. They start 86400 seconds from now,
    // which leaves the first box without a figure for today and makes it fall back to 0°C.
    for (int i = 1; i < 10; ++i)  // no entry for today
        daily.push_back({{"dt", now1970 + 86400 * i}, {"temp", {{"min", 1}, {"max", 9}}}, {"pop", 0}});
    const nlohmann::json weather = {
        {"current", {{"temp", 12.1}, {"wind_speed", 3.44}, {"humidity", 40}, {"weather", {{{"description", "맑음"}}}}}},
        {"hourly", hourly},
        {"daily", daily}};
    auto page = std::make_shared<WeatherViewController>();
    // The data is handed over before the window loads the page, so the labels and lists can be
    // filled on first display.
    page->setWeatherAll(weather);
    page->cityName = "서울";
    window = std::make_shared<ui::Window>(ui::Rect{0, 0, 390, 844});
    window->setRootViewController(page);
    window->makeKeyAndVisible();
    mbtest::pump(0.2);
    window->layoutIfNeeded();
    EXPECT_EQ(page->lblTemperatures->text(), "13°C");
    EXPECT_EQ(page->lblDescription->text(), "맑음");
    EXPECT_EQ(page->hourlyScrollView->subviews().size(), 8u);
    EXPECT_EQ(page->daylyView->subviews().size(), 7u);
    auto boxValue = [](const std::shared_ptr<ui::View>& box) {
        return std::dynamic_pointer_cast<ui::Label>(box->viewWithTag(WeatherViewController::kBoxValueTag))->text();
    };
    EXPECT_EQ(boxValue(page->miniWhitBox1), "0°C") << "no entry for today";
    EXPECT_EQ(boxValue(page->miniWhitBox3), "3.4m/s");
    EXPECT_EQ(boxValue(page->miniWhitBox4), "40%");
    // Comparing the whole list checks two things at once: the page sends exactly two requests, and
    // both are for the test unit.
    EXPECT_EQ(AdNetworks::shared().requests(Network::GoogleNative),
              (std::vector<std::string>{AdUnits::TestNativeUnit(), AdUnits::TestNativeUnit()}));
}

}  // namespace
