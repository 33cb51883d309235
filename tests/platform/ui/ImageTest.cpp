/*
 * Checks how an image is redrawn onto a canvas of another size and how its colours are read back.
 * Solid images make the result easy to predict: a point shows the image's colour where the image
 * was placed and clear elsewhere.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "platform/ui/Image.h"

namespace {

using ui::Color;
using ui::Image;
using ui::Rect;
using ui::Size;

const Color kRed = Color::rgba(1, 0, 0);

TEST(ImageTest, RedrawnPlacesTheImageOnATransparentCanvas) {
    const auto red = Image::solid({4, 4}, kRed, "red");

    // Covering the canvas keeps a plain colour.
    const auto stretched = red->redrawn({8, 3}, {0, 0, 8, 3});
    ASSERT_NE(stretched, nullptr);
    EXPECT_EQ(stretched->size(), (Size{8, 3}));
    EXPECT_EQ(stretched->scale(), 1);
    EXPECT_EQ(stretched->name(), "red");
    // The centre of the last point of the 8 by 3 canvas, so the colour has reached the far corner.
    EXPECT_EQ(stretched->colorAt({7.5, 2.5}), kRed);
    EXPECT_EQ(red->redrawn({2.2, 1}, {0, 0, 2.2, 1})->size(), (Size{3, 1}));  // whole points

    // The image covers x from -5 to 5 and y from 5 to 15; the parts beyond the canvas are cut off.
    const auto placed = red->redrawn({10, 10}, {-5, 5, 10, 10});
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->colorAt({2, 7}), kRed);
    EXPECT_EQ(placed->colorAt({7, 7}), Color::clear());  // right of the image
    EXPECT_EQ(placed->colorAt({2, 2}), Color::clear());  // above it

    const auto half = Image::solid({1, 1}, kRed.withAlpha(0.5))->redrawn({2, 2}, {0, 0, 1, 1});
    const Color seen = half->colorAt({0.5, 0.5});
    // The clear canvas must not darken the colour: red stays near 1 and the transparency is
    // carried by alpha.
    EXPECT_NEAR(seen.red, 1, 0.01);
    EXPECT_NEAR(seen.alpha, 0.5, 0.01);
}

TEST(ImageTest, RedrawnRefusesCanvasesItCannotMake) {
    const auto red = Image::solid({4, 4}, kRed);
    const double inf = std::numeric_limits<double>::infinity();
    // Zero, negative, infinite and overly large sizes all give null.
    for (Size canvas : {Size{0, 4}, Size{4, -1}, Size{inf, 4}, Size{20000, 4}}) {
        EXPECT_EQ(red->redrawn(canvas, {{0, 0}, canvas}), nullptr) << canvas.width;
    }
    // A rectangle that cannot be drawn leaves the canvas empty.
    const auto empty = red->redrawn({4, 4}, {0, 0, inf, 4});
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->colorAt({1, 1}), Color::clear());
}

TEST(ImageTest, ColorAtOutsideTheImageIsClear) {
    const auto red = Image::solid({4, 4}, kRed);
    // The range is half open: 0 is inside, 4 is already outside an image 4 points wide.
    for (ui::Point p : {ui::Point{-0.1, 1}, ui::Point{4, 1}, ui::Point{1, 4}}) {
        EXPECT_EQ(red->colorAt(p), Color::clear()) << p.x << "," << p.y;
    }
}

}  // namespace
