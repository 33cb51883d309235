#include "platform/ui/Render.h"

#include <cairo.h>

#include <cmath>
#include <utility>

#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Log.h"
#include "platform/ui/GraphicsInternal.h"

namespace ui {
namespace {

constexpr double kMaxPixels = 16384;

void renderView(View& view, Graphics& g, bool isRoot) {
    if (!view.isVisible()) return;
    const Rect frame = view.frame();
    const Rect local{0, 0, frame.width(), frame.height()};
    const Layer& layer = std::as_const(view).layer();
    g.save();
    if (!isRoot) g.translate(frame.x(), frame.y());
    if (!view.transform().isIdentity()) {
        // About the view's centre, as the phone turns and scales views.
        g.translate(local.midX(), local.midY());
        g.concat(view.transform());
        g.translate(-local.midX(), -local.midY());
    }
    const bool layered = view.alpha() < 1;
    if (layered) g.beginTransparencyLayer();

    if (layer.shadowOpacity > 0 && !view.backgroundColor().isClear()) {
        const Color shadow = layer.shadowColor.withAlpha(layer.shadowColor.alpha *
                                                         std::min(1.0, layer.shadowOpacity));
        g.fillRect(local.offsetBy(layer.shadowOffset.width, layer.shadowOffset.height), shadow,
                   layer.cornerRadius);
    }
    g.fillRect(local, view.backgroundColor(), layer.cornerRadius);

    g.save();
    if (layer.masksToBounds) g.clip(local, layer.cornerRadius);
    const Rect b = view.bounds();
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

}  // namespace

bool renderToPng(View& view, const std::filesystem::path& path, double scale) {
    view.layoutIfNeeded();
    const Size size = view.frame().size;
    if (!(scale > 0) || !std::isfinite(scale)) return false;
    const double pw = std::ceil(size.width * scale), ph = std::ceil(size.height * scale);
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
        ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        ok = ok && cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
        if (!ok) fnd::Log::warning("ui", "cannot write " + fnd::FileUtil::logName(path));
    }
    cairo_surface_destroy(surface);
    return ok;
}

bool renderToPixels(View& view, unsigned char* pixels, int width, int height, int stride,
                    double scale) {
    if (!pixels || width < 1 || height < 1 || width > kMaxPixels || height > kMaxPixels ||
        stride < width * 4 || !(scale > 0) || !std::isfinite(scale)) {
        return false;
    }
    view.layoutIfNeeded();
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, width, height, stride);
    bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    if (ok) {
        cairo_t* cr = cairo_create(surface);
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
