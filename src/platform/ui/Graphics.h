#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/TextMeasurer.h"

namespace ui {

class Image;

// An outline to fill or stroke: lines and circular arcs in points. Angles are
// in radians from the positive x axis, growing clockwise on screen (y down),
// as a canvas draws them.
class Path {
  public:
    enum class Op { Move, Line, Arc, Close };
    struct Element {
        Op op;
        Point point;            // Move, Line: the point; Arc: the centre
        double radius = 0;      // Arc only
        double startAngle = 0;  // Arc only
        double endAngle = 0;    // Arc only
        bool anticlockwise = false;
    };

    void moveTo(Point p) { elements_.push_back({Op::Move, p}); }
    void lineTo(Point p) { elements_.push_back({Op::Line, p}); }
    // From the current point a line joins the arc's start, as a canvas does.
    void arc(Point centre, double radius, double startAngle, double endAngle,
             bool anticlockwise = false) {
        elements_.push_back({Op::Arc, centre, radius, startAngle, endAngle, anticlockwise});
    }
    void closePath() { elements_.push_back({Op::Close, {}}); }
    bool isEmpty() const { return elements_.empty(); }
    const std::vector<Element>& elements() const { return elements_; }

  private:
    std::vector<Element> elements_;
};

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
    // Fills the path's inside by the non-zero rule; strokes its outline.
    void fillPath(const Path& path, const Color& color);
    void strokePath(const Path& path, const Color& color, double lineWidth);
    void drawImage(const Image& image, const Rect& rect);
    // Only the image's shape (its alpha), filled with `tint`.
    void drawImageTinted(const Image& image, const Rect& rect, const Color& tint);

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
    void tracePath(const Path& path);
    void paintImage(const Image& image, const Rect& rect, const Color* tint);
    void drawSegment(const TextLayout::Segment& segment, double x, double baseline,
                     const Color& color);

    std::unique_ptr<Impl> impl_;
};

}  // namespace ui
