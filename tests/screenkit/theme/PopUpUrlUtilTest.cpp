#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Config.h"
#include "foundation/LocalizableXmlUtil.h"
#include "screenkit/theme/AppTheme.h"
#include "screenkit/theme/HelpSubViewCon.h"
#include "screenkit/theme/PopUpUrlUtil.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SafariViewController.h"
#include "platform/ui/StoreProductViewController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "support/ManualClock.h"
#include "support/OverlayStandIn.h"
#include "support/RunLoopPump.h"
#include "support/TempHome.h"

namespace fs = std::filesystem;

namespace {

using Strings = std::vector<std::string>;

class PopUpUrlUtilTest : public ::testing::Test {
  protected:
    // The window must be key and have its root before a test starts, because calls made without a
    // controller present from the key window's root.
    void SetUp() override {
        window->makeKeyAndVisible();
        window->setRootViewController(root);
        mbtest::pump();
    }
    // These settings outlive a test, so they are cleared here, also after a failed ASSERT. The
    // bundle path goes back first; Config and the strings are then loaded again, so they no longer
    // reflect the copied bundle.
    void TearDown() override {
        ui::Storyboard::reset();
        ui::StoreProductViewController::reset();
        ui::SafariViewController::clearShownRecord();
        ui::WebView::setLoadAnswer({});
        ui::NavigationBar::setDefaultTranslucent(false);
        ui::Application::sharedApplication().reset();
        fnd::Bundle::setMainBundlePath({});
        Config::initSelf();
        LocalizableXmlUtil::appLocalizableXmlFilePasing();
    }

    // Runs the program in a language: the shipped resources plus a
    // Japanese localisation.
    void setLanguage(const std::string& language) {
        const fs::path bundle = home.path() / "bundle";
        // The copy is made on the first call of a test and reused after that. The path is reset
        // before copying so that the source is the shipped bundle.
        if (!fs::exists(bundle)) {
            fnd::Bundle::setMainBundlePath({});
            fs::copy(fnd::Bundle::mainBundle().bundlePath(), bundle, fs::copy_options::recursive);
            fs::create_directories(bundle / "ja.lproj");
            // The Japanese table has this one entry, which is why the Japanese cases expect
            // Japanese addresses with English titles. The temporary stream closes at the end of
            // the statement, so the file is complete before it is read.
            std::ofstream(bundle / "ja.lproj" / "Localizable.strings") << "\"en\" = \"ja\";\n";
        }
        // Bundle and device language have to be in place before Config is initialised and the
        // strings are parsed, or both would still describe the previous language.
        fnd::Bundle::setMainBundlePath(bundle);
        fnd::DeviceSettings device = home.device();
        device.preferredLanguages = {language};
        home.setDevice(device);
        Config::initSelf();
        LocalizableXmlUtil::appLocalizableXmlFilePasing();
    }

    // Null when nothing is presented or when the presented controller is of another type, so
    // callers assert the result before using it.
    std::shared_ptr<HelpSubViewCon> presentedHelp() {
        return std::dynamic_pointer_cast<HelpSubViewCon>(root->presentedViewController());
    }
    // Pumps after dismissing so that the old screen is gone before the next case presents one.
    void dismissAll() {
        root->dismissViewControllerAnimated(false);
        mbtest::pump(1);
    }

    // Declared first and therefore destroyed last, so the temporary home outlives the window and
    // controllers.
    mbtest::TempHome home;
    mbtest::ManualClock clock;
    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
    std::shared_ptr<ui::ViewController> root = std::make_shared<ui::ViewController>();
    mbtest::OverlayStandIn overlayStandIn;
    Strings& overlay = overlayStandIn.asked;
};

// Runs popUp functions under several languages and checks address, title, buttons and style of the
// screen that appears. Policy pages hide the history buttons, help and news pages show them, and
// news uses OverFullScreen instead of FullScreen.
TEST_F(PopUpUrlUtilTest, PagesOpenInTheScreenOfTheirLanguage) {
    using Op = std::function<void(ui::ViewController&)>;
    struct Case {
        const char* language;
        Op open;
        std::string url;
        const char* title;  // the header's text
        bool buttonsHidden;
        ui::ModalPresentationStyle style;
    };
    using S = ui::ModalPresentationStyle;
    const std::string hc = "https://help.mirabook.example/hc/";
    const std::string board = "https://community.mirabook.example/board/mirabook/";
    // The language alone does not decide the site: in English the card usage page is on the board
    // while the spreadsheet page is in the help centre. German has no pages of its own here and
    // gets the "en-us" address. The spreadsheet row expects an empty header.
    const Case cases[] = {
        {"en", PopUpUrlUtil::popUpPrivacyPolicy,
         "https://www.mirabook.example/policy/privacy.html?hideHeader=true", "Privacy Policy", true,
         S::FullScreen},
        {"ko", PopUpUrlUtil::popUpPrivacyPolicy,
         "https://ko.mirabook.example/policy/privacy.html?hideHeader=true", "개인정보 처리방침",
         true, S::FullScreen},
        // The privacy page has no Japanese site; the terms have.
        {"ja", PopUpUrlUtil::popUpPrivacyPolicy,
         "https://www.mirabook.example/policy/privacy.html?hideHeader=true", "Privacy Policy", true,
         S::FullScreen},
        {"ja", PopUpUrlUtil::popUpPolicy,
         "https://ja.mirabook.example/policy/terms.html?hideHeader=true", "Terms of Service", true,
         S::FullScreen},
        {"en", PopUpUrlUtil::popUpHelpCardUsageException, board + "1001", "Help", false,
         S::FullScreen},
        {"ko", PopUpUrlUtil::popUpHelpBalance, board + "1002", "도움말", false, S::FullScreen},
        {"ja", PopUpUrlUtil::popUpHelpBalance, hc + "ja/articles/2001-settling-card-payments",
         "Help", false, S::FullScreen},
        {"de", PopUpUrlUtil::popUpHelpCheckCard, hc + "en-us/articles/2003-debit-cards", "Help",
         false, S::FullScreen},
        {"en", PopUpUrlUtil::popUpHelpExcelImport,
         hc + "en-us/articles/2002-importing-spreadsheets", "", false, S::FullScreen},
        {"en", PopUpUrlUtil::popUpUpdateNewsLastVersion, hc + "en-us/articles/2005-latest-update",
         "What's New", false, S::OverFullScreen},
        {"ko", PopUpUrlUtil::popUpUpdateNews2_11_X, board + "1007", "업데이트 소식", false,
         S::OverFullScreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.language << " " << c.url);
        setLanguage(c.language);
        c.open(*root);
        mbtest::pump(1);
        auto help = presentedHelp();
        // Ends the test when another kind of screen, or none, was presented; the lines below use
        // the pointer.
        ASSERT_TRUE(help);
        EXPECT_EQ(help->modalPresentationStyle(), c.style);
        EXPECT_EQ(help->myWebView()->url(), c.url);
        EXPECT_EQ(help->labelTitle()->text(), c.title);
        EXPECT_EQ(help->btnBack()->isHidden(), c.buttonsHidden);
        EXPECT_EQ(help->btnForward()->isHidden(), c.buttonsHidden);
        dismissAll();
    }
}

// Presents one page with a controller and one without, and then reads both from the browser's
// record.
TEST_F(PopUpUrlUtilTest, BrowserPagesShowInTheThemeColours) {
    setLanguage("en");
    PopUpUrlUtil::popUpHelpShortcut(*root);
    mbtest::pump(1);
    auto safari =
        std::dynamic_pointer_cast<ui::SafariViewController>(root->presentedViewController());
    ASSERT_TRUE(safari);
    EXPECT_EQ(safari->modalPresentationStyle(), ui::ModalPresentationStyle::OverFullScreen);
    dismissAll();

    // Without a controller the key window's root (the tab root) presents.
    setLanguage("ja");
    PopUpUrlUtil::popUpNewPCInstallHelp();
    mbtest::pump(1);
    // The record grows with each browser shown and is cleared in TearDown, so two entries mean
    // exactly the two pages of this test, in order.
    const auto& shown = ui::SafariViewController::shownRecord();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].url, "https://community.mirabook.example/board/mirabook/1005");
    EXPECT_EQ(shown[1].url,
              "https://help.mirabook.example/hc/ja/articles/2006-installing-the-pc-manager");
    // Colours are compared with the theme's getters, so the check holds whichever theme is stored.
    EXPECT_EQ(shown[1].barTint, AppTheme::header());
    EXPECT_EQ(shown[1].controlTint, AppTheme::headerIcon());
    dismissAll();

    // An address the browser cannot show is refused, not presented.
    PopUpUrlUtil::presentSafariWithUrl("javascript:alert(1)", *root);
    mbtest::pump(1);
    // The pump before this gives a presentation time to appear, so null means that none was
    // started.
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

// Follows one help screen through title, layout, a followed link, going back and script dialogs.
// The steps build on each other: goBack needs the link before it to have made a second page.
TEST_F(PopUpUrlUtilTest, HelpScreenKeepsLinksInsideAndEnablesHistoryButtonsAfterTheFirstPage) {
    setLanguage("en");
    PopUpUrlUtil::popUpUrlWithTitle(*root, "https://x.example/a", "");
    mbtest::pump(1);
    auto help = presentedHelp();
    ASSERT_TRUE(help);
    // An empty title leaves the header empty; the navigation item gets "Help".
    EXPECT_EQ(help->labelTitle()->text(), "");
    EXPECT_EQ(help->navigationItem()->title(), "Help");
    // Layout: the web view fills what the status bar, header and notch leave.
    const ui::Rect frame = help->myWebView()->frame();
    // The web view starts below status bar and header. Its height is the view's height less that
    // top and the bottom notch, so the parts add up without overlap.
    const double top = Config::StatusBarHeight() + HelpSubViewCon::kHeaderHeight;
    EXPECT_EQ(frame.y(), top);
    EXPECT_EQ(frame.height(), help->view()->bounds().height() - top - Config::BottomNotchHeight());
    // Measured from the right edge: in a view 390 wide the button would start at 347.
    EXPECT_EQ(help->btnClose()->frame().x(), help->view()->bounds().width() - 43);

    // The first page ended (here: finished) before the pump above.
    EXPECT_TRUE(help->btnBack()->isEnabled());
    EXPECT_EQ(help->btnForward()->alpha(), 1);

    help->myWebView()->activateLink("https://x.example/b");
    mbtest::pump();
    EXPECT_EQ(help->myWebView()->url(), "https://x.example/b");
    help->goBack();
    mbtest::pump();
    EXPECT_EQ(help->myWebView()->url(), "https://x.example/a");

    // Script dialogs are answered at once: yes, and an empty text.
    bool confirmed = false;
    std::optional<std::string> typed;
    // The callbacks write to locals and no pump follows, so the checks below pass only if the
    // answers come during the call. The prompt must not return its default "x".
    help->myWebView()->runConfirm("ok?", [&](bool yes) { confirmed = yes; });
    help->myWebView()->runPrompt("name", "x", [&](std::optional<std::string> t) { typed = t; });
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(typed, std::string());
}

// Failure has to enable the buttons too, or a user whose first page did not load would be left
// with dead controls.
TEST_F(PopUpUrlUtilTest, HistoryButtonsStayDisabledUntilAPageEndsEvenWhenItFails) {
    setLanguage("en");
    // An answer holding a text makes the load fail with it.
    ui::WebView::setLoadAnswer(
        [](const std::string&) { return std::optional<std::string>("down"); });
    auto help = HelpSubViewCon::create();
    ASSERT_TRUE(help);
    // The address is given before presenting. Until the pump the load has not been answered, so
    // the buttons are still disabled and half transparent.
    help->setSubViewContent("https://x.example/a");
    root->presentViewController(help, false);
    EXPECT_FALSE(help->btnBack()->isEnabled());
    EXPECT_EQ(help->btnBack()->alpha(), 0.5);
    mbtest::pump();
    EXPECT_TRUE(help->btnBack()->isEnabled());
    EXPECT_TRUE(help->btnForward()->isEnabled());
    EXPECT_EQ(help->btnBack()->alpha(), 1);
}

// The first pass closes in code and must leave the counter at 0; the second taps the button and
// adds 1. Both have to dismiss the screen.
TEST_F(PopUpUrlUtilTest, DismissActionRunsOnceAfterTheCloseButtonOnly) {
    setLanguage("en");
    int runs = 0;
    for (bool closeButton : {false, true}) {
        auto help = HelpSubViewCon::create();
        help->setDismissAction([&] { ++runs; });
        root->presentViewController(help, false);
        if (closeButton)
            help->btnClose()->tap();
        else
            help->close();
        mbtest::pump(1);
        EXPECT_EQ(root->presentedViewController(), nullptr);
    }
    EXPECT_EQ(runs, 1);
}

// The registered scheme is "tabulo" and the opened address begins with "Tabulo"; URL schemes
// ignore case, so they match. With the app present, neither the store sheet nor the overlay may be
// used.
TEST_F(PopUpUrlUtilTest, CalculatorOpensByItsSchemeWhenInstalled) {
    auto& app = ui::Application::sharedApplication();
    app.setOpenableSchemes({"http", "https", "tabulo"});
    auto shared = PopUpUrlUtil::sharedPopUpUrlUtil();
    EXPECT_TRUE(shared->isInstallTabulo());
    shared->tabuloShow(root);
    mbtest::pump(1);
    EXPECT_EQ(app.openedURLs(), Strings{"Tabulo://"});
    EXPECT_TRUE(ui::StoreProductViewController::loadRecord().empty());
    EXPECT_TRUE(overlay.empty());
}

// Walks through three outcomes in one test: no sheet available, a sheet that fails to load, and a
// sheet that loads. The recorded addresses are cleared between stages so that each check sees its
// own stage.
TEST_F(PopUpUrlUtilTest, StoreSheetOffersTheAppAndFallsBackToItsPage) {
    auto& app = ui::Application::sharedApplication();
    auto shared = PopUpUrlUtil::sharedPopUpUrlUtil();
    // The scheme is not registered here, so tabuloShow further down has to take the store route.
    EXPECT_FALSE(shared->isInstallTabulo());

    // Not offered: the store page opens, with only the tokens given.
    ui::StoreProductViewController::setAvailable(false);
    // The second and third arguments become "pt" and "ct". An empty one is left out of the
    // address: here "ct" remains, in the next stage "pt".
    shared->appStore("42", "", "ztconfig", root);
    EXPECT_EQ(app.openedURLs(),
              Strings{"https://store.mirabook.example/app/id42?mt=8&ct=ztconfig"});

    // Fails to load: the overlay comes and goes, then the page opens.
    app.clearOpenedURLs();
    ui::StoreProductViewController::setAvailable(true);
    ui::StoreProductViewController::setLoadSucceeds(false);
    shared->appStore("42", "pt1", "", root);
    mbtest::pump(1);
    // The record was not cleared after the first stage, so this also shows that the direct route
    // to the page used no overlay.
    EXPECT_EQ(overlay, (Strings{"show", "hide"}));
    EXPECT_EQ(app.openedURLs(), Strings{"https://store.mirabook.example/app/id42?mt=8&pt=pt1"});
    EXPECT_EQ(root->presentedViewController(), nullptr);

    // Loads: the sheet shows the calculator; bars are translucent until it
    // is done.
    app.clearOpenedURLs();
    ui::StoreProductViewController::setLoadSucceeds(true);
    shared->tabuloShow(root);
    mbtest::pump(1);
    auto sheet =
        std::dynamic_pointer_cast<ui::StoreProductViewController>(root->presentedViewController());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->parameters().at("ct"), "ztconfig");
    EXPECT_EQ(sheet->parameters().at("id"), "1000000001");
    EXPECT_TRUE(app.openedURLs().empty());
    // The default translucency applies to the whole app, so it must be switched back once the
    // sheet is done; otherwise later navigation bars would be translucent too.
    EXPECT_TRUE(ui::NavigationBar::defaultTranslucent());
    sheet->tapDone();
    mbtest::pump(1);
    EXPECT_FALSE(ui::NavigationBar::defaultTranslucent());
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

}  // namespace
