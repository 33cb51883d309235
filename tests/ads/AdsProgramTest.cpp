#include "platform/foundation/UserDefaults.h"
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "../app/AppTestKit.h"
#include "app/AppConsole.h"
#include "app/AppWiring.h"
#include "foundation/Config.h"
#include "platform/ads/AdNetworks.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Window.h"
#include "support/RunLoopPump.h"

namespace {

// The running program, driven through the console as a person would.
class AdsProgramTest : public apptest::AppTest, public ::testing::WithParamInterface<bool> {
  protected:
    AdsProgramTest() {
        fnd::Bundle::mainBundle().setBundleIdentifier(GetParam() ? Config::kAdSupportedIdentifier
                                                                 : "");
        Config::initSelf();
        wireApp();
        launchAndActivate();
        console = std::make_unique<AppConsole>(*app, transcript);
    }
    ~AdsProgramTest() override {
        console.reset();
        fnd::Bundle::mainBundle().setBundleIdentifier("");
        Config::initSelf();
    }
    std::string run(const std::string& line) {
        const auto outcome = console->execute(line);
        EXPECT_TRUE(outcome.ok) << line << ": " << outcome.error;
        mbtest::pump(0.5);
        app->window()->layoutIfNeeded();
        return console->screen();
    }

    // The tracking prompt was answered at an earlier start, so the start-up
    // chain does not stop at its explanation.
    void answeredTracking() {
        auto device = home.device();
        device.tracking = "denied";
        home.setDevice(device);
    }

    std::ostringstream transcript;
    std::unique_ptr<AppConsole> console;
};

INSTANTIATE_TEST_SUITE_P(Editions, AdsProgramTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "AdSupported" : "Paid"; });

TEST_P(AdsProgramTest, TheAccountsTabShowsTheHouseBannerWhenTheNetworkHasNoAd) {
    answeredTracking();
    mbtest::pump(1);
    EXPECT_TRUE(Config::isInitAd());
    const std::string accounts = run("tab 2");
    const bool banner = accounts.find("BannerAdView") != std::string::npos;
    const bool house = accounts.find("KVAdView") != std::string::npos;
    EXPECT_EQ(banner, GetParam()) << accounts;
    EXPECT_EQ(house, GetParam());
    EXPECT_EQ(ads::AdNetworks::shared().requests(ads::Network::GoogleBanner).size(),
              GetParam() ? 1u : 0u);
}

// A person under the consent rules changes the answers from the settings
// menu's GDPR row: the consent platform's privacy-options form.
TEST_P(AdsProgramTest, TheGdprRowOpensThePrivacyOptionsInTheAdEdition) {
    fnd::UserDefaults::standardUserDefaults().setObject(1, "IABTCF_gdprApplies");
    answeredTracking();
    mbtest::pump(2);
    run("tab 3");
    // The row is further down the menu; a tap scrolls to it when it is there.
    const auto outcome = console->execute("tap Privacy choices");
    EXPECT_EQ(outcome.ok, GetParam()) << outcome.error;
    mbtest::pump(0.5);
    EXPECT_EQ(ads::AdNetworks::shared().privacyOptionsShown(), GetParam() ? 1 : 0);
}

// The ad-supported edition launched before the person answered the consent
// form: the records tab's start-up chain asks at its end.
class ConsentChainTest : public apptest::AppTest {
  protected:
    ConsentChainTest() {
        fnd::Bundle::mainBundle().setBundleIdentifier(Config::kAdSupportedIdentifier);
        Config::initSelf();
        wireApp();
        ads::AdNetworks::shared().setCanRequestAds(false);
        launchAndActivate();
    }
    ~ConsentChainTest() override {
        fnd::Bundle::mainBundle().setBundleIdentifier("");
        Config::initSelf();
    }
};

TEST_F(ConsentChainTest, TheChainsLastStepStartsTheAdsOnceConsentAllowsThem) {
    auto& networks = ads::AdNetworks::shared();
    fnd::NotificationCenter::defaultCenter().post("inOutRootCheckStart");
    mbtest::pump(5);
    EXPECT_EQ(networks.consentUpdates(), 1);
    EXPECT_FALSE(Config::isInitAd());

    // Later posts end the chain without asking again.
    fnd::NotificationCenter::defaultCenter().post("inOutRootCheckStart");
    mbtest::pump(1);
    EXPECT_EQ(networks.consentUpdates(), 1);
    EXPECT_FALSE(networks.isGoogleStarted());
}

TEST_F(ConsentChainTest, ConsentGivenMeanwhileStartsTheAdsAtTheChainsEnd) {
    auto& networks = ads::AdNetworks::shared();
    networks.setCanRequestAds(true);
    fnd::NotificationCenter::defaultCenter().post("inOutRootCheckStart");
    mbtest::pump(5);
    EXPECT_EQ(networks.consentUpdates(), 1);
    EXPECT_TRUE(Config::isInitAd());
    EXPECT_TRUE(networks.isAppLovinStarted());
}

}  // namespace
