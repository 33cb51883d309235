/*
 * Draws a still spinner of eight spokes and ties its visibility to whether it is animating.
 * Starting and stopping change a flag and the hidden state, not the drawing.
 */
#include "platform/ui/ActivityIndicatorView.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Graphics.h"

namespace ui {

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorStyle style) : style_(style) {
    const Size s = sizeThatFits({});
    setFrame({{0, 0}, s});
    setHidden(true);
}

// The frame keeps its old size; a caller that wants the size of the new style has to set it.
void ActivityIndicatorView::setStyle(ActivityIndicatorStyle style) {
    style_ = style;
    setNeedsDisplay();
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides) {
    hidesWhenStopped_ = hides;
    if (!animating_) setHidden(hides);
}

void ActivityIndicatorView::startAnimating() {
    animating_ = true;
    setHidden(false);
}

void ActivityIndicatorView::stopAnimating() {
    animating_ = false;
    if (hidesWhenStopped_) setHidden(true);
}

Size ActivityIndicatorView::sizeThatFits(Size) const {
    return style_ == ActivityIndicatorStyle::Large ? Size{37, 37} : Size{20, 20};
}

void ActivityIndicatorView::draw(Graphics& g) {
    // Eight spokes, fading round the circle.
    const Rect b = bounds();
    const double r = std::min(b.width(), b.height()) / 2;
    // At 20 points r is 10 and the spokes are about 2.2 wide; the floor of 1.5 takes over once r
    // falls below 6.75.
    const double width = std::max(1.5, r / 4.5);
    for (int i = 0; i < 8; ++i) {
        const double angle = i * M_PI / 4;
        const double c = std::cos(angle), s = std::sin(angle);
        const Point from{b.midX() + c * r * 0.45, b.midY() + s * r * 0.45};
        const Point to{b.midX() + c * r * 0.9, b.midY() + s * r * 0.9};
        // Opacity climbs from a quarter of the colour's own alpha at spoke 0 to its full alpha at
        // spoke 7.
        g.strokeLine(from, to, color_.withAlpha(color_.alpha * (0.25 + 0.75 * i / 7.0)), width);
    }
}

void ActivityIndicatorView::describe(std::vector<std::string>& fields) const {
    if (animating_) fields.push_back("animating");
}

}  // namespace ui
