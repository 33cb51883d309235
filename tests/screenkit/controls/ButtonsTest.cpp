/*
 * Checks what the button controls show and report: frames, colours, hidden flags and handler
 * calls, read back after driving them by code. The layout tests build a control at a fixed size,
 * set its inputs, force layout with layoutIfNeeded and compare frames with arithmetic on that
 * size. Widths that depend on the font are measured through fittedWidth instead of being written
 * as numbers, and icon text is decoded with codePoints so that it can be compared by code point.
 * Timed behaviour is stepped with mbtest::pump.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ControlsTestKit.h"
#include "screenkit/controls/CommonButton.h"
#include "screenkit/controls/HButton.h"
#include "screenkit/controls/HIconButton.h"
#include "screenkit/controls/HTopAwseomIconButton.h"
#include "screenkit/controls/NSStringAwesome.h"
#include "screenkit/controls/PlaceholderButton.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/ui/TextMeasurer.h"

namespace {

using controlstest::ControlsTest;
using ui::ControlEvents;

using ButtonsTest = ControlsTest;

// The code points of a UTF-8 text.
std::vector<uint32_t> codePoints(const std::string& text) {
    // The lead byte gives the sequence length n, and 0x7F >> n masks off its length bits; each
    // following byte adds six bits. For EF 81 93, n is 3, so 0xF becomes 0x3C1 and then 0xF053.
    // The text must be well-formed UTF-8, because continuation bytes are neither checked nor
    // bounded.
    std::vector<uint32_t> out;
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        uint32_t c = n == 1 ? b : b & (0x7F >> n);
        for (int k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out.push_back(c);
        i += static_cast<size_t>(n);
    }
    return out;
}

// The width a label sized to fit gives the text.
double fittedWidth(const std::string& text, const ui::Font& font) {
    // Rounded up to a whole point, so expected frames built from this follow the font in use.
    return std::ceil(ui::TextMeasurer::sizeWithFont(text, font).width);
}

TEST(AwesomeIconTest, OneUtf16UnitOfTheLow16Bits) {
    struct Case {
        uint32_t codePoint;
        char16_t unit;
    };
    // 0x1F053 loses its high bits and gives the same unit as 0xF053. 0xD800 is a lone surrogate,
    // which has no valid UTF-8 form, so the replacement character is expected.
    for (const Case& c :
         {Case{0xF053, 0xF053}, Case{0x1F053, 0xF053}, Case{0x41, 0x41}, Case{0xD800, 0xFFFD}}) {
        EXPECT_EQ(codePoints(NSStringAwesome::awesomeIcon(c.codePoint)),
                  std::vector<uint32_t>{c.unit})
            << std::hex << c.codePoint;
    }
}

TEST_F(ButtonsTest, PressedLookIsAColourOrDimming) {
    auto dims = std::make_shared<CommonButton>(ui::Rect{0, 0, 80, 40});
    dims->setHighlighted(true);
    EXPECT_EQ(dims->alpha(), 0.6);
    dims->setHighlighted(false);
    EXPECT_EQ(dims->alpha(), 1);

    // A pressed colour set before any background: back to no background.
    auto coloured = std::make_shared<CommonButton>(ui::Rect{0, 0, 80, 40});
    // The order of these two calls is the point: base() is set after the pressed colour, yet
    // release is expected to give a clear background and not base(). With a pressed colour in
    // place the alpha stays at 1.
    coloured->setCustomHighliteBgColor(AppTheme::highlightWhite());
    coloured->setBackgroundColor(AppTheme::base());
    coloured->setHighlighted(true);
    EXPECT_EQ(coloured->backgroundColor(), AppTheme::highlightWhite());
    EXPECT_EQ(coloured->alpha(), 1);
    coloured->setHighlighted(false);
    EXPECT_TRUE(coloured->backgroundColor().isClear());
}

TEST_F(ButtonsTest, APressThatEndsOutsideIsReleasedATenthOfASecondLater) {
    auto button = std::make_shared<CommonButton>(ui::Rect{0, 0, 80, 40});
    // Sending the event alone does not press the button, so the pressed state is set by hand
    // first.
    button->setHighlighted(true);
    button->sendActionsForControlEvents(ControlEvents::TouchUpOutside);
    // Halfway through the delay the button must still look pressed; the second pump brings the
    // total to 0.1 s.
    mbtest::pump(0.05);
    EXPECT_TRUE(button->isHighlighted());
    mbtest::pump(0.05);
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_EQ(button->alpha(), 1);
}

TEST_F(ButtonsTest, ALaterHandlerReplacesTheFirstForEveryEvent) {
    auto button = std::make_shared<CommonButton>(ui::Rect{0, 0, 80, 40});
    std::vector<std::string> calls;
    button->handleControlEvent(ControlEvents::TouchUpInside, [&] { calls.push_back("first"); });
    button->handleControlEvent(ControlEvents::TouchDown, [&] { calls.push_back("second"); });
    // One tap sends both TouchDown and TouchUpInside. The handler registered last answers both,
    // hence two entries of "second" although it was registered for TouchDown.
    EXPECT_TRUE(button->tap());
    EXPECT_EQ(calls, (std::vector<std::string>{"second", "second"}));
    button->setCustomValue("notThisMonth");
    EXPECT_EQ(button->customValue(), "notThisMonth");
}

TEST_F(ButtonsTest, HButtonShowsItsCaptionOnlyWithoutTitleAndItsSelectedLine) {
    auto button = std::make_shared<HButton>(ui::Rect{0, 0, 200, 50});
    button->setPlaceholder("Memo");
    button->layoutIfNeeded();
    EXPECT_FALSE(button->lblPlaceholder()->isHidden());
    EXPECT_EQ(button->lblPlaceholder()->frame(), (ui::Rect{0, 0, 195, 50}));
    EXPECT_EQ(button->lblPlaceholder()->textAlignment(), ui::TextAlignment::Right);
    EXPECT_TRUE(button->lineBottom()->isHidden());  // until the host shows it

    // Whether the caption shows is checked after a layout pass, so the test requests one
    // explicitly after changing the title. An empty title counts as none and brings the caption
    // back.
    button->setTitle("Lunch");
    button->setNeedsLayout();
    button->layoutIfNeeded();
    EXPECT_TRUE(button->lblPlaceholder()->isHidden());
    button->setTitle(std::string());
    button->setNeedsLayout();
    button->layoutIfNeeded();
    EXPECT_FALSE(button->lblPlaceholder()->isHidden());

    EXPECT_EQ(button->lineBottom()->frame(), (ui::Rect{0, 49.5, 200, 0.5}));
    // No setNeedsLayout follows these setters, so the new frame appears only if they request or
    // apply the layout themselves. The line moves from 50 - 0.5 = 49.5 up to 50 - 3 = 47 and
    // becomes 1 high.
    button->setSeletedColorBottomLine(AppTheme::red());
    button->setIsSelected(true);
    button->layoutIfNeeded();
    EXPECT_EQ(button->lineBottom()->frame(), (ui::Rect{0, 47, 200, 1}));
    EXPECT_EQ(button->lineBottom()->backgroundColor(), AppTheme::red());
    EXPECT_EQ(button->lineBottom()->layer().shadowOpacity, 1);
    EXPECT_EQ(button->lineRight()->frame(), (ui::Rect{199.5, 0, 0.5, 50}));
}

TEST_F(ButtonsTest, HIconButtonArrangements) {
    // The glyph is 11 × 13 at 11 points.
    const std::string glyph = NSStringAwesome::awesomeIcon(0xF073);
    struct Case {
        bool leftIcon, leftContent;
        ui::Rect text, icon;
    };
    // Glyph and gap take 11 + 5 = 16 points, so centring the pair in 200 shifts the text by half
    // of that, 8: to the left when the icon follows it, to the right when the icon leads.
    // Left-aligned content starts at 22 instead, which puts the text at 22 + 11 + 5 = 38.
    const double tw = fittedWidth("Date", AppTheme::fontR(11));
    const std::vector<Case> cases = {
        {false, false, {100 - tw / 2 - 8, 0, tw, 40}, {100 - tw / 2 - 8 + tw + 5, 14, 11, 13}},
        {true, true, {22 + 11 + 5, 11, tw, 19}, {22, 13.5, 11, 13}},
        {true, false, {100 - tw / 2 + 8, 12, tw, 17}, {100 - tw / 2 + 8 - 5 - 11, 14, 11, 13}},
    };
    for (const Case& c : cases) {
        auto button = HIconButton::initAwseomIcon(glyph);
        button->setFrame({0, 0, 200, 40});
        button->setTitle("Date");
        // Plain fields, set before the first layout so that one pass sees both.
        button->isLeftIcon = c.leftIcon;
        button->isLeftContent = c.leftContent;
        button->layoutIfNeeded();
        EXPECT_EQ(button->lblText()->frame(), c.text) << c.leftIcon << c.leftContent;
        EXPECT_EQ(button->lblIcon()->frame(), c.icon) << c.leftIcon << c.leftContent;
        // The title goes to lblText; the button's own title stays unset, so the text is not drawn
        // twice.
        EXPECT_FALSE(button->currentTitle().has_value());
    }
}

TEST_F(ButtonsTest, HIconButtonShrinksALongTextToTheRoomLeft) {
    auto button = HIconButton::initAwseomIcon(NSStringAwesome::awesomeIcon(0xF073));
    button->setFrame({0, 0, 60, 40});
    button->setTitle("A very long caption indeed");
    button->layoutIfNeeded();
    // The glyph and its gap keep their size and the text gets the remaining 44 points, scaled down
    // to fit.
    EXPECT_EQ(button->lblText()->frame().width(), 60 - 11 - 5);
    EXPECT_LT(button->lblText()->displayedFontScale(), 1);
}

TEST_F(ButtonsTest, OverlapButtonCopiesItsColoursToTheBadgeAndPressesIt) {
    auto button = std::make_shared<OverlapAwesomeButton>(ui::Rect{0, 0, 35, 44});
    // Set before the badge is attached, since the badge is expected to take over this colour.
    button->setBackgroundColor(AppTheme::header());
    auto badge = std::make_shared<CommonButton>(ui::Rect{17, 23, 11, 10});
    button->initOverlapAwesomeButton(badge);
    button->layoutIfNeeded();
    // With interaction off, touches on the badge fall to the button below it, which passes its
    // pressed state on. The radius 5.5 is half the badge's width of 11.
    EXPECT_FALSE(badge->isUserInteractionEnabled());
    EXPECT_EQ(badge->backgroundColor(), AppTheme::header());
    EXPECT_EQ(badge->layer().cornerRadius, 5.5);
    EXPECT_EQ(badge->currentTitleColor(), AppTheme::headerIcon());
    button->setHighlighted(true);
    EXPECT_TRUE(badge->isHighlighted());
}

TEST_F(ButtonsTest, TopIconButtonCentresGlyphAboveTitle) {
    auto button = std::make_shared<HTopAwseomIconButton>(0xF073, ui::Rect{0, 0, 80, 60});
    button->buttonLabel()->setText("Date");
    button->layoutIfNeeded();
    // Glyph 11 wide and 13 high, gap 7, title 13 high: the pair is 33 high.
    EXPECT_EQ(button->awseomIcon()->frame(), (ui::Rect{34.5, 13.5, 11, 13}));
    const double tw = fittedWidth("Date", AppTheme::fontR(11));
    EXPECT_EQ(button->buttonLabel()->frame(), (ui::Rect{40 - tw / 2, 33.5, tw, 13}));
}

TEST_F(ButtonsTest, PlaceholderButtonLineRunsFromTheCaptionTo20BeforeTheEdge) {
    auto button = std::make_shared<PlaceholderButton>(ui::Rect{0, 0, 390, 50});
    button->setPlaceholder("Account", 100);
    button->layoutIfNeeded();
    // The caption ends at 17 + 78 = 95, 5 points before the line's start at 100. The line is 390 -
    // 20 - 100 = 270 long.
    EXPECT_EQ(button->placeholderLabel()->frame(), (ui::Rect{17, 0, 78, 50}));
    EXPECT_EQ(button->lineBottom()->frame(), (ui::Rect{100, 49.5, 270, 0.5}));
    // These are fields without setters, so nothing requests a layout and setNeedsLayout has to be
    // called. The full line starts at 15 but keeps its right end: 15 + 355 = 370.
    button->isLineBottomFull = true;
    button->isSelectedLine = true;
    button->seletedColorBottomLine = AppTheme::active();
    button->setNeedsLayout();
    button->layoutIfNeeded();
    EXPECT_EQ(button->lineBottom()->frame(), (ui::Rect{15, 47, 355, 1}));
    button->bottomLineHidden(true);
    EXPECT_TRUE(button->lineBottom()->isHidden());
}

}  // namespace
