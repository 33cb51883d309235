/*
 * Styles plain views as the bottom lines of controls: makeLine creates one, then hairLine or
 * accentLine sets frame, background and shadow opacity together, so one view can switch between
 * both looks.
 */
#include "screenkit/controls/ControlLines.h"

#include "screenkit/theme/AppTheme.h"

namespace ControlLines {

std::shared_ptr<ui::View> makeLine() {
    auto line = std::make_shared<ui::View>();
    line->setUserInteractionEnabled(false);
    return line;
}

void hairLine(ui::View& line, const ui::Rect& frame) {
    line.setFrame(frame);
    line.setBackgroundColor(AppTheme::BorderMain());
    // Clears the shadow that an earlier accentLine call may have left on this view.
    line.layer().shadowOpacity = 0;
}

void accentLine(ui::View& line, const ui::Rect& frame, const ui::Color& color, bool shadow) {
    line.setFrame(frame);
    line.setBackgroundColor(color);
    auto& layer = line.layer();
    if (shadow) {
        layer.shadowColor = color.withAlpha(0.4);
        layer.shadowOffset = {0, 2};
        layer.shadowOpacity = 1;
        layer.shadowRadius = 1;
    } else {
        layer.shadowOpacity = 0;
    }
}

}  // namespace ControlLines
