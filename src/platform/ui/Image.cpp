#include "platform/ui/Image.h"

#include <cairo.h>

#include <cmath>
#include <map>
#include <optional>

#include "platform/foundation/Log.h"
#include "platform/ui/ImageInternal.h"
#include "platform/ui/Screen.h"

namespace ui {
namespace {

struct NamedImages {
    std::filesystem::path directory;
    std::map<std::string, std::shared_ptr<Image>, std::less<>> cache;
};

NamedImages& namedImages() {
    static NamedImages n;
    return n;
}

// "icon@2x" → 2; no suffix → 1.
double scaleFromStem(const std::string& stem) {
    const auto at = stem.rfind('@');
    if (at == std::string::npos || stem.size() != at + 3 || stem.back() != 'x') return 1;
    const char d = stem[at + 1];
    return d >= '1' && d <= '9' ? d - '0' : 1;
}

std::string stripScale(const std::string& stem) {
    return scaleFromStem(stem) != 1 || stem.ends_with("@1x") ? stem.substr(0, stem.rfind('@'))
                                                             : stem;
}

bool isPlainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string_view::npos && name.find('\0') == name.npos;
}

}  // namespace

Image::Image(std::unique_ptr<Impl> impl, Size size, double scale, std::string name)
    : impl_(std::move(impl)), size_(size), scale_(scale), name_(std::move(name)) {}

Image::~Image() = default;

Image::Impl::~Impl() {
    if (surface) cairo_surface_destroy(surface);
}

std::shared_ptr<Image> Image::fromFile(const std::filesystem::path& path) {
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        fnd::Log::warning("ui", "cannot read image " + path.string() + ": " +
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

std::shared_ptr<Image> Image::named(std::string_view name) {
    NamedImages& n = namedImages();
    if (n.directory.empty() || !isPlainName(name)) return nullptr;
    if (auto it = n.cache.find(name); it != n.cache.end()) return it->second;

    std::vector<std::string> candidates;
    if (std::filesystem::path(name).has_extension()) {
        candidates.emplace_back(name);
    } else {
        const int screen = static_cast<int>(std::lround(Screen::mainScreen().scale()));
        for (int s : {screen, 3, 2}) {
            if (s > 1) candidates.push_back(std::string(name) + "@" + std::to_string(s) + "x.png");
        }
        candidates.push_back(std::string(name) + ".png");
    }
    for (const auto& file : candidates) {
        std::error_code ec;
        const auto path = n.directory / file;
        if (!std::filesystem::is_regular_file(path, ec)) continue;
        auto image = fromFile(path);
        if (!image) continue;
        n.cache.emplace(std::string(name), image);
        return image;
    }
    return nullptr;
}

void Image::setImageDirectory(const std::filesystem::path& directory) {
    namedImages().directory = directory;
    namedImages().cache.clear();
}

std::filesystem::path Image::imageDirectory() {
    return namedImages().directory;
}

std::shared_ptr<Image> Image::solid(Size size, const Color& color, std::string name) {
    auto impl = std::make_unique<Impl>();
    impl->solidColor = color;
    const Size s{std::isfinite(size.width) ? std::max(0.0, size.width) : 0,
                 std::isfinite(size.height) ? std::max(0.0, size.height) : 0};
    return std::shared_ptr<Image>(new Image(std::move(impl), s, 1, std::move(name)));
}

}  // namespace ui
