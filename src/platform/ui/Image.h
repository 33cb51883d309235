#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

namespace ui {

class Graphics;

// A picture: pixels read from a PNG file, or a plain coloured placeholder.
// Its size is in points (pixels divided by the scale, which a file name
// ending in "@2x" or "@3x" gives).
class Image {
  public:
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Reads a PNG file; null when it cannot be read.
    static std::shared_ptr<Image> fromFile(const std::filesystem::path& path);
    // An image of the image folder by name ("check" finds check@3x.png,
    // check@2x.png or check.png, the screen's scale first; a name with an
    // extension is taken as it is). Loaded images are kept for later calls.
    // Null when there is no folder, no such file, or the name is not a plain
    // file name.
    static std::shared_ptr<Image> named(std::string_view name);
    // Where named() looks; empty turns named images off. Drops the cache.
    static void setImageDirectory(const std::filesystem::path& directory);
    static std::filesystem::path imageDirectory();
    // An image of straight (not premultiplied) 8-bit RGBA pixels, rows from
    // the top, at scale 1 (a decoded photo). Null when the pixel count does
    // not match or a side is not positive.
    static std::shared_ptr<Image> fromRGBA(int width, int height, const std::vector<unsigned char>& rgba,
                                           std::string name = {});
    // A placeholder of one colour.
    static std::shared_ptr<Image> solid(Size size, const Color& color, std::string name = {});

    // A new transparent image of `size` points (rounded up), `scale` pixels a
    // point, on which `draw` draws in points, as a view draws its content.
    // Null when the size has no area, is not finite or exceeds 16384 points
    // a side, or the scale is not between 1 and 4.
    static std::shared_ptr<Image> drawn(Size size, const std::function<void(Graphics&)>& draw,
                                        std::string name = {}, double scale = 1);

    // The same pixels as a template: an image view draws only its shape,
    // filled with the view's tint colour (as tab bar icons are drawn). A
    // name given replaces the image's own in dumps.
    std::shared_ptr<Image> asTemplate(std::string name = {}) const;
    bool isTemplate() const { return template_; }

    // A new image of `canvas` points (rounded up to whole points) at scale 1,
    // with this image drawn stretched into `rect` and clipped to the canvas;
    // the rest is transparent. Null when the canvas has no area, is not
    // finite or exceeds 16384 points a side.
    std::shared_ptr<Image> redrawn(Size canvas, const Rect& rect) const;
    // The colour of the pixel under the point (in points, from the top
    // left), not premultiplied; clear outside the image.
    Color colorAt(Point point) const;

    Size size() const { return size_; }
    double scale() const { return scale_; }
    // The name it was made with (file stem for files), for dumps.
    const std::string& name() const { return name_; }

  private:
    struct Impl;
    friend class Graphics;
    Image(std::unique_ptr<Impl> impl, Size size, double scale, std::string name);

    std::unique_ptr<Impl> impl_;
    Size size_;
    double scale_ = 1;
    std::string name_;
    bool template_ = false;
};

}  // namespace ui
