/*
 * Pins down the arithmetic of the value types: rectangles, affine transforms, colours and fonts.
 * The tests need no views and share no state, so the expected numbers can be worked out by hand
 * from the inputs.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"

namespace {

using ui::Color;
using ui::EdgeInsets;
using ui::Font;
using ui::FontWeight;
using ui::Point;
using ui::Rect;

TEST(GeometryTest, RectHelpersReadNegativeSizesAsStandardised) {
    const Rect r{10, 20, -4, 6};  // spans x 6..10
    EXPECT_EQ(r.minX(), 6);
    EXPECT_EQ(r.maxX(), 10);
    EXPECT_EQ(r.midY(), 23);
    // The origin moves to the smaller edge: 10 - 4 = 6, with width 4.
    EXPECT_EQ(r.standardized(), (Rect{6, 20, 4, 6}));
    EXPECT_TRUE(r.contains(Point{6, 20}));
    EXPECT_FALSE(r.contains(Point{10, 20}));  // max edge is outside
}

TEST(GeometryTest, InsetOffsetAndIntegral) {
    const Rect r{0, 0, 100, 50};
    // Both sides move in, so the size shrinks twice: 100 - 2 * 10 = 80 and 50 - 2 * 5 = 40.
    EXPECT_EQ(r.insetBy(10, 5), (Rect{10, 5, 80, 40}));
    // The insets read top, left, bottom, right: the origin becomes (2, 1), the width 100 - 2 - 4 =
    // 94 and the height 50 - 1 - 3 = 46.
    EXPECT_EQ(r.inset(EdgeInsets{1, 2, 3, 4}), (Rect{2, 1, 94, 46}));
    EXPECT_EQ(r.offsetBy(-5, 7), (Rect{-5, 7, 100, 50}));
    // Edges round outwards: x runs from 0.5 to 10.6 and becomes 0 to 11, y from 1.2 to 4.5 and
    // becomes 1 to 5.
    EXPECT_EQ((Rect{0.5, 1.2, 10.1, 3.3}).integral(), (Rect{0, 1, 11, 4}));
}

TEST(GeometryTest, SetOperations) {
    const Rect a{0, 0, 10, 10};
    const Rect b{5, 5, 10, 10};
    const Rect touching{10, 0, 5, 5};
    EXPECT_TRUE(a.intersects(b));
    EXPECT_FALSE(a.intersects(touching));  // sharing an edge is no overlap
    EXPECT_EQ(a.intersection(b), (Rect{5, 5, 5, 5}));
    EXPECT_EQ(a.intersection(touching), Rect{});
    EXPECT_EQ(a.unionWith(b), (Rect{0, 0, 15, 15}));
    EXPECT_EQ(a.unionWith(Rect{100, 100, 0, 0}), a);  // an empty rectangle does not count
    // A rectangle may reach the max edge and still be contained, unlike a point on that edge.
    EXPECT_TRUE(a.contains(Rect{2, 2, 8, 8}));
    EXPECT_FALSE(a.contains(b));
}

TEST(GeometryTest, TransformsCompose) {
    const auto t =
        ui::AffineTransform::scale(2, 3).concat(ui::AffineTransform::translation(10, 20));
    // The scale applies first: (1, 1) becomes (2, 3), then (12, 23). The other order would give
    // (22, 63).
    EXPECT_EQ(t.apply(Point{1, 1}), (Point{12, 23}));
    const auto r = ui::AffineTransform::rotation(M_PI / 2).apply(Point{1, 0});
    // M_PI / 2 is not exact, so the cosine is a tiny number rather than 0.
    EXPECT_NEAR(r.x, 0, 1e-12);
    EXPECT_NEAR(r.y, 1, 1e-12);
    EXPECT_TRUE(ui::AffineTransform::identity().isIdentity());
}

TEST(GeometryTest, ColoursFromHex) {
    struct Case {
        const char* text;
        std::optional<Color> expected;
    };
    // Six or eight digits parse, with or without the hash; 80 in hex is 128, hence 128 / 255. The
    // three-digit short form is refused.
    const Case cases[] = {
        {"#ff0000", Color::rgba(1, 0, 0, 1)},
        {"00FF00", Color::rgba(0, 1, 0, 1)},
        {"#0000ff80", Color::rgba(0, 0, 1, 128 / 255.0)},
        {"#fff", std::nullopt},
        {"#gg0000", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(Color::fromHex(c.text), c.expected) << c.text;
    EXPECT_DOUBLE_EQ(Color::fromHex("#ffffff", 0.5)->alpha, 0.5);
    EXPECT_EQ(Color::fromHex("#4b4b4b")->hexString(), "#4b4b4b");
    // The alpha digits appear for a colour that is not opaque: 0.5 * 255 = 127.5, rounded to 128,
    // is 80 in hex.
    EXPECT_EQ(Color::black().withAlpha(0.5).hexString(), "#00000080");
}

TEST(GeometryTest, FontsByNameKeepNameAndReadWeight) {
    EXPECT_EQ(Font().pointSize(), 17);
    EXPECT_TRUE(Font().isSystem());
    EXPECT_EQ(Font::boldSystemFont(15).description(), "System-Bold 15");
    const Font helvetica = Font::fontWithName("Helvetica-Bold", 13.5);
    EXPECT_EQ(helvetica.weight(), FontWeight::Bold);
    EXPECT_EQ(helvetica.description(), "Helvetica-Bold 13.5");
    EXPECT_TRUE(Font::fontWithName("FontAwesome5Pro-Light", 20).isIconFont());
    EXPECT_FALSE(helvetica.isIconFont());
    // A negative size is raised to 0.
    EXPECT_EQ(Font::systemFont(-3).pointSize(), 0);
}

}  // namespace
