/*
 * Checks the Util helpers that turn hex text into colours and build small themed views such as
 * badges, headings, icon buttons, check boxes and the loading placeholder. The tests store a mode,
 * colour or text size through the ThemeTest fixture first and build the view afterwards, because
 * the look is settled when the view is built or laid out. Drawn pictures are judged by sampling
 * single pixels at chosen distances from the centre or edge.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "ThemeTestKit.h"
#include "screenkit/theme/AppTheme.h"
#include "screenkit/theme/UtilViews.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Render.h"
#include "platform/ui/View.h"

namespace {

using themetest::hexOf;
using UtilViewsTest = themetest::ThemeTest;

// Goes both ways, from text to colour and back to text, so a row fails if either direction is off.
// Rounding is checked with 0.5 x 255 = 127.5, which gives 128 or 80 in hex, 0.002 x 255 = 0.51,
// which gives 01, and 0.998 x 255 = 254.49, which gives FE.
TEST(UtilColorsTest, HexTextsReadAsTheScannerReadsThem) {
    struct Case {
        const char* text;
        const char* hex;  // of the colour read
    };
    // Too few digits fill up from the right: 12345 is read as 012345, and "ff0000" loses its first
    // f and leaves f0000, or 0F0000. The nine digits of 1ff796e00 need more than 32 bits. The last
    // text is written as two literals because a hex escape would otherwise take in the digits
    // after it.
    const Case cases[] = {
        {"#ff796e", "#FF796E"},
        {"#FEE502", "#FEE502"},
        {"", "#000000"},  // nothing to skip: black, not a crash
        {"#", "#000000"},
        {"#zzzzzz", "#000000"},     // no digits: black
        {"#12345g", "#012345"},     // digits up to the first other character
        {"ff0000", "#0F0000"},      // the first character is skipped whatever it is
        {"# ff0000", "#FF0000"},    // white space before the digits is skipped
        {"#0xff0000", "#FF0000"},   // "0x" is skipped
        {"#1ff796e00", "#FFFFFF"},  // past 32 bits: all ones
        {"\xC3\xA9"
         "00ff00",
         "#00FF00"},  // a non-ASCII first character is skipped whole
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ui::Color color = Util::colorFromHexString(c.text);
        EXPECT_EQ(hexOf(color), c.hex);
        EXPECT_EQ(color.alpha, 1);
    }
    const ui::Color translucent = Util::colorFromHexString("#58a6ff", 0.6);
    EXPECT_EQ(hexOf(translucent), "#58A6FF");
    EXPECT_DOUBLE_EQ(translucent.alpha, 0.6);
    // Components are rounded, not cut.
    EXPECT_EQ(Util::hexStringFromColor(ui::Color::rgba(0.5, 0.002, 0.998)), "#8001FE");
    EXPECT_EQ(hexOf(Util::colorByIndex(11)), "#FF6E63");
    EXPECT_EQ(hexOf(Util::colorByIndex(2)), "#FFD042");
}

TEST_F(UtilViewsTest, BallAndDotImagesAreRoundMarksOfTheColour) {
    const ui::Color green = Util::colorFromHexString("#1DBF75");
    // The ball has its centre at 12, 12 and a radius of 12, so the ring covers distances 6 to 12.
    // The points 12, 3 and 20, 12 are 9 and 8 away and fall in the ring, while the corner sample
    // is about 16 away.
    const auto ball = Util::getBallImage(green);
    ASSERT_TRUE(ball);
    EXPECT_EQ(ball->size(), (ui::Size{24, 24}));
    EXPECT_EQ(hexOf(ball->colorAt({12, 12})), "#FFFFFF");  // white inside the ring
    EXPECT_EQ(hexOf(ball->colorAt({12, 3})), "#1DBF75");   // the 6-point ring
    EXPECT_EQ(hexOf(ball->colorAt({20, 12})), "#1DBF75");
    EXPECT_EQ(ball->colorAt({0.5, 0.5}).alpha, 0);  // outside the circle

    // The dot has no white inside. Its radius is 10, so 10, 1 is still within it at a distance of
    // 9, and the corner sample at about 13 is not.
    const auto dot = Util::getDotImage(green);
    ASSERT_TRUE(dot);
    EXPECT_EQ(dot->size(), (ui::Size{20, 20}));
    EXPECT_EQ(hexOf(dot->colorAt({10, 10})), "#1DBF75");
    EXPECT_EQ(hexOf(dot->colorAt({10, 1})), "#1DBF75");
    EXPECT_EQ(dot->colorAt({0.5, 0.5}).alpha, 0);
}

TEST_F(UtilViewsTest, TodayBadgeIsSixteenWiderThanItsMeasuredText) {
    struct Case {
        const char* locale;
        const char* category;
        const char* text;
        double width;
    };
    // The rounding applies to the whole text: 2 x 12 x 0.92 = 22.08 gives 23, and 2 x 13 x 0.92 =
    // 23.92 gives 24. The added 16 is the room beside the text.
    const Case cases[] = {
        // Two Hangul characters of 12 points (Noto Sans CJK: 0.92 of the
        // size each, rounded up), then of 13 with one step up.
        {"ko_KR", "", "오늘", 23 + 16},
        {"ko_KR", "UICTContentSizeCategoryXL", "오늘", 24 + 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.locale << " " << c.category);
        // The pinned device replaces the settings as a whole, so it must come before the content
        // size, which changes a copy of the current device. The other way round the category would
        // be lost. setContentSize also initialises Config again.
        home_.setDevice(mbtest::pinnedDevice(c.locale, "UTC"));
        setContentSize(c.category);
        const auto badge = Util::viewToDay();
        EXPECT_EQ(badge->frame(), (ui::Rect{0, 0, c.width, 19}));
        EXPECT_FALSE(badge->isUserInteractionEnabled());
        EXPECT_TRUE(badge->backgroundColor().isClear());
        ASSERT_EQ(badge->subviews().size(), 1u);
        const auto label = std::dynamic_pointer_cast<ui::Label>(badge->subviews()[0]);
        ASSERT_TRUE(label);
        EXPECT_EQ(label->text(), c.text);
        // The label fills the badge, so its rounded background is the visible shape and the badge
        // itself stays clear.
        EXPECT_EQ(label->frame(), badge->bounds());
        EXPECT_EQ(label->layer().cornerRadius, 9);
        EXPECT_EQ(label->textColor(), ui::Color::white());
        EXPECT_EQ(label->backgroundColor(), AppTheme::textLight());
        EXPECT_EQ(label->textAlignment(), ui::TextAlignment::Center);
    }
    home_.setDevice(mbtest::pinnedDevice("en_US", "UTC"));
    setContentSize("");
    const auto badge = Util::viewToDay();
    const auto label = std::dynamic_pointer_cast<ui::Label>(badge->subviews()[0]);
    EXPECT_EQ(label->text(), "Today");
    // The width of Latin text depends on the font's measures, so it is compared with what the
    // label itself measures and not with a fixed number.
    EXPECT_EQ(badge->frame().width(), label->sizeThatFits({0, 0}).width + 16);
}

TEST_F(UtilViewsTest, WeekdayHeadingsColourSundayAndSaturday) {
    struct Case {
        const char* mode;
        int weekDay;
        const char* hex;
    };
    // Day 0 is Sunday and day 6 is Saturday. Sunday keeps its red in both modes, while an ordinary
    // day changes its grey with the mode.
    const Case cases[] = {
        {"LIGHT", 0, "#FF796E"}, {"LIGHT", 6, "#58A6FF"}, {"LIGHT", 3, "#7B7B7B"},
        {"DARK", 0, "#FF796E"},  {"DARK", 1, "#ABADB2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.weekDay);
        setTheme(c.mode, "WHITE");
        const auto label = Util::labelCalendarWeekDay("Mo", "Monday", c.weekDay);
        EXPECT_EQ(hexOf(label->textColor()), c.hex);
        EXPECT_EQ(label->text(), "Mo");
        // The short text is shown and the full name is left for screen readers.
        EXPECT_EQ(label->accessibilityLabel(), "Monday");
        EXPECT_EQ(label->textAlignment(), ui::TextAlignment::Center);
        EXPECT_TRUE(label->backgroundColor().isClear());
    }
}

TEST_F(UtilViewsTest, NavigationButtonsShowTheirIconInTheBarIconColour) {
    setTheme("LIGHT", "GREEN");
    const auto search = Util::BtnNavi("search");
    EXPECT_EQ(search->frame(), (ui::Rect{0, 0, 35, 44}));
    // The icon is a character from the private use area, so it needs the icon font checked in the
    // next line to appear as a picture.
    EXPECT_EQ(search->title(ui::ControlState::Normal), "\uF002");
    EXPECT_EQ(search->titleLabel()->font().name(), "FontAwesome5Pro-Light");
    EXPECT_EQ(search->titleLabel()->font().pointSize(), 18);
    EXPECT_EQ(hexOf(search->titleColor(ui::ControlState::Normal)), "#FFFFFF");
    EXPECT_EQ(Util::BtnNavi("filter")->title(ui::ControlState::Normal), "\uF1DE");
    // For "add" the button has no title at all, so a caller cannot count on a glyph for each name.
    EXPECT_FALSE(Util::BtnNavi("add")->title(ui::ControlState::Normal));

    // The bar colour decides the icon colour: white on the green bar, black on the white one. A
    // new button is made because the colour is set when the button is built.
    setTheme("LIGHT", "WHITE");
    EXPECT_EQ(hexOf(Util::BtnNavi("search")->titleColor(ui::ControlState::Normal)), "#000000");
}

TEST_F(UtilViewsTest, CheckButtonStates) {
    setTheme("LIGHT", "BLUE");
    struct Case {
        int state;
        const char* title;
        double borderWidth;
        ui::Color background;
    };
    const ui::Color active = Util::colorFromHexString("#1999FC");
    // State 0 is the empty box with a border. State 1 has the tick on the full accent colour, and
    // both 2 and -1 have it on the same colour at 0.6 opacity.
    const Case cases[] = {
        {0, "", 1, ui::Color::white()},
        {1, "\uF00C", 0, active},
        {2, "\uF00C", 0, active.withAlpha(0.6)},
        {-1, "\uF00C", 0, active.withAlpha(0.6)},
    };
    // One button goes through the rows in turn, as a reused one would. Each layout must therefore
    // undo the one before: going from state 0 to 1 has to take the border away.
    ui::Button button;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        Util::layOutCheckBtn(button, c.state);
        EXPECT_EQ(button.title(ui::ControlState::Normal), c.title);
        EXPECT_EQ(button.layer().borderWidth, c.borderWidth);
        EXPECT_EQ(button.backgroundColor(), c.background);
    }
}

// In the dark look the accent is deepened under the white tick.
TEST_F(UtilViewsTest, TheDarkLooksCheckBoxIsFilledForItsWhiteTick) {
    setTheme("DARK", "WHITE");
    ui::Button button;
    Util::layOutCheckBtn(button, 1);
    EXPECT_EQ(button.backgroundColor(), AppTheme::activeFill());
    // Makes sure the two colours really differ in this theme; without that the check above could
    // not tell them apart.
    EXPECT_NE(button.backgroundColor(), AppTheme::active());
    Util::layOutCheckBtn(button, 2);
    EXPECT_EQ(button.backgroundColor(), AppTheme::activeFill().withAlpha(0.6));
}

TEST_F(UtilViewsTest, CaretFollowsTheMode) {
    const std::filesystem::path images = home_.path() / "images";
    std::filesystem::create_directories(images);
    ui::View swatch(ui::Rect{0, 0, 8, 6});
    swatch.setBackgroundColor(ui::Color::black());
    // Both files hold the same black picture, so only the name of the loaded image tells which one
    // was chosen.
    ASSERT_TRUE(ui::renderToPng(swatch, images / "caretDown.png"));
    ASSERT_TRUE(ui::renderToPng(swatch, images / "caretDownDark.png"));
    // The image directory is shared by the whole process, so the earlier one is kept and put back
    // at the end.
    const std::filesystem::path previous = ui::Image::imageDirectory();
    ui::Image::setImageDirectory(images);

    setTheme("LIGHT", "WHITE");
    const auto light = Util::viewCaretDown();
    EXPECT_EQ(light->frame(), (ui::Rect{0, 0, 8, 6}));
    ASSERT_TRUE(light->image());
    EXPECT_EQ(light->image()->name(), "caretDown");
    // In SYNC mode the device's appearance decides, here dark. The caret is made again after the
    // change, as the first one keeps its image.
    setTheme("SYNC", "WHITE", "dark");
    ASSERT_TRUE(Util::viewCaretDown()->image());
    EXPECT_EQ(Util::viewCaretDown()->image()->name(), "caretDownDark");

    ui::Image::setImageDirectory(previous);
}

TEST_F(UtilViewsTest, LoadingPlaceholderCoversTheViewUntilStopped) {
    auto view = std::make_shared<ui::View>(ui::Rect{10, 10, 100, 20});
    view->setBackgroundColor(ui::Color::white());
    view->layer().cornerRadius = 4;
    auto content = std::make_shared<ui::View>(ui::Rect{0, 0, 50, 20});
    view->addSubview(content);

    // The list may hold null entries; they are passed over and the real view still gets its
    // placeholder.
    Util::lazyLoading({view, nullptr});
    ASSERT_EQ(view->subviews().size(), 2u);
    // Subviews are drawn in order, so the last one lies on top. Its frame equals the view's
    // bounds, 0, 0, 100, 20, and not the frame at 10, 10.
    const auto overlay = view->subviews().back();
    EXPECT_EQ(overlay->frame(), view->bounds());
    EXPECT_EQ(overlay->layer().cornerRadius, 4);
    // It shows over the content but touches reach the content.
    EXPECT_EQ(view->hitTest({5, 5}), content);
    // The samples below are taken at half the height and 10 points from either end, clear of the
    // rounded corners of radius 4.
    const auto picture = ui::renderToImage(*view);
    ASSERT_TRUE(picture);
    // Fainter on the left than on the right.
    EXPECT_GT(picture->colorAt({10, 10}).red, picture->colorAt({90, 10}).red);

    Util::lazyLoadingStop({view});
    ASSERT_EQ(view->subviews().size(), 1u);
    EXPECT_EQ(view->subviews()[0], content);
    // The view was white before loading and is clear afterwards, so a caller that wants a
    // background has to set it again.
    EXPECT_TRUE(view->backgroundColor().isClear());
}

}  // namespace
