/*
 * Computes frames along one line in two passes: the first adds up fixed lengths and counts fills,
 * the second places each item after the one before.
 */
#include "platform/ui/StackLayout.h"

#include <algorithm>

namespace ui {

StackLayout StackLayout::row(double spacing, EdgeInsets insets) {
    return StackLayout(Axis::Row, spacing, insets);
}

StackLayout StackLayout::column(double spacing, EdgeInsets insets) {
    return StackLayout(Axis::Column, spacing, insets);
}

std::vector<Rect> StackLayout::frames(const Rect& area, const std::vector<double>& lengths) const {
    const Rect box = area.inset(insets_);
    const bool isRow = axis_ == Axis::Row;
    const double available = isRow ? box.width() : box.height();
    double fixed = 0;
    int fills = 0;
    for (double length : lengths) {
        if (length == kFill)
            ++fills;
        else
            fixed += length;
    }
    // The guard for an empty list keeps the unsigned size() - 1 from wrapping around.
    const double gaps = lengths.empty() ? 0 : spacing_ * static_cast<double>(lengths.size() - 1);
    // For 320 points, spacing 10 and lengths 50, kFill, kFill, each fill gets (320 - 50 - 20) / 2
    // = 125, starting at 60 and 195. Fills shrink to 0 when the fixed items leave no room.
    const double share = fills ? std::max(0.0, (available - fixed - gaps) / fills) : 0;

    std::vector<Rect> out;
    out.reserve(lengths.size());
    double at = start(area);
    for (double length : lengths) {
        const double l = length == kFill ? share : length;
        out.push_back(isRow ? Rect{at, box.y(), l, box.height()} : Rect{box.x(), at, box.width(), l});
        at += l + spacing_;
    }
    return out;
}

double StackLayout::start(const Rect& area) const {
    const Rect box = area.inset(insets_);
    return axis_ == Axis::Row ? box.x() : box.y();
}

}  // namespace ui
