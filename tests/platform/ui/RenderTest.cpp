/*
 * Draws small view trees with ui::renderToPng into a temporary folder, reads the PNG back and
 * checks single pixels or counts of pixels that changed. Picture holds the decoded image, and
 * expectColour and Picture::inked turn it into assertions; straightRgba goes through libpng where
 * the stored bytes themselves matter. glyphRow puts icon glyphs in 40-point cells, so that tests
 * can compare cells at fixed pixel offsets. View rectangles are in points while checks are in
 * pixels, which are points times the render scale, so changing a scale means changing the
 * coordinates checked after it.
 */
#include <cairo.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Utf8.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/IconFont.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Render.h"
#include "support/TempHome.h"

namespace {

using ui::Color;
using ui::Rect;

// Plain ints rather than bytes, so that the difference of two channels can go below zero before
// std::abs or EXPECT_NEAR looks at it.
struct Rgba {
    int r, g, b, a;
};

// A PNG read back with cairo.
class Picture {
  public:
    // cairo hands back an error surface rather than null when the file can't be read, so
    // construction succeeds either way and ok() has to be asked before pixels are read.
    explicit Picture(const std::filesystem::path& path)
        : surface_(cairo_image_surface_create_from_png(path.c_str())) {}
    ~Picture() { cairo_surface_destroy(surface_); }
    bool ok() const { return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS; }
    int width() const { return cairo_image_surface_get_width(surface_); }
    int height() const { return cairo_image_surface_get_height(surface_); }
    // The caller keeps x and y inside the picture; there is no bounds check. Colours come back as
    // cairo stores them, premultiplied by alpha, which makes no difference for opaque pixels.
    Rgba at(int x, int y) const {
        const unsigned char* data = cairo_image_surface_get_data(surface_);
        const int stride = cairo_image_surface_get_stride(surface_);
        // Rows are `stride` bytes apart and pixels four: in a 200-pixel-wide picture with a stride
        // of 800, pixel (2, 1) begins at byte 808. The pixel is read as one native 32-bit word, so
        // the shifts below hold on either byte order.
        const uint32_t p = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
        return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
                static_cast<int>(p & 0xFF), static_cast<int>(p >> 24)};
    }
    // Pixels in the rectangle that differ from `background`.
    int inked(int x0, int y0, int x1, int y1, Rgba background) const {
        // The far edges are excluded: x0 = 16 and x1 = 24 cover eight columns.
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const Rgba p = at(x, y);
                // The three channel differences are summed and alpha is left out. The threshold
                // drops faint antialiasing: on white, grey 235 gives 3 × 20 = 60 and isn't
                // counted, grey 234 gives 63 and is.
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

// Allows three steps per channel for rounding in blending. The checks don't stop the test, so one
// wrong pixel reports each channel that is off, labelled with `what`.
void expectColour(const Picture& pic, int x, int y, Rgba want, const char* what) {
    const Rgba p = pic.at(x, y);
    EXPECT_NEAR(p.r, want.r, 3) << what;
    EXPECT_NEAR(p.g, want.g, 3) << what;
    EXPECT_NEAR(p.b, want.b, 3) << what;
    EXPECT_NEAR(p.a, want.a, 3) << what;
}

// A PNG's pixels as straight 8-bit RGBA, as the file holds them; empty when
// it cannot be read.
std::vector<unsigned char> straightRgba(const std::filesystem::path& path, int* width, int* height,
                                        bool* storesAlpha) {
    png_image image;
    // libpng's simplified API wants the struct zeroed and its version set before the first call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    // A failure here leaves all three outputs untouched, so callers initialise them and test the
    // returned vector for emptiness.
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    *storesAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    // Replaces the file's own format with the wanted one, so the alpha flag has to be taken before
    // this line. A file stored without alpha comes out with 255 in that byte.
    image.format = PNG_FORMAT_RGBA;
    // PNG_IMAGE_SIZE works from image.format, so it must follow the change to RGBA: 135 x 75
    // pixels need 40500 bytes.
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows, which lets callers step through the result four
    // bytes at a time. No background colour is needed since alpha is kept.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
    *width = static_cast<int>(image.width);
    *height = static_cast<int>(image.height);
    return pixels;
}

// GoogleTest builds a new fixture for each test, so `home` and `file` are not shared between
// tests.
class RenderTest : public ::testing::Test {
  protected:
    mbtest::TempHome home;
    // Built from `home`, so it must stay declared after it: members are initialised in declaration
    // order.
    std::filesystem::path file = home.path() / "view.png";
};

// Rendered at scale 2, so every pixel coordinate below is twice the point coordinate in the view
// tree.
TEST_F(RenderTest, DrawsBackgroundsClippingAlphaBordersAndText) {
    auto root = std::make_shared<ui::View>(Rect{0, 0, 100, 60});
    root->setBackgroundColor(Color::white());

    auto red = std::make_shared<ui::View>(Rect{10, 10, 20, 20});
    red->setBackgroundColor(*Color::fromHex("#ff0000"));
    red->layer().cornerRadius = 10;  // a circle: corners stay white
    root->addSubview(red);

    // The clipper has no background, so the green seen inside it can only come from the child,
    // which is twice its size in both directions.
    auto clipper = std::make_shared<ui::View>(Rect{40, 10, 20, 20});
    clipper->setClipsToBounds(true);
    auto overflow = std::make_shared<ui::View>(Rect{0, 0, 40, 40});
    overflow->setBackgroundColor(*Color::fromHex("#00ff00"));
    clipper->addSubview(overflow);
    root->addSubview(clipper);

    auto faded = std::make_shared<ui::View>(Rect{70, 10, 20, 20});
    faded->setBackgroundColor(*Color::fromHex("#0000ff"));
    // Applies to the view's background and border together; the border check below depends on
    // that.
    faded->setAlpha(0.5);
    faded->layer().borderWidth = 2;
    faded->layer().borderColor = Color::black();
    root->addSubview(faded);

    auto label = std::make_shared<ui::Label>(Rect{10, 40, 80, 18});
    label->setText("Hello 가");
    label->setFont(ui::Font::systemFont(14));
    root->addSubview(label);

    // Fatal on failure, because everything after it reads the file.
    ASSERT_TRUE(ui::renderToPng(*root, file, 2));
    Picture pic(file);
    ASSERT_TRUE(pic.ok());
    EXPECT_EQ(pic.width(), 200);
    EXPECT_EQ(pic.height(), 120);

    expectColour(pic, 2, 2, {255, 255, 255, 255}, "background");
    expectColour(pic, 40, 40, {255, 0, 0, 255}, "red centre");
    // Pixel (21, 21) lies near point (10.5, 10.5), about 13 points from the circle's centre (20,
    // 20) and so outside its radius of 10.
    expectColour(pic, 21, 21, {255, 255, 255, 255}, "rounded corner");
    expectColour(pic, 100, 40, {0, 255, 0, 255}, "clipped child inside");
    // Pixel 125 is point 62.5: past the clip edge at 60, short of where the unclipped child would
    // end at 80, and left of the faded view at 70.
    expectColour(pic, 125, 40, {255, 255, 255, 255}, "clipped child outside");
    expectColour(pic, 160, 40, {127, 127, 255, 255}, "half-transparent blue");
    // Pixel 141 is point 70.5, inside the 2-point border. Black at half strength over white gives
    // 127 in each channel. If background and border were faded one after the other, blue would
    // show through and the pixel would be nearer (64, 64, 127).
    expectColour(pic, 141, 40, {127, 127, 127, 255}, "half-transparent border");
    // The rectangle is the label's frame in pixels: points 10 to 90 across and 40 to 58 down.
    EXPECT_GT(pic.inked(20, 80, 180, 116, {255, 255, 255, 255}), 100) << "text drawn";
}

// The file holds the pixels cairo's own PNG writer would have written, for
// a picture with every pixel opaque and for one with clear and half-clear
// pixels (straight colour from premultiplied, rounding included).
TEST_F(RenderTest, ThePngHoldsThePixelsCairosOwnWriterWould) {
    // Both rounds write to the same file names, so each comparison must finish before the next
    // round renders.
    for (const bool opaque : {true, false}) {
        auto root = std::make_shared<ui::View>(Rect{0, 0, 90, 50});
        root->setBackgroundColor(opaque ? Color::white() : Color::clear());
        // Low alphas are the hard case for turning premultiplied colour back to straight. At 0.02
        // a channel has only about five levels left, so rounding one level differently moves the
        // straight value by around 50.
        const double alphas[] = {1, 0.7, 0.5, 0.33, 0.1, 0.02};
        for (int i = 0; i < 6; ++i) {
            auto square = std::make_shared<ui::View>(Rect{5.0 + i * 14, 5, 12, 12});
            square->setBackgroundColor(Color::rgba(0.9, 0.35 + i * 0.1, 0.2, 1));
            square->setAlpha(alphas[i]);
            square->layer().cornerRadius = 5;
            root->addSubview(square);
        }
        auto label = std::make_shared<ui::Label>(Rect{5, 22, 80, 24});
        label->setText("Tea 3,000 가");
        label->setFont(ui::Font::systemFont(13));
        root->addSubview(label);

        ASSERT_TRUE(ui::renderToPng(*root, file, 1.5));
        // The 90 x 50 point root times 1.5. The surface has to be exactly this size for the two
        // files to be comparable pixel by pixel.
        const int width = 135, height = 75;
        cairo_surface_t* drawn = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        // The same tree is drawn a second time, straight into the memory of a fresh, fully clear
        // cairo surface, so the two files can differ only in how the pixels were produced or
        // written.
        ASSERT_TRUE(ui::renderToPixels(*root, cairo_image_surface_get_data(drawn), width, height,
                                       cairo_image_surface_get_stride(drawn), 1.5));
        // The pixels were changed without cairo drawing them, so it must be told before it reads
        // the surface for writing.
        cairo_surface_mark_dirty(drawn);
        const auto byCairo = home.path() / "cairo.png";
        ASSERT_EQ(cairo_surface_write_to_png(drawn, byCairo.c_str()), CAIRO_STATUS_SUCCESS);
        cairo_surface_destroy(drawn);

        int ourWidth = 0, ourHeight = 0, theirWidth = 0, theirHeight = 0;
        bool ourAlpha = false, theirAlpha = false;
        const auto ours = straightRgba(file, &ourWidth, &ourHeight, &ourAlpha);
        const auto theirs = straightRgba(byCairo, &theirWidth, &theirHeight, &theirAlpha);
        ASSERT_FALSE(ours.empty());
        ASSERT_FALSE(theirs.empty());
        // The sizes are settled first because the loop below indexes `theirs` by the length of
        // `ours`.
        ASSERT_EQ(ourWidth, width);
        ASSERT_EQ(ourHeight, height);
        ASSERT_EQ(theirWidth, width);
        ASSERT_EQ(theirHeight, height);
        // An opaque picture is stored without alpha, as cairo stores it.
        EXPECT_EQ(ourAlpha, !opaque);
        EXPECT_EQ(ourAlpha, theirAlpha);
        int differing = 0, translucent = 0;
        for (size_t i = 0; i < ours.size(); i += 4) {
            // Adds one for each pixel, not each byte, that differs in any of its four values.
            differing += std::memcmp(&ours[i], &theirs[i], 4) != 0;
            translucent += theirs[i + 3] > 0 && theirs[i + 3] < 255;
        }
        // No tolerance here, unlike in expectColour: a single pixel one step off fails.
        EXPECT_EQ(differing, 0) << (opaque ? "opaque" : "translucent");
        // Shows that each round tested its own case. Over white even the faded squares end up
        // opaque; over a clear root they must leave real half-clear pixels, or the equality above
        // would prove little.
        if (opaque) EXPECT_EQ(translucent, 0);
        else EXPECT_GT(translucent, 100) << "half-clear pixels were compared";
    }
}

TEST_F(RenderTest, ButtonTitleAndMissingIconGlyphsShow) {
    auto root = std::make_shared<ui::View>(Rect{0, 0, 120, 40});
    root->setBackgroundColor(Color::white());
    auto button = std::make_shared<ui::Button>(Rect{0, 0, 60, 40});
    button->setTitle("OK");
    button->setTitleColor(Color::black());
    root->addSubview(button);

    // U+E000 is in no icon face: a crossed box stands for it.
    auto icon = std::make_shared<ui::Label>(Rect{60, 0, 60, 40});
    icon->setFont(ui::Font::fontWithName("FontAwesome5Pro-Light", 20));
    icon->setText("\xEE\x80\x80");
    icon->setTextAlignment(ui::TextAlignment::Center);
    root->addSubview(icon);

    // At scale 1 points and pixels coincide, so the frames above can be read directly as pixel
    // ranges.
    ASSERT_TRUE(ui::renderToPng(*root, file, 1));
    Picture pic(file);
    ASSERT_TRUE(pic.ok());
    EXPECT_GT(pic.inked(0, 0, 60, 40, {255, 255, 255, 255}), 20) << "button title";
    // The box is 16 wide (0.8 of the 20-point advance) around the centre 90;
    // its diagonals cross there.
    EXPECT_GT(pic.inked(88, 10, 93, 30, {255, 255, 255, 255}), 3) << "crossing of the box";
    // Half of 16 to the left of 90 puts the edge at 82; columns 81 to 83 allow a pixel of play on
    // each side.
    EXPECT_GT(pic.inked(81, 5, 84, 30, {255, 255, 255, 255}), 10) << "left edge of the box";
}

// One glyph per 40-point cell, black on white.
std::shared_ptr<ui::View> glyphRow(const std::vector<std::pair<std::string, std::string>>& cells) {
    // Cell i covers pixels 40 × i to 40 × i + 39 when rendered at scale 1. The list must not be
    // empty, as that would give a view of zero width, which renderToPng refuses.
    auto root = std::make_shared<ui::View>(Rect{0, 0, 40.0 * cells.size(), 40});
    root->setBackgroundColor(Color::white());
    for (size_t i = 0; i < cells.size(); ++i) {
        auto label = std::make_shared<ui::Label>(Rect{40.0 * i, 0, 40, 40});
        label->setFont(ui::Font::fontWithName(cells[i].first, 30));
        label->setText(cells[i].second);
        label->setTextColor(Color::black());
        label->setTextAlignment(ui::TextAlignment::Center);
        root->addSubview(label);
    }
    return root;
}

TEST_F(RenderTest, IconGlyphsDrawFromTheShippedFacesByStyle) {
    const std::string square = "\xEF\x83\x88";  // U+F0C8, in both faces
    const std::string times = "\xEF\x80\x8D";   // U+F00D, in the solid face only
    auto root = glyphRow({{"FontAwesome5Pro-Light", square},
                          {"FontAwesome5Pro-Solid", square},
                          {"FontAwesome5Pro-Light", times}});
    ASSERT_TRUE(ui::renderToPng(*root, file, 1));
    Picture pic(file);
    ASSERT_TRUE(pic.ok());
    const Rgba white{255, 255, 255, 255};
    // The light style draws the regular face's outline: an empty middle with
    // inked sides; the solid style fills the middle.
    EXPECT_EQ(pic.inked(16, 16, 24, 24, white), 0) << "regular square is hollow";
    // Without this check a blank cell would pass as a hollow square.
    EXPECT_GT(pic.inked(0, 0, 40, 40, white), 100) << "regular square drawn";
    // The second cell starts at x = 40, so this is the same 8 x 8 middle as in the first one, with
    // all 64 pixels inked.
    EXPECT_EQ(pic.inked(56, 16, 64, 24, white), 64) << "solid square is filled";
    // A light glyph that only the solid face has is drawn from it.
    EXPECT_GT(pic.inked(80, 0, 120, 40, white), 100) << "solid fallback drawn";
}

// Decodes one three-byte UTF-8 sequence, so the text must begin with a character from U+0800 to
// U+FFFF; other lengths are not handled. Bytes EF 80 A3 give 0xF000 + 0 + 0x23 = U+F023. The masks
// also remove the sign bits that a signed char would bring along.
char32_t firstCodePoint(const std::string& text) {
    return static_cast<char32_t>(((text[0] & 0x0F) << 12) | ((text[1] & 0x3F) << 6) |
                                 (text[2] & 0x3F));
}

TEST_F(RenderTest, EveryStandInIsAGlyphOfAShippedFace) {
    // A glyph no face has would draw as the crossed box; each stand-in's
    // picture must differ from that box.
    auto missing = glyphRow({{"FontAwesome5Pro-Light", "\xEE\x80\x80"}});
    ASSERT_TRUE(ui::renderToPng(*missing, file, 1));
    // The picture is decoded into memory once and serves as the reference for every pass of the
    // loop; the glyphs go to a separate file.
    const Picture box(file);
    for (const auto& [proOnly, standIn] : ui::IconFont::standIns()) {
        EXPECT_EQ(ui::IconFont::standIn(standIn), standIn) << "a stand-in stands for itself";
        std::string text;
        fnd::appendUtf8(text, proOnly);
        auto root = glyphRow({{"FontAwesome5Pro-Light", text}});
        const auto path = home.path() / "glyph.png";
        ASSERT_TRUE(ui::renderToPng(*root, path, 1));
        const Picture pic(path);
        int differs = 0;
        for (int y = 0; y < 40; ++y) {
            // Glyphs are black on white, so the red channel alone is enough to tell a pixel apart.
            for (int x = 0; x < 40; ++x) differs += pic.at(x, y).r != box.at(x, y).r;
        }
        // The failing code point is printed in hex, the form in which icon glyphs are usually
        // listed.
        EXPECT_GT(differs, 50) << std::hex << static_cast<uint32_t>(proOnly);
    }
}

TEST_F(RenderTest, GlyphsOutsideTheFreeFacesDrawTheirStandIn) {
    struct Case {
        const char* proOnly;
        const char* standIn;
    } cases[] = {
        {"\xEF\x8C\x8D", "\xEF\x80\xA3"},  // keyhole lock U+F30D -> lock U+F023
        {"\xEF\x9C\xB2", "\xEF\x89\x89"},  // memo U+F732 -> sticky note U+F249
        {"\xEF\xA5\x8B", "\xEF\x9B\x93"},  // empty-state U+F94B -> dog U+F6D3
    };
    for (const auto& c : cases) {
        // Checks the lookup by itself first, so that a wrong table entry can be told from a fault
        // in drawing.
        EXPECT_EQ(ui::IconFont::standIn(firstCodePoint(c.proOnly)), firstCodePoint(c.standIn));
        auto root = glyphRow({{"FontAwesome5Pro-Light", c.proOnly},
                              {"FontAwesome5Pro-Light", c.standIn},
                              {"FontAwesome5Pro-Light", "\xEE\x80\x80"}});
        ASSERT_TRUE(ui::renderToPng(*root, file, 1));
        Picture pic(file);
        ASSERT_TRUE(pic.ok());
        int same = 0, fromBox = 0;
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 40; ++x) {
                const Rgba a = pic.at(x, y), b = pic.at(x + 40, y), box = pic.at(x + 80, y);
                same += a.r == b.r && a.g == b.g && a.b == b.b;
                fromBox += a.r != box.r;
            }
        }
        // All 40 x 40 pixels of the cell must match exactly.
        EXPECT_EQ(same, 1600) << "drawn as its stand-in";
        // Needed beside the check above: if neither glyph could be drawn, both cells would show
        // the crossed box and still match each other.
        EXPECT_GT(fromBox, 50) << "not the crossed box";
    }
}

TEST_F(RenderTest, NamedImagesLoadByScaleAndDrawInImageViews) {
    // A 10 x 8 point swatch written at scale 2 makes a 20 x 16 pixel file.
    auto swatch = std::make_shared<ui::View>(Rect{0, 0, 10, 8});
    swatch->setBackgroundColor(*Color::fromHex("#ff0000"));
    // The @2x in the file name carries the scale; Image::named is asked for the bare name further
    // down.
    ASSERT_TRUE(ui::renderToPng(*swatch, home.path() / "swatch@2x.png", 2));

    EXPECT_EQ(ui::Image::named("swatch"), nullptr);  // no folder yet
    ui::Image::setImageDirectory(home.path());
    // The same name gave null a moment ago, so an earlier miss must not be remembered once a
    // folder is set.
    auto image = ui::Image::named("swatch");
    ASSERT_NE(image, nullptr);
    // The size is in points: 20 x 16 pixels divided by the scale of 2.
    EXPECT_EQ(image->size(), (ui::Size{10, 8}));
    EXPECT_EQ(image->scale(), 2);
    EXPECT_EQ(image->name(), "swatch");
    // Pointers are compared, so a second request must return the very same object and not an equal
    // copy.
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
    // The fit takes the smaller of 20 / 10 = 2 and 20 / 8 = 2.5, giving 20 x 16 with (20 - 16) / 2
    // = 2 points free above. The rectangle is in the view's own coordinates, hence x = 0 although
    // the frame starts at 20.
    EXPECT_EQ(view->imageRect(), (Rect{0, 2, 20, 16}));
    ASSERT_TRUE(ui::renderToPng(*root, file, 1));
    Picture pic(file);
    expectColour(pic, 30, 10, {255, 0, 0, 255}, "image");
    expectColour(pic, 30, 0, {255, 255, 255, 255}, "above the fitted image");
    // The directory is set through a static function and outlives the test, so it is cleared to
    // keep later tests from looking in this one's folder.
    ui::Image::setImageDirectory({});
}

TEST_F(RenderTest, RefusesWhatItCannotDraw) {
    auto empty = std::make_shared<ui::View>(Rect{0, 0, 0, 10});
    EXPECT_FALSE(ui::renderToPng(*empty, file));
    // At scale 3 this would be 30000 pixels wide.
    auto huge = std::make_shared<ui::View>(Rect{0, 0, 10000, 10});
    EXPECT_FALSE(ui::renderToPng(*huge, file, 3));
    auto fine = std::make_shared<ui::View>(Rect{0, 0, 10, 10});
    // Missing parent folders are not created; the call fails instead.
    EXPECT_FALSE(ui::renderToPng(*fine, home.path() / "missing" / "dir" / "x.png"));
    // The two refused views were aimed at this path, and a refusal must not leave even an empty
    // file behind.
    EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace

namespace {

// A quarter slice from 12 o'clock to 3 o'clock, filled, with a ring stroke.
class SliceView : public ui::View {
  public:
    using ui::View::View;
    // With y growing downwards, an angle of 0 points right, -π/2 points up, and growing angles run
    // clockwise on the screen.
    void draw(ui::Graphics& g) override {
        ui::Path slice;
        slice.moveTo({50, 50});
        // Runs from (50, 10) to (90, 50). As the path already stands at the centre, the arc is
        // joined to it by a straight edge, and closePath adds the other one.
        slice.arc({50, 50}, 40, -M_PI / 2, 0);
        slice.closePath();
        g.fillPath(slice, Color{1, 0, 0, 1});
        ui::Path ring;
        ring.arc({50, 50}, 45, 0, 2 * M_PI);
        // A width of 2 around radius 45 covers 44 to 46, which leaves a gap to the slice that ends
        // at 40, so neither colour touches the other.
        g.strokePath(ring, Color{0, 0, 1, 1}, 2);
    }
};

}  // namespace

TEST_F(RenderTest, PathsFillSlicesClockwiseAndStrokeArcs) {
    auto root = std::make_shared<SliceView>(Rect{0, 0, 100, 100});
    root->setBackgroundColor(Color::white());
    // The scale is left to its default, and the checks below count one pixel per point.
    ASSERT_TRUE(ui::renderToPng(*root, file));
    Picture pic(file);
    ASSERT_TRUE(pic.ok());
    // About 28 points from the centre, well inside the slice. Were the arc drawn the other way
    // round, this quarter would be empty and the two checked after it would be red.
    expectColour(pic, 70, 30, {255, 0, 0, 255}, "inside the upper-right quarter");
    expectColour(pic, 30, 30, {255, 255, 255, 255}, "upper-left quarter stays empty");
    expectColour(pic, 70, 70, {255, 255, 255, 255}, "lower-right quarter stays empty");
    expectColour(pic, 94, 50, {0, 0, 255, 255}, "the ring's stroke");
}
