/*
 * Covers the notices a user meets around launch and ads: the tracking permission step, the debug
 * switch for test ads, the service stop banner and page, and the general notice banner. The
 * tracking step reports its outcome by notification, so the fixture listens and records what was
 * posted. Tests steer the code from outside, through the device description in a temporary home,
 * user defaults, a remote config file and the clock, and pump the run loop where work finishes
 * later. Edition, language and remote config are process-wide and are put back after each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ads/AppTrackingViewController.h"
#include "ads/DebugViewController.h"
#include "screenkit/controls/NoticeBanner.h"
#include "ads/ServiceStopBanner.h"
#include "ads/ServiceStopViewController.h"
#include "ads/UMPUtil.h"
#include "foundation/Config.h"
#include "foundation/RemoteConfigCommon.h"
#include "foundation/UserSettings.h"
#include "foundation/Util.h"
#include "platform/ads/AdNetworks.h"
#include "platform/analytics/Analytics.h"
#include "platform/analytics/RemoteConfig.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/sharing/MailComposer.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "screenkit/controls/CommonButton.h"
#include "screenkit/controls/HButton.h"
#include "screenkit/theme/AppTheme.h"
#include "support/AppReset.h"
#include "support/ManualClock.h"
#include "support/RunLoopPump.h"
#include "support/TempHome.h"

namespace {

using ads::AdNetworks;
using ads::TrackingStatus;

class NoticesTest : public ::testing::Test {
  protected:
    NoticesTest() {
        mbtest::resetAppState();
        // "AppTrackingAuth" asks for the permission screen and carries the variant as an int;
        // "inOutRootCheckStart" moves the launch chain to its next step.
        for (const char* name : {"inOutRootCheckStart", "AppTrackingAuth"})
            tokens.push_back(fnd::NotificationCenter::defaultCenter().addObserver(
                name, [this](const fnd::Notification& n) {
                    posted.push_back(n.name);
                    // The pointer form of any_cast gives null for a notification without an int
                    // instead of throwing, so variant then keeps its earlier value.
                    if (const int* v = std::any_cast<int>(&n.object)) variant = *v;
                }));
    }
    // The observers capture this fixture while the notification center outlives it, so they are
    // removed first; a later post would otherwise call into a destroyed object. Config is
    // initialised after the bundle is cleared, so that it picks up the neutral values.
    ~NoticesTest() override {
        for (auto& t : tokens) fnd::NotificationCenter::defaultCenter().removeObserver(t);
        fnd::Bundle::mainBundle().setBundleIdentifier("");
        fnd::Bundle::mainBundle().resetStrings();
        Config::initSelf();
        analytics::RemoteConfig::remoteConfig().reset();
        mbtest::resetAppState();
    }
    // An empty bundle identifier gives the paid edition. Config reads the identifier in initSelf,
    // so setting the bundle alone would change nothing.
    static void setEdition(bool adSupported) {
        fnd::Bundle::mainBundle().setBundleIdentifier(adSupported ? Config::kAdSupportedIdentifier : "");
        Config::initSelf();
    }
    // The string under the key "en" holds the language code, so setLanguage("ja") makes the app
    // Japanese.
    static void setLanguage(const std::string& code) {
        fnd::Bundle::mainBundle().setStrings({{"en", code}});
        Config::initSelf();
    }
    // Reads the device, changes one field and writes it back, so the other device settings
    // survive.
    void tracking(const char* answer) {
        auto device = home.device();
        device.tracking = answer;
        home.setDevice(device);
    }
    // The JSON goes into the file the remote config is read from, and the pump lets the fetch
    // finish before the caller looks at a value. A failed ASSERT_TRUE leaves only this helper; the
    // calling test goes on.
    void remote(const std::string& json) {
        ASSERT_TRUE(fnd::FileUtil::writeAtomically(analytics::RemoteConfig::sourcePath(), json));
        RemoteConfigCommon::fetchConfig();
        mbtest::pump();
    }
    std::shared_ptr<ui::ViewController> rootInWindow() {
        auto root = std::make_shared<ui::ViewController>();
        // The fixture holds the window, so it stays alive after this helper returns.
        window = std::make_shared<ui::Window>(ui::Rect{0, 0, 390, 844});
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        return root;
    }

    mbtest::TempHome home;
    mbtest::ManualClock clock{fnd::Date::fromReferenceSeconds(800000000)};
    std::shared_ptr<ui::Window> window;
    std::vector<fnd::ObserverToken> tokens;
    std::vector<std::string> posted;
    // Matches no variant in the table of tracking cases, so a notification that arrives without
    // its int shows up as a mismatch.
    int variant = -100;
};

TEST_F(NoticesTest, TheTrackingStepAsksOnlyTheAdEditionWhileUndeterminedAndNotForVariantFour) {
    struct Case {
        const char* name;
        bool adEdition;
        const char* tracking;
        int variant;
        const char* posts;
    };
    // The first row meets all conditions for asking. The others fail one each: the variant is 4,
    // the answer is already given, or the edition is the paid one. Each of these must still move
    // the chain on, or the launch would stop there.
    const Case cases[] = {
        {"ad edition, undetermined", true, "notDetermined", 2, "AppTrackingAuth"},
        {"variant 4 waits for a save", true, "notDetermined", 4, "inOutRootCheckStart"},
        {"already denied", true, "denied", 1, "inOutRootCheckStart"},
        {"paid edition", false, "notDetermined", 0, "inOutRootCheckStart"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setEdition(c.adEdition);
        tracking(c.tracking);
        Util::setUserDefaultStandard(UserSettings::kAppTrackingShowType, c.variant);
        // The observers keep collecting through the whole loop, so without this the next row would
        // also see the posts of the rows before it.
        posted.clear();
        AppTrackingViewController::checkAppTracking();
        // Exactly one post means the step either asks or moves on; both would run the chain twice
        // and none would stall it. The assertion also guards the posted[0] reads below.
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0], c.posts);
        if (posted[0] == "AppTrackingAuth") EXPECT_EQ(variant, c.variant);
    }
}

TEST_F(NoticesTest, ContinueAsksThePromptRecordsTheAnswerAndMovesTheChainOn) {
    setEdition(true);
    tracking("notDetermined");
    // The prompt's answer is prepared before the tap, since the tap leads straight to the prompt.
    AdNetworks::shared().setTrackingPromptAnswer(TrackingStatus::Authorized);
    auto root = rootInWindow();
    AppTrackingViewController::appTrackingAuth(*root, 3);
    // Gives the animated presentation time to finish before the presented screen is looked up.
    mbtest::pump(0.6);
    auto screen = std::dynamic_pointer_cast<AppTrackingViewController>(root->presentedViewController());
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->btnClose->isHidden()) << "the chain's variants have no close button";
    screen->btnContinue->tap();
    mbtest::pump(1);
    EXPECT_EQ(AdNetworks::shared().trackingPrompts(), 1);
    EXPECT_FALSE(root->presentedViewController());
    // The whole list is compared, so the chain must move on once only, although both the answer
    // and the closing of the screen happen in this pump.
    EXPECT_EQ(posted, std::vector<std::string>{"inOutRootCheckStart"});
    EXPECT_EQ(fnd::UserDefaults::standardUserDefaults().stringForKey(AppTrackingUtil::kFirstAppTrackingStatus),
              "Authorized");
    // The log may hold other calls as well, so it is searched by name and not by position.
    bool recorded = false;
    for (const auto& call : analytics::Analytics::readLog())
        if (call.name == "IntroAppTracking") recorded = true;
    EXPECT_TRUE(recorded) << "variant 3 records the answer as a user property";
}

TEST_F(NoticesTest, FromTheSettingsADeterminedAnswerLeadsToTheSystemSettings) {
    setEdition(true);
    tracking("denied");
    auto root = rootInWindow();
    // Opened from the settings, the screen stands outside the launch chain: it can be closed by
    // hand, and at the end nothing may have been posted.
    AppTrackingViewController::appTrackingAuth(*root, AppTrackingViewController::kFromSettings);
    mbtest::pump(0.6);
    auto screen = std::dynamic_pointer_cast<AppTrackingViewController>(root->presentedViewController());
    ASSERT_TRUE(screen);
    EXPECT_FALSE(screen->btnClose->isHidden());
    // The list of opened addresses belongs to the shared application, so it is emptied to make the
    // count of one below come from this tap.
    ui::Application::sharedApplication().clearOpenedURLs();
    screen->btnContinue->tap();
    mbtest::pump(1);
    EXPECT_EQ(AdNetworks::shared().trackingPrompts(), 0) << "no prompt once answered";
    ASSERT_EQ(ui::Application::sharedApplication().openedURLs().size(), 1u);
    EXPECT_EQ(ui::Application::sharedApplication().openedURLs()[0], ui::Application::kOpenSettingsURLString);
    EXPECT_TRUE(posted.empty());
}

TEST_F(NoticesTest, TheDebugSwitchTogglesTestAdsAndListsOnlyConsentValues) {
    auto root = rootInWindow();
    auto debug = DebugViewController::init();
    root->presentViewController(debug, false);
    mbtest::pump();
    EXPECT_EQ(debug->lblDebug->text(), "") << "nothing stored yet";
    // The titles say that test ads are now applied, then lifted, then applied again. A missing
    // value counts as off, so the first call stores "1"; the third round shows that a stored "0"
    // is turned on again too.
    const char* expected[] = {"테스트 광고로 적용", "테스트 광고 해제", "테스트 광고로 적용"};
    const char* stored[] = {"1", "0", "1"};
    for (int i = 0; i < 3; ++i) {
        debug->testAdMode();
        mbtest::pump();
        EXPECT_EQ(fnd::UserDefaults::standardUserDefaults().stringForKey("testAdMode"), stored[i]);
        auto alert = std::dynamic_pointer_cast<ui::AlertController>(debug->presentedViewController());
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->alertTitle(), expected[i]);
        // Closes the alert before the next round, so that the next lookup finds the new alert and
        // not this one.
        alert->tapAction(alert->actions()[0]);
        mbtest::pump();
    }
    fnd::UserDefaults::standardUserDefaults().setObject(std::string("CPXxyz"), "IABTCF_TCString");
    fnd::UserDefaults::standardUserDefaults().setObject(1, "IABTCF_gdprApplies");
    // testAdMode is stored at this point as well but is left out: only the consent keys are
    // listed, one key:value line each, whether the value is text or a number.
    EXPECT_EQ(DebugViewController::consentListing(), "IABTCF_TCString:CPXxyz\nIABTCF_gdprApplies:1\n");
    debug->appLovinDebug();
    EXPECT_EQ(AdNetworks::shared().mediationDebuggerShown(), 1);
}

TEST_F(NoticesTest, TheServiceStopBannerIsDueByItsRemoteSwitchClosesAndSevenDays) {
    setEdition(true);
    EXPECT_FALSE(ServiceStopBanner::isDue()) << "the remote switch is off by default";
    remote(R"({"SHOW_OLVANE_NOT_SUPPORT": 1})");
    EXPECT_TRUE(ServiceStopBanner::isDue()) << "never closed counts as seven days";
    // Closes fall on days 0, 7 and 14, with checks on days 6, 7 and 21. Day 6 is too early and day
    // 7 is due again. On day 21 seven days have passed once more, so only the count of three keeps
    // the banner away.
    ServiceStopBanner::recordClose();
    clock.advance(6 * 86400);
    EXPECT_FALSE(ServiceStopBanner::isDue());
    clock.advance(86400);
    EXPECT_TRUE(ServiceStopBanner::isDue());
    ServiceStopBanner::recordClose();
    clock.advance(7 * 86400);
    ServiceStopBanner::recordClose();
    clock.advance(7 * 86400);
    EXPECT_FALSE(ServiceStopBanner::isDue()) << "after the third close it stays away";
    setEdition(false);
    // With the count back at zero, the remote switch on and seven days gone by, the edition is the
    // one condition left that can refuse.
    fnd::UserDefaults::standardUserDefaults().setInteger(0, ServiceStopBanner::kCountKey);
    EXPECT_FALSE(ServiceStopBanner::isDue()) << "the paid edition never shows it";
}

TEST_F(NoticesTest, TheServiceStopBannerHighlightsItsPhraseAndTakesTheHeightOfTheLanguage) {
    struct Case {
        const char* language;
        double height;
        const char* subtitlePhrase;
    };
    const Case cases[] = {{"ko", 50, "이용방법 보기 >"}, {"ja", 90, "詳細はこちら＞"}, {"en", 72, "See More >"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        setLanguage(c.language);
        ServiceStopBanner banner({});
        // The phrase stands at the end of the text, so highlighting splits it into exactly two
        // runs: the plain start, then the phrase in the active colour.
        banner.subTitle->setText(std::string("Moving on. ") + c.subtitlePhrase);
        // Has to follow setText, because the highlighted runs are made from the text present at
        // that moment.
        banner.dddd2();
        // The height of 10 is wrong on purpose: layoutSubviews must replace it with the height for
        // the language.
        banner.setFrame({0, 0, 390, 10});
        banner.layoutSubviews();
        EXPECT_DOUBLE_EQ(banner.frame().height(), c.height);
        const auto& runs = banner.subTitle->attributedText()->runs();
        ASSERT_EQ(runs.size(), 2u);
        EXPECT_EQ(runs[1].attributes.foregroundColor, AppTheme::active1());
        EXPECT_EQ(runs[0].attributes.kern, -0.36);
    }
    setLanguage("ja");
    EXPECT_EQ(ServiceStopBanner::titlePhrase(), "") << "no title highlight in Japanese";
}

TEST_F(NoticesTest, TheServiceStopPageMailsSupportOrSaysItCannot) {
    auto root = rootInWindow();
    auto page = std::make_shared<ServiceStopViewController>();
    root->presentViewController(page, false);
    mbtest::pump();
    sharing::MailComposer::clearRecord();
    page->btn1->tap();
    mbtest::pump();
    EXPECT_TRUE(sharing::MailComposer::record().empty()) << "no mail account: an alert instead";
    EXPECT_TRUE(page->presentedViewController());
    // Called on the page, this closes the alert above it and leaves the page open for the second
    // tap.
    page->dismissViewControllerAnimated(false);
    mbtest::pump();
    auto device = home.device();
    // The account is added while the page is already open, so the second tap passes only if the
    // page looks for an account at each tap and not once when it loads.
    device.mailAccount = true;
    home.setDevice(device);
    page->btn1->tap();
    ASSERT_EQ(sharing::MailComposer::record().size(), 1u);
    EXPECT_EQ(sharing::MailComposer::record()[0].draft.toRecipients,
              std::vector<std::string>{ServiceStopViewController::kSupportAddressDefault});
}

TEST_F(NoticesTest, ANoticeBannerShowsItsKindGrowsToTwoLinesAndClosesOnce) {
    // These two names share the start "server_check", so comparing only that part would mix up
    // types 0 and 1.
    EXPECT_EQ(NoticeBanner::typeOfIcon("server_check_noti"), 0);
    EXPECT_EQ(NoticeBanner::typeOfIcon("server_checking"), 1);
    EXPECT_EQ(NoticeBanner::typeOfIcon(""), 2);
    // 7 lies outside the types 0 to 2 and falls back to the common picture.
    EXPECT_EQ(NoticeBanner::imageName(7), "common_notice.png");
    int taps = 0, closes = 0;
    auto host = std::make_shared<ui::View>();
    auto banner = std::make_shared<NoticeBanner>(2, [&] { ++taps; });
    banner->setNoticeBannerCloseHandler([&] { ++closes; });
    host->addSubview(banner);
    banner->lblTitle->setText("Maintenance＞");
    banner->lblDescription->setText("short");
    // Only the width of 390 limits the text here; the height is what sizeThatFits works out.
    const double one = banner->sizeThatFits({390, 0}).height;
    banner->lblDescription->setText(std::string(400, 'x'));
    const double many = banner->sizeThatFits({390, 0}).height;
    EXPECT_GT(many, one);
    // 400 characters already fill both lines, so doubling the text must not add height.
    banner->lblDescription->setText(std::string(800, 'x'));
    EXPECT_DOUBLE_EQ(banner->sizeThatFits({390, 0}).height, many) << "at most two lines";
    // Starts from a wrong height again, to show that layout itself applies the measured one.
    banner->setFrame({0, 0, 390, 10});
    banner->layoutSubviews();
    EXPECT_DOUBLE_EQ(banner->frame().height(), many);
    banner->tapButton->tap();
    EXPECT_EQ(taps, 1);
    // Closing calls the handler and also takes the banner out of its host. The test's own pointer
    // keeps the banner alive, so its missing superview can still be checked.
    banner->btnClose->tap();
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(banner->superview());
}

}  // namespace
