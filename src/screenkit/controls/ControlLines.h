#pragma once

#include <memory>

#include "platform/ui/View.h"

// The bottom lines of buttons and fields: a hair line in the border colour,
// or an accent line with a soft shadow below it.
namespace ControlLines {

// A new line view that takes no touches.
std::shared_ptr<ui::View> makeLine();
// BorderMain at the frame, no shadow.
void hairLine(ui::View& line, const ui::Rect& frame);
// The colour at the frame; with `shadow` a shadow offset (0, 2) in the
// colour at alpha 0.4, opacity 1, radius 1.
void accentLine(ui::View& line, const ui::Rect& frame, const ui::Color& color, bool shadow);

}  // namespace ControlLines
