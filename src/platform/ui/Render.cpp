/*
 * Draws a view tree through cairo into a PNG file, a caller's pixel buffer or an image. The three
 * public functions each run a layout pass and then hand the root to renderView, which draws one
 * view and calls itself for the subviews. The PNG path then converts cairo's premultiplied pixels
 * to straight ones and writes them with libpng. The cairo surfaces and contexts are made and
 * destroyed within one call, and failures come back as false or null.
 */
#include "platform/ui/Render.h"

#include <cairo.h>
#include <png.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Log.h"
#include "platform/ui/GraphicsInternal.h"

namespace ui {
namespace {

constexpr double kMaxPixels = 16384;

// Draws back to front: shadow, background, the view's own drawing, subviews in order, then the
// border. Each save is matched by a restore, so a view's shifts and clips never reach its
// siblings. An invisible view returns early and takes its whole subtree with it.
void renderView(View& view, Graphics& g, bool isRoot) {
    if (!view.isVisible()) return;
    const Rect frame = view.frame();
    const Rect local{0, 0, frame.width(), frame.height()};
    const Layer& layer = std::as_const(view).layer();
    g.save();
    // The root skips its frame origin, so a view at (20, 50) still starts at the picture's top
    // left corner.
    if (!isRoot) g.translate(frame.x(), frame.y());
    if (!view.transform().isIdentity()) {
        // About the view's centre, as the phone turns and scales views.
        g.translate(local.midX(), local.midY());
        g.concat(view.transform());
        g.translate(-local.midX(), -local.midY());
    }
    // Alpha is applied to the finished group, not to each shape. Otherwise the background would
    // show through the subviews lying over it.
    const bool layered = view.alpha() < 1;
    if (layered) g.beginTransparencyLayer();

    // The shadow is the view's own rounded rectangle, moved by the offset and filled without blur.
    // Its strength is the product of both factors: colour alpha 0.5 with opacity 0.5 gives 0.25,
    // and an opacity above 1 counts as 1.
    if (layer.shadowOpacity > 0 && !view.backgroundColor().isClear()) {
        const Color shadow = layer.shadowColor.withAlpha(layer.shadowColor.alpha *
                                                         std::min(1.0, layer.shadowOpacity));
        g.fillRect(local.offsetBy(layer.shadowOffset.width, layer.shadowOffset.height), shadow,
                   layer.cornerRadius);
    }
    g.fillRect(local, view.backgroundColor(), layer.cornerRadius);

    // This inner save limits the clip and the bounds shift to the content, so the border below is
    // drawn unclipped in the view's own coordinates.
    g.save();
    if (layer.masksToBounds) g.clip(local, layer.cornerRadius);
    const Rect b = view.bounds();
    // The bounds origin acts as a scroll offset: with b.y() at 100, content placed at y 100 lands
    // on the view's top edge.
    g.translate(-b.x(), -b.y());
    view.draw(g);
    for (const auto& sub : view.subviews()) renderView(*sub, g, false);
    g.restore();

    if (layer.borderWidth > 0) {
        g.strokeRect(local, layer.borderColor, layer.borderWidth, layer.cornerRadius);
    }
    if (layered) g.endTransparencyLayer(view.alpha());
    g.restore();
}

// Writes the surface's pixels as cairo's own writer does (straight RGBA, or
// RGB when every pixel is opaque), but with libpng's fast setting: no row
// filters and light compression. On pictures of screens that is about six
// times faster for files about 7 % larger; the pixels are the same.
bool writePng(cairo_surface_t* surface, const std::filesystem::path& path) {
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    if (!data) return false;
    // Cairo keeps premultiplied ARGB in native byte order.
    const auto pixelAt = [data, stride](int x, int y) {
        // Copied with memcpy because reading a uint32_t through a cast byte pointer would break
        // the aliasing rules.
        uint32_t pixel;
        std::memcpy(&pixel, data + static_cast<size_t>(y) * static_cast<size_t>(stride) +
                                static_cast<size_t>(x) * 4,
                    4);
        return pixel;
    };
    bool opaque = true;
    // Both loops stop at the first pixel that is not fully opaque, since one is enough to need the
    // alpha channel.
    for (int y = 0; y < height && opaque; ++y)
        for (int x = 0; x < width && opaque; ++x) opaque = pixelAt(x, y) >> 24 == 255;
    const size_t channels = opaque ? 3 : 4;
    std::vector<unsigned char> bytes(static_cast<size_t>(width) * static_cast<size_t>(height) *
                                     channels);
    unsigned char* out = bytes.data();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x, out += channels) {
            const uint32_t pixel = pixelAt(x, y);
            const unsigned a = pixel >> 24;
            const unsigned r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
            if (a == 255) {
                out[0] = static_cast<unsigned char>(r);
                out[1] = static_cast<unsigned char>(g);
                out[2] = static_cast<unsigned char>(b);
                if (!opaque) out[3] = 255;
            } else if (a == 0) {
                // Alpha 0 leaves no colour to recover and would divide by zero below. Writing
                // out[3] stays in bounds because such a pixel means four channels were chosen.
                out[0] = out[1] = out[2] = out[3] = 0;
            } else {
                // Undoes the premultiplication, rounding to nearest: v 64 with a 128 gives (16320
                // + 64) / 128 = 128. Premultiplied values do not exceed alpha, so the result fits
                // a byte; v equal to a gives 255.
                const auto straight = [a](unsigned v) {
                    return static_cast<unsigned char>((v * 255 + a / 2) / a);
                };
                out[0] = straight(r);
                out[1] = straight(g);
                out[2] = straight(b);
                out[3] = static_cast<unsigned char>(a);
            }
        }
    }
    png_image image;
    // The simplified libpng API needs its control structure zeroed before the fields are set.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = opaque ? PNG_FORMAT_RGB : PNG_FORMAT_RGBA;
    image.flags = PNG_IMAGE_FLAG_FAST;
    // The row stride of 0 tells libpng that rows are packed without padding, which is how the
    // buffer was filled.
    const bool ok = png_image_write_to_file(&image, path.c_str(), 0, bytes.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

}  // namespace

bool renderToPng(View& view, const std::filesystem::path& path, double scale) {
    view.layoutIfNeeded();
    const Size size = view.frame().size;
    if (!(scale > 0) || !std::isfinite(scale)) return false;
    // Rounded up so that a partly covered last pixel is kept: 50.2 points at scale 2 are 100.4, so
    // 101 pixels.
    const double pw = std::ceil(size.width * scale), ph = std::ceil(size.height * scale);
    // Written as a negated test so that a NaN size is refused too. The upper limit also keeps the
    // casts to int in range.
    if (!(pw >= 1 && ph >= 1) || pw > kMaxPixels || ph > kMaxPixels) {
        fnd::Log::warning("ui", "cannot render a view of " + toString(view.frame()));
        return false;
    }
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(pw), static_cast<int>(ph));
    bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    if (ok) {
        cairo_t* cr = cairo_create(surface);
        cairo_scale(cr, scale, scale);
        {
            auto g = GraphicsAccess::make(cr);
            renderView(view, *g, true);
        }
        // A cairo context keeps its first error, so one check after all the drawing is enough.
        ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
        cairo_destroy(cr);
        // Pending drawing must reach memory before writePng reads the pixels directly.
        cairo_surface_flush(surface);
        ok = ok && writePng(surface, path);
        if (!ok) fnd::Log::warning("ui", "cannot write " + fnd::FileUtil::logName(path));
    }
    cairo_surface_destroy(surface);
    return ok;
}

bool renderToPixels(View& view, unsigned char* pixels, int width, int height, int stride,
                    double scale) {
    // The order matters: width is capped before width * 4 is computed, so the product cannot
    // overflow. A width of 100 needs a stride of at least 400.
    if (!pixels || width < 1 || height < 1 || width > kMaxPixels || height > kMaxPixels ||
        stride < width * 4 || !(scale > 0) || !std::isfinite(scale)) {
        return false;
    }
    view.layoutIfNeeded();
    // The surface borrows the caller's memory and does not free it. Cairo also refuses a stride
    // that does not suit the format, which shows in the status below.
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, width, height, stride);
    bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    if (ok) {
        cairo_t* cr = cairo_create(surface);
        // Painted before the scale is set, and with the clear operator, so whatever the buffer
        // held becomes transparent instead of showing through.
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_scale(cr, scale, scale);
        {
            auto g = GraphicsAccess::make(cr);
            renderView(view, *g, true);
        }
        ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
        cairo_destroy(cr);
        cairo_surface_flush(surface);
    }
    cairo_surface_destroy(surface);
    return ok;
}

std::shared_ptr<Image> renderToImage(View& view, double scale) {
    view.layoutIfNeeded();
    auto image = Image::drawn(
        view.frame().size, [&view](Graphics& g) { renderView(view, g, true); }, {}, scale);
    if (!image) fnd::Log::warning("ui", "cannot render a view of " + toString(view.frame()));
    return image;
}

}  // namespace ui
