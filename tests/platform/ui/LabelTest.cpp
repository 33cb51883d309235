#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Label.h"
#include "platform/ui/TextMeasurer.h"

namespace {

using ui::Font;
using ui::Label;
using ui::LineBreakMode;
using ui::Size;

std::shared_ptr<Label> label(const std::string& text, double size = 10) {
    auto l = std::make_shared<Label>();
    l->setFont(Font::systemFont(size));
    l->setText(text);
    return l;
}

double width(const std::string& text, const Font& font = Font::systemFont(10)) {
    return ui::TextMeasurer::sizeWithFont(text, font).width;
}

std::string shown(const Label& l) {
    std::string out;
    for (const auto& line : l.displayedLayout().lines) {
        if (!out.empty()) out += "|";
        for (const auto& seg : line.segments) out += seg.text;
    }
    return out;
}

TEST(LabelTest, SizeThatFitsFollowsNumberOfLines) {
    auto l = label("aaa bbb ccc");
    const double all = std::ceil(width("aaa bbb ccc"));
    const double word = std::ceil(std::max({width("aaa"), width("bbb"), width("ccc")}));
    const double two = std::ceil(width("aaa bbb"));
    struct Case {
        int lines;
        Size within;
        Size expected;
    };
    const Case cases[] = {
        {1, {25, 100}, {all, 12}},      // one line ignores the width and rounds up
        {0, {25, 100}, {word, 36}},     // as many lines as the width needs
        {2, {25, 100}, {word, 24}},     // cut to two
        {0, {0, 0}, {all, 12}},         // no width: no wrapping
        {0, {two + 2, 100}, {two, 24}},  // "aaa bbb" and "ccc"
    };
    for (const auto& c : cases) {
        l->setNumberOfLines(c.lines);
        EXPECT_EQ(l->sizeThatFits(c.within), c.expected) << c.lines << " lines";
    }
    EXPECT_EQ(label("")->sizeThatFits({100, 100}), (Size{0, 0}));

    l->setNumberOfLines(0);
    l->setFrame({0, 0, two + 2, 0});
    l->sizeToFit();
    EXPECT_EQ(l->frame().size, (Size{two, 24}));
}

// A label measured again after a change answers as a new label would.
TEST(LabelTest, SizeThatFitsFollowsEveryChangeAfterAMeasurement) {
    ui::AttributedString mixed("ab cd");
    ui::TextAttributes big;
    big.font = Font::systemFont(20);
    mixed.addAttributes({3, 2}, big);
    struct Step {
        const char* what;
        std::function<void(Label&)> change;
        Size within;
    };
    const Step steps[] = {
        {"first", [](Label&) {}, {20, 100}},
        {"text", [](Label& l) { l.setText("aaa bbb ccc ddd"); }, {20, 100}},
        {"font", [](Label& l) { l.setFont(Font::systemFont(14)); }, {20, 100}},
        {"lines", [](Label& l) { l.setNumberOfLines(0); }, {20, 100}},
        {"two lines", [](Label& l) { l.setNumberOfLines(2); }, {20, 100}},
        {"width", [](Label&) {}, {60, 100}},
        {"attributed", [&](Label& l) { l.setAttributedText(mixed); }, {60, 100}},
        {"plain again", [](Label& l) { l.setText("ab cd"); }, {60, 100}},
        {"same text", [](Label& l) { l.setText("ab cd"); }, {60, 100}},
    };
    auto l = label("aaa bbb ccc");
    for (const auto& step : steps) {
        step.change(*l);
        auto fresh = std::make_shared<Label>();
        fresh->setFont(l->font());
        fresh->setNumberOfLines(l->numberOfLines());
        if (l->attributedText()) {
            fresh->setAttributedText(l->attributedText());
        } else {
            fresh->setText(l->text());
        }
        EXPECT_EQ(l->sizeThatFits(step.within), fresh->sizeThatFits(step.within)) << step.what;
    }
}

TEST(LabelTest, DrawsOnlyTheLinesThatFitAndTruncatesTheLast) {
    auto l = label("aaa bbb ccc ddd");
    l->setNumberOfLines(0);
    l->setFrame({0, 0, 30, 30});  // room for two 12-point lines
    EXPECT_EQ(shown(*l), "aaa|bbb\xE2\x80\xA6");
    l->setLineBreakMode(LineBreakMode::WordWrapping);
    EXPECT_EQ(shown(*l), "aaa|bbb");
    l->setFrame({0, 0, 30, 100});
    EXPECT_EQ(shown(*l), "aaa|bbb|ccc|ddd");
}

TEST(LabelTest, ShrinksToFitDownToTheMinimumScale) {
    auto l = label("Hello world");
    const double natural = width("Hello world");
    l->setFrame({0, 0, 40, 20});
    EXPECT_EQ(l->displayedFontScale(), 1);
    EXPECT_EQ(shown(*l), "Hello\xE2\x80\xA6");

    l->setAdjustsFontSizeToFitWidth(true);
    l->setMinimumScaleFactor(0.5);
    const double scale = l->displayedFontScale();
    EXPECT_NEAR(scale, 40 / natural, 0.01);
    EXPECT_LE(l->displayedLayout().size.width, 40);
    EXPECT_EQ(shown(*l), "Hello world");

    l->setMinimumScaleFactor(0.9);  // not enough room even at the limit: truncates
    EXPECT_EQ(l->displayedFontScale(), 0.9);
    EXPECT_FALSE(l->displayedLayout().lines.empty());
    EXPECT_TRUE(l->displayedLayout().truncated);

    l->setNumberOfLines(2);  // more lines: every word fits, so no shrinking
    EXPECT_EQ(l->displayedFontScale(), 1);
}

// A label of two lines that shrinks to fit (the entry screen's row titles)
// keeps a word longer than its width whole, drawn smaller, on one line.
TEST(LabelTest, ALabelOfMoreLinesShrinksRatherThanBreakAWord) {
    struct Case {
        const char* text;
        double width;
        const char* shown;
    };
    const Case cases[] = {
        {"Description", 60, "Description"},
        {"Card number", 60, "Card|number"},
        {"Prepaid card spending", 60, "Prepaid|card|spending"},
    };
    for (const auto& c : cases) {
        auto l = label(c.text, 15);
        l->setNumberOfLines(0);
        l->setAdjustsFontSizeToFitWidth(true);
        l->setMinimumScaleFactor(0.5);
        l->setFrame({0, 0, c.width, 60});
        EXPECT_EQ(shown(*l), c.shown) << c.text;
        for (const auto& line : l->displayedLayout().lines) EXPECT_LE(line.width, c.width);
    }
    // Without shrinking the word is broken, as wrapping must.
    auto plain = label("Description", 15);
    plain->setNumberOfLines(2);
    plain->setFrame({0, 0, 60, 60});
    EXPECT_NE(shown(*plain), "Description");
}

// With a line limit the words also wrap into that many lines: the account
// editor's caption shrinks instead of losing its last word to "…".
TEST(LabelTest, ALimitedLabelShrinksUntilItsWordsFitItsLines) {
    auto l = label("Prepaid card spending", 14);
    l->setNumberOfLines(2);
    l->setAdjustsFontSizeToFitWidth(true);
    l->setMinimumScaleFactor(0.7);
    l->setFrame({0, 0, 75, 40});
    EXPECT_LT(l->displayedFontScale(), 1);
    EXPECT_GE(l->displayedFontScale(), 0.7);
    EXPECT_FALSE(l->displayedLayout().truncated);
    EXPECT_EQ(l->displayedLayout().lines.size(), 2u);
    l->setMinimumScaleFactor(0.95);  // not enough room at the limit: truncated at it
    EXPECT_EQ(l->displayedFontScale(), 0.95);
    EXPECT_TRUE(l->displayedLayout().truncated);
}

TEST(LabelTest, AttributedTextReplacesTextAndTakesTheLabelFontWhereRunsHaveNone) {
    auto l = label("plain");
    ui::AttributedString s("ab cd");
    ui::TextAttributes big;
    big.font = Font::systemFont(20);
    s.addAttributes({3, 2}, big);
    l->setAttributedText(s);
    EXPECT_EQ(l->text(), "ab cd");
    EXPECT_EQ(l->sizeThatFits({}),
              (Size{std::ceil(width("ab ") + width("cd", Font::systemFont(20))), 24}));
    l->setText("again");
    EXPECT_FALSE(l->attributedText().has_value());
    EXPECT_EQ(l->text(), "again");
}

}  // namespace
