/*
 * Checks how lengths along a row or column become frames. Insets shrink the area first, then items
 * follow one another with the spacing between them and take the whole remaining size across the
 * line. The first test compares bare rectangles from a table of cases, and the second applies the
 * same arithmetic to views.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/ui/StackLayout.h"
#include "platform/ui/View.h"

namespace {

using ui::EdgeInsets;
using ui::Rect;
using ui::StackLayout;

constexpr double kFill = StackLayout::kFill;

// `lengths` and `expected` match by index, and `name` is printed when a case fails.
struct Case {
    const char* name;
    StackLayout layout;
    Rect area;
    std::vector<double> lengths;
    std::vector<Rect> expected;
};

TEST(StackLayoutTest, PlacesItemsAlongTheLineAndFillsAcrossIt) {
    // In the shared fill case, 130 less insets of 5 and 5, two gaps of 10 and the fixed 40 leaves
    // 60, so both fills get 30. When 60 is asked of 50, the leftover is negative and the fill gets
    // 0.
    const std::vector<Case> cases = {
        {"row, no spacing", StackLayout::row(), {0, 0, 90, 40}, {30, 60},
         {{0, 0, 30, 40}, {30, 0, 60, 40}}},
        {"row, spacing and insets", StackLayout::row(5, {.top = 2, .left = 10, .bottom = 3}),
         {100, 50, 200, 45}, {20, 30},
         {{110, 52, 20, 40}, {135, 52, 30, 40}}},
        {"column, spacing", StackLayout::column(8, {.left = 4, .right = 6}), {0, 10, 100, 500},
         {44, 20, 0}, {{4, 10, 90, 44}, {4, 62, 90, 20}, {4, 90, 90, 0}}},
        {"fills share what is left", StackLayout::row(10, {.left = 5, .right = 5}),
         {0, 0, 130, 20}, {kFill, 40, kFill},
         {{5, 0, 30, 20}, {45, 0, 40, 20}, {95, 0, 30, 20}}},
        {"fill gets nothing when fixed items overflow", StackLayout::column(),
         {0, 0, 10, 50}, {60, kFill}, {{0, 0, 10, 60}, {0, 60, 10, 0}}},
        {"negative lengths are kept, not filled", StackLayout::row(), {0, 0, 10, 5}, {20, -4},
         {{0, 0, 20, 5}, {20, 0, -4, 5}}},
        {"no items", StackLayout::row(7), {0, 0, 10, 10}, {}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.layout.frames(c.area, c.lengths), c.expected) << c.name;
}

TEST(StackLayoutTest, PlaceSetsTheViewsFramesAndReturnsTheEnd) {
    std::vector<std::shared_ptr<ui::View>> views = {std::make_shared<ui::View>(),
                                                    std::make_shared<ui::View>(),
                                                    std::make_shared<ui::View>()};
    // A frame that the layout would not compute, so an unwanted write would show.
    views[2]->setFrame({1, 2, 3, 4});
    // Two lengths for three views: the third keeps its frame.
    const double end = StackLayout::column(10, {.top = 5}).place(views, {20, 30}, {0, 0, 50, 200});
    EXPECT_EQ(views[0]->frame(), (Rect{0, 5, 50, 20}));
    EXPECT_EQ(views[1]->frame(), (Rect{0, 35, 50, 30}));
    EXPECT_EQ(views[2]->frame(), (Rect{1, 2, 3, 4}));
    // 5 + 20 + 10 + 30 = 65: the end is the last placed item's edge, with no spacing after it.
    EXPECT_EQ(end, 65);
}

}  // namespace
