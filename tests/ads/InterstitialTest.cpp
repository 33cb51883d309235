/*
 * Tests the pacing, loading, showing and renewal of the full-screen ad. AdmobAdFull compares the
 * stored date of the last ad with the interval from the remote configuration, and only then asks
 * the network; its status goes from none to loading to loaded and back to none once shown. The
 * tests set the interval first, move the manual clock or pump the run loop, and count the requests
 * AdNetworks recorded.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "ads/AdUnits.h"
#include "ads/AdmobAdFull.h"
#include "foundation/Config.h"
#include "foundation/DateHelper.h"
#include "foundation/RemoteConfigCommon.h"
#include "foundation/Util.h"
#include "platform/ads/AdNetworks.h"
#include "platform/analytics/RemoteConfig.h"
#include "platform/foundation/FileUtil.h"
#include "support/AppReset.h"
#include "support/ManualClock.h"
#include "support/RunLoopPump.h"
#include "support/TempHome.h"

namespace {

using ads::AdNetworks;
using ads::Network;

class InterstitialTest : public ::testing::Test {
  protected:
    InterstitialTest() { mbtest::resetAppState(); }
    ~InterstitialTest() override {
        mbtest::resetAppState();
        analytics::RemoteConfig::remoteConfig().reset();
    }
    // Leaves the new interval in force on return, as the pump lets the fetch finish. A failed
    // write ends only this helper, not the test.
    void remote(const std::string& json) {
        ASSERT_TRUE(fnd::FileUtil::writeAtomically(analytics::RemoteConfig::sourcePath(), json));
        RemoteConfigCommon::fetchConfig();
        mbtest::pump();
    }
    static void setLastShown(fnd::Date date) {
        Util::setUserDefaultStandard(AdmobAdFull::kLastDateFullAdKey, date);
    }
    static std::optional<fnd::Date> lastShown() {
        return Util::getUserDefaultStandard(AdmobAdFull::kLastDateFullAdKey).asDate();
    }
    // Counts requests made, whether or not an ad came back.
    static size_t loads() { return AdNetworks::shared().requests(Network::GoogleInterstitial).size(); }

    mbtest::TempHome home;
    mbtest::ManualClock clock{fnd::Date::fromReferenceSeconds(800000000)};
};

TEST_F(InterstitialTest, PacingAllowsALoadOnlyOnceTheIntervalHasPassed) {
    struct Case {
        const char* name;
        std::optional<double> lastShownHoursAgo;  // negative: in the future
        int intervalHours;
        bool allowed;
        bool storesNow;
    };
    // Without a stored date the first check refuses and stores now, so a new user waits a full
    // interval. Exactly 24 hours is enough, one minute less is not, and a refusal of that kind
    // leaves the date alone. A value of -22 puts the date 22 hours ahead; it is replaced by now,
    // or the wait would be 46 hours.
    const Case cases[] = {
        {"first test ever starts the clock", std::nullopt, 24, false, true},
        {"23 h 59 min of 24", 23 + 59.0 / 60, 24, false, false},
        {"24 h of 24", 24, 24, true, false},
        {"interval 0", 0, 0, true, false},
        {"date in the future is replaced by now", -22, 24, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        remote(R"({"AD_I_SHOW_INTERVAL":)" + std::to_string(c.intervalHours) + "}");
        // Clears the date left by the previous row, so the row without one really begins with
        // none.
        Util::setUserDefaultStandard(AdmobAdFull::kLastDateFullAdKey, nullptr);
        const fnd::Date now = fnd::Date::now();
        if (c.lastShownHoursAgo)
            setLastShown(fnd::Date::fromReferenceSeconds(now.timeIntervalSinceReferenceDate() -
                                                         *c.lastShownHoursAgo * 3600));
        auto full = AdmobAdFull::initAdmobAdFull();
        EXPECT_EQ(full->isCanLoadFullAd(), c.allowed);
        if (c.storesNow) EXPECT_EQ(lastShown(), now);
    }
}

TEST_F(InterstitialTest, ALoadedAdIsShownOnceAndTheNextWaitsAFullInterval) {
    remote(R"({"AD_I_SHOW_INTERVAL":1})");
    AdNetworks::shared().setAnswer(Network::GoogleInterstitial, ads::Answer::Received);
    auto full = AdmobAdFull::initAdmobAdFull();
    full->loadFullAd();  // starts the clock
    mbtest::pump();
    EXPECT_EQ(loads(), 0u);
    EXPECT_EQ(full->admobAdFullStauts(), AdmobAdFull::kStatusNone);

    // 3600 seconds is exactly the one-hour interval set above, counted from the date the refused
    // first load stored.
    clock.advance(3600);
    full->loadFullAd();
    // The answer arrives only through the run loop, so before the pump the load is still under
    // way.
    EXPECT_EQ(full->admobAdFullStauts(), AdmobAdFull::kStatusLoading);
    full->loadFullAd();  // a second load while one runs asks nothing
    mbtest::pump();
    EXPECT_EQ(loads(), 1u);
    EXPECT_EQ(full->admobAdFullStauts(), AdmobAdFull::kStatusLoaded);

    full->showFullAd();
    mbtest::pump(0.3);
    EXPECT_EQ(AdNetworks::shared().interstitialsPresented(), 1);
    EXPECT_EQ(full->admobAdFullStauts(), AdmobAdFull::kStatusNone);
    // Showing the ad stores the present time, which is why the load at the end is refused and the
    // count stays at 1.
    EXPECT_EQ(lastShown(), fnd::Date::now());
    full->showFullAd();  // nothing loaded: nothing shown
    mbtest::pump(0.3);
    EXPECT_EQ(AdNetworks::shared().interstitialsPresented(), 1);
    full->loadFullAd();
    mbtest::pump();
    EXPECT_EQ(loads(), 1u);
}

TEST_F(InterstitialTest, TheTimerRetriesAFailedLoadAndReplacesAStaleOne) {
    remote(R"({"AD_I_SHOW_INTERVAL":0})");
    // A date must exist, or the first check would refuse even with interval 0 and merely store
    // one.
    setLastShown(fnd::Date::now());
    auto full = AdmobAdFull::initAdmobAdFull();
    // No load is requested by the test itself; the object's own timer makes each one, 15 seconds
    // apart while they fail.
    mbtest::pump(15);  // no fill: status back to 0
    EXPECT_EQ(loads(), 1u);
    mbtest::pump(15);
    EXPECT_EQ(loads(), 2u);

    AdNetworks::shared().setAnswer(Network::GoogleInterstitial, ads::Answer::Received);
    mbtest::pump(15);
    ASSERT_EQ(loads(), 3u);
    EXPECT_EQ(full->admobAdFullStauts(), AdmobAdFull::kStatusLoaded);
    // 1785 seconds is 15 short of 30 minutes; at 1800 the loaded ad is replaced although it was
    // never shown.
    mbtest::pump(29 * 60 + 45);
    EXPECT_EQ(loads(), 3u);
    mbtest::pump(15);
    EXPECT_EQ(loads(), 4u);
}

TEST_F(InterstitialTest, TheUnitFollowsTheRemoteTypeUnlessInTestMode) {
    // A missing type, none and an unknown name all end at the first experiment unit; only default
    // selects the default one. Test mode is set last because it overrides whatever type is given.
    EXPECT_EQ(AdmobAdFull::unitForType(std::nullopt), AdUnits::InterstitialUnitExp1());
    EXPECT_EQ(AdmobAdFull::unitForType("none"), AdUnits::InterstitialUnitExp1());
    EXPECT_EQ(AdmobAdFull::unitForType("default"), AdUnits::InterstitialUnitDefault());
    EXPECT_EQ(AdmobAdFull::unitForType("exp2"), AdUnits::InterstitialUnitExp2());
    EXPECT_EQ(AdmobAdFull::unitForType("other"), AdUnits::InterstitialUnitExp1());
    Util::setUserDefaultStandard("testAdMode", "1");
    EXPECT_EQ(AdmobAdFull::unitForType("default"), AdUnits::TestInterstitialUnit());
}

}  // namespace
