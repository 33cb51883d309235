#pragma once

#include <cstddef>
#include <limits>
#include <memory>
#include <vector>

#include "platform/ui/Geometry.h"

namespace ui {

// Places items one after another in a row (left to right) or a column (top
// to bottom), `spacing` apart, inside an area less `insets`. Each item keeps
// the length it is given along the line and fills the area across it; items
// of length kFill share what the fixed ones leave, equally (other lengths,
// negative ones too, are kept as given). Screens use it
// instead of adding up frames by hand.
class StackLayout {
  public:
    enum class Axis { Row, Column };
    static constexpr double kFill = -std::numeric_limits<double>::infinity();

    static StackLayout row(double spacing = 0, EdgeInsets insets = {});
    static StackLayout column(double spacing = 0, EdgeInsets insets = {});

    // One frame per length, in the area's coordinates.
    std::vector<Rect> frames(const Rect& area, const std::vector<double>& lengths) const;
    // Sets the frames of `views` (paired with `lengths`; extra ones are left
    // alone) and returns where the last one ends along the line.
    template <class V>
    double place(const std::vector<std::shared_ptr<V>>& views, const std::vector<double>& lengths,
                 const Rect& area) const {
        const auto placed = frames(area, lengths);
        double end = start(area);
        for (size_t i = 0; i < placed.size() && i < views.size(); ++i) {
            if (views[i]) views[i]->setFrame(placed[i]);
            end = axis_ == Axis::Row ? placed[i].maxX() : placed[i].maxY();
        }
        return end;
    }

  private:
    double start(const Rect& area) const;

    StackLayout(Axis axis, double spacing, EdgeInsets insets)
        : axis_(axis), spacing_(spacing), insets_(insets) {}

    Axis axis_;
    double spacing_;
    EdgeInsets insets_;
};

}  // namespace ui
