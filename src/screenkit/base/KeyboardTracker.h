#pragma once

#include <memory>
#include <optional>

#include "screenkit/base/ObserverSet.h"
#include "platform/ui/Geometry.h"

namespace ui {
class ScrollView;
class View;
}  // namespace ui

// Keyboard tracking for a screen: the observers of the keyboard's show, hide
// and frame-change notices, the keyboard's end frame in the screen's
// coordinates, and the rule that scrolls a form so its bottom view stays
// above the keyboard or whatever else opened.
class KeyboardTracker {
  public:
    ObserverSet showHide;
    ObserverSet frameChanges;

    // The end frame a keyboard notice carries, in `view`'s coordinates.
    static std::optional<ui::Rect> endFrameIn(const ui::View& view,
                                              const fnd::Notification& notification);

    // The scroll view that moves `field`: its parent or grandparent, when
    // that is a plain scroll view (table and text views scroll themselves).
    static std::shared_ptr<ui::ScrollView> scrollViewHolding(
        const std::shared_ptr<ui::View>& field);

    // Scrolls so that `bottomView` (plus `bottomPadding`) ends above `openTop`,
    // the top of what opened in `root`'s coordinates, but never scrolls
    // `field` above `topPadding`. Nothing moves when openTop is 0.
    static void keepAbove(const std::shared_ptr<ui::View>& field,
                          const std::shared_ptr<ui::View>& bottomView, const ui::View& root,
                          double openTop, double topPadding, double bottomPadding);
};
