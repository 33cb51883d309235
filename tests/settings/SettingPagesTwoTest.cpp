// The pages the settings menu opens besides the first settings pages: the
// style panel, the app icon chooser, the help list and the feedback page
// with its questions, downloaded from a loopback server.
#include <cstdlib>
#include <optional>

#include <nlohmann/json.hpp>

#include "SettingsTestKit.h"
#include "screenkit/controls/CommonButton.h"
#include "screenkit/controls/HCircleCheck.h"
#include "foundation/UserSettings.h"
#include "foundation/Util.h"
#include "platform/foundation/Pasteboard.h"
#include "platform/ui/SafariViewController.h"
#include "settings/ChangeIconViewController.h"
#include "settings/FeedbackSetViewCon.h"
#include "platform/ui/AcknowledgementsViewController.h"
#include "settings/HelpBView.h"
#include "settings/HelpFile.h"
#include "settings/SettingPages.h"
#include "settings/ThemeView.h"
#include "cloudfake/LoopbackServer.h"

namespace settingstest {
namespace {

// ---- the style panel

TEST(ThemeSwatchTest, SixSwatchesAndTheirGapsFitThePanel) {
    struct Case {
        double width, side;
    };
    // The expected sides fit (width - 185) / 6: 135 / 6 = 22.5 at 320 and 190 / 6 = 31.67 at 375.
    // At 455 this is 270 / 6 = 45, the largest side, so 1024 gives 45 as well.
    for (const Case c : {Case{320, 22.5}, Case{375, 31.666666666666668}, Case{455, 45}, Case{1024, 45}}) {
        SCOPED_TRACE(c.width);
        EXPECT_DOUBLE_EQ(ThemeView::swatchSide(c.width), c.side);
    }
}

TEST(ThemeColorTest, AStoredNameOutsideTheListIsTheFirstColour) {
    AppThemeColor c;
    c.setColor("PURPLE");
    // An unknown name is not an error: it falls back to type 0, which is white.
    EXPECT_EQ(c.appThemeColorType(), 0);
    EXPECT_EQ(c.colorBasicHex(), "#ffffff");
    c.setColor("GREEN");
    EXPECT_EQ(c.colorBasicHex(), "#1DBF75");
    // The six swatches are numbered from 0 to 5, so 6 is just past the end and gives an empty text
    // instead of a colour.
    EXPECT_EQ(AppThemeColor::colorBasicHex(6), "");
}

class PagesTwoTest : public SettingsTest {
  public:
    // Gives only the controller presented directly by the tabs, and null when there is none. The
    // icon chooser is looked up this way.
    std::shared_ptr<ui::ViewController> presented() {
        auto tabs = app->tabBarViewController();
        return tabs ? tabs->presentedViewController() : nullptr;
    }
};

TEST_F(PagesTwoTest, StyleChoicesAreStoredAndShownAndThePageStays) {
    openMore(text("appStyle"));
    auto theme = top<ThemeView>();
    ASSERT_TRUE(theme) << screenText();
    EXPECT_TRUE(theme->circleCheckSystem()->isSelectedCheck()) << "nothing stored: follow the system";
    EXPECT_DOUBLE_EQ(theme->viewPanel()->frame().height(), ThemeView::kPanelLight);
    // The side is worked out from the page's actual width, so the checks below hold on any screen
    // size.
    const double s = ThemeView::swatchSide(theme->view()->bounds().width());
    EXPECT_DOUBLE_EQ(theme->swatches()[0]->frame().width(), s);
    // The ring is 8 wider than the swatch and starts 4 to its left, which leaves a margin of 4 on
    // both sides.
    EXPECT_DOUBLE_EQ(theme->viewSelected()->frame().width(), s + 8) << "WHITE ringed";
    EXPECT_DOUBLE_EQ(theme->viewSelected()->frame().minX(), theme->swatches()[0]->frame().minX() - 4);

    tap("BLUE");
    EXPECT_EQ(Util::getUserDefaultStandard(UserSettings::kAppThemeColor).stringValue(), "BLUE");
    // Choosing a style rebuilds the tabs, so the page is fetched again after every choice. The
    // earlier pointer may refer to a page that is no longer on the stack.
    theme = top<ThemeView>();
    ASSERT_TRUE(theme) << "the style page stays open while the tabs are rebuilt";
    // BLUE is the fifth swatch, index 4, and the ring must have moved there.
    EXPECT_DOUBLE_EQ(theme->viewSelected()->frame().minX(), theme->swatches()[4]->frame().minX() - 4);

    tap(text("dark_mode"));
    theme = top<ThemeView>();
    ASSERT_TRUE(theme);
    EXPECT_EQ(Util::getUserDefaultStandard(UserSettings::kAppThemeMode).stringValue(), "DARK");
    EXPECT_TRUE(theme->circleCheckDark()->isSelectedCheck());
    EXPECT_DOUBLE_EQ(theme->viewPanel()->frame().height(), ThemeView::kPanelDark);
    // Dark mode hides the swatches instead of removing them, so they can still be indexed here and
    // come back with light mode.
    EXPECT_TRUE(theme->swatches()[0]->isHidden());
    EXPECT_FALSE(shows("BLUE")) << "no colours in dark mode";

    tap(text("light_mode"));
    theme = top<ThemeView>();
    ASSERT_TRUE(theme);
    EXPECT_DOUBLE_EQ(theme->viewPanel()->frame().height(), ThemeView::kPanelLight);
    EXPECT_FALSE(theme->swatches()[0]->isHidden());
}

// ---- the app icon chooser

TEST_F(PagesTwoTest, AnIconIsSetAndARefusedOneIsOnlyLoggedAndTheChooserCloses) {
    int checkStarts = 0;
    // The observer counts into a local variable by reference, so it is removed at the end of the
    // test, before that variable goes out of scope.
    auto token = fnd::NotificationCenter::defaultCenter().addObserver(
        ChangeIconViewController::kCheckStart, [&](const fnd::Notification&) { ++checkStarts; });
    auto& application = ui::Application::sharedApplication();
    struct Case {
        const char* image;
        std::string icon;  // after the tap
    };
    // The last alternate icon is taken out of the declared ones: the change
    // is refused, the icon stays, the chooser closes all the same.
    application.setDeclaredAlternateIconNames({"xmasPig", "redDollor", "redEuro"});
    // Counts the openings, to be compared with the notifications. One is due for every chooser
    // that closes, whether the icon was changed or refused.
    int opened = 0;
    // The cases build on each other. The first sets xmasPig; bluePig is not declared, so xmasPig
    // stays; redPig leaves the alternate name empty, which means the app's primary icon. Changing
    // their order changes the expected names.
    for (const Case c : {Case{"image_xmasPig", "xmasPig"}, Case{"image_bluePig", "xmasPig"},
                         Case{"image_redPig", ""}}) {
        SCOPED_TRACE(c.image);
        openMore(strings("Change App Icon"));
        ++opened;
        auto chooser = std::dynamic_pointer_cast<ChangeIconViewController>(presented());
        ASSERT_TRUE(chooser) << screenText();
        tap(c.image);
        // The answer to the icon change arrives later, so the main loop runs before the name and
        // the closed chooser are checked.
        mbtest::pump(1);
        EXPECT_EQ(application.alternateIconName(), c.icon);
        EXPECT_FALSE(presented()) << "closed after the answer";
        EXPECT_EQ(checkStarts, opened) << "the records tab goes on with its checks";
    }

    // From the menu a tap beside the card closes it; the cancel button too.
    openMore(strings("Change App Icon"));
    auto chooser = std::dynamic_pointer_cast<ChangeIconViewController>(presented());
    ASSERT_TRUE(chooser);
    chooser->changeIconView()->tapOutside();
    mbtest::pump(1);
    EXPECT_FALSE(presented());
    fnd::NotificationCenter::defaultCenter().removeObserver(token);
}

TEST(ChangeIconLayoutTest, PanelWidthAndIconSide) {
    struct Case {
        double width, panel, icon;
    };
    // Four icons share a row with five gaps of 23, so the side is (panel - 115) / 4. A panel of
    // 355 gives 240 / 4 = 60, and one of 414 gives 299 / 4 = 74.75. The narrow panel is the
    // screen's width less 20.
    for (const Case c : {Case{375, 355, 60}, Case{1024, 414, 74.75}}) {
        SCOPED_TRACE(c.width);
        auto view = std::make_shared<ChangeIconView>(1);
        view->setFrame({0, 0, c.width, 800});
        view->layoutIfNeeded();
        EXPECT_DOUBLE_EQ(view->viewBg()->frame().width(), c.panel);
        // The panel is centred: it starts at 10 on the 375 screen and at 305 on the 1024 one.
        EXPECT_DOUBLE_EQ(view->viewBg()->frame().minX(), (c.width - c.panel) / 2);
        EXPECT_DOUBLE_EQ(view->arrayBtnIcon()[0]->frame().width(), c.icon);
        EXPECT_DOUBLE_EQ(view->arrayBtnIcon()[4]->frame().minX(), 23) << "the fifth starts a new row";
    }
}

// ---- the help file

TEST(HelpFileTest, TheJsonAndTheMarkerParsesAgree) {
    // The sample holds what the two parsers treat differently: a comma inside a title and a title
    // in square brackets. The last row has no address at all.
    const std::string file =
        R"([{"section":"Start","content":[{"title":"First steps, quick","url":"http://help.example/a b"},)"
        R"({"title":"Sync","url":"https://help.example/s"}]},{"section":"More","content":[{"title":"[x]"}]}])";
    const auto json = HelpFile::parseJson(file);
    ASSERT_EQ(json.size(), 2u);
    EXPECT_EQ(json[0].title, "Start");
    ASSERT_EQ(json[0].rows.size(), 2u);
    EXPECT_EQ(json[0].rows[0].title, "First steps, quick");
    EXPECT_EQ(json[0].rows[1].url, "https://help.example/s");

    const auto text = HelpFile::parseText(file);
    // Equal sizes are asserted first, because the loop below uses one index for both results.
    ASSERT_EQ(text.size(), json.size());
    for (size_t i = 0; i < text.size(); ++i) EXPECT_EQ(text[i].title, json[i].title);
    ASSERT_EQ(text[0].rows.size(), 2u);
    EXPECT_EQ(text[0].rows[0].title, "First steps quick") << "commas are lost";
    EXPECT_EQ(json[1].rows[0].title, "[x]");
    EXPECT_EQ(text[1].rows[0].title, "x") << "and square brackets";
    EXPECT_EQ(text[0].rows[1].url, "https://help.example/s");

    struct Bad {
        const char* bytes;
        size_t sections;
    };
    // Text that is not JSON, and an object where a list is expected, give no sections. A list
    // entry with null members still counts as a section, but with an empty title and no rows.
    for (const Bad b : {Bad{"not json", 0}, Bad{R"({"section":"x"})", 0}, Bad{R"([{"section":null,"content":null}])", 1}}) {
        SCOPED_TRACE(b.bytes);
        const auto parsed = HelpFile::parseJson(b.bytes);
        EXPECT_EQ(parsed.size(), b.sections);
        for (const auto& s : parsed) EXPECT_TRUE(s.title.empty() && s.rows.empty());
    }
}

TEST(HelpFileTest, AddressesOpenOverHttpsWithoutBlanks) {
    // Blanks inside the address go as well as those around it, and http becomes https. The blanks
    // have to go first: "http: //" would not be recognised as the http scheme until it is closed
    // up.
    EXPECT_EQ(HelpFile::openableAddress("  http://help.example/a b  "), "https://help.example/ab");
    EXPECT_EQ(HelpFile::openableAddress("https://help.example/x"), "https://help.example/x");
    EXPECT_EQ(HelpFile::openableAddress("http: //help.example/x"), "https://help.example/x")
        << "a blank cannot hide a plain-http address";
    // Korean uses one file, koHelp2.json, for both the help and the questions. German has no file
    // of its own here and gets the English ones.
    EXPECT_EQ(HelpFile::helpFileName(true, false, "ko"), "koHelp2.json");
    EXPECT_EQ(HelpFile::helpFileName(false, false, "de"), "enHelp.json");
    EXPECT_EQ(HelpFile::faqFileName(false, false, "de"), "enFaq.json");
    EXPECT_EQ(HelpFile::faqFileName(true, false, "ko"), "koHelp2.json");
}

// ---- the help list and the questions, from the maker's server

class ServedPagesTest : public SettingsTest {
  public:
    explicit ServedPagesTest(const std::string& locale = "en_US") : SettingsTest(locale) {
        // Keeps the variable's earlier value so the destructor can restore it. It is copied into a
        // string because the text getenv points to may change once setenv is called. The server is
        // a member, so it already exists and its address is known at this point.
        if (const char* base = std::getenv(SettingPages::kHelpFileBaseEnvironment)) base_ = base;
        ::setenv(SettingPages::kHelpFileBaseEnvironment, server.url("/").c_str(), 1);
    }
    ~ServedPagesTest() override {
        // Puts the environment back as it was, including the case where the variable was not set,
        // so later tests in the same process do not use this test's server.
        if (base_) ::setenv(SettingPages::kHelpFileBaseEnvironment, base_->c_str(), 1);
        else ::unsetenv(SettingPages::kHelpFileBaseEnvironment);
    }
    // Runs the main loop until the answer from the network thread is in.
    bool waitFor(const std::function<bool()>& done) { return mbtest::runUntil(done, 10); }
    // Builds a help file of numbered sections, S0, S1 and so on, each with one question, Q0, Q1
    // and so on. The number in a question therefore tells which section it came from.
    static std::string helpFile(int sections) {
        nlohmann::json list = nlohmann::json::array();
        for (int s = 0; s < sections; ++s)
            list.push_back({{"section", "S" + std::to_string(s)},
                            {"content", {{{"title", "Q" + std::to_string(s)}, {"url", "http://help.example/q"}}}}});
        return list.dump();
    }
    mbtest::LoopbackServer server;

  private:
    std::optional<std::string> base_;
};

TEST_F(ServedPagesTest, TheQuestionsComeOnceAndStayWhenComingBack) {
    // The reply is registered before the page is opened, since opening it starts the download. The
    // first address has blanks around it and plain http; the second entry has no title.
    server.reply("GET", "/zt2/iOS/enFaq.json",
                 {200, {}, R"([{"title":"How do I sync?","url":" http://help.example/sync "},{"url":"x"}])"});
    openMore(text("config_button_text8"));
    auto page = top<FeedbackSetViewCon>();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->firstRows().size(), 5u);
    // The download is answered on another thread, so the test waits for the rows. The entry
    // without a title is kept, which makes two.
    ASSERT_TRUE(waitFor([&] { return page->faqRows().size() == 2; })) << screenText();
    EXPECT_TRUE(shows("How do I sync?"));
    EXPECT_TRUE(shows(text("faqTitle")));
    EXPECT_EQ(page->faqRows()[1].text, "") << "a question without a title";

    ui::SafariViewController::clearShownRecord();
    tap("How do I sync?");
    ASSERT_FALSE(ui::SafariViewController::shownRecord().empty());
    // The address was trimmed and changed to https when it was opened.
    EXPECT_EQ(ui::SafariViewController::shownRecord().back().url, "https://help.example/sync");
    back();

    // Sharing puts the text on the pasteboard and shows a message, which the tap on OK closes
    // before the test goes on.
    tap(text("share"));
    EXPECT_EQ(fnd::Pasteboard::generalPasteboard().string(), FeedbackSetViewCon::shareText());
    EXPECT_NE(FeedbackSetViewCon::shareText().find("\nAndroid : "), std::string::npos);
    tap(text("ok_text"));

    // Covers the page with a plain one and returns, so it appears a second time. The download
    // count must still be 1.
    moreNavi()->pushViewController(std::make_shared<BaseViewController>(), false);
    mbtest::pump(0.5);
    back();
    EXPECT_EQ(page->faqRows().size(), 2u) << "kept without a new download";
    EXPECT_EQ(page->downloads(), 1);
}

TEST_F(ServedPagesTest, AFailedDownloadLeavesNoQuestions) {
    server.reply("GET", "/zt2/iOS/enFaq.json", {500, {}, "[]"});
    openMore(text("config_button_text8"));
    auto page = top<FeedbackSetViewCon>();
    ASSERT_TRUE(page);
    // Nothing on the page changes after a failure, so there is no state to wait for. The test
    // waits until the server has the request and then gives the main loop time to take in the
    // answer.
    ASSERT_TRUE(server.waitForRequests(1));
    mbtest::pump(0.5);
    EXPECT_TRUE(page->faqRows().empty());
    EXPECT_FALSE(shows(text("faqTitle")));
}

// The licences row lists the libraries from the bundle's acknowledgements
// and opens a licence's text.
TEST_F(ServedPagesTest, TheLicencesRowListsTheLibrariesAndOpensALicence) {
    server.reply("GET", "/zt2/iOS/enFaq.json", {200, {}, "[]"});
    openMore(text("config_button_text8"));
    ASSERT_TRUE(top<FeedbackSetViewCon>());
    tap(text("open_source_software"));
    auto list = top<ui::AcknowledgementsViewController>();
    ASSERT_TRUE(list) << screenText();
    // A lower bound, so adding a library does not break the test.
    ASSERT_GE(list->entries().size(), 20u);
    EXPECT_TRUE(shows("SQLite"));
    tap("SQLite");
    EXPECT_NE(screenText().find("public domain"), std::string::npos) << screenText();
}

class KoreanServedPagesTest : public ServedPagesTest {
  public:
    KoreanServedPagesTest() : ServedPagesTest("ko_KR") {}
};

TEST_F(KoreanServedPagesTest, TheKoreanQuestionsAreTheHelpFilesThirdSection) {
    // Three sections are served, S0 to S2. The third holds Q2, so finding Q2 shows that the right
    // section was taken.
    server.reply("GET", "/zt2/iOS/koHelp2.json", {200, {}, helpFile(3)});
    openMore(text("config_button_text8"));
    auto page = top<FeedbackSetViewCon>();
    ASSERT_TRUE(page) << screenText();
    ASSERT_TRUE(waitFor([&] { return !page->faqRows().empty(); }));
    ASSERT_EQ(page->faqRows().size(), 1u);
    EXPECT_EQ(page->faqRows()[0].text, "Q2");
    // The key counts the questions within the section from 0, not across the whole file.
    EXPECT_EQ(page->faqRows()[0].key, "content0");
}

// A failed download says so in the book's language and its row tries
// again; a page opened from the list says it cannot be shown and closes.
TEST_F(KoreanServedPagesTest, TheHelpListOpensAndClosesItsSections) {
    server.reply("GET", "/zt2/iOS/koHelp2.json", {500, {}, ""});
    command("tab 3");
    tap(text("help_text"));
    auto help = top<HelpBView>();
    ASSERT_TRUE(help) << screenText();
    ASSERT_TRUE(server.waitForRequests(1));
    // Waiting for the request is not enough: the page marks the failure only once the answer has
    // been handled on the main loop.
    ASSERT_TRUE(waitFor([&] { return help->loadFailed(); }));
    EXPECT_TRUE(shows(text("help_load_fail"))) << screenText();
    // Neither the fixed English text nor the translated one may be left beside the failure
    // message.
    EXPECT_FALSE(shows("Loading...")) << screenText();
    EXPECT_FALSE(shows(text("loading")));

    // The failing reply is removed before the good one is registered, so the retry gets the new
    // answer.
    server.clearReplies();
    server.reply("GET", "/zt2/iOS/koHelp2.json", {200, {}, helpFile(2)});
    // The failure message is itself the row that starts the download again.
    tap(text("help_load_fail"));
    ASSERT_TRUE(waitFor([&] { return help->sections().size() == 2; }));
    EXPECT_TRUE(shows("Q1"));
    tap("S1");
    // The sections start open. The first tap on a title sets the toggle to 1 and hides the
    // questions, and the second brings Q1 back.
    EXPECT_EQ(help->sectionToggle(), 1);
    EXPECT_FALSE(shows("Q1")) << "every section closed";
    tap("S1");
    EXPECT_TRUE(shows("Q1"));

    ui::SafariViewController::clearShownRecord();
    tap("Q1");
    ASSERT_FALSE(ui::SafariViewController::shownRecord().empty());
    EXPECT_EQ(ui::SafariViewController::shownRecord().back().url, "https://help.example/q");
    // The record shows that the https address was asked for, while the page itself reports in
    // Korean that it cannot be opened.
    EXPECT_TRUE(shows("이 페이지를 열 수 없습니다.")) << screenText();
    tap("완료");
    mbtest::pump(1);
    EXPECT_FALSE(shows("이 페이지를 열 수 없습니다.")) << screenText();
    // Closing the web page returns to the same help list object, not to a new one.
    EXPECT_EQ(top<HelpBView>(), help);
}

}  // namespace
}  // namespace settingstest
