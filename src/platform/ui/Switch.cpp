/*
 * Keeps an on/off state that code or a tap can change, and paints it as a rounded track with a
 * thumb at one end.
 */
#include "platform/ui/Switch.h"

#include "platform/ui/Graphics.h"

namespace ui {

Switch::Switch(const Rect& frame) : Control({frame.origin, kSize}) {}

void Switch::setOn(bool on, bool /*animated*/) {
    if (on_ == on) return;
    on_ = on;
    setNeedsDisplay();
}

Color Switch::onTintColor() const {
    return onTintColor_.value_or(Color::rgba(52 / 255.0, 199 / 255.0, 89 / 255.0));
}

void Switch::setFrame(const Rect& frame) {
    Control::setFrame({frame.origin, kSize});
}

Size Switch::sizeThatFits(Size) const {
    return kSize;
}

bool Switch::tap() {
    if (!canBeTapped()) return false;
    // Keeps the switch alive if a handler drops the last other reference.
    auto self = weak_from_this().lock();
    setHighlighted(true);
    sendActionsForControlEvents(ControlEvents::TouchDown);
    setHighlighted(false);
    // The state flips between the events, so a TouchDown handler still reads the old value and a
    // ValueChanged handler the new one.
    on_ = !on_;
    sendActionsForControlEvents(ControlEvents::ValueChanged);
    sendActionsForControlEvents(ControlEvents::TouchUpInside);
    return true;
}

void Switch::draw(Graphics& g) {
    const Rect b = bounds();
    const double r = b.height() / 2;
    const Color off = Color::rgba(233 / 255.0, 233 / 255.0, 234 / 255.0);
    g.fillRect(b, isEnabled() ? (on_ ? onTintColor() : off) : off.withAlpha(0.5), r);
    // At 51 by 31 points the thumb is 27 across and stands 2 from the left edge when off, 22 when
    // on.
    const double d = b.height() - 4;
    const double x = on_ ? b.maxX() - 2 - d : b.x() + 2;
    g.fillEllipse({x, b.y() + 2, d, d}, thumbTintColor_);
}

void Switch::describe(std::vector<std::string>& fields) const {
    fields.push_back(on_ ? "on" : "off");
    Control::describe(fields);
}

}  // namespace ui
