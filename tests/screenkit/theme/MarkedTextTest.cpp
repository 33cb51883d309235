/*
 * Checks how marked text such as "<font>…</font>" and "<u>…</u>" becomes styled text on labels and
 * buttons, and how later styles add to or replace it. One table of marked texts feeds both the
 * label and the button test. The helpers turn an attributed string into the ranges that carry a
 * colour or underline, and the tests compare those with expected ranges of start and length.
 * Offsets count UTF-16 units of the shown text, after the markers are removed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "screenkit/theme/UIButtonEasy.h"
#include "screenkit/theme/UILabelEasy.h"

namespace {

using ui::AttributedString;
using ui::Color;
using ui::TextRange;

const Color kRed = Color::rgba(1, 0, 0);

// The UTF-16 ranges of the runs that carry the attribute, in order.
template <class Has>
std::vector<TextRange> rangesWhere(const std::optional<AttributedString>& text, Has has) {
    std::vector<TextRange> out;
    // No attributed text counts as no styled range, so callers can pass an unstyled title
    // directly.
    if (!text) return out;
    for (const auto& run : text->runs()) {
        // Ranges are not merged: a span split by a second attribute comes back as two entries.
        if (has(run.attributes)) out.push_back(run.range);
    }
    return out;
}

std::vector<TextRange> coloured(const std::optional<AttributedString>& text, const Color& c) {
    return rangesWhere(text, [&](const ui::TextAttributes& a) { return a.foregroundColor == c; });
}

std::vector<TextRange> underlined(const std::optional<AttributedString>& text) {
    return rangesWhere(text, [](const ui::TextAttributes& a) { return a.underline == true; });
}

// spans lists {start, length} pairs in the shown text; what labels the case in failure messages.
struct MarkedCase {
    const char* what;
    std::string marked;
    std::string shown;
    std::vector<TextRange> spans;
};

// The same marked texts drive labels ("<font>") and buttons ("<font>" and "<u>").
std::vector<MarkedCase> fontCases() {
    // A span is located by searching its text in the result, hence {0, 1} for "5 of 5" although
    // the marked 5 is the last one. The emoji takes two units and the space one, so the Hangul
    // span starts at 3. An opening marker without a partner is removed but colours nothing.
    return {
        {"CDATA wrapper", "<![CDATA[Save <font>10%</font> now]]>", "Save 10% now", {{5, 3}}},
        {"first occurrence wins", "5 of <font>5</font>", "5 of 5", {{0, 1}}},
        {"no closing marker", "Pay <font>now", "Pay now", {}},
        {"scan stops at an unclosed marker",
         "<font>a</font>-<font>b</font> <font>c",
         "a-b c",
         {{0, 1}, {2, 1}}},
        {"emoji and Hangul count UTF-16 units",
         "🎉 <font>보너스</font> 지급",
         "🎉 보너스 지급",
         {{3, 3}}},
        {"empty span", "<font></font>x", "x", {}},
        {"other markers stay", "<u>x</u> <font>y</font>", "<u>x</u> y", {{9, 1}}},
    };
}

TEST(UILabelEasyTest, MarkedTextColoursItsFontSpans) {
    for (const auto& c : fontCases()) {
        // A fresh label for each case keeps the colour of an earlier one out of the result.
        ui::Label label;
        UILabelEasy::changeColorFontTag(label, c.marked, kRed);
        EXPECT_EQ(label.text(), c.shown) << c.what;
        EXPECT_EQ(coloured(label.attributedText(), kRed), c.spans) << c.what;
    }
}

// Each call must keep what the earlier ones set. In "Total 1,200 won" the number starts at 6 with
// length 5 and "won" at 12 with length 3.
TEST(UILabelEasyTest, StylesBuildOnTheCurrentText) {
    ui::Label label;
    label.setText("Total 1,200 won");
    const auto bold = ui::Font::boldSystemFont(20);
    UILabelEasy::setAttributedWithTextFont(label, "1,200", bold);
    UILabelEasy::setAttributedWithTextColor(label, "won", kRed);
    UILabelEasy::setLineSpacing(label, 4);

    const auto& text = label.attributedText();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->string(), "Total 1,200 won");
    EXPECT_EQ(rangesWhere(text, [&](const ui::TextAttributes& a) { return a.font == bold; }),
              (std::vector<TextRange>{{6, 5}}));
    EXPECT_EQ(coloured(text, kRed), (std::vector<TextRange>{{12, 3}}));
    // Line spacing applies to the whole text, so it must also reach the runs that already carry a
    // font or colour.
    for (size_t i = 0; i < text->length(); ++i) EXPECT_EQ(text->attributesAt(i).lineSpacing, 4);

    UILabelEasy::setAttributedWithTextColor(label, "missing", Color::black());
    EXPECT_EQ(label.attributedText(), text);
}

// Unlike setLineSpacing, this call drops the old text and its red. Indexes 0 and 8 are the first
// and last of nine units, one on each side of the line break.
TEST(UILabelEasyTest, LineSpacingTextReplacesTheText) {
    ui::Label label;
    UILabelEasy::changeColorFontTag(label, "<font>old</font>", kRed);
    UILabelEasy::setLineSpacingText(label, "Two\nlines", 6);
    ASSERT_TRUE(label.attributedText());
    EXPECT_EQ(label.text(), "Two\nlines");
    EXPECT_TRUE(coloured(label.attributedText(), kRed).empty());
    EXPECT_EQ(label.attributedText()->attributesAt(0).lineSpacing, 6);
    EXPECT_EQ(label.attributedText()->attributesAt(8).lineSpacing, 6);
}

class UIButtonEasyTest : public ::testing::Test {
  protected:
    std::shared_ptr<ui::Button> button = std::make_shared<ui::Button>();

    // Empty when the button has no styled title, which the range helpers accept.
    std::optional<AttributedString> normal() const {
        return button->attributedTitle(ui::ControlState::Normal);
    }
};

TEST_F(UIButtonEasyTest, FontSpansAreColouredAndUnderlinedWhenAsked) {
    for (bool underline : {false, true}) {
        // The same button serves the whole table in both passes, so each call also has to clear
        // the styling of the case before.
        for (const auto& c : fontCases()) {
            UIButtonEasy::changeColorFontTag(*button, c.marked, kRed, underline);
            EXPECT_EQ(button->title(ui::ControlState::Normal), c.shown) << c.what;
            EXPECT_EQ(button->titleLabel()->text(), c.shown) << c.what;
            EXPECT_EQ(coloured(normal(), kRed), c.spans) << c.what;
            EXPECT_EQ(underlined(normal()), underline ? c.spans : std::vector<TextRange>{})
                << c.what;
            // Both states must match, or the styling would change while the button is pressed.
            EXPECT_EQ(button->attributedTitle(ui::ControlState::Highlighted), normal()) << c.what;
        }
    }
}

// "terms" starts at 5 and "policy" at 15. The second call shows that the wrapper is stripped and
// the old ranges are replaced.
TEST_F(UIButtonEasyTest, UnderlineMarkersUnderlineEverySpan) {
    UIButtonEasy::changeColorUTag(*button, "Read <u>terms</u> and <u>policy</u>");
    EXPECT_EQ(button->titleLabel()->text(), "Read terms and policy");
    EXPECT_EQ(underlined(normal()), (std::vector<TextRange>{{5, 5}, {15, 6}}));
    EXPECT_EQ(underlined(button->attributedTitle(ui::ControlState::Highlighted)),
              underlined(normal()));

    UIButtonEasy::changeColorUTag(*button, "<![CDATA[Wi-Fi <u>192.168.0.2:8888</u> 연결]]>");
    EXPECT_EQ(button->titleLabel()->text(), "Wi-Fi 192.168.0.2:8888 연결");
    EXPECT_EQ(underlined(normal()), (std::vector<TextRange>{{6, 16}}));
}

// A text without markers must remove the styled title from both states, or "old title" would
// remain beside the new plain one.
TEST_F(UIButtonEasyTest, ANewMarkedTextReplacesTheOldStyledTitle) {
    UIButtonEasy::changeColorUTag(*button, "<u>old</u> title");
    UIButtonEasy::changeColorUTag(*button, "new title");
    EXPECT_EQ(normal(), std::nullopt);
    EXPECT_EQ(button->attributedTitle(ui::ControlState::Highlighted), std::nullopt);
    EXPECT_EQ(button->titleLabel()->text(), "new title");
}

// Text that is not found creates no styled title at all. Later calls add up: "Sign in" stays red
// at {0, 7} when "sync" is underlined at {11, 4}.
TEST_F(UIButtonEasyTest, PartialStylesBuildOnTheTitleLabel) {
    button->setTitle("Sign in to sync");
    UIButtonEasy::setAttributedTitleWithTextColor(*button, "missing", kRed);
    EXPECT_EQ(normal(), std::nullopt);

    UIButtonEasy::setAttributedTitleWithTextColor(*button, "Sign in", kRed);
    UIButtonEasy::setAttributedTitleUnderLine(*button, "sync");
    EXPECT_EQ(coloured(normal(), kRed), (std::vector<TextRange>{{0, 7}}));
    EXPECT_EQ(underlined(normal()), (std::vector<TextRange>{{11, 4}}));
}

// Setting one state must leave the other without an image. The colour is sampled at the centre of
// the 1 by 1 picture.
TEST_F(UIButtonEasyTest, BackgroundColourIsAOnePointImagePerState) {
    const Color grey = Color::white(0.5);
    UIButtonEasy::setBackgroundColor(*button, grey, ui::ControlState::Highlighted);
    EXPECT_EQ(button->backgroundImage(ui::ControlState::Normal), nullptr);
    const auto image = button->backgroundImage(ui::ControlState::Highlighted);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->size(), (ui::Size{1, 1}));
    EXPECT_EQ(image->colorAt({0.5, 0.5}), grey);
}

}  // namespace
