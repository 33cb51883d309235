#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Render.h"
#include "support/TempHome.h"

namespace {

using ui::Color;
using ui::Rect;

struct Rgba {
    int r, g, b, a;
};

// A PNG read back with cairo.
class Picture {
  public:
    explicit Picture(const std::filesystem::path& path)
        : surface_(cairo_image_surface_create_from_png(path.c_str())) {}
    ~Picture() { cairo_surface_destroy(surface_); }
    bool ok() const { return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS; }
    int width() const { return cairo_image_surface_get_width(surface_); }
    int height() const { return cairo_image_surface_get_height(surface_); }
    Rgba at(int x, int y) const {
        const unsigned char* data = cairo_image_surface_get_data(surface_);
        const int stride = cairo_image_surface_get_stride(surface_);
        const uint32_t p = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
        return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
                static_cast<int>(p & 0xFF), static_cast<int>(p >> 24)};
    }
    // Pixels in the rectangle that differ from `background`.
    int inked(int x0, int y0, int x1, int y1, Rgba background) const {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const Rgba p = at(x, y);
                if (std::abs(p.r - background.r) + std::abs(p.g - background.g) +
                        std::abs(p.b - background.b) >
                    60)
                    ++n;
            }
        }
        return n;
    }

  private:
    cairo_surface_t* surface_;
};

void expectColour(const Picture& pic, int x, int y, Rgba want, const char* what) {
    const Rgba p = pic.at(x, y);
    EXPECT_NEAR(p.r, want.r, 3) << what;
    EXPECT_NEAR(p.g, want.g, 3) << what;
    EXPECT_NEAR(p.b, want.b, 3) << what;
    EXPECT_NEAR(p.a, want.a, 3) << what;
}

class RenderTest : public ::testing::Test {
  protected:
    mbtest::TempHome home;
    std::filesystem::path file = home.path() / "view.png";
};

TEST_F(RenderTest, DrawsBackgroundsClippingAlphaBordersAndText) {
    auto root = std::make_shared<ui::View>(Rect{0, 0, 100, 60});
    root->setBackgroundColor(Color::white());

    auto red = std::make_shared<ui::View>(Rect{10, 10, 20, 20});
    red->setBackgroundColor(*Color::fromHex("#ff0000"));
    red->layer().cornerRadius = 10;  // a circle: corners stay white
    root->addSubview(red);

    auto clipper = std::make_shared<ui::View>(Rect{40, 10, 20, 20});
    clipper->setClipsToBounds(true);
    auto overflow = std::make_shared<ui::View>(Rect{0, 0, 40, 40});
    overflow->setBackgroundColor(*Color::fromHex("#00ff00"));
    clipper->addSubview(overflow);
    root->addSubview(clipper);

    auto faded = std::make_shared<ui::View>(Rect{70, 10, 20, 20});
    faded->setBackgroundColor(*Color::fromHex("#0000ff"));
    faded->setAlpha(0.5);
    faded->layer().borderWidth = 2;
    faded->layer().borderColor = Color::black();
    root->addSubview(faded);

    auto label = std::make_shared<ui::Label>(Rect{10, 40, 80, 18});
    label->setText("Hello 가");
    label->setFont(ui::Font::systemFont(14));
    root->addSubview(label);

    ASSERT_TRUE(ui::renderToPng(*root, file, 2));
    Picture pic(file);
    ASSERT_TRUE(pic.ok());
    EXPECT_EQ(pic.width(), 200);
    EXPECT_EQ(pic.height(), 120);

    expectColour(pic, 2, 2, {255, 255, 255, 255}, "background");
    expectColour(pic, 40, 40, {255, 0, 0, 255}, "red centre");
    expectColour(pic, 21, 21, {255, 255, 255, 255}, "rounded corner");
    expectColour(pic, 100, 40, {0, 255, 0, 255}, "clipped child inside");
    expectColour(pic, 125, 40, {255, 255, 255, 255}, "clipped child outside");
    expectColour(pic, 160, 40, {127, 127, 255, 255}, "half-transparent blue");
    expectColour(pic, 141, 40, {127, 127, 127, 255}, "half-transparent border");
    EXPECT_GT(pic.inked(20, 80, 180, 116, {255, 255, 255, 255}), 100) << "text drawn";
}

TEST_F(RenderTest, ButtonTitleAndMissingIconGlyphsShow) {
    auto root = std::make_shared<ui::View>(Rect{0, 0, 120, 40});
    root->setBackgroundColor(Color::white());
    auto button = std::make_shared<ui::Button>(Rect{0, 0, 60, 40});
    button->setTitle("OK");
    button->setTitleColor(Color::black());
    root->addSubview(button);

    // U+F94B is not in the installed icon font: a crossed box stands for it.
    auto icon = std::make_shared<ui::Label>(Rect{60, 0, 60, 40});
    icon->setFont(ui::Font::fontWithName("FontAwesome5Pro-Light", 20));
    icon->setText("\xEF\xA5\x8B");
    icon->setTextAlignment(ui::TextAlignment::Center);
    root->addSubview(icon);

    ASSERT_TRUE(ui::renderToPng(*root, file, 1));
    Picture pic(file);
    ASSERT_TRUE(pic.ok());
    EXPECT_GT(pic.inked(0, 0, 60, 40, {255, 255, 255, 255}), 20) << "button title";
    // The box is 16 wide (0.8 of the 20-point advance) around the centre 90;
    // its diagonals cross there.
    EXPECT_GT(pic.inked(88, 10, 93, 30, {255, 255, 255, 255}), 3) << "crossing of the box";
    EXPECT_GT(pic.inked(81, 5, 84, 30, {255, 255, 255, 255}), 10) << "left edge of the box";
}

TEST_F(RenderTest, NamedImagesLoadByScaleAndDrawInImageViews) {
    // A 10 x 8 point swatch written at scale 2 makes a 20 x 16 pixel file.
    auto swatch = std::make_shared<ui::View>(Rect{0, 0, 10, 8});
    swatch->setBackgroundColor(*Color::fromHex("#ff0000"));
    ASSERT_TRUE(ui::renderToPng(*swatch, home.path() / "swatch@2x.png", 2));

    EXPECT_EQ(ui::Image::named("swatch"), nullptr);  // no folder yet
    ui::Image::setImageDirectory(home.path());
    auto image = ui::Image::named("swatch");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->size(), (ui::Size{10, 8}));
    EXPECT_EQ(image->scale(), 2);
    EXPECT_EQ(image->name(), "swatch");
    EXPECT_EQ(ui::Image::named("swatch"), image);  // kept
    EXPECT_EQ(ui::Image::named("missing"), nullptr);
    EXPECT_EQ(ui::Image::named("../swatch@2x.png"), nullptr);
    EXPECT_EQ(ui::Image::fromFile(home.path() / "nothing.png"), nullptr);

    auto root = std::make_shared<ui::View>(Rect{0, 0, 40, 20});
    root->setBackgroundColor(Color::white());
    auto view = std::make_shared<ui::ImageView>(image);
    view->setFrame({20, 0, 20, 20});
    view->setContentMode(ui::ContentMode::ScaleAspectFit);  // 20 x 16, centred
    root->addSubview(view);
    EXPECT_EQ(view->imageRect(), (Rect{0, 2, 20, 16}));
    ASSERT_TRUE(ui::renderToPng(*root, file, 1));
    Picture pic(file);
    expectColour(pic, 30, 10, {255, 0, 0, 255}, "image");
    expectColour(pic, 30, 0, {255, 255, 255, 255}, "above the fitted image");
    ui::Image::setImageDirectory({});
}

TEST_F(RenderTest, RefusesWhatItCannotDraw) {
    auto empty = std::make_shared<ui::View>(Rect{0, 0, 0, 10});
    EXPECT_FALSE(ui::renderToPng(*empty, file));
    auto huge = std::make_shared<ui::View>(Rect{0, 0, 10000, 10});
    EXPECT_FALSE(ui::renderToPng(*huge, file, 3));
    auto fine = std::make_shared<ui::View>(Rect{0, 0, 10, 10});
    EXPECT_FALSE(ui::renderToPng(*fine, home.path() / "missing" / "dir" / "x.png"));
    EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
