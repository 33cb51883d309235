#pragma once

#include <memory>

#include "platform/ui/Geometry.h"

namespace ui {

class Responder;

// The on-screen keyboard. It shows while a text input is the first
// responder of a window and hides when none is. Its moves are announced on
// fnd::NotificationCenter::defaultCenter(): the will-notifications at once,
// the did-notifications through the main run loop after the animation
// duration, as an animation completes. Each carries the frames (ui::Rect, in
// screen coordinates) and the duration (double) under the keys below.
//
// The frame follows the screen metrics alone: as wide as the screen, 216
// points of keys on a phone (264 on a pad) plus a 44-point suggestion bar
// plus the bottom safe-area inset, at the bottom edge when shown and just
// below the screen when hidden.
class Keyboard {
  public:
    static constexpr const char* kWillShowNotification = "KeyboardWillShow";
    static constexpr const char* kDidShowNotification = "KeyboardDidShow";
    static constexpr const char* kWillHideNotification = "KeyboardWillHide";
    static constexpr const char* kDidHideNotification = "KeyboardDidHide";
    static constexpr const char* kWillChangeFrameNotification = "KeyboardWillChangeFrame";
    static constexpr const char* kDidChangeFrameNotification = "KeyboardDidChangeFrame";

    static constexpr const char* kFrameBeginKey = "KeyboardFrameBegin";
    static constexpr const char* kFrameEndKey = "KeyboardFrameEnd";
    static constexpr const char* kAnimationDurationKey = "KeyboardAnimationDuration";

    static constexpr double kAnimationDuration = 0.25;

    // Whether the keyboard is up: a text input that brought it up is still
    // the first responder of its window.
    static bool isVisible();
    static Rect shownFrame();
    static Rect hiddenFrame();
    // The current frame: shown or hidden.
    static Rect frame() { return isVisible() ? shownFrame() : hiddenFrame(); }

    // Called by windows after their first responder changed: shows the
    // keyboard for a text input (announcing it again when another input
    // takes over) and hides it when no text input is first.
    static void firstResponderChanged(const std::shared_ptr<Responder>& responder);
};

}  // namespace ui
