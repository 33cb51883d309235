/*
 * Implements rectangle arithmetic, affine transforms and number formatting for the view toolkit.
 * The edge helpers accept negative sizes, and the set operations are built on them, so a flipped
 * rectangle needs no special case there. Functions return new values and leave their operands
 * unchanged.
 */
#include "platform/ui/Geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ui {

// With a negative width the origin is the right edge: x 10 and width -4 give minX 6 and maxX 10.
double Rect::minX() const {
    return std::min(origin.x, origin.x + size.width);
}
double Rect::maxX() const {
    return std::max(origin.x, origin.x + size.width);
}
double Rect::midX() const {
    return origin.x + size.width / 2;
}
double Rect::minY() const {
    return std::min(origin.y, origin.y + size.height);
}
double Rect::maxY() const {
    return std::max(origin.y, origin.y + size.height);
}
double Rect::midY() const {
    return origin.y + size.height / 2;
}

Rect Rect::standardized() const {
    return {minX(), minY(), std::abs(size.width), std::abs(size.height)};
}

bool Rect::isEmpty() const {
    return size.width == 0 || size.height == 0;
}

Rect Rect::insetBy(double dx, double dy) const {
    Rect r = standardized();
    return {r.origin.x + dx, r.origin.y + dy, r.size.width - 2 * dx, r.size.height - 2 * dy};
}

Rect Rect::inset(const EdgeInsets& e) const {
    Rect r = standardized();
    return {r.origin.x + e.left, r.origin.y + e.top, r.size.width - e.left - e.right,
            r.size.height - e.top - e.bottom};
}

Rect Rect::offsetBy(double dx, double dy) const {
    return {origin.x + dx, origin.y + dy, size.width, size.height};
}

// Rounds the far edge up, not the width: x 0.5 and width 1 reach 1.5, so the result spans 0 to 2.
// Rounding the width alone would give 0 to 1 and cut the area.
Rect Rect::integral() const {
    Rect r = standardized();
    const double x0 = std::floor(r.minX()), y0 = std::floor(r.minY());
    return {x0, y0, std::ceil(r.maxX()) - x0, std::ceil(r.maxY()) - y0};
}

// Half-open on both axes, so a point on the border between two adjoining rectangles belongs to
// just one of them.
bool Rect::contains(Point p) const {
    return !isEmpty() && p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
}

bool Rect::contains(const Rect& o) const {
    return !isEmpty() && o.minX() >= minX() && o.maxX() <= maxX() && o.minY() >= minY() &&
           o.maxY() <= maxY();
}

// The strict comparison means that rectangles which only touch do not intersect, nor does one with
// a zero width or height.
bool Rect::intersects(const Rect& o) const {
    return std::max(minX(), o.minX()) < std::min(maxX(), o.maxX()) &&
           std::max(minY(), o.minY()) < std::min(maxY(), o.maxY());
}

Rect Rect::intersection(const Rect& o) const {
    if (!intersects(o)) return {};
    const double x0 = std::max(minX(), o.minX()), y0 = std::max(minY(), o.minY());
    return {x0, y0, std::min(maxX(), o.maxX()) - x0, std::min(maxY(), o.maxY()) - y0};
}

// Empty rectangles are passed over so that a default one at the origin does not stretch the result
// to (0,0).
Rect Rect::unionWith(const Rect& o) const {
    if (isEmpty()) return o.standardized();
    if (o.isEmpty()) return standardized();
    const double x0 = std::min(minX(), o.minX()), y0 = std::min(minY(), o.minY());
    return {x0, y0, std::max(maxX(), o.maxX()) - x0, std::max(maxY(), o.maxY()) - y0};
}

AffineTransform AffineTransform::translation(double tx, double ty) {
    return {1, 0, 0, 1, tx, ty};
}

AffineTransform AffineTransform::scale(double sx, double sy) {
    return {sx, 0, 0, sy, 0, 0};
}

// As y grows downwards, a positive angle turns clockwise on screen: a quarter turn takes (1,0) to
// (0,1).
AffineTransform AffineTransform::rotation(double radians) {
    const double c = std::cos(radians), s = std::sin(radians);
    return {c, s, -s, c, 0, 0};
}

// The order matters, because this translation also goes through t: translation(10,0) then
// scale(2,2) gives tx 20, while the reverse order gives tx 10.
AffineTransform AffineTransform::concat(const AffineTransform& t) const {
    return {a * t.a + b * t.c, a * t.b + b * t.d,          c * t.a + d * t.c,
            c * t.b + d * t.d, tx * t.a + ty * t.c + t.tx, tx * t.b + ty * t.d + t.ty};
}

Point AffineTransform::apply(Point p) const {
    return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
}

std::string formatNumber(double value) {
    if (std::abs(value) < 0.0005) value = 0;  // no "-0"
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", value);
    std::string s = buf;
    // Three decimals are always printed, so the point stops the stripping before whole digits:
    // "100.000" becomes "100." and then "100", and "12.500" becomes "12.5".
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

std::string toString(const Rect& r) {
    return "(" + formatNumber(r.origin.x) + "," + formatNumber(r.origin.y) + "," +
           formatNumber(r.size.width) + "," + formatNumber(r.size.height) + ")";
}

}  // namespace ui
