#pragma once

#include <string>

namespace ui {

// Points of the view toolkit are doubles; y grows downwards from the top-left.
struct Point {
    double x = 0;
    double y = 0;

    bool operator==(const Point&) const = default;
};

struct Size {
    double width = 0;
    double height = 0;

    bool operator==(const Size&) const = default;
};

// Margins, in the order top, left, bottom, right.
struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;

    bool operator==(const EdgeInsets&) const = default;
};

// An origin and a size. A negative width or height is allowed; the min/max
// helpers and the set operations read the rectangle as if standardised
// (origin moved to the top-left corner, sizes made positive) first.
struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(Point o, Size s) : origin(o), size(s) {}
    Rect(double x, double y, double w, double h) : origin{x, y}, size{w, h} {}

    double x() const { return origin.x; }
    double y() const { return origin.y; }
    double width() const { return size.width; }
    double height() const { return size.height; }

    double minX() const;
    double midX() const;
    double maxX() const;
    double minY() const;
    double midY() const;
    double maxY() const;

    // The same area with a non-negative width and height.
    Rect standardized() const;
    // True when the width or the height is zero (or negative before standardising).
    bool isEmpty() const;

    // Shrinks by dx on the left and right and dy on the top and bottom
    // (grows with negative values).
    Rect insetBy(double dx, double dy) const;
    Rect inset(const EdgeInsets& insets) const;
    Rect offsetBy(double dx, double dy) const;
    // Smallest rectangle with whole-number edges that holds this one.
    Rect integral() const;

    // Whether the point lies inside; the max edges are outside.
    bool contains(Point p) const;
    bool contains(const Rect& other) const;
    // Whether the two share an area of positive size.
    bool intersects(const Rect& other) const;
    // The shared area; a zero rectangle at the origin when there is none.
    Rect intersection(const Rect& other) const;
    // The smallest rectangle holding both; an empty rectangle does not count.
    Rect unionWith(const Rect& other) const;

    bool operator==(const Rect&) const = default;
};

// An affine map [a b 0; c d 0; tx ty 1], applied as x' = a x + c y + tx,
// y' = b x + d y + ty.
struct AffineTransform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static AffineTransform identity() { return {}; }
    static AffineTransform translation(double tx, double ty);
    static AffineTransform scale(double sx, double sy);
    static AffineTransform rotation(double radians);

    bool isIdentity() const { return *this == AffineTransform{}; }
    // This transform followed by `then`.
    AffineTransform concat(const AffineTransform& then) const;
    Point apply(Point p) const;

    bool operator==(const AffineTransform&) const = default;
};

// "(x,y,w,h)" with at most three decimals, for dumps and messages.
std::string toString(const Rect& rect);
// A number as short text: "12", "12.5", "-0.333".
std::string formatNumber(double value);

}  // namespace ui
