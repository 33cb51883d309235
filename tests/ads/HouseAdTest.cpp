/*
 * Tests the sheet that offers the calculator app: when it appears, what each way out of it does,
 * its language and its layout. checkShowTabulo either presents the sheet over a root controller or
 * posts the notification that moves the launch chain on, and the fixture counts those posts. First
 * launch time, close count, language and openable schemes decide which happens, so tests set them
 * before the call and pump afterwards.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <set>
#include <unordered_map>

#include "ads/TabuloAdViewController.h"
#include "foundation/LocalizableXmlUtil.h"
#include "platform/ui/Label.h"
#include "screenkit/controls/HIconButton.h"
#include "screenkit/controls/CommonButton.h"
#include "screenkit/controls/HButton.h"
#include "foundation/Config.h"
#include "foundation/UserSettings.h"
#include "foundation/Util.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"
#include "support/AppReset.h"
#include "support/ManualClock.h"
#include "support/OverlayStandIn.h"
#include "support/RunLoopPump.h"
#include "support/TempHome.h"

namespace {

class HouseAdTest : public ::testing::Test {
  protected:
    HouseAdTest() {
        mbtest::resetAppState();
        setLanguage("en");
        token = fnd::NotificationCenter::defaultCenter().addObserver(
            "inOutRootCheckStart", [this](const fnd::Notification&) { ++nextSteps; });
    }
    ~HouseAdTest() override {
        // The observer captures this, so it has to be removed before the fixture is gone.
        fnd::NotificationCenter::defaultCenter().removeObserver(token);
        fnd::Bundle::mainBundle().resetStrings();
        Config::initSelf();
        mbtest::resetAppState();
    }
    // The language code is the value stored under the bundle string key en, whichever language is
    // meant: for Korean the entry is en with the value ko. Config is initialised again to take it
    // up.
    static void setLanguage(const std::string& code) {
        fnd::Bundle::mainBundle().setStrings({{"en", code}});
        Config::initSelf();
    }
    // Takes fractions of a day, so a test can place the first launch on either side of midnight.
    void firstLaunchDaysAgo(double days) {
        Util::setUserDefaultStandard(
            UserSettings::kFirstAppLaunchTime,
            fnd::Date::fromReferenceSeconds(fnd::Date::now().timeIntervalSinceReferenceDate() -
                                            days * 86400));
    }
    // The records root in a window, as the chain presents over it.
    std::shared_ptr<ui::ViewController> rootInWindow() {
        // The window is kept in a member, so it outlives this call; a further call replaces it,
        // which gives each row a root with nothing presented.
        auto root = std::make_shared<ui::ViewController>();
        window = std::make_shared<ui::Window>(ui::Rect{0, 0, 390, 844});
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        return root;
    }

    mbtest::TempHome home;
    mbtest::ManualClock clock{fnd::Date::fromReferenceSeconds(800000000)};
    std::shared_ptr<ui::Window> window;
    // The store sheet's wait shows the overlay.
    mbtest::OverlayStandIn overlay;
    int nextSteps = 0;
    fnd::ObserverToken token;
};

TEST_F(HouseAdTest, TheSheetIsOfferedOnlyWhenItsRulesAllow) {
    struct Case {
        const char* name;
        const char* language;
        double daysSinceFirstLaunch;
        int closeCount;
        bool installed;
        bool offered;
    };
    // Calendar days count, not 24 hours. The clock stands at 06:13 UTC, so 0.2 days back is 01:25
    // the same day and no sheet, while 0.5 days back is 18:13 the day before and the sheet is
    // offered. Closing is tolerated twice; from a count of 3 on the sheet stays away.
    const Case cases[] = {
        {"first launch day", "en", 0.2, 0, false, false},
        {"yesterday evening", "en", 0.5, 0, false, true},
        {"next day", "en", 1, 0, false, true},
        {"Korean, closed twice", "ko", 3, 2, false, true},
        {"Japanese", "ja", 3, 0, false, true},
        {"closed three times", "en", 3, 3, false, false},
        {"declined for good", "en", 3, 4, false, false},
        {"calculator installed", "en", 3, 0, true, false},
        {"other language", "de", 3, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setLanguage(c.language);
        firstLaunchDaysAgo(c.daysSinceFirstLaunch);
        UserSettings::setTabuloCloseCount(c.closeCount);
        ui::Application::sharedApplication().setOpenableSchemes(
            c.installed ? std::set<std::string>{"tabulo"} : std::set<std::string>{});
        auto root = rootInWindow();
        nextSteps = 0;
        TabuloAdViewController::checkShowTabulo(*root);
        mbtest::pump(1);
        const bool shown =
            std::dynamic_pointer_cast<TabuloAdViewController>(root->presentedViewController()) !=
            nullptr;
        EXPECT_EQ(shown, c.offered);
        // Exactly one of two things happens: the sheet appears and the chain waits for it, or the
        // chain moves on at once.
        EXPECT_EQ(nextSteps, c.offered ? 0 : 1);
    }
}

TEST_F(HouseAdTest, EachWayOutMovesTheChainOnAndCountsAsTheRulesSay) {
    for (const char* way : {"close", "decline", "download"}) {
        SCOPED_TRACE(way);
        firstLaunchDaysAgo(3);
        UserSettings::setTabuloCloseCount(1);
        auto root = rootInWindow();
        TabuloAdViewController::checkShowTabulo(*root);
        mbtest::pump(1);
        auto sheet = std::dynamic_pointer_cast<TabuloAdViewController>(root->presentedViewController());
        ASSERT_NE(sheet, nullptr);
        nextSteps = 0;
        // The list of opened URLs grows over the loop, so only its growth within one round tells
        // whether this way out opened something.
        const auto openedBefore = ui::Application::sharedApplication().openedURLs().size();
        const std::string w = way;
        if (w == "close") sheet->btnClose->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
        if (w == "decline")
            sheet->btnDoNotShow->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
        // The tap for the download goes to btnBlank, not to btnDownload.
        if (w == "download")
            sheet->btnBlank->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
        mbtest::pump(1);
        EXPECT_EQ(nextSteps, 1);
        EXPECT_EQ(std::dynamic_pointer_cast<TabuloAdViewController>(root->presentedViewController()),
                  nullptr);
        // Starting from 1, closing adds one, declining jumps to 4, which the table above lists as
        // declined for good, and downloading leaves the count alone.
        EXPECT_EQ(UserSettings::tabuloCloseCount(), w == "close" ? 2 : w == "decline" ? 4 : 1);
        const bool asked = ui::Application::sharedApplication().openedURLs().size() > openedBefore ||
                           root->presentedViewController() != nullptr;
        // Download offers the calculator app (the store sheet or its page).
        EXPECT_EQ(asked, w == "download");
    }
}

// The Download button speaks the book's language.
TEST_F(HouseAdTest, TheKoreanSheetsDownloadButtonIsInKorean) {
    // Removes the language set by the constructor, so that it comes from the device's ko_KR
    // locale. The order matters: device first, then Config, then the string tables loaded for that
    // language.
    fnd::Bundle::mainBundle().resetStrings();
    home.setDevice(mbtest::pinnedDevice("ko_KR", "UTC"));
    Config::initSelf();
    LocalizableXmlUtil::appLocalizableXmlFilePasing();
    firstLaunchDaysAgo(3);
    auto root = rootInWindow();
    TabuloAdViewController::checkShowTabulo(*root);
    mbtest::pump(1);
    auto sheet = std::dynamic_pointer_cast<TabuloAdViewController>(root->presentedViewController());
    ASSERT_NE(sheet, nullptr);
    sheet->view()->layoutIfNeeded();
    EXPECT_EQ(sheet->btnDownload->lblText()->text(), "다운로드  ");
    // The string tables are shared by the process and the destructor does not load them again
    // itself, so English is restored here.
    home.setDevice(mbtest::pinnedDevice("en_US", "UTC"));
    Config::initSelf();
    LocalizableXmlUtil::appLocalizableXmlFilePasing();
}

TEST_F(HouseAdTest, TheSheetStopsFiftyPointsBelowTheTopOfAShortWindow) {
    firstLaunchDaysAgo(3);
    for (const double height : {844.0, 480.0}) {
        SCOPED_TRACE(height);
        // The height is given both to Config and to the view's frame, so the two agree when the
        // layout is computed.
        Config::SetWindowSize(390, height);
        auto sheet = TabuloAdViewController::init();
        sheet->view()->setFrame({0, 0, 390, height});
        sheet->viewDidLayoutSubviews();
        const double contentBottom = sheet->btnDoNotShow->frame().maxY() + 50;
        const double top = sheet->scrollView->frame().origin.y;
        // The sheet sits at the bottom of the window unless that would bring its top above 50. If
        // the content were 600 high, a window of 844 would give 844 - 600 = 244, and one of 480
        // would give 50 with 430 left to scroll in.
        EXPECT_EQ(top, std::max(50.0, height - contentBottom));
        EXPECT_EQ(sheet->scrollView->frame().size.height, height - top);
    }
}

}  // namespace
