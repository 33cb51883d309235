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

double widthOf(const std::string& text, const Font& font = kTen) {
    return TextMeasurer::sizeWithFont(text, font).width;
}

TEST(TextMeasurerTest, AdvancesAreThoseOfTheDrawingFaces) {
    // DejaVu Sans: digits share one advance, pairs kern, a letter with a
    // combining mark is as wide as the precomposed letter.
    EXPECT_NEAR(widthOf("1111"), widthOf("8888"), 1e-9);
    EXPECT_LT(widthOf("AV"), widthOf("A") + widthOf("V") - 0.1);
    EXPECT_NEAR(widthOf("e\xCC\x81"), widthOf("\xC3\xA9"), 1e-6);
    EXPECT_NEAR(widthOf("Hello"), 25.35, 0.05);
    // Noto Sans CJK: Han full width, Hangul a little narrower, all alike.
    EXPECT_NEAR(widthOf("中文"), 20, 1e-6);
    EXPECT_NEAR(widthOf("가나"), 2 * widthOf("가"), 1e-6);
    EXPECT_GT(widthOf("가"), 8);
    // Emoji: a joined family and a flag are one glyph, as wide as one emoji.
    const double emoji = widthOf("\xF0\x9F\x98\x80");
    EXPECT_GT(emoji, 10);
    EXPECT_NEAR(
        widthOf("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"),
        emoji, 1e-6);
    EXPECT_NEAR(widthOf("\xF0\x9F\x87\xB0\xF0\x9F\x87\xB7"), emoji, 1e-6);
    // A tab is four spaces; icon fonts keep one size per glyph.
    EXPECT_NEAR(widthOf("a\tb"), widthOf("ab") + 4 * widthOf(" "), 0.05);
    EXPECT_EQ(widthOf("\xEF\x81\x93", Font::fontWithName("FontAwesome5Pro-Light", 10)), 10);
    // The measure of a single code point is that of the text it makes.
    EXPECT_NEAR(TextMeasurer::advance(U'W', kTen), widthOf("W"), 1e-9);
}

TEST(TextMeasurerTest, LineHeightIsRoundedTwelveTenthsOfTheSize) {
    EXPECT_EQ(TextMeasurer::lineHeight(Font::systemFont(15)), 18);
    EXPECT_EQ(TextMeasurer::lineHeight(Font::systemFont(14)), 17);
    EXPECT_EQ(TextMeasurer::lineHeight(Font::systemFont(12.5)), 15);
    EXPECT_EQ(TextMeasurer::sizeWithFont("x", Font::systemFont(15)).height, 18);
}

TEST(TextMeasurerTest, WeightWidensLatin) {
    const Font bold = Font::boldSystemFont(10);
    EXPECT_GT(widthOf("Hello", bold), widthOf("Hello") * 1.05);
    EXPECT_EQ(widthOf("Hello", Font::fontWithName("Helvetica-Bold", 10)), widthOf("Hello", bold));
}

TEST(TextMeasurerTest, SameInputSameLayout) {
    const std::string text = "Monthly budget 예산 1,234,567원 — 中文 ok";
    const auto a = TextMeasurer::boundingSize(text, Font::systemFont(13), 120);
    const auto b = TextMeasurer::boundingSize(text, Font::systemFont(13), 120);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.height, 3 * 16);
}

TEST(TextMeasurerTest, WrapsAtWordBoundaries) {
    const double two = widthOf("aaa bbb");
    EXPECT_EQ(lines("aaa bbb ccc", two + 3), (std::vector<std::string>{"aaa bbb", "ccc"}));
    EXPECT_EQ(lines("aaa bbb ccc", two), (std::vector<std::string>{"aaa bbb", "ccc"}));
    EXPECT_EQ(lines("aaa bbb ccc", two - 0.01), (std::vector<std::string>{"aaa", "bbb ccc"}));
    // Spaces at a break hang past the edge and do not count.
    const auto l = TextMeasurer::layout(AttributedString("aaa      bbb"), kTen, 20);
    ASSERT_EQ(l.lines.size(), 2u);
    EXPECT_NEAR(l.lines[0].width, widthOf("aaa"), 1e-9);
    EXPECT_NEAR(l.size.width, widthOf("bbb"), 1e-9);
    // After a hyphen.
    EXPECT_EQ(lines("well-known", widthOf("known") + 1),
              (std::vector<std::string>{"well-", "known"}));
    // A word longer than the line breaks between characters.
    EXPECT_EQ(lines("abcdefgh", widthOf("abc") + 0.5),
              (std::vector<std::string>{"abc", "def", "gh"}));
    // Char wrapping fills each line.
    EXPECT_EQ(lines("ab cdef", widthOf("ab c") + 0.5, 0, LineBreakMode::CharWrapping),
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
    EXPECT_EQ(lines("aaa bbb ccc", 25, 2), (std::vector<std::string>{"aaa", "bbb"}));
    EXPECT_EQ(TextMeasurer::boundingSize("aaa bbb ccc", kTen, 25, 2).height, 24);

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
        const auto l = TextMeasurer::layout(AttributedString("Hello world"), kTen, 50, 1, c.mode);
        ASSERT_EQ(l.lines.size(), 1u);
        EXPECT_EQ(lineText(l.lines[0]), c.expected);
        EXPECT_LE(l.lines[0].width, 50);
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
    EXPECT_NEAR(l.lines[0].segments[1].width, widthOf("cd", Font::systemFont(20)), 1e-9);
    EXPECT_EQ(l.lines[0].height, 24);  // the larger font's line

    TextAttributes kern;
    kern.kern = 1;
    EXPECT_NEAR(TextMeasurer::layout(AttributedString("ab", kern), kTen, 0).size.width,
                widthOf("ab") + 2, 1e-9);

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
