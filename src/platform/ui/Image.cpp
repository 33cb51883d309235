/*
 * Builds pictures from PNG files, raw RGBA pixels, a plain colour or a drawing callback, and reads
 * single pixels back. Whatever holds pixels wraps a cairo surface, which passes to an Impl that
 * releases its reference on destruction. Sizes are kept in points and surfaces in pixels, with the
 * scale converting between them. Lookups by name share one process-wide folder and cache, so the
 * folder must be set before a name can resolve.
 */
#include "platform/ui/Image.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>

#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Log.h"
#include "platform/ui/GraphicsInternal.h"
#include "platform/ui/ImageInternal.h"
#include "platform/ui/Screen.h"

namespace ui {
namespace {

// The largest canvas side a redrawn image may have, as for rendered views.
constexpr double kMaxCanvasSide = 16384;

// The cache is keyed by the name as it was asked for, before a scale suffix or extension is added.
// std::less<> lets a string_view be looked up without building a string.
struct NamedImages {
    std::filesystem::path directory;
    std::map<std::string, std::shared_ptr<Image>, std::less<>> cache;
};

NamedImages& namedImages() {
    // Built on the first call, so it does not depend on the order in which other files' statics
    // start.
    static NamedImages n;
    return n;
}

// "icon@2x" → 2; no suffix → 1.
double scaleFromStem(const std::string& stem) {
    const auto at = stem.rfind('@');
    // Exactly two characters must follow the '@': "icon@2x" has it at 4 and a length of 7.
    // "icon@10x" is one too long and counts as scale 1.
    if (at == std::string::npos || stem.size() != at + 3 || stem.back() != 'x') return 1;
    const char d = stem[at + 1];
    // Zero is refused because fromFile() divides by this scale.
    return d >= '1' && d <= '9' ? d - '0' : 1;
}

// Scale 1 can mean no suffix or "@1x", so the latter is tested separately. "icon@2x" gives "icon",
// while "icon@0x" stays whole.
std::string stripScale(const std::string& stem) {
    return scaleFromStem(stem) != 1 || stem.ends_with("@1x") ? stem.substr(0, stem.rfind('@'))
                                                             : stem;
}

// The name is appended to the image folder, so separators and dot names, which could lead out of
// it, are refused. A NUL would cut the path short where it is passed as a C string.
bool isPlainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string_view::npos && name.find('\0') == name.npos;
}

}  // namespace

Image::Image(std::unique_ptr<Impl> impl, Size size, double scale, std::string name)
    : impl_(std::move(impl)), size_(size), scale_(scale), name_(std::move(name)) {}

Image::~Image() = default;

std::shared_ptr<Image> Image::asTemplate(std::string name) const {
    auto impl = std::make_unique<Impl>();
    // Shares the pixels by adding a reference; each Impl later destroys its own, so either image
    // may go first.
    impl->surface = impl_->surface ? cairo_surface_reference(impl_->surface) : nullptr;
    impl->solidColor = impl_->solidColor;
    auto copy = std::shared_ptr<Image>(
        new Image(std::move(impl), size_, scale_, name.empty() ? name_ : std::move(name)));
    // Only the copy is marked. Images from named() are shared through the cache, and marking the
    // original would change it for its other holders.
    copy->template_ = true;
    return copy;
}

Image::Impl::~Impl() {
    if (surface) cairo_surface_destroy(surface);
}

std::shared_ptr<Image> Image::fromFile(const std::filesystem::path& path) {
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    // Cairo reports failure through a surface in an error state, not a null pointer, and that
    // surface must be destroyed too.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        fnd::Log::warning("ui", "cannot read image " + fnd::FileUtil::logName(path) + ": " +
                                    cairo_status_to_string(cairo_surface_status(surface)));
        cairo_surface_destroy(surface);
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->surface = surface;
    const std::string stem = path.stem().string();
    const double scale = scaleFromStem(stem);
    const Size size{cairo_image_surface_get_width(surface) / scale,
                    cairo_image_surface_get_height(surface) / scale};
    return std::shared_ptr<Image>(new Image(std::move(impl), size, scale, stripScale(stem)));
}

std::shared_ptr<Image> Image::fromRGBA(int width, int height,
                                       const std::vector<unsigned char>& rgba, std::string name) {
    // The signs are tested first, since a negative side would turn huge in the cast to size_t. A 2
    // x 3 image needs exactly 24 bytes.
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    // Cairo requires a flush before its pixels are touched directly and mark_dirty after, or it
    // may go on using stale contents.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        // Surface rows are stepped by the stride, which may include padding; the input rows are
        // packed.
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
        const unsigned char* in = rgba.data() + static_cast<size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x, in += 4) {
            // Red 200 at alpha 128 is stored as 200 * 128 / 255 = 100. Rounding down keeps each
            // channel at or below alpha, as premultiplied pixels require.
            const uint32_t a = in[3];
            // Cairo keeps premultiplied ARGB in native byte order.
            const uint32_t r = in[0] * a / 255, g = in[1] * a / 255, b = in[2] * a / 255;
            row[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    cairo_surface_mark_dirty(surface);
    auto impl = std::make_unique<Impl>();
    impl->surface = surface;
    return std::shared_ptr<Image>(
        new Image(std::move(impl), Size{static_cast<double>(width), static_cast<double>(height)}, 1,
                  std::move(name)));
}

std::shared_ptr<Image> Image::named(std::string_view name) {
    NamedImages& n = namedImages();
    if (n.directory.empty() || !isPlainName(name)) return nullptr;
    // A hit never goes back to the disk, so a changed file shows up only after setImageDirectory()
    // clears the cache.
    if (auto it = n.cache.find(name); it != n.cache.end()) return it->second;

    std::vector<std::string> candidates;
    // Any dot past the first character counts as an extension: "v1.2" is looked up as it is,
    // without ".png".
    if (std::filesystem::path(name).has_extension()) {
        candidates.emplace_back(name);
    } else {
        const int screen = static_cast<int>(std::lround(Screen::mainScreen().scale()));
        // At screen scale 2 the order is @2x, @3x, @2x again, then the plain file. At scale 1 the
        // larger files still come before the plain one.
        for (int s : {screen, 3, 2}) {
            if (s > 1) candidates.push_back(std::string(name) + "@" + std::to_string(s) + "x.png");
        }
        candidates.push_back(std::string(name) + ".png");
    }
    for (const auto& file : candidates) {
        std::error_code ec;
        const auto path = n.directory / file;
        // With the error code, a path that cannot be examined counts as missing instead of
        // throwing.
        if (!std::filesystem::is_regular_file(path, ec)) continue;
        auto image = fromFile(path);
        if (!image) continue;
        // Misses are not remembered, so a file added later is found on the next call.
        n.cache.emplace(std::string(name), image);
        return image;
    }
    return nullptr;
}

void Image::setImageDirectory(const std::filesystem::path& directory) {
    namedImages().directory = directory;
    // Otherwise names loaded from the old folder would hide files in the new one. Images already
    // handed out live on through their shared pointers.
    namedImages().cache.clear();
}

std::filesystem::path Image::imageDirectory() {
    return namedImages().directory;
}

std::shared_ptr<Image> Image::solid(Size size, const Color& color, std::string name) {
    auto impl = std::make_unique<Impl>();
    impl->solidColor = color;
    // Unlike drawn(), this does not refuse a bad size: negative, infinite and NaN sides become 0.
    const Size s{std::isfinite(size.width) ? std::max(0.0, size.width) : 0,
                 std::isfinite(size.height) ? std::max(0.0, size.height) : 0};
    return std::shared_ptr<Image>(new Image(std::move(impl), s, 1, std::move(name)));
}

std::shared_ptr<Image> Image::drawn(Size size, const std::function<void(Graphics&)>& draw,
                                    std::string name, double scale) {
    const double w = std::ceil(size.width), h = std::ceil(size.height);
    // Written as a negation so that NaN, which fails every comparison, is refused too. The casts
    // to int below rely on these limits.
    if (!(w >= 1 && h >= 1) || w > kMaxCanvasSide || h > kMaxCanvasSide) return nullptr;
    if (!(scale >= 1 && scale <= 4)) return nullptr;
    // A size of 10.2 x 20 at scale 2 becomes 11 x 20 points on 22 x 40 pixels.
    cairo_surface_t* surface = cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, static_cast<int>(std::ceil(w * scale)), static_cast<int>(std::ceil(h * scale)));
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        fnd::Log::warning("ui", "cannot make an image of " + formatNumber(w) + " x " +
                                    formatNumber(h) + " points");
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    {
        // The inner scope ends the Graphics before the cairo context it draws on is destroyed.
        auto g = GraphicsAccess::make(cr);
        if (draw) draw(*g);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    auto impl = std::make_unique<Impl>();
    impl->surface = surface;
    return std::shared_ptr<Image>(new Image(std::move(impl), {w, h}, scale, std::move(name)));
}

std::shared_ptr<Image> Image::redrawn(Size canvas, const Rect& rect) const {
    const double w = std::ceil(canvas.width), h = std::ceil(canvas.height);
    if (!(w >= 1 && h >= 1) || w > kMaxCanvasSide || h > kMaxCanvasSide) return nullptr;
    // A rect with a NaN or infinite value draws nothing, yet the result is still a transparent
    // canvas, not null.
    const bool drawable = std::isfinite(rect.x()) && std::isfinite(rect.y()) &&
                          std::isfinite(rect.width()) && std::isfinite(rect.height());
    // A plain colour that covers the canvas stays a plain colour: no pixels.
    if (impl_->solidColor && drawable && rect.standardized().contains(Rect{0, 0, w, h})) {
        return solid({w, h}, *impl_->solidColor, name_);
    }
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(w), static_cast<int>(h));
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        fnd::Log::warning("ui", "cannot make an image of " + formatNumber(w) + " x " +
                                    formatNumber(h) + " points");
        cairo_surface_destroy(surface);
        return nullptr;
    }
    if (drawable) {
        cairo_t* cr = cairo_create(surface);
        {
            auto g = GraphicsAccess::make(cr);
            g->drawImage(*this, rect);
        }
        cairo_destroy(cr);
    }
    cairo_surface_flush(surface);
    auto impl = std::make_unique<Impl>();
    impl->surface = surface;
    return std::shared_ptr<Image>(new Image(std::move(impl), {w, h}, 1, name_));
}

Color Image::colorAt(Point point) const {
    // NaN fails here as well. The right and bottom edges count as outside, for solid images too.
    if (!(point.x >= 0 && point.y >= 0 && point.x < size_.width && point.y < size_.height)) {
        return Color::clear();
    }
    if (impl_->solidColor) return *impl_->solidColor;
    cairo_surface_t* surface = impl_->surface;
    if (!surface) return Color::clear();
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    // The reading below assumes four bytes a pixel, which both of these formats have.
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return Color::clear();
    cairo_surface_flush(surface);
    // At scale 2, x = 10.6 falls in pixel column 21. The minimum keeps a product rounded up to the
    // width inside the row.
    const int px = std::min(static_cast<int>(std::floor(point.x * scale_)),
                            cairo_image_surface_get_width(surface) - 1);
    const int py = std::min(static_cast<int>(std::floor(point.y * scale_)),
                            cairo_image_surface_get_height(surface) - 1);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    if (!data || px < 0 || py < 0) return Color::clear();
    uint32_t pixel;
    // Copying avoids reading the bytes through a pointer of another type; the shifts then work in
    // either byte order.
    std::memcpy(&pixel, data + py * cairo_image_surface_get_stride(surface) + px * 4, 4);
    // The top byte of RGB24 is unused, so such pixels count as opaque.
    const unsigned a = format == CAIRO_FORMAT_RGB24 ? 255 : pixel >> 24;
    if (a == 0) return Color::clear();
    // Cairo keeps colours premultiplied by alpha.
    const auto channel = [a](unsigned v) { return std::min(255u, (v * 255 + a / 2) / a) / 255.0; };
    // The 100 stored for red 200 at alpha 128 comes back as (25500 + 64) / 128 = 199, so a round
    // trip can lose a step.
    return Color::rgba(channel((pixel >> 16) & 0xFF), channel((pixel >> 8) & 0xFF),
                       channel(pixel & 0xFF), a / 255.0);
}

}  // namespace ui
