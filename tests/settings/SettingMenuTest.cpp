// The more tab's settings menu driven as a person drives it: what it lists
// in each language and sign-in state, what every row opens, the language
// sheet, the badge and the banners.
#include <nlohmann/json.hpp>

#include "support/CloudStandIn.h"
#include "SettingsTestKit.h"
#include "accounts/SettingAccViewCon.h"
#include "ads/DebugViewController.h"
#include "budgets/BudgetEditViewController.h"
#include "categories/CategoryEditViewController.h"
#include "categories/CurrencyInputViewController.h"
#include "categories/CurrencySubListViewCon.h"
#include "screenkit/controls/HActionSheet.h"
#include "entry/RepeatDisplayViewCon.h"
#include "foundation/CurrentUser.h"
#include "foundation/SignInTestKit.h"
#include "foundation/UserSettings.h"
#include "platform/ui/SafariViewController.h"
#include "screenkit/controls/NoticeBanner.h"
#include "screenkit/controls/NoticeAddress.h"
#include "settings/ChangeIconViewController.h"
#include "settings/FeedbackSetViewCon.h"
#include "settings/NotiSettingViewController.h"
#include "settings/SettingDayViewCon.h"
#include "settings/SettingViewController.h"
#include "settings/ThemeView.h"
#include "settings/UpdateNewsBanner.h"

namespace settingstest {
namespace {

using Keys = std::vector<std::string>;

// Keeps the order of the rows, so comparing two key lists checks their sequence as well as their
// content.
Keys keysOf(const std::vector<SettingViewController::Row>& rows) {
    Keys keys;
    for (const auto& r : rows) keys.push_back(r.key);
    return keys;
}

// A general notice (empty display type) or one for the menu's banner.
nlohmann::json notice(int id, const std::string& display, const std::string& url = "https://notice.example/1") {
    // The title is made from the id, so notice 5 is titled T5, which is how the banner test tells
    // two notices apart.
    return {{"id", id},          {"display_option", display}, {"target", "all"}, {"icon", "notice"},
            {"title", "T" + std::to_string(id)}, {"description", "D"}, {"url", url},
            {"startTime", 0},    {"endTime", 4102444800000}};
}
void storeNotices(const std::vector<nlohmann::json>& list) {
    nlohmann::json root{{"notice", list}};
    // The notices are stored as one JSON text, an object whose "notice" member holds the list. A
    // failed ASSERT leaves only this helper, not the test that called it. The tests call it before
    // they open the menu's tab.
    ASSERT_TRUE(fnd::UserDefaults::standardUserDefaults().setObject(root.dump(), "CloudNotice"));
}

class MenuFixture : public SettingsTest {
  public:
    explicit MenuFixture(const std::string& locale = "en_US") : SettingsTest(locale) {}
    // Gives the root page of the more tab, or null when there is no navigation controller or its
    // root is of another type. The tests therefore assert the result before using it.
    std::shared_ptr<SettingViewController> menu() {
        auto nav = moreNavi();
        return nav ? std::dynamic_pointer_cast<SettingViewController>(nav->viewControllers().front()) : nullptr;
    }
    // Follows the chain of presented controllers to the last one, so a screen presented over
    // another presented screen is the one returned. It is null when nothing is presented over the
    // tabs.
    std::shared_ptr<ui::ViewController> presented() {
        auto tabs = app->tabBarViewController();
        auto p = tabs ? tabs->presentedViewController() : nullptr;
        while (p && p->presentedViewController()) p = p->presentedViewController();
        return p;
    }
    // The ASSERT macros need a function returning void, so a refused sign-in is recorded as a
    // failure here rather than handed back to the caller.
    void signIn() { ASSERT_TRUE(CurrentUser::setLoginInfo(mbtest::signInReply("user-1", "device-1"))); }
};

// ---- rows and header by language and sign-in

struct MenuCase {
    const char* locale;
    bool signedIn;
    Keys top;
    Keys first;
    bool loginBox;
    // The sum of the parts shown: 165 for the log-in box and 86 for the top row. That gives 0 with
    // neither, 86 with the top row alone and 251 with both.
    double header;
};

class MenuByLanguageTest : public MenuFixture, public ::testing::WithParamInterface<MenuCase> {
  public:
    // The parameter is already set when gtest constructs the fixture, so the locale can go to the
    // base class before the test body runs.
    MenuByLanguageTest() : MenuFixture(GetParam().locale) {}
};

TEST_P(MenuByLanguageTest, RowsTopButtonsAndHeaderHeight) {
    const MenuCase& c = GetParam();
    // Signing in comes before the tab is opened, so the menu is first shown in the state under
    // test.
    if (c.signedIn) signIn();
    command("tab 3");
    auto m = menu();
    ASSERT_TRUE(m) << screenText();
    EXPECT_EQ(m->topButtonKeys(), c.top);
    EXPECT_EQ(keysOf(m->arrayDataFirst()), c.first);
    EXPECT_EQ(m->isShowLoginView(), c.loginBox);
    // The computed height and the frame of the laid-out view are checked separately, since the
    // first could be right while the view was not resized to it.
    EXPECT_DOUBLE_EQ(m->headerHeight(), c.header);
    EXPECT_DOUBLE_EQ(m->topView()->frame().height(), c.header);
    // The paid edition shows neither the tracking nor the consent row.
    EXPECT_EQ(keysOf(m->arrayDataFour()),
              (Keys{"backup", "password", "mainCurrency", "subCurrency", "noti", "style", "changeAppIcon", "language"}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MenuByLanguageTest,
    ::testing::Values(
        // Signed out in English: no top row, no log-in box, header 0.
        MenuCase{"en_US", false, {}, {"tabulo", "pc", "help", "feedBack", "rateIt"}, false, 0},
        // Signed in: the box (165) and the top row (86).
        MenuCase{"en_US", true, {"pc", "feedBack", "tabulo"}, {"help", "rateIt"}, true, 165 + 86},
        // Korean and Japanese always show the top row; signed out, no box.
        MenuCase{"ko_KR", false, {"pc", "help", "tabulo"}, {"notice", "feedBack", "cafe", "rateIt"}, false, 86},
        // A cloud language signed in: the box's signed-in height.
        MenuCase{"ko_KR", true, {"pc", "help", "tabulo"}, {"notice", "feedBack", "cafe", "rateIt"}, true, 165 + 86}),
    [](const auto& info) {
        // Builds the suffix of the test name, such as ko_in or en_out. gtest needs these to be
        // unique, so a second locale of the same language would need a longer prefix than two
        // letters.
        return std::string(info.param.locale).substr(0, 2) + (info.param.signedIn ? "_in" : "_out");
    });

// ---- the version label: the ad debug screen in developer mode only

class VersionLabelTest : public MenuFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(VersionLabelTest, OpensTheAdDebugScreenOnlyInDeveloperMode) {
    const bool developer = GetParam();
    // The mode is stored before the tab is opened, so the menu finds it already set when it is
    // shown.
    ASSERT_TRUE(fnd::UserDefaults::standardUserDefaults().setBool(developer, "isDev"));
    command("tab 3");
    auto m = menu();
    ASSERT_TRUE(m) << screenText();
    auto item = m->navigationItem()->rightBarButtonItem();
    ASSERT_TRUE(item);
    // The version label is the custom view of the right bar button. It is cast to a control so
    // that a touch can be sent to it directly, without looking for its text on the screen.
    auto version = std::dynamic_pointer_cast<ui::Control>(item->customView());
    ASSERT_TRUE(version);
    version->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
    mbtest::pump(0.5);
    // One comparison covers both modes: the debug screen must be there when developer is true and
    // must be absent when it is false.
    EXPECT_EQ(std::dynamic_pointer_cast<DebugViewController>(presented()) != nullptr, developer);
}

INSTANTIATE_TEST_SUITE_P(Modes, VersionLabelTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Developer" : "Plain"; });

// ---- every row opens its screen

class MenuRowsTest : public MenuFixture {};

TEST_F(MenuRowsTest, EveryRowOpensItsScreenFromTheConsole) {
    using Check = std::function<bool(const std::shared_ptr<ui::ViewController>&)>;
    // Turns a type into a check. The null pointer passed in only carries the type, which decltype
    // reads, and is not dereferenced; the returned function tells whether a controller can be cast
    // to that type. A null controller fails the check.
    auto is = [](auto* tag) -> Check {
        using T = std::remove_pointer_t<decltype(tag)>;
        return [](const std::shared_ptr<ui::ViewController>& c) { return std::dynamic_pointer_cast<T>(c) != nullptr; };
    };
    struct Case {
        std::string row;
        Check pushed;
    };
    // The rows are found by the text they show, looked up through strings or text, so the table
    // does not depend on their position in the menu.
    const std::vector<Case> cases{
        {strings("Transaction Settings"), is((SettingDayViewCon*)nullptr)},
        {text("config2_list5"), is((RepeatDisplayViewCon*)nullptr)},
        {text("config2_list1"), is((CategoryEditViewController*)nullptr)},
        {text("config2_list2"), is((CategoryEditViewController*)nullptr)},
        {text("config_button_text1_title"), is((SettingAccViewCon*)nullptr)},
        {text("config2_list4"), is((BudgetEditViewController*)nullptr)},
        {text("config_setting_list3"), is((CurrencyInputViewController*)nullptr)},
        {text("config_setting_list4"), is((CurrencySubListViewCon*)nullptr)},
        {text("notification_daily_check_title"), is((NotiSettingViewController*)nullptr)},
        {text("appStyle"), is((ThemeView*)nullptr)},
        {text("config_button_text8"), is((FeedbackSetViewCon*)nullptr)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        command("tab 3");
        // Goes back to the menu first, because the page pushed by the previous case would
        // otherwise still cover the row to be tapped.
        moreNavi()->popToRootViewControllerAnimated(false);
        mbtest::pump(0.5);
        tap(c.row);
        // An EXPECT lets the loop go on after a failure, so one run reports all the rows that open
        // the wrong page, with the row named by the trace.
        EXPECT_TRUE(c.pushed(moreNavi()->topViewController())) << screenText();
    }

    // Presented over the tabs: the passcode, the icon chooser, the sheet.
    moreNavi()->popToRootViewControllerAnimated(false);
    mbtest::pump(0.5);
    // These screens are presented rather than pushed, so they are not on the navigation stack.
    // Each is closed with back() before the next row is tapped, as it lies over the menu.
    tap(text("config_button_text4"));
    EXPECT_TRUE(presentedPasscode()) << screenText();
    back();
    tap(strings("Change App Icon"));
    EXPECT_TRUE(std::dynamic_pointer_cast<ChangeIconViewController>(presented())) << screenText();
    back();
    tap(text("config_language"));
    auto sheet = std::dynamic_pointer_cast<HActionSheet>(presented());
    ASSERT_TRUE(sheet) << screenText();
    // The size is asserted before the selected index is used to read a name from the list.
    ASSERT_EQ(sheet->arrayNames.size(), 2u);
    EXPECT_EQ(sheet->arrayNames[static_cast<size_t>(sheet->selectedIndex())], "English") << "English is marked";
    back();

    // Help in English opens the help centre's page.
    ui::SafariViewController::clearShownRecord();
    tap(text("help_text"));
    ASSERT_FALSE(ui::SafariViewController::shownRecord().empty());
    // Only the part of the address that names the English help category is compared, so the rest
    // of it may vary.
    EXPECT_NE(ui::SafariViewController::shownRecord().back().url.find("/hc/en-us/categories/360003093873"),
              std::string::npos);
}

// ---- the language sheet

// Only the languages the program has texts for are offered: a choice of
// one without texts would silently stay in English after the restart.
TEST_F(MenuRowsTest, TheLanguagesWithTextsAndTheStoredChoice) {
    std::vector<std::string> codes;
    for (const auto& language : SettingViewController::languages()) codes.push_back(language.code);
    // The order counts too: English comes first, then Korean.
    EXPECT_EQ(codes, (std::vector<std::string>{"en", "ko"}));

    std::vector<std::string> sent;
    mbtest::CloudStandIn cloud;
    // The callback writes to sent by reference. As sent is declared before cloud, it is destroyed
    // after it and outlives the callback.
    cloud.onUserLang = [&](const std::string& lang, const std::string&) { sent.push_back(lang); };
    // One whole choice: open the menu, open the sheet, tap a language and confirm the restart
    // message. It also checks that German, which is not among the offered codes, is missing from
    // the sheet.
    auto choose = [&](const char* name) {
        command("tab 3");
        tap(text("config_language"));
        EXPECT_FALSE(shows("Deutsch")) << screenText();
        tap(name);
        EXPECT_TRUE(shows(strings("appRestartMsg"))) << screenText();
        tap(text("yes_text"));
    };
    choose("한국어");
    // The choice is stored as a list with a single code, replacing what was stored before.
    EXPECT_EQ(defaults().stringArrayForKey(SettingViewController::kAppleLanguages), (std::vector<std::string>{"ko"}));
    EXPECT_TRUE(sent.empty()) << "signed out: nothing goes to the server";

    signIn();
    choose("English");
    EXPECT_EQ(defaults().stringArrayForKey(SettingViewController::kAppleLanguages), (std::vector<std::string>{"en"}));
    // Signing in between the two choices makes the difference. The list holds only "en", since
    // "ko" was chosen while signed out.
    EXPECT_EQ(sent, (std::vector<std::string>{"en"}));
}

// ---- notices: the badge and the bottom banner

class KoreanMenuTest : public MenuFixture {
  public:
    KoreanMenuTest() : MenuFixture("ko_KR") {}
};

TEST_F(KoreanMenuTest, TheNoticeBadgeGoesOnceTheNoticesAreOpened) {
    // An empty display type makes both general notices, which count for the badge on the notice
    // row. They are stored before the menu is opened.
    storeNotices({notice(1, ""), notice(2, "")});
    command("tab 3");
    auto m = menu();
    ASSERT_TRUE(m);
    // The Korean menu puts the notice row first, so the badge can be read from the front of the
    // list.
    ASSERT_EQ(m->arrayDataFirst().front().key, "notice");
    EXPECT_TRUE(m->arrayDataFirst().front().rightView) << "the N badge";
    ui::SafariViewController::clearShownRecord();
    tap(text("config_button_text14"));
    // The rows are read again from the same menu object after the tap, without leaving the tab, so
    // the badge has to go at once and not on the next visit.
    EXPECT_FALSE(m->arrayDataFirst().front().rightView) << "both marked shown at once";
    EXPECT_FALSE(ui::SafariViewController::shownRecord().empty()) << "the notice board opens";
}

TEST_F(KoreanMenuTest, ANoticeComesBeforeTheNewPCBannerWhichThenShowsUntilClosed) {
    // Two notices for the banner: 5 has a plain-http address, 6 the default https one. The banners
    // then follow one another over the visits to the tab: T5, T6, the new PC manager's banner, and
    // none.
    storeNotices({notice(5, "config_banner", "http://notice.example/5"), notice(6, "config_banner")});
    // The news banner must be due from the start. Otherwise seeing a notice first would not show
    // that notices take precedence.
    ASSERT_TRUE(UserSettings::IsShowNewPCEditBanner());
    command("tab 3");
    auto m = menu();
    ASSERT_TRUE(m);
    auto first = std::dynamic_pointer_cast<NoticeBanner>(m->bottomBanner());
    ASSERT_TRUE(first) << screenText();
    EXPECT_EQ(first->lblTitle->text(), "T5＞");
    EXPECT_DOUBLE_EQ(m->tableSubView()->frame().maxY(), first->frame().minY()) << "the table ends at the banner";
    ui::SafariViewController::clearShownRecord();
    first->tapButton->tap();
    EXPECT_TRUE(ui::SafariViewController::shownRecord().empty()) << "a plain-http address does not open";

    first->btnClose->tap();
    mbtest::pump(0.5);
    // Leaving the tab and returning makes the menu choose its banner again. The menu object stays
    // the same, so m is still used to read the new one.
    command("tab 0");
    command("tab 3");
    auto second = std::dynamic_pointer_cast<NoticeBanner>(m->bottomBanner());
    ASSERT_TRUE(second);
    EXPECT_EQ(second->lblTitle->text(), "T6＞") << "the second notice the next time";
    second->btnClose->tap();
    command("tab 0");
    command("tab 3");
    auto news = std::dynamic_pointer_cast<UpdateNewsBanner>(m->bottomBanner());
    ASSERT_TRUE(news) << "no notice pending: the new PC manager's banner";
    EXPECT_DOUBLE_EQ(news->frame().height(), UpdateNewsBanner::kHeight);
    news->btnClose()->tap();
    // The local pointer keeps the banner alive after it has left the screen, so its superview can
    // still be asked for.
    EXPECT_FALSE(news->superview()) << "gone before its close handler ran";
    EXPECT_FALSE(UserSettings::IsShowNewPCEditBanner());
    command("tab 0");
    command("tab 3");
    // Closing the news banner cleared its stored flag and no notice is left, so the next visit has
    // nothing to show.
    EXPECT_FALSE(m->bottomBanner());
}

}  // namespace
}  // namespace settingstest
