/*
 * Checks that Bitmap resizes, encodes and decodes as expected and turns down input it can't use.
 * The pictures are built in memory from a size, a colour or raw bytes of four channels per pixel.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "foundation/Bitmap.h"

namespace {

// Red sits in the top byte, so index 0 shifts by 24 and index 3 by 0: 0xff0000ff is opaque red.
int channel(std::uint32_t rgba, int index) {  // 0 red … 3 alpha
    return static_cast<int>((rgba >> (24 - 8 * index)) & 0xff);
}

// The fixed seed gives the same picture on each run. Noise has much detail to lose, so the JPEG
// quality shows clearly in the size; each fourth byte is an opaque alpha.
Bitmap noise(int w, int h) {
    std::mt19937 random(7);
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < px.size(); ++i) px[i] = i % 4 == 3 ? 255 : random() & 0xff;
    return *Bitmap::fromPixels(w, h, std::move(px));
}

TEST(BitmapTest, LongerSideIsLimitedWithAspectKept) {
    struct Case {
        int w, h, limit, outW, outH;
    };
    // The shorter side is rounded: 1000 * 2048 / 3000 = 682.7 becomes 683, and 10 * 2048 / 3001 =
    // 6.8 becomes 7. A picture within the limit isn't enlarged.
    const Case cases[] = {
        {1000, 3000, 2048, 683, 2048}, {1200, 800, 2048, 1200, 800}, {400, 300, 64, 64, 48},
        {300, 300, 64, 64, 64},        {3001, 10, 2048, 2048, 7},    {10, 3001, 2048, 7, 2048},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        const Bitmap out = Bitmap(c.w, c.h).resizedImageByWidth2(c.limit);
        EXPECT_EQ(out.width(), c.outW);
        EXPECT_EQ(out.height(), c.outH);
    }
}

TEST(BitmapTest, ShrinkingAveragesInsteadOfSkippingPixels) {
    // Black and white columns in turn: keeping every other pixel would give
    // all black or all white; averaging gives grey (the outermost columns
    // lack a neighbour and lean to their own side).
    std::vector<std::uint8_t> px(64 * 8 * 4, 255);
    // Blackens the even columns and leaves alpha at 255, so the mean of two neighbours is 127.5,
    // near the 128 expected below.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 64; x += 2)
            for (int c = 0; c < 3; ++c) px[(y * 64 + x) * 4 + c] = 0;
    const Bitmap half = Bitmap::fromPixels(64, 8, px)->resizedImage(32, 4);
    ASSERT_EQ(half.width(), 32);
    ASSERT_EQ(half.height(), 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 1; x < 31; ++x) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            EXPECT_NEAR(channel(half.pixel(x, y), 0), 128, 3);
            EXPECT_EQ(channel(half.pixel(x, y), 3), 255);
        }
}

TEST(BitmapTest, PngKeepsEveryPixelAndJpegKeepsSizeAndColour) {
    const Bitmap picture =
        *Bitmap::fromPixels(2, 1, {255, 0, 0, 255, /**/ 0, 128, 255, 64});  // red, translucent blue
    const std::optional<Bitmap> png = Bitmap::decode(*picture.pngData());
    ASSERT_TRUE(png);
    EXPECT_EQ(png->pixels(), picture.pixels());

    // JPEG loses detail, so only the size must match exactly; the colour is taken in the middle
    // with a tolerance of 4.
    const std::optional<Bitmap> jpeg = Bitmap::decode(*Bitmap(40, 30, 0xff0000ff).jpegData(0.9));
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(jpeg->width(), 40);
    EXPECT_EQ(jpeg->height(), 30);
    EXPECT_NEAR(channel(jpeg->pixel(20, 15), 0), 255, 4);
    EXPECT_NEAR(channel(jpeg->pixel(20, 15), 1), 0, 4);
}

TEST(BitmapTest, LowerJpegQualityGivesLessData) {
    const Bitmap picture = noise(128, 128);
    const std::size_t best = picture.jpegData(1.0)->size();
    const std::size_t low = picture.jpegData(0.2)->size();
    const std::size_t lowest = picture.jpegData(0.0)->size();
    EXPECT_LT(low, best);
    // Equality is allowed here, as both qualities may end at the same size.
    EXPECT_LE(lowest, low);
}

TEST(BitmapTest, BadInputIsRefused) {
    const std::string png = *Bitmap(10, 10).pngData();
    const std::string jpeg = *Bitmap(10, 10).jpegData(1.0);
    for (const std::string& bytes :
         {std::string(), std::string("GIF89a......"), png.substr(0, png.size() / 2),
          std::string(jpeg.substr(0, 3))}) {
        SCOPED_TRACE(bytes.size());
        EXPECT_FALSE(Bitmap::decode(bytes).has_value());
    }
    // Two by two pixels need 16 bytes; 15 is one short.
    EXPECT_FALSE(Bitmap::fromPixels(2, 2, std::vector<std::uint8_t>(15)).has_value());
    EXPECT_FALSE(Bitmap::fromPixels(0, 2, {}).has_value());
    EXPECT_FALSE(Bitmap().jpegData(1.0).has_value());
    // One side of zero is enough to make a bitmap empty.
    EXPECT_TRUE(Bitmap(0, 5).empty());
}

}  // namespace
