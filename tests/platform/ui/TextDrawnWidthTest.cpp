#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Label.h"
#include "platform/ui/Render.h"
#include "platform/ui/TextMeasurer.h"
#include "platform/ui/View.h"

namespace {

using ui::Font;
using ui::Label;
using ui::Rect;
using ui::TextMeasurer;

constexpr double kScale = 2;

// Columns (in points) of the leftmost and rightmost ink of a label drawn
// black on white in a view of `viewWidth` points.
struct Ink {
    double left = -1;
    double right = -1;
};

Ink inkOf(const std::string& text, const Font& font, double labelWidth, int lines = 1,
          double height = 0) {
    const double viewWidth = 600;
    ui::View root;
    root.setFrame(Rect{0, 0, viewWidth, 200});
    root.setBackgroundColor(ui::Color::white());
    auto label = std::make_shared<Label>();
    label->setText(text);
    label->setFont(font);
    label->setTextColor(ui::Color::black());
    label->setNumberOfLines(lines);
    const double h = height > 0 ? height : TextMeasurer::lineHeight(font) + 4;
    label->setFrame(Rect{10, 10, labelWidth, h});
    root.addSubview(label);
    const int w = static_cast<int>(viewWidth * kScale);
    const int hpx = static_cast<int>(200 * kScale);
    std::vector<uint32_t> px(static_cast<size_t>(w) * hpx);
    EXPECT_TRUE(ui::renderToPixels(root, reinterpret_cast<unsigned char*>(px.data()), w, hpx,
                                   w * 4, kScale));
    int first = -1, last = -1;
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < hpx; ++y) {
            const uint32_t p = px[static_cast<size_t>(y) * w + x];
            const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            // Any mark clearly off white: black text, colour emoji.
            if (765 - (r + g + b) > 90) {
                if (first < 0) first = x;
                last = x;
                break;
            }
        }
    }
    if (first < 0) return {};
    return {first / kScale - 10, (last + 1) / kScale - 10};
}

// The texts a person reads in either language, and emoji as category icons.
const std::vector<std::string> kTexts = {
    "Description",
    "Prepaid card spending",
    "Ads that fit you keep Mirabook free",
    "WAVE Typography 1,234.56",
    "\xEB\xA9\x94\xEB\xAA\xA8 \xEC\x9E\x85\xEB\xA0\xA5",  // 메모 입력
    "\xEC\x8B\x9D\xEB\xB9\x84 12,000\xEC\x9B\x90",        // 식비 12,000원
    "\xF0\x9F\x8D\x94 Food",                              // 🍔 Food
    "\xF0\x9F\x87\xB0\xF0\x9F\x87\xB7 \xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D"
    "\xF0\x9F\x91\xA7",  // a flag and a joined family
    "Cafe\xCC\x81 \xC3\xA9t\xC3\xA9",
    // Tabs, as pasted messages and memos carry them.
    "Rent\t1,200",
    "\tIndented\t\tcolumns",
    "\xEC\x8B\x9D\xEB\xB9\x84\t12,000\xEC\x9B\x90",  // 식비<tab>12,000원
};

const std::vector<Font> kFonts = {Font::systemFont(17), Font::systemFont(13),
                                  Font::systemFont(15, ui::FontWeight::Semibold),
                                  Font::boldSystemFont(22)};

TEST(TextDrawnWidthTest, MeasuredWidthIsTheDrawnWidth) {
    for (const Font& font : kFonts) {
        for (const std::string& text : kTexts) {
            const double measured = TextMeasurer::sizeWithFont(text, font).width;
            // Drawn with all the room it wants, then in exactly the measured
            // width: the same ink, so nothing was condensed or cut, and the
            // ink ends where the measured width does (less the last glyph's
            // side bearing).
            const Ink free = inkOf(text, font, 580);
            const Ink exact = inkOf(text, font, std::ceil(measured));
            SCOPED_TRACE(text + " " + font.description());
            ASSERT_GE(free.right, 0);
            EXPECT_NEAR(exact.right, free.right, 1 / kScale);
            EXPECT_NEAR(exact.left, free.left, 1 / kScale);
            EXPECT_LE(free.right, measured + 1);
            EXPECT_GE(free.right, measured - std::max(2.0, font.pointSize() * 0.15));
        }
    }
}

TEST(TextDrawnWidthTest, WrappedLinesStayInsideTheirBox) {
    const Font font = Font::systemFont(17);
    const std::string text =
        "Ads that fit you keep Mirabook free. \xEA\xB4\x91\xEA\xB3\xA0\xEB\xA1\x9C "
        "\xEB\xAC\xB4\xEB\xA3\x8C\xEB\xA1\x9C \xEC\x93\xB8 \xEC\x88\x98 "
        "\xEC\x9E\x88\xEC\x8A\xB5\xEB\x8B\x88\xEB\x8B\xA4 \xF0\x9F\x8D\x94 Description";
    for (double width : {110.0, 140.0, 213.0, 300.0}) {
        SCOPED_TRACE(width);
        const auto layout = TextMeasurer::layout(ui::AttributedString(text), font, width);
        ASSERT_GT(layout.lines.size(), 1u);
        for (const auto& line : layout.lines) {
            EXPECT_LE(line.width, width + 1e-9);
            std::string s;
            for (const auto& seg : line.segments) s += seg.text;
            // Words stay whole: every line ends at a space or the text's end.
            while (!s.empty() && s.back() == ' ') s.pop_back();
            const size_t at = text.find(s);
            ASSERT_NE(at, std::string::npos) << s;
            const size_t end = at + s.size();
            EXPECT_TRUE(end == text.size() || text[end] == ' ') << s;
        }
        const Ink ink = inkOf(text, font, width, 0, 200 - 20);
        EXPECT_LE(ink.right, width + 0.5);
    }
}

TEST(TextDrawnWidthTest, DescriptionFitsOnOneLineWhereItIsDrawnWhole) {
    const Font font = Font::systemFont(17);
    const double width = std::ceil(TextMeasurer::sizeWithFont("Description", font).width);
    const auto layout = TextMeasurer::layout(ui::AttributedString("Description"), font, width);
    ASSERT_EQ(layout.lines.size(), 1u);
    EXPECT_FALSE(layout.truncated);
}

}  // namespace
