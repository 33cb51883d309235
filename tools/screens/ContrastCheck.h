#pragma once

#include <string>
#include <vector>

namespace ui {
class Label;
class View;
}  // namespace ui

// A label whose drawn text stands out less than a reader needs from what
// lies behind it.
struct LowContrast {
    std::string text;
    double ratio = 0;
    double required = 0;
    std::string foreground, background;  // "#rrggbb" as drawn
};

// The contrast of a text colour against its background, as the web's
// accessibility guidelines define it: 1 (none) to 21 (black on white).
double contrastRatio(unsigned foregroundRgb, unsigned backgroundRgb);

// The least contrast a label needs, as those guidelines set it: 4.5:1 for
// text, 3:1 for large text (18 points, or 14 bold) and for icon glyphs.
double requiredContrast(const ui::Label& label);

// Every visible label in `root` whose text, as drawn, has less contrast
// against the colour behind it than it requires. Both colours are read from
// the drawn pixels, so dimming overlays, alpha and tints count as the person
// sees them: the background is the colour most of the label's area shows,
// the text the drawn colour furthest from it.
std::vector<LowContrast> findLowContrast(ui::View& root);
