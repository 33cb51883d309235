/*
 * Converts keyboard frames into a view's coordinates and scrolls a form just far enough to uncover
 * its bottom view.
 */
#include "screenkit/base/KeyboardTracker.h"

#include <algorithm>
#include <typeinfo>

#include "platform/ui/Keyboard.h"
#include "platform/ui/ScrollView.h"

namespace {

bool isExactlyScrollView(const std::shared_ptr<ui::View>& view) {
    // Compares the exact dynamic type, so subclasses of ScrollView are refused, which a
    // dynamic_cast would let through.
    return view && typeid(*view) == typeid(ui::ScrollView);
}

}  // namespace

std::optional<ui::Rect> KeyboardTracker::endFrameIn(const ui::View& view,
                                                    const fnd::Notification& notification) {
    const auto* end = notification.info<ui::Rect>(ui::Keyboard::kFrameEndKey);
    if (!end) return std::nullopt;
    return view.convertRectFromView(*end, nullptr);
}

std::shared_ptr<ui::ScrollView> KeyboardTracker::scrollViewHolding(
    const std::shared_ptr<ui::View>& field) {
    auto parent = field ? field->superview() : nullptr;
    if (isExactlyScrollView(parent)) return std::static_pointer_cast<ui::ScrollView>(parent);
    if (parent && isExactlyScrollView(parent->superview()))
        return std::static_pointer_cast<ui::ScrollView>(parent->superview());
    return nullptr;
}

void KeyboardTracker::keepAbove(const std::shared_ptr<ui::View>& field,
                                const std::shared_ptr<ui::View>& bottomView, const ui::View& root,
                                double openTop, double topPadding, double bottomPadding) {
    if (!field || !bottomView) return;
    auto scroll = scrollViewHolding(field);
    if (!scroll || openTop == 0) return;
    const ui::Rect b = bottomView->convertRectToView(bottomView->bounds(), &root);
    // Adding the current offset back gives the bottom as if the form were unscrolled, so repeated
    // calls do not add up.
    const double bottom = b.origin.y + b.size.height + scroll->contentOffset().y + bottomPadding;
    if (openTop >= bottom) return;
    // With bottom 700, openTop 500, field y 150 and topPadding 20, uncovering needs 200 but the
    // field allows 130, so 130 wins. The next line stops a field above the padding from giving a
    // negative offset.
    double offset = std::min(bottom - openTop, field->frame().origin.y - topPadding);
    offset = std::max(offset, 0.0);
    scroll->setContentOffset({0, offset}, false);
}
