/*
 * Runs the banner side of the ads code against recorded networks: starting the ad services,
 * handing slots to screens, falling back from network to network to the house banner, timed
 * renewal, banner geometry and the ad log. The fixture resets process-wide state, picks an edition
 * through the bundle identifier and builds AppAds, whose slot table the tests then use. A typical
 * test starts ads, writes remote settings, attaches a screen and pumps the run loop, because
 * requests and their answers arrive there. Only after that does it read AdNetworks' request lists,
 * the slot and Config.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ads/AdBannerSlots.h"
#include "app/AppAds.h"
#include "screenkit/base/AdsService.h"
#include "ads/AdUnits.h"
#include "ads/AdUtil.h"
#include "ads/AdsServices.h"
#include "ads/AppLovinAdView.h"
#include "ads/GoogleAdView.h"
#include "ads/KVAdView.h"
#include "screenkit/controls/CommonButton.h"
#include "platform/ui/ImageView.h"
#include "screenkit/base/BaseViewController.h"
#include "foundation/Config.h"
#include "foundation/DateHelper.h"
#include "foundation/PathUtil.h"
#include "foundation/RemoteConfigCommon.h"
#include "foundation/UserSettings.h"
#include "support/UserSettingsStandIns.h"
#include "foundation/Util.h"
#include "platform/ads/AdNetworks.h"
#include "platform/analytics/RemoteConfig.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileUtil.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "support/AppReset.h"
#include "support/ManualClock.h"
#include "support/RunLoopPump.h"
#include "support/ShellStandIns.h"
#include "support/TempHome.h"

// Screens named as the slot table looks for them.
class InOutRootViewControllerScreen : public BaseViewController {};
class MoneyInputViewConScreen : public BaseViewController {};
class AccountMainViewScreen : public BaseViewController {};
class MemoAddViewControllerScreen : public BaseViewController {};
// This screen and the next stand for those without a row of their own in the slot table; they are
// two distinct types so that a test can show them sharing one slot.
class FirstOtherScreen : public BaseViewController {};
class SecondOtherScreen : public BaseViewController {};

namespace {

using ads::AdNetworks;
using ads::Network;

// Does not derive from ::testing::Test itself, so that one subclass can add TestWithParam and the
// other plain Test without two copies of the gtest base.
class AdsFixture {
  protected:
    // The body runs after all members are built, so the temporary home and the pinned clock are
    // already in place when state is reset and AppAds is created. The edition is set before AppAds
    // exists.
    explicit AdsFixture(bool adSupported) : adSupported_(adSupported) {
        mbtest::resetAppState();
        setEdition(adSupported);
        appAds = std::make_unique<AppAds>();
        slots = &appAds->slots();
        // Renewal of a banner stops while the application is inactive, so tests that count
        // requests must begin in the Active state.
        ui::Application::sharedApplication().setApplicationState(ui::ApplicationState::Active);
    }
    // slots points into appAds, so it is cleared before its owner goes. AppAds is destroyed here
    // rather than with the members, while the state it works with has not yet been reset. Bundle
    // identifier and remote configuration outlive the fixture and would otherwise carry over into
    // the next test.
    ~AdsFixture() {
        slots = nullptr;
        appAds.reset();
        fnd::Bundle::mainBundle().setBundleIdentifier("");
        mbtest::resetAppState();
        analytics::RemoteConfig::remoteConfig().reset();
    }
    static void setEdition(bool adSupported) {
        fnd::Bundle::mainBundle().setBundleIdentifier(adSupported ? Config::kAdSupportedIdentifier
                                                                  : "");
        // Config works out the edition from the identifier, so it has to be initialised again
        // after each change of it.
        Config::initSelf();
    }
    bool adEdition() const { return adSupported_; }

    // Puts the JSON where RemoteConfig reads its source, fetches it and pumps so that the values
    // are in force on return. ASSERT_TRUE leaves only this helper: after a failed write nothing is
    // fetched, and the calling test still goes on.
    void remote(const std::string& json) {
        ASSERT_TRUE(fnd::FileUtil::writeAtomically(analytics::RemoteConfig::sourcePath(), json));
        RemoteConfigCommon::fetchConfig();
        mbtest::pump();
    }
    void startAds() {
        AdsService::current().startAds();
        mbtest::pump();
    }
    // Gives the view its frame before a slot is asked for; the width of 390 is what the shared
    // slot's frame is later compared with.
    template <typename T>
    std::shared_ptr<T> screen() {
        auto s = std::make_shared<T>();
        s->view()->setFrame({0, 0, 390, 700});
        return s;
    }
    std::shared_ptr<BannerAdView> attach(BaseViewController& s) {
        return slots->adBannerView(s, false);
    }
    // Goes by the view tree: the house banner counts as shown only while its direct superview is
    // this very slot, not merely because kvAdView exists.
    bool houseBannerShown(const BannerAdView& slot) const {
        return slot.kvAdView->superview().get() == &slot;
    }

    bool adSupported_;
    mbtest::TempHome home;
    mbtest::ManualClock clock{fnd::Date::fromReferenceSeconds(800000000)};
    std::unique_ptr<AppAds> appAds;
    AdBannerSlots* slots = nullptr;
    // The screen in front, as the shell answers it.
    mbtest::FrontScreenShell shell;
    // A reference to the shell's own pointer, so assigning to visible in a test changes the front
    // screen that the shell reports. It must stay declared after shell, whose member it is bound
    // to.
    std::shared_ptr<ui::ViewController>& visible = shell.visible;
};

// In both editions.
class AdsTest : public AdsFixture, public ::testing::TestWithParam<bool> {
  protected:
    AdsTest() : AdsFixture(GetParam()) {}
};

// The ad-supported edition: the paid one hands out no slot at all (first test).
class AdSlotsTest : public AdsFixture, public ::testing::Test {
  protected:
    AdSlotsTest() : AdsFixture(true) {}
};

// Bool() yields false and true, so each TEST_P runs twice, under the names Paid and AdSupported.
INSTANTIATE_TEST_SUITE_P(Editions, AdsTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "AdSupported" : "Paid"; });

TEST_P(AdsTest, NoSlotBeforeTheStartAndNoneAtAllInThePaidEdition) {
    auto accounts = screen<AccountMainViewScreen>();
    AdNetworks::shared().setCanRequestAds(false);
    startAds();
    // Without consent the ad-supported edition requests nothing; the paid
    // edition asks no one and starts Google's SDK alone.
    EXPECT_EQ(Config::isInitAd(), !adEdition());
    // Null in both editions, for different reasons: the ad-supported one has not started yet,
    // while the paid one has started but gives out no slots.
    EXPECT_EQ(attach(*accounts), nullptr);

    AdNetworks::shared().setCanRequestAds(true);
    // A start held back for lack of consent is not final: the same call goes through once requests
    // are allowed.
    startAds();
    EXPECT_TRUE(Config::isInitAd());
    EXPECT_EQ(AdNetworks::shared().isAppLovinStarted(), adEdition());
    EXPECT_EQ(AdNetworks::shared().applicationVolume(), 0.5);
    EXPECT_EQ(AdNetworks::shared().maxAdContentRating(), "G");
    auto slot = attach(*accounts);
    EXPECT_EQ(slot != nullptr, adEdition());
    // 61 is also the height that BannerHeightFollowsTheScreen expects for a screen of 844 by 390.
    // The paid edition reserves no room, so its height stays 0.
    EXPECT_EQ(Config::AdBannerHeight(), adEdition() ? 61 : 0);
    if (adEdition()) {
        EXPECT_EQ(AdNetworks::shared().appLovinSdkKey(), AdUnits::AppLovinSdkKey());
        EXPECT_EQ(AdNetworks::shared().appLovinMediationProvider(), "max");
    }
}

// The tracking flag is set only for an authorized answer. The first row holds consent but no GDPR
// and still expects no consent flag, so the stored consent by itself is not what the network
// hears.
TEST_F(AdSlotsTest, TheNetworksHearTheRealTrackingAndConsentAnswers) {
    struct Case {
        const char* tracking;
        bool gdpr, consent;
        bool trackingFlag, consentFlag;
    };
    for (const Case c : {Case{"notDetermined", false, true, false, false},
                         Case{"denied", true, false, false, false},
                         Case{"authorized", true, true, true, true}}) {
        SCOPED_TRACE(c.tracking);
        // Ads start once per row here, so both the started mark and what the networks recorded
        // have to be cleared, or a row would see the outcome of the one before.
        Config::resetAdStart();
        AdNetworks::shared().reset();
        auto device = home.device();
        device.tracking = c.tracking;
        home.setDevice(device);
        // Has to be filled in before startAds, since the answers are passed to the networks during
        // the start.
        mbtest::UserSettingsConsentStandIn consent;
        consent.gdpr = c.gdpr;
        consent.consent = c.consent;
        startAds();
        EXPECT_EQ(AdNetworks::shared().advertiserTrackingEnabled(), c.trackingFlag);
        EXPECT_EQ(AdNetworks::shared().appLovinHasUserConsent(), c.consentFlag);
    }
}

TEST_F(AdSlotsTest, EachScreenGetsTheSlotOfItsRowWhenItsGuardAllows) {
    struct Case {
        const char* remoteJson;
        bool mainAllowed;  // IsShowMainAdBannerView
        bool records, input, accounts, memo, other;
    };
    // Type 0 takes the slot from the records and input screens, while ETC_BANNER_TYPE 0 leaves
    // accounts, memo and other screens theirs. The records screen needs both a type other than 0
    // and the stored flag: type 1 gives nothing with the flag false and a slot with it true.
    const Case cases[] = {
        {R"({"AD_MAIN_BANNER_TYPE":0,"INPUT_BANNER_TYPE":0,"ETC_BANNER_TYPE":0})", true, false,
         false, true, true, true},
        {R"({"AD_MAIN_BANNER_TYPE":1,"INPUT_BANNER_TYPE":1})", false, false, true, true, true, true},
        {R"({"AD_MAIN_BANNER_TYPE":1,"INPUT_BANNER_TYPE":6})", true, true, true, true, true, true},
    };
    startAds();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remoteJson);
        remote(c.remoteJson);
        Util::setUserDefaultStandard(UserSettings::kIsShowMainAdBannerView, c.mainAllowed);
        EXPECT_EQ(attach(*screen<InOutRootViewControllerScreen>()) != nullptr, c.records);
        EXPECT_EQ(attach(*screen<MoneyInputViewConScreen>()) != nullptr, c.input);
        EXPECT_EQ(attach(*screen<AccountMainViewScreen>()) != nullptr, c.accounts);
        EXPECT_EQ(attach(*screen<MemoAddViewControllerScreen>()) != nullptr, c.memo);
        EXPECT_EQ(attach(*screen<FirstOtherScreen>()) != nullptr, c.other);
    }
    // The screens above were temporaries, yet their slots are still found by key, so the table
    // holds a slot independently of the screen that asked for it.
    EXPECT_EQ(slots->slot(AdBannerSlots::kAssetMain)->bannerAdViewType, BannerAdView::kTypeAccounts);
    EXPECT_EQ(slots->slot(AdBannerSlots::kInput)->bannerAdViewType, BannerAdView::kTypeInput);
    EXPECT_EQ(slots->slot(AdBannerSlots::kMain)->bannerAdViewType, BannerAdView::kTypeMain);
}

TEST_F(AdSlotsTest, TwoOtherScreensShareOneSlotThatMovesToTheScreenShown) {
    startAds();
    auto first = screen<FirstOtherScreen>();
    auto second = screen<SecondOtherScreen>();
    // adView is used as the parent below, so each screen's view is loaded before the slot is
    // attached.
    first->loadViewIfNeeded();
    second->loadViewIfNeeded();
    auto a = attach(*first);
    first->adView->addSubview(a);
    auto b = attach(*second);
    // Adding the shared view to a second parent takes it out of the first, which is why
    // first->adView ends up empty. rootViewController has to follow as well, and here it already
    // names the second screen.
    second->adView->addSubview(b);
    EXPECT_EQ(a, b);
    EXPECT_EQ(b->superview(), second->adView);
    EXPECT_TRUE(first->adView->subviews().empty());
    EXPECT_EQ(b->rootViewController.lock(), second);
    // The frame is compared only after the run loop has turned, when the moved slot has been laid
    // out at the full width of its new parent.
    mbtest::pump(0.2);
    EXPECT_EQ(b->frame(), (ui::Rect{0, 0, 390, Config::AdBannerHeight()}));
}

TEST_F(AdSlotsTest, AFailedNetworkFallsBackToTheNextAndAtLastToTheHouseBanner) {
    struct Case {
        const char* remoteJson;
        bool input;  // the entry screen, else the records tab
        bool googleFills;
        std::vector<std::string> appLovin, google;
        bool house;
    };
    // Type 6 on the entry screen asks AppLovin, then Google's default unit, and shows the house
    // banner only if Google has no fill either. Type 5 there skips AppLovin and asks Google's
    // second input unit. On the records tab type 2 goes straight to the house banner without a
    // request, and type 5 shows neither network nor house banner.
    const Case cases[] = {
        {R"({"INPUT_BANNER_TYPE":6})", true, false, {AdUnits::AppLovinUnitInput()},
         {AdUnits::BannerUnitDefault()}, true},
        {R"({"INPUT_BANNER_TYPE":6})", true, true, {AdUnits::AppLovinUnitInput()},
         {AdUnits::BannerUnitDefault()}, false},
        {R"({"INPUT_BANNER_TYPE":5})", true, false, {}, {AdUnits::BannerUnitInput2()}, true},
        {R"({"AD_MAIN_BANNER_TYPE":5})", false, false, {}, {}, false},
        {R"({"AD_MAIN_BANNER_TYPE":2})", false, false, {}, {}, true},
    };
    startAds();
    Util::setUserDefaultStandard(UserSettings::kIsShowMainAdBannerView, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remoteJson);
        // Drops the slots of the previous row, so that this row's chain starts with a new slot and
        // the type fetched below.
        slots->bannerAdViewNull();
        // Empties the request lists too; the expected vectors hold the requests of one row only.
        // Google's answer is set after this.
        AdNetworks::shared().reset();
        AdNetworks::shared().setAnswer(Network::GoogleBanner,
                                       c.googleFills ? ads::Answer::Received : ads::Answer::NoFill);
        remote(c.remoteJson);
        std::shared_ptr<BaseViewController> s;
        if (c.input)
            s = screen<MoneyInputViewConScreen>();
        else
            s = screen<InOutRootViewControllerScreen>();
        auto slot = attach(*s);
        ASSERT_NE(slot, nullptr);
        // Each failure leads to the next request through the run loop, so the whole chain needs
        // time to run out before it is checked.
        mbtest::pump(0.3);
        EXPECT_EQ(AdNetworks::shared().requests(Network::AppLovinBanner), c.appLovin);
        EXPECT_EQ(AdNetworks::shared().requests(Network::GoogleBanner), c.google);
        EXPECT_EQ(houseBannerShown(*slot), c.house);
    }
}

// Counts Google requests along one timeline: 1 at attach, still 1 while another screen is in
// front, 2 once the memo screen is back, still 2 while the application is inactive, 3 when active
// again.
TEST_F(AdSlotsTest, TheRestartTimerRenewsOnlyOnTheVisibleScreenAndAfterThirtyMinutes) {
    startAds();
    auto memo = screen<MemoAddViewControllerScreen>();
    auto slot = attach(*memo);
    auto requests = [] { return AdNetworks::shared().requests(Network::GoogleBanner).size(); };
    mbtest::pump(0.3);
    ASSERT_EQ(requests(), 1u);

    // A failed banner is retried every 15 s, but only while its screen shows.
    visible = screen<FirstOtherScreen>();
    mbtest::pump(15);
    EXPECT_EQ(requests(), 1u);
    visible = memo;
    mbtest::pump(15);
    EXPECT_EQ(requests(), 2u);
    ui::Application::sharedApplication().setApplicationState(ui::ApplicationState::Inactive);
    mbtest::pump(15);
    EXPECT_EQ(requests(), 2u);
    ui::Application::sharedApplication().setApplicationState(ui::ApplicationState::Active);

    // A received banner is kept for 30 minutes.
    AdNetworks::shared().setAnswer(Network::GoogleBanner, ads::Answer::Received);
    mbtest::pump(15);
    ASSERT_EQ(requests(), 3u);
    // 29 * 60 + 45 is 1785 seconds, 15 short of the 30 minutes; the next pump of 15 reaches 1800
    // and brings the fourth request.
    mbtest::pump(29 * 60 + 45);
    EXPECT_EQ(requests(), 3u);
    mbtest::pump(15);
    EXPECT_EQ(requests(), 4u);

    // A dropped slot stops asking.
    slots->bannerAdViewNull();
    mbtest::pump(31 * 60);
    EXPECT_EQ(requests(), 4u);
    // The test's own pointer keeps the dropped slot and its Google view alive, so the silence
    // above comes from the drop and not from the view being destroyed.
    EXPECT_TRUE(slot->googleAdView != nullptr);
}

TEST_P(AdsTest, BannerHeightFollowsTheScreen) {
    struct Case {
        double screenHeight, screenWidth;
        double slotHeight;
    };
    startAds();
    // In these rows the height rises with the width of the screen, not with its height: 736 by 414
    // gives 64, while the taller 844 by 390 gives 61.
    for (const Case c : {Case{667, 375, 52}, Case{736, 414, 64}, Case{844, 390, 61},
                         Case{1366, 1024, 92}}) {
        SCOPED_TRACE(c.screenHeight);
        auto device = home.device();
        device.screenHeight = c.screenHeight;
        device.screenWidth = c.screenWidth;
        home.setDevice(device);
        auto s = screen<FirstOtherScreen>();
        s->view()->setFrame({0, 0, c.screenWidth, c.screenHeight});
        attach(*s);
        EXPECT_EQ(Config::AdBannerHeight(), adEdition() ? c.slotHeight : 0);
    }
}

// The limit is inclusive: 29 minutes away keeps both slots, exactly 30 drops the accounts slot.
// The memo slot stays because its screen is the visible one.
TEST_F(AdSlotsTest, ReturningAfterThirtyMinutesKeepsOnlyTheVisibleSlot) {
    startAds();
    auto memo = screen<MemoAddViewControllerScreen>();
    auto accounts = screen<AccountMainViewScreen>();
    attach(*memo);
    attach(*accounts);
    visible = memo;
    AdsService::current().adsWillEnterForeground(29 * 60);
    EXPECT_NE(slots->slot(AdBannerSlots::kAssetMain), nullptr);
    AdsService::current().adsWillEnterForeground(30 * 60);
    EXPECT_EQ(slots->slot(AdBannerSlots::kAssetMain), nullptr);
    EXPECT_NE(slots->slot(AdBannerSlots::kMemoAdd), nullptr);
}

TEST_P(AdsTest, HouseBannerArtworkScalesUpToItsWidestAndCentres) {
    struct Case {
        double width;
        double adX, adWidth, iconX, iconWidth, buttonX, buttonWidth;
    };
    // At 1000 wide the artwork stops at 744, a scale of 744 / 320 = 2.325, and is centred at (1000
    // - 744) / 2 = 128. The inner frames are relative to it: 20 becomes 46.5, 160 becomes 372, 180
    // becomes 418.5 and 120 becomes 279. The height stays 50, and the button covers the full 1000,
    // margins included.
    for (const Case c : {Case{320, 0, 320, 20, 160, 180, 120},
                         Case{1000, 128, 744, 46.5, 372, 418.5, 279}}) {
        KVAdView house({0, 0, c.width, 50});
        // Called directly, as the view is in no window that would lay it out.
        house.layoutSubviews();
        EXPECT_EQ(house.viewAd->frame(), (ui::Rect{c.adX, 0, c.adWidth, 50}));
        EXPECT_EQ(house.imageFirst->frame(), (ui::Rect{c.iconX, 0, c.iconWidth, 50}));
        EXPECT_EQ(house.imageSecond->frame(), (ui::Rect{c.buttonX, 0, c.buttonWidth, 50}));
        EXPECT_EQ(house.bannerButton->frame(), (ui::Rect{0, 0, c.width, 50}));
    }
}

TEST_P(AdsTest, ATapOnTheHouseBannerOpensTheCalculatorAppWhenInstalled) {
    auto& app = ui::Application::sharedApplication();
    app.setOpenableSchemes({"tabulo"});
    KVAdView house({0, 0, 320, 50});
    house.bannerButton->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
    // Stops the test on an empty list, where back() below would be undefined.
    ASSERT_FALSE(app.openedURLs().empty());
    EXPECT_EQ(app.openedURLs().back(), "Tabulo://");
}

// Reads in binary so that bytes compare exactly, including those that are not valid UTF-8. A file
// that cannot be opened gives an empty string.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_P(AdsTest, TheAdLogAppendsEntriesAndKeepsOnlyAFewDays) {
    const auto folder = PathUtil::documentAdLogFolder();
    clock.setNow(DateHelper::dateFromString("2024-03-01 09:05:07", "yyyy-MM-dd HH:mm:ss").value());
    AdUtil::writeAdLog("first");
    clock.advance(2);
    AdUtil::writeAdLog("구글 애드몹 요청 unit");
    // Each entry begins with its own line break and ends without one, so the file starts with an
    // empty line. The time uses dashes, and the two seconds advanced turn 07 into 09.
    EXPECT_EQ(readFile(folder / "2024-03-01.txt"),
              "\n09-05-07 : first\n09-05-09 : 구글 애드몹 요청 unit");

    // A file that is not UTF-8 gets nothing.
    clock.advance(24 * 3600);
    // The clock now stands on 2 March, so this is the path the next entry would go to; the file is
    // then overwritten with two bytes that cannot begin UTF-8 text.
    const auto second = AdUtil::createAdLogFile();
    ASSERT_TRUE(fnd::FileUtil::writeAtomically(second, "\xff\xfe"));
    AdUtil::writeAdLog("lost");
    EXPECT_EQ(readFile(second), "\xff\xfe");

    // A new day's file removes those older than the days kept.
    clock.advance(2 * 24 * 3600);
    AdUtil::writeAdLog("third day");
    // On 4 March the file of 1 March is three days old and goes, while that of 2 March, two days
    // old, stays.
    EXPECT_FALSE(std::filesystem::exists(folder / "2024-03-01.txt"));
    EXPECT_TRUE(std::filesystem::exists(folder / "2024-03-02.txt"));
    EXPECT_EQ(readFile(folder / "2024-03-04.txt"), "\n09-05-09 : third day");
}

}  // namespace
