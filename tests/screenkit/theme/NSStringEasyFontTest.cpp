/*
 * Checks that text measured in a font wraps at the given width and stops at the given height.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/TextMeasurer.h"
#include "screenkit/theme/NSStringEasyFont.h"

namespace {

TEST(NSStringEasyTest, SizeInAFontWrapsAndStopsAtTheHeight) {
    const auto font = ui::Font::systemFont(10);  // lines 12 high
    const std::string text = "aaa bbb ccc";
    EXPECT_EQ(NSStringEasy::getSizeWidthFont("", font, {100, 100}), (ui::Size{}));
    const ui::Size oneLine = NSStringEasy::getSizeWidthFont(text, font, {1000, 1000});
    EXPECT_NEAR(oneLine.width, ui::TextMeasurer::sizeWithFont(text, font).width, 0.01);
    EXPECT_EQ(oneLine.height, 12);
    const ui::Size wrapped = NSStringEasy::getSizeWidthFont(text, font, {30, 1000});
    EXPECT_LE(wrapped.width, 30);
    // At width 30 each word takes a line: 3 × 12 = 36. A height of 20 leaves room for one line, as
    // two need 24.
    EXPECT_EQ(wrapped.height, 36);
    EXPECT_EQ(NSStringEasy::getSizeWidthFont(text, font, {30, 20}).height, 12);
}

}  // namespace
