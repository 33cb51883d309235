#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/AttributedString.h"
#include "platform/ui/TextMeasurer.h"

namespace {

using ui::AttributedString;
using ui::Font;
using ui::LineBreakMode;
using ui::TextAttributes;
using ui::TextLayout;
using ui::TextMeasurer;
using ui::TextRange;

const Font kTen = Font::systemFont(10);

std::string lineText(const TextLayout::Line& line) {
    std::string s;
    for (const auto& seg : line.segments) s += seg.text;
    return s;
}

std::vector<std::string> lines(const std::string& text, double width, int maxLines = 0,
                               LineBreakMode mode = LineBreakMode::WordWrapping) {
    std::vector<std::string> out;
    for (const auto& l :
         TextMeasurer::layout(AttributedString(text), kTen, width, maxLines, mode).lines) {
        out.push_back(lineText(l));
    }
    return out;
}

TEST(TextMeasurerTest, AdvancesFollowTheFixedRule) {
    struct Case {
        const char* text;
        double width;  // at 10 points
    };
    const Case cases[] = {
        {"Hello", 22.78},          // 722 + 556 + 222 + 222 + 556 thousandths
        {"1,234", 25.02},          // digits 556, comma 278
        {"가나", 20},              // Hangul: full width
        {"中文", 20},              // Han: full width
        {"\xF0\x9F\x98\x80", 12},  // an emoji: 1.2 of the size
        {"\xEF\x81\x93", 10},      // U+F053, an icon glyph: full width
        {"e\xCC\x81", 5.56},       // e + combining acute counts as the e
        {"\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7",
         12},                                      // ZWJ family
        {"\xF0\x9F\x87\xB0\xF0\x9F\x87\xB7", 12},  // a flag: two regional indicators
        {"\xC3\xA9", 6},                           // precomposed é: other letters are 0.6
        {"\xE2\x80\xA6", 10},                      // the ellipsis
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(TextMeasurer::sizeWithFont(c.text, kTen).width, c.width, 1e-9) << c.text;
    }
}

TEST(TextMeasurerTest, LineHeightIsRoundedTwelveTenthsOfTheSize) {
    EXPECT_EQ(TextMeasurer::lineHeight(Font::systemFont(15)), 18);
    EXPECT_EQ(TextMeasurer::lineHeight(Font::systemFont(14)), 17);
    EXPECT_EQ(TextMeasurer::lineHeight(Font::systemFont(12.5)), 15);
    EXPECT_EQ(TextMeasurer::sizeWithFont("x", Font::systemFont(15)).height, 18);
}

TEST(TextMeasurerTest, WeightWidensLatinButNotFullWidth) {
    const Font bold = Font::boldSystemFont(10);
    EXPECT_NEAR(TextMeasurer::sizeWithFont("Hello", bold).width, 22.78 * 1.06, 1e-9);
    EXPECT_EQ(TextMeasurer::sizeWithFont("가", bold).width, 10);
    EXPECT_NEAR(TextMeasurer::sizeWithFont("Hello", Font::fontWithName("Helvetica-Bold", 10)).width,
                22.78 * 1.06, 1e-9);
}

TEST(TextMeasurerTest, SameInputSameLayout) {
    const std::string text = "Monthly budget 예산 1,234,567원 — 中文 ok";
    const auto a = TextMeasurer::boundingSize(text, Font::systemFont(13), 120);
    const auto b = TextMeasurer::boundingSize(text, Font::systemFont(13), 120);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.height, 3 * 16);
}

TEST(TextMeasurerTest, WrapsAtWordBoundaries) {
    // "aaa bbb" is 36.14 wide at 10 points.
    EXPECT_EQ(lines("aaa bbb ccc", 40), (std::vector<std::string>{"aaa bbb", "ccc"}));
    EXPECT_EQ(lines("aaa bbb ccc", 36.14), (std::vector<std::string>{"aaa bbb", "ccc"}));
    EXPECT_EQ(lines("aaa bbb ccc", 36.13), (std::vector<std::string>{"aaa", "bbb ccc"}));
    // Spaces at a break hang past the edge and do not count.
    const auto l = TextMeasurer::layout(AttributedString("aaa      bbb"), kTen, 20);
    ASSERT_EQ(l.lines.size(), 2u);
    EXPECT_NEAR(l.lines[0].width, 16.68, 1e-9);
    EXPECT_NEAR(l.size.width, 16.68, 1e-9);
    // After a hyphen.
    EXPECT_EQ(lines("well-known", 30), (std::vector<std::string>{"well-", "known"}));
    // A word longer than the line breaks between characters.
    EXPECT_EQ(lines("abcdefgh", 20), (std::vector<std::string>{"abc", "defg", "h"}));
    // Char wrapping fills each line.
    EXPECT_EQ(lines("ab cdef", 20, 0, LineBreakMode::CharWrapping),
              (std::vector<std::string>{"ab c", "def"}));
}

TEST(TextMeasurerTest, HanBreaksAnywhereHangulAtSpaces) {
    EXPECT_EQ(lines("中文字符", 25), (std::vector<std::string>{"中文", "字符"}));
    EXPECT_EQ(lines("가나다 라마", 35), (std::vector<std::string>{"가나다", "라마"}));
    EXPECT_EQ(lines("ab中文", 25), (std::vector<std::string>{"ab中", "文"}));
}

TEST(TextMeasurerTest, ParagraphsAndEmptyLines) {
    EXPECT_EQ(lines("a\n\nb\r\nc", 0), (std::vector<std::string>{"a", "", "b", "c"}));
    EXPECT_EQ(TextMeasurer::sizeWithFont("a\n\nb", kTen).height, 36);
    EXPECT_EQ(TextMeasurer::sizeWithFont("", kTen), (ui::Size{0, 0}));
}

TEST(TextMeasurerTest, MaxLinesCutsAndTruncatingModesAddAnEllipsis) {
    // Wrapping modes cut silently.
    EXPECT_EQ(lines("aaa bbb ccc", 20, 2), (std::vector<std::string>{"aaa", "bbb"}));
    EXPECT_EQ(TextMeasurer::boundingSize("aaa bbb ccc", kTen, 20, 2).height, 24);

    // One line: no wrapping, the cut shows.
    struct Case {
        LineBreakMode mode;
        std::string expected;
    };
    const Case cases[] = {
        {LineBreakMode::TruncatingTail, "Hello w\xE2\x80\xA6"},
        {LineBreakMode::TruncatingHead, "\xE2\x80\xA6lo world"},
        {LineBreakMode::TruncatingMiddle, "Hell\xE2\x80\xA6orld"},
    };
    for (const auto& c : cases) {
        const auto l = TextMeasurer::layout(AttributedString("Hello world"), kTen, 45, 1, c.mode);
        ASSERT_EQ(l.lines.size(), 1u);
        EXPECT_EQ(lineText(l.lines[0]), c.expected);
        EXPECT_LE(l.lines[0].width, 45);
        EXPECT_TRUE(l.truncated);
    }
    const auto clipped =
        TextMeasurer::layout(AttributedString("Hello world"), kTen, 45, 1, LineBreakMode::Clipping);
    EXPECT_EQ(lineText(clipped.lines[0]), "Hello world");
    EXPECT_EQ(clipped.size.width, 45);
    EXPECT_TRUE(clipped.truncated);

    // More lines: the last one takes the rest of its paragraph and is cut.
    EXPECT_EQ(lines("aaa bbb ccc ddd", 30, 2, LineBreakMode::TruncatingTail),
              (std::vector<std::string>{"aaa", "bbb\xE2\x80\xA6"}));
    // A last line that fits but hides later paragraphs still shows the cut.
    EXPECT_EQ(lines("one\ntwo", 100, 1, LineBreakMode::TruncatingTail),
              (std::vector<std::string>{"one\xE2\x80\xA6"}));
    EXPECT_FALSE(
        TextMeasurer::layout(AttributedString("short"), kTen, 100, 1, LineBreakMode::TruncatingTail)
            .truncated);
}

TEST(TextMeasurerTest, RunsCarryTheirFontsKernAndLineSpacing) {
    AttributedString s("ab cd");
    TextAttributes big;
    big.font = Font::systemFont(20);
    s.addAttributes({3, 2}, big);
    const auto l = TextMeasurer::layout(s, kTen, 0);
    ASSERT_EQ(l.lines.size(), 1u);
    ASSERT_EQ(l.lines[0].segments.size(), 2u);
    EXPECT_EQ(l.lines[0].segments[1].x, l.lines[0].segments[0].width);
    EXPECT_NEAR(l.lines[0].segments[1].width, (500 + 556) * 20 / 1000.0, 1e-9);
    EXPECT_EQ(l.lines[0].height, 24);  // the larger font's line

    TextAttributes kern;
    kern.kern = 1;
    EXPECT_NEAR(TextMeasurer::layout(AttributedString("ab", kern), kTen, 0).size.width, 11.12 + 2,
                1e-9);

    TextAttributes spaced;
    spaced.lineSpacing = 4;
    EXPECT_EQ(TextMeasurer::layout(AttributedString("a\nb\nc", spaced), kTen, 0).size.height,
              3 * 12 + 2 * 4);
}

TEST(AttributedStringTest, RangesAreUtf16AndNeverSplitACharacter) {
    // "가😀b": 가 is one unit, the emoji two, b one.
    AttributedString s(
        "가\xF0\x9F\x98\x80"
        "b");
    EXPECT_EQ(s.length(), 4u);
    TextAttributes red;
    red.foregroundColor = ui::Color::fromHex("#ff0000");
    s.addAttributes({1, 2}, red);
    ASSERT_EQ(s.runs().size(), 3u);
    EXPECT_EQ(s.runs()[1].range, (TextRange{1, 2}));
    EXPECT_EQ(s.string().substr(s.runs()[1].byteStart, s.runs()[1].byteEnd - s.runs()[1].byteStart),
              "\xF0\x9F\x98\x80");
    EXPECT_EQ(s.attributesAt(3).foregroundColor, std::nullopt);

    // An edge inside the surrogate pair moves to the pair's start, so the
    // whole emoji takes the colour.
    AttributedString t("a\xF0\x9F\x98\x80");
    t.addAttributes({2, 1}, red);
    ASSERT_EQ(t.runs().size(), 2u);
    EXPECT_EQ(t.runs().back().range, (TextRange{1, 2}));
    EXPECT_EQ(t.runs().back().byteStart, 1u);
    // Past the end is cut to the text.
    AttributedString v("abc");
    v.addAttributes({1, 100}, red);
    EXPECT_EQ(v.runs().back().range, (TextRange{1, 2}));
    const auto before = v.runs();
    TextAttributes bold;
    bold.font = Font::boldSystemFont(10);
    v.addAttributes({7, 2}, bold);
    EXPECT_EQ(v.runs().size(), before.size());
    EXPECT_EQ(v.attributesAt(2).font, std::nullopt);

    // Adding merges fields; equal neighbours join.
    TextAttributes underline;
    underline.underline = true;
    AttributedString u("abcd");
    u.addAttributes({0, 2}, underline);
    u.addAttributes({2, 2}, underline);
    ASSERT_EQ(u.runs().size(), 1u);
    u.addAttributes({1, 1}, red);
    EXPECT_EQ(u.attributesAt(1).underline, true);
    EXPECT_EQ(u.attributesAt(1).foregroundColor, red.foregroundColor);

    AttributedString joined("ab");
    joined.append(AttributedString("\xF0\x9F\x98\x80", red));
    EXPECT_EQ(joined.length(), 4u);
    EXPECT_EQ(joined.runs().back().range, (TextRange{2, 2}));
}

}  // namespace
