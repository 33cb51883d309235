/*
 * Follows the widget's figures from the app group's defaults to the view on the screen. store()
 * writes a set of Figures, Provider::currentEntry() reads them back as a SimpleEntry, and
 * QuentaWidgetEntryView turns the entry into labels, an icon and tappable links. The fixture gives
 * each test a temporary home and a manual clock, and resets the process-wide bundle identifier,
 * defaults and money colour. A test that changes the device settings has to put them back itself.
 */
#include <gtest/gtest.h>

#include "foundation/Config.h"
#include "foundation/DelegateSettings.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/host/MainProgram.h"
#include "platform/ui/Dump.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Render.h"
#include "support/HandOverRecorder.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"
#include "widget/QuentaWidget.h"

namespace {

using fnd::DefaultsValue;

// What the main program leaves in the app group when it resigns active.
struct Figures {
    const char* thisMonth = "1,234,500";
    const char* yesterday = "12,000";
    const char* button = "0";
    const char* icon = nullptr;  // absent while the primary icon is in use
    const char* color = "blue";
    const char* period = "3. 25. ~ 4. 24.";
};

class WidgetTest : public ::testing::Test {
  protected:
    // These singletons outlive a single test. The reset also undoes the bundle identifier that the
    // test of the editions leaves behind.
    void SetUp() override {
        fnd::Bundle::mainBundle().setBundleIdentifier({});
        fnd::UserDefaults::resetStandardUserDefaults();
        mb::DelegateSettings::shared().moneyColor = 0;
    }
    void TearDown() override { mb::DelegateSettings::shared().moneyColor = 0; }

    fnd::UserDefaults group() {
        return *fnd::UserDefaults::initWithSuiteName(AppUserDefaultGroupName());
    }
    // Today's date and amount are written too, although no Figures field holds them. The 999 is
    // there to show up if today's amount were ever taken for the period's total.
    void store(const Figures& f) {
        fnd::UserDefaults g = group();
        g.setObject("20240101", "widgetadd_today_date");
        g.setObject("999", "widgetadd_today_amount");
        g.setObject(f.yesterday, "widgetadd_yesterday_amount");
        g.setObject(f.button, "widgetadd_btn");
        g.setObject(f.thisMonth, "widgetadd_thismonth_amount");
        // A null icon is stored as an empty DefaultsValue, which the entry shows as an empty name.
        g.setObject(f.icon ? DefaultsValue(f.icon) : DefaultsValue(), "widgetadd_iconName");
        g.setObject(f.color, "widgetadd_ExpensesColor");
        g.setObject(f.period, "widgetadd_ToMonthPeriod");
    }
    // Keeps the order of the links, so comparing the result checks the buttons' order as well as
    // their names.
    static std::vector<std::string> buttonNames(const QuentaWidgetEntryView& view) {
        std::vector<std::string> names;
        for (const auto& link : view.links()) names.emplace_back(link->name());
        return names;
    }

    // Members are built before SetUp runs, so the defaults are reset with the temporary home
    // already in place.
    mbtest::TempHome home;
    mbtest::ManualClock clock;
};

TEST_F(WidgetTest, TheEntryShowsTheStoredTextsAsTheyAre) {
    store({});
    const SimpleEntry entry = Provider::currentEntry();
    // The manual clock lets two separate readings of the time be compared for equality.
    EXPECT_EQ(entry.date, fnd::Date::now());
    EXPECT_EQ(entry.toDayAmount, "1,234,500");  // the period's total, not today's
    EXPECT_EQ(entry.yesterDayAmount, "12,000");
    EXPECT_EQ(entry.isUserSmsPaste, "0");
    EXPECT_EQ(entry.iconName, "");
    EXPECT_EQ(entry.expensesColor, "blue");
    EXPECT_EQ(entry.toMonthPeriod, "3. 25. ~ 4. 24.");

    QuentaWidgetEntryView view(entry);
    const std::string dump = ui::dumpTree(view);
    EXPECT_NE(dump.find("text=\"1,234,500\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("text=\"3. 25. ~ 4. 24.\""), std::string::npos) << dump;
    // Yesterday's amount travels in the entry but is not drawn.
    EXPECT_EQ(dump.find("12,000"), std::string::npos) << dump;
}

TEST_F(WidgetTest, BeforeTheMainProgramWroteAnythingTheDefaultsShow) {
    // A value that is not text counts as missing too.
    group().setObject(DefaultsValue(int64_t{5}), "widgetadd_thismonth_amount");
    const SimpleEntry entry = Provider::currentEntry();
    EXPECT_EQ(entry, (SimpleEntry{fnd::Date::now(), "", "", "", "", "", ""}));

    QuentaWidgetEntryView view(entry);
    view.layoutIfNeeded();
    ASSERT_TRUE(view.appIcon().image());
    // An empty icon name falls back to this image, whereas a name that matches no image leaves the
    // place empty, as TheLayoutKeepsItsPlaces checks.
    EXPECT_EQ(view.appIcon().image()->name(), "redPig");
    EXPECT_EQ(view.amountLabel().text(), "");
    EXPECT_EQ(buttonNames(view), (std::vector<std::string>{"Search", "Bookmark", "In", "Out"}));
}

TEST_F(WidgetTest, OnlyTheExactFlagOneShowsThePasteButtons) {
    // The flag is compared as a whole text: "true" and " 1" with its leading space count as off,
    // just like an empty one.
    const struct {
        const char* flag;
        std::vector<std::string> buttons;
    } cases[] = {
        {"1", {"Search", "Bookmark", "New Entry", "Paste", "SavePaste"}},
        {"0", {"Search", "Bookmark", "In", "Out"}},
        {"", {"Search", "Bookmark", "In", "Out"}},
        {"true", {"Search", "Bookmark", "In", "Out"}},
        {" 1", {"Search", "Bookmark", "In", "Out"}},
    };
    for (const auto& c : cases) {
        Figures f;
        f.button = c.flag;
        store(f);
        QuentaWidgetEntryView view(Provider::currentEntry());
        EXPECT_EQ(buttonNames(view), c.buttons) << "flag \"" << c.flag << "\"";
    }
}

TEST_F(WidgetTest, EachButtonOpensItsRouteOfTheRunningEdition) {
    const std::pair<const char*, const char*> paid[] = {
        {"Search", "TheNewZentally://widgetsearch"},
        {"Bookmark", "TheNewZentally://widgetquickadd"},
        {"New Entry", "TheNewZentally://widgetentry"},
        {"Paste", "TheNewZentally://widgetpaste"},
        {"SavePaste", "TheNewZentally://widgetsavepaste"},
    };
    Figures f;
    f.button = "1";
    store(f);
    QuentaWidgetEntryView withPaste(Provider::currentEntry());
    for (const auto& [name, url] : paid) EXPECT_EQ(withPaste.linkNamed(name)->url(), url) << name;
    QuentaWidgetEntryView plain(SimpleEntry{});
    // The button shows up as "In" among the names and is found here as "in". "Out" opens the same
    // route as "New Entry" does in the other layout.
    EXPECT_EQ(plain.linkNamed("in")->url(), "TheNewZentally://widgetinentry");
    EXPECT_EQ(plain.linkNamed("Out")->url(), "TheNewZentally://widgetentry");
    // A button that the current layout leaves out is not found at all, so callers have to expect
    // null.
    EXPECT_EQ(plain.linkNamed("Paste"), nullptr);

    // The identifier decides the URL scheme, so it is set before the view below is built. The
    // views above were made with the identifier cleared by SetUp and use the other scheme.
    fnd::Bundle::mainBundle().setBundleIdentifier(std::string(Config::kAdSupportedIdentifier) +
                                                  ".Glancepane");
    QuentaWidgetEntryView lite(SimpleEntry{});
    EXPECT_EQ(lite.linkNamed("Search")->url(), "TheNewZentallyLite://widgetsearch");
}

TEST_F(WidgetTest, ATapHandsTheLinkToMirabookOnTheSameHome) {
    mbtest::HandOverRecorder recorder(home.path());
    // The third argument receives the address of a tapped link. Passing it on to
    // MainProgram::openURL takes the tap all the way to the command line that the recorder keeps.
    QuentaWidgetEntryView view(SimpleEntry{}, WidgetRenderingMode::FullColor,
                               [](const std::string& url) { host::MainProgram::openURL(url); });
    view.layoutIfNeeded();
    ASSERT_TRUE(view.linkNamed("Out")->tap());
    ASSERT_EQ(recorder.commands.size(), 1u);
    EXPECT_EQ(recorder.commands[0].program, recorder.program().string());
    // The home goes along in the arguments, so the program that is started works on the data the
    // widget was reading.
    EXPECT_EQ(recorder.commands[0].arguments,
              (std::vector<std::string>{"--home", home.path().string(), "--open",
                                        "TheNewZentally://widgetentry"}));
}

TEST_F(WidgetTest, TheAmountTakesTheColourTheMainProgramGivesExpenses) {
    // The stored word follows the setting (non-zero: "red"), while the main
    // program draws expenses blue under setting 1 and red under 0.
    for (int setting : {0, 1}) {
        mb::DelegateSettings::shared().moneyColor = setting;
        Figures f;
        f.color = setting != 0 ? "red" : "blue";
        store(f);
        QuentaWidgetEntryView view(Provider::currentEntry());
        // For setting 1 the stored word is "red" while the expected colour is blue. Comparing with
        // AppTheme instead of a fixed colour ties the widget to whatever the main program draws.
        EXPECT_EQ(view.amountLabel().textColor(), AppTheme::colorOutMoney()) << setting;
    }
    // No word: the default, the red side.
    EXPECT_EQ(QuentaWidget::amountColorName(""), "amountRed");
    // The word is case-sensitive: "Red" is not recognised and ends at the same default as an empty
    // word.
    EXPECT_EQ(QuentaWidget::amountColorName("Red"), "amountRed");
}

TEST_F(WidgetTest, TheTimelineHoldsOneEntryAndAsksAgainFiveMinutesLater) {
    store({});
    Timeline timeline;
    // The callback has run by the time getTimeline returns, so the captured timeline can be read
    // on the next line.
    Provider().getTimeline([&](const Timeline& t) { timeline = t; });
    ASSERT_EQ(timeline.entries.size(), 1u);
    EXPECT_EQ(timeline.reloadAfter.timeIntervalSinceDate(timeline.entries[0].date), 300);

    SimpleEntry snapshot;
    Provider().getSnapshot([&](const SimpleEntry& e) { snapshot = e; });
    EXPECT_EQ(snapshot, timeline.entries[0]);
    // Equality covers the date too, so timeline, snapshot and placeholder match only while the
    // clock stands still.
    EXPECT_EQ(Provider().placeholder(), timeline.entries[0]);

    // Read afresh at every request.
    Figures f;
    f.thisMonth = "2,000";
    store(f);
    EXPECT_EQ(Provider().placeholder().toDayAmount, "2,000");
}

TEST_F(WidgetTest, TheLayoutKeepsItsPlaces) {
    Figures f;
    f.button = "1";
    // Long enough that the amount cannot fit at full size beside the title.
    f.thisMonth = "123,456,789,012,345,678.00";
    f.icon = "noSuchIcon";
    store(f);
    QuentaWidgetEntryView view(Provider::currentEntry());
    view.layoutIfNeeded();
    const ui::Rect bounds = view.bounds();

    // A long amount shrinks and leaves the title its least width.
    EXPECT_LT(view.amountLabel().displayedFontScale(), 1);
    // The text may shrink to 0.3 of its size and no further, and it keeps 15 free at the right
    // edge.
    EXPECT_GE(view.amountLabel().displayedFontScale(), 0.3);
    EXPECT_LE(view.amountLabel().frame().maxX(), bounds.width() - 15);
    // An unknown icon leaves its 20 by 20 place empty.
    EXPECT_FALSE(view.appIcon().image());
    // The frame's own minY is put into the expected value, so only the left edge and the size are
    // checked.
    EXPECT_EQ(view.appIcon().frame(), (ui::Rect{15, view.appIcon().frame().minY(), 20, 20}));

    // Buttons spread with equal gaps at both ends and between them.
    const auto& links = view.links();
    ASSERT_EQ(links.size(), 5u);
    // The left margin serves as the measure for the others: five buttons make six gaps, one at
    // each end and four between.
    const double gap = links[0]->frame().minX();
    EXPECT_GT(gap, 0);
    for (std::size_t i = 1; i < links.size(); ++i)
        EXPECT_NEAR(links[i]->frame().minX() - links[i - 1]->frame().maxX(), gap, 1e-9);
    EXPECT_NEAR(bounds.width() - links.back()->frame().maxX(), gap, 1e-9);
    for (const auto& link : links) {
        EXPECT_EQ(link->frame().height(), 77);
        EXPECT_LE(link->frame().maxY(), bounds.height());
    }
    EXPECT_LT(view.amountLabel().frame().maxY(), links[0]->frame().minY());
}

TEST_F(WidgetTest, TheMediumWidgetTakesItsScreensSize) {
    // The last case is the 390 by 844 screen turned on its side and must give the same size, so
    // orientation does not matter.
    const struct {
        double width, height;
        ui::Size medium;
    } cases[] = {
        {430, 932, {364, 170}}, {414, 896, {360, 169}}, {414, 736, {348, 157}},
        {390, 844, {338, 158}}, {375, 812, {329, 155}}, {375, 667, {321, 148}},
        {360, 780, {329, 155}}, {320, 568, {292, 141}}, {844, 390, {338, 158}},
    };
    for (const auto& c : cases) {
        // Starts from a copy of the current settings so that only the screen size differs.
        fnd::DeviceSettings device = *fnd::Device::current();
        device.screenWidth = c.width;
        device.screenHeight = c.height;
        fnd::Device::set(device);
        EXPECT_EQ(QuentaWidget::mediumSize(), c.medium) << c.width << " x " << c.height;
        EXPECT_EQ(QuentaWidgetEntryView(SimpleEntry{}).bounds().size, c.medium);
    }
    // Drops the screen sizes set in the loop. SetUp does not touch the device, so later tests
    // would otherwise still see the last one.
    fnd::Device::reload();
}

TEST_F(WidgetTest, AccentedScreensDropTheCircleColourAndTheViewRenders) {
    QuentaWidgetEntryView full(SimpleEntry{});
    QuentaWidgetEntryView accented(SimpleEntry{}, WidgetRenderingMode::Accented);
    // Takes the first child of the first link as the circle, so it depends on the order in which a
    // link adds its subviews.
    auto circleOf = [](const QuentaWidgetEntryView& view) {
        return view.links().front()->subviews().front()->backgroundColor();
    };
    EXPECT_EQ(circleOf(full), QuentaWidget::assetColor("widgetButtonColor"));
    EXPECT_TRUE(circleOf(accented).isClear());
    QuentaWidgetEntryView vibrant(SimpleEntry{}, WidgetRenderingMode::Vibrant);
    // Only the accented mode clears the circle; vibrant keeps the same colour as full colour.
    EXPECT_EQ(circleOf(vibrant), QuentaWidget::assetColor("widgetButtonColor"));

    const auto png = home.path() / "widget.png";
    ASSERT_TRUE(ui::renderToPng(full, png, 2));
    // A lower bound that tells a drawn picture from a nearly empty file without fixing its exact
    // bytes.
    EXPECT_GT(std::filesystem::file_size(png), 1000u);
}

TEST_F(WidgetTest, TextsComeFromTheWidgetsOwnTable) {
    EXPECT_EQ(QuentaWidget::localized("Search"), "Search");
    // A key missing from the table comes back unchanged.
    EXPECT_EQ(QuentaWidget::localized("noSuchKey"), "noSuchKey");
    EXPECT_EQ(QuentaWidget::displayName(), "This period");
    EXPECT_EQ(QuentaWidget::kind, "QuentaWidget");

    const QuentaWidget::StaticConfiguration config = QuentaWidget::body();
    EXPECT_EQ(config.kind, "QuentaWidget");
    EXPECT_EQ(config.supportedFamilies, std::vector<std::string_view>{"systemMedium"});
    EXPECT_EQ(config.configurationDisplayName, "This period");
    EXPECT_EQ(config.description, QuentaWidget::description());
    EXPECT_TRUE(config.contentMarginsDisabled);
}

}  // namespace
