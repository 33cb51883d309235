/*
 * Checks the image helpers of UIImageEasy by making pictures of known colours and reading sizes
 * and single pixels back. Plain solid images are enough where only the size matters. Where it
 * matters which part of a picture ends up where, the fixture draws coloured bands, writes them to
 * a PNG in a temporary home and loads that file again. The log test replaces the process-wide log
 * sink and level, so it has to undo both before it ends.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "screenkit/theme/UIImageEasy.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Render.h"
#include "platform/ui/View.h"
#include "support/TempHome.h"

namespace {

using ui::Color;
using ui::Image;
using ui::Rect;
using ui::Size;

const Color kRed = Color::rgba(1, 0, 0), kGreen = Color::rgba(0, 1, 0),
            kBlue = Color::rgba(0, 0, 1);

// Holds the temporary home that receives the band pictures. The bands helper can return null, so
// callers test its result before they use it.
class UIImageEasyTest : public ::testing::Test {
  protected:
    // A photo of equal bands of the colours, side by side or stacked, read
    // back from a PNG file as a real picture.
    std::shared_ptr<Image> bands(Size size, const std::vector<Color>& colours, bool stacked) {
        auto root = std::make_shared<ui::View>(Rect{{0, 0}, size});
        const double n = static_cast<double>(colours.size());
        for (size_t i = 0; i < colours.size(); ++i) {
            // Band i starts at i/n of the divided side. With three colours on a 30 x 10 photo the
            // bands start at x = 0, 10 and 20, and each is 10 wide and 10 high.
            auto band = std::make_shared<ui::View>(
                stacked ? Rect{0, size.height / n * i, size.width, size.height / n}
                        : Rect{size.width / n * i, 0, size.width / n, size.height});
            band->setBackgroundColor(colours[i]);
            root->addSubview(band);
        }
        // The counter goes up before it is used, so the names run bands1.png, bands2.png and so
        // on, and a second picture in one test does not overwrite the first.
        const auto file = home.path() / ("bands" + std::to_string(++files_) + ".png");
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot be
        // used in a function that returns one.
        EXPECT_TRUE(ui::renderToPng(*root, file));
        return Image::fromFile(file);
    }

    mbtest::TempHome home;

  private:
    int files_ = 0;
};

TEST_F(UIImageEasyTest, ColouredImagesHaveTheFrameSize) {
    // The origin 10, 10 is there to show that only the width and height of the frame shape the
    // image.
    const auto image = UIImageEasy::coloredImage(kBlue, {10, 10, 30, 2});
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->size(), (Size{30, 2}));
    // Half a point inside the far corner, so the fill must reach the right and bottom edges.
    EXPECT_EQ(image->colorAt({29.5, 1.5}), kBlue);
    EXPECT_EQ(UIImageEasy::ImageByColor(kBlue, {0, 0, 30, 2})->size(), image->size());
    EXPECT_EQ(UIImageEasy::coloredImage(kBlue, {0, 0, 0, 5}), nullptr);
}

TEST_F(UIImageEasyTest, LongerSideIsLimitedWithTheAspectKept) {
    struct Case {
        Size original;
        double limit;
        Size expected;
    };
    // The limit applies to whichever side is longer, and the other follows by the same factor. In
    // the last row 40 / 100 = 0.4, so the height becomes 50 x 0.4 = 20.
    const Case cases[] = {
        {{1000, 3000}, 2048, {683, 2048}},  // 682.67 rounds up
        {{3000, 1000}, 2048, {2048, 683}},
        {{1200, 800}, 2048, {1200, 800}},  // small enough already
        {{3000, 3000}, 2048, {2048, 2048}},
        {{100, 50}, 40, {40, 20}},
    };
    for (const auto& c : cases) {
        const auto resized =
            UIImageEasy::resizedImageByWidth2(Image::solid(c.original, kRed), c.limit);
        ASSERT_NE(resized, nullptr);
        EXPECT_EQ(resized->size(), c.expected)
            << c.original.width << " x " << c.original.height << " limited to " << c.limit;
        EXPECT_EQ(resized->scale(), 1);
    }
}

TEST_F(UIImageEasyTest, ResizingRedrawsThePixelsAtScaleOne) {
    const auto photo = bands({40, 20}, {kRed, kBlue}, false);
    ASSERT_NE(photo, nullptr);
    // This call does not keep the aspect: 40 becomes 10 across and 20 becomes 10 down. The border
    // between red and blue moves from x = 20 to x = 5, and the samples at 1 and 9 stay well away
    // from it.
    const auto resized = UIImageEasy::resizedImage(photo, {10, 10});
    ASSERT_NE(resized, nullptr);
    EXPECT_EQ(resized->size(), (Size{10, 10}));
    EXPECT_EQ(resized->scale(), 1);
    EXPECT_EQ(resized->colorAt({1, 5}), kRed);
    EXPECT_EQ(resized->colorAt({9, 5}), kBlue);

    EXPECT_EQ(UIImageEasy::resizedImage(photo, {0, 10}), nullptr);
    EXPECT_EQ(UIImageEasy::resizedImage(nullptr, {10, 10}), nullptr);
}

TEST_F(UIImageEasyTest, ScaleAndCropFillsTwiceTheSizeFromTheCentre) {
    // Three bands, 3:1 either way: filling a square canvas shows only the
    // middle band, whichever side is the long one.
    for (bool stacked : {false, true}) {
        // The canvas is 10 x 10, twice the requested 5 x 5. A 30 x 10 photo already fills its
        // height at factor 1, so 10 points are cut from either side and the green middle remains.
        const auto photo =
            bands(stacked ? Size{10, 30} : Size{30, 10}, {kRed, kGreen, kBlue}, stacked);
        ASSERT_NE(photo, nullptr);
        const auto thumb = UIImageEasy::imageByScalingAndCroppingForSize(photo, {5, 5});
        ASSERT_NE(thumb, nullptr);
        EXPECT_EQ(thumb->size(), (Size{10, 10}));
        EXPECT_EQ(thumb->scale(), 1);
        for (ui::Point p : {ui::Point{0.5, 0.5}, ui::Point{9.5, 9.5}, ui::Point{5, 5}}) {
            EXPECT_EQ(thumb->colorAt(p), kGreen) << (stacked ? "tall" : "wide") << " at " << p.x;
        }
    }

    // Already the canvas size: drawn as it is.
    const auto same = bands({10, 10}, {kRed, kBlue}, false);
    // Both halves must still be there, which shows that nothing was cropped or enlarged.
    const auto kept = UIImageEasy::imageByScalingAndCroppingForSize(same, {5, 5});
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->colorAt({1, 5}), kRed);
    EXPECT_EQ(kept->colorAt({9, 5}), kBlue);
}

TEST_F(UIImageEasyTest, ScaleAndCropLogsWhenNoImageResults) {
    std::vector<std::string> lines;
    const auto level = fnd::Log::level();
    fnd::Log::setLevel(fnd::Log::Level::Debug);
    // The message arrives as a view, so its text is copied into the list. The lambda refers to the
    // local list and must be taken out again before the list goes.
    fnd::Log::setSink([&](fnd::Log::Level, std::string_view, std::string_view message) {
        lines.emplace_back(message);
    });
    EXPECT_EQ(UIImageEasy::imageByScalingAndCroppingForSize(nullptr, {5, 5}), nullptr);
    EXPECT_EQ(UIImageEasy::imageByScalingAndCroppingForSize(Image::solid({0, 0}, kRed), {5, 5}),
              nullptr);
    EXPECT_EQ(UIImageEasy::imageByScalingAndCroppingForSize(Image::solid({4, 4}, kRed), {0, 0}),
              nullptr);
    fnd::Log::setSink(nullptr);
    fnd::Log::setLevel(level);
    // One line for each failing call: a null image, an image without area and a target without
    // area.
    EXPECT_EQ(lines, std::vector<std::string>(3, "could not scale image"));
}

}  // namespace
