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
        AppWiring::installServices();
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

    std::ostringstream transcript;
    std::unique_ptr<AppConsole> console;
};

INSTANTIATE_TEST_SUITE_P(Editions, AdsProgramTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "AdSupported" : "Paid"; });

TEST_P(AdsProgramTest, TheAccountsTabShowsTheHouseBannerWhenTheNetworkHasNoAd) {
    mbtest::pump(1);
    if (GetParam()) {
        // The ad edition explains the tracking prompt first; the start-up
        // chain waits for the answer.
        mbtest::pump(1.5);
        const std::string prompt = console->screen();
        EXPECT_NE(prompt.find("Ads that fit you keep Mirabook free"), std::string::npos) << prompt;
        run("tap Continue");
        mbtest::pump(3);
        EXPECT_EQ(ads::AdNetworks::shared().trackingPrompts(), 1);
    }
    EXPECT_TRUE(Config::isInitAd());
    const std::string accounts = run("tab 2");
    const bool banner = accounts.find("BannerAdView") != std::string::npos;
    const bool house = accounts.find("KVAdView") != std::string::npos;
    EXPECT_EQ(banner, GetParam()) << accounts;
    EXPECT_EQ(house, GetParam());
    EXPECT_EQ(ads::AdNetworks::shared().requests(ads::Network::GoogleBanner).size(),
              GetParam() ? 1u : 0u);
}

// The ad-supported edition launched before the person answered the consent
// form: the records tab's start-up chain asks at its end.
class ConsentChainTest : public apptest::AppTest {
  protected:
    ConsentChainTest() {
        fnd::Bundle::mainBundle().setBundleIdentifier(Config::kAdSupportedIdentifier);
        Config::initSelf();
        AppWiring::installServices();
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
