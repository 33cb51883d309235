#pragma once

#include <memory>
#include <string_view>

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/TextMeasurer.h"

namespace ui {

class Image;

// The drawing surface a view draws its content on (View::draw), in points.
// Text goes where the text measurer puts it; pango draws the glyphs in
// DejaVu Sans with Noto Sans CJK KR for Han, kana and Hangul, and icon fonts
// in Font Awesome. An icon code point that the installed icon font lacks is
// drawn as a crossed box, so a missing glyph shows.
class Graphics {
  public:
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    void save();
    void restore();
    void translate(double dx, double dy);
    void concat(const AffineTransform& transform);
    // Limits later drawing to the (rounded) rectangle until restore().
    void clip(const Rect& rect, double cornerRadius = 0);

    void fillRect(const Rect& rect, const Color& color, double cornerRadius = 0);
    // A border drawn inside the rectangle's edge, as a layer's border is.
    void strokeRect(const Rect& rect, const Color& color, double lineWidth,
                    double cornerRadius = 0);
    void fillEllipse(const Rect& rect, const Color& color);
    void strokeLine(Point from, Point to, const Color& color, double lineWidth);
    void drawImage(const Image& image, const Rect& rect);

    // Draws laid-out text with its top left at `origin`, each line aligned
    // within `width`. Segments without a colour take `color`.
    void drawText(const TextLayout& layout, Point origin, double width, TextAlignment alignment,
                  const Color& color);

    // Everything drawn until endTransparencyLayer is blended as one with `alpha`.
    void beginTransparencyLayer();
    void endTransparencyLayer(double alpha);

  private:
    struct Impl;
    friend struct GraphicsAccess;  // the renderer makes graphics over its surface
    explicit Graphics(std::unique_ptr<Impl> impl);
    void drawSegment(const TextLayout::Segment& segment, double x, double baseline,
                     const Color& color);

    std::unique_ptr<Impl> impl_;
};

}  // namespace ui
