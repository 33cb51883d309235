/*
 * Keeps the process's one keyboard state and announces its moves. Windows report responder
 * changes, which update the state and post frames computed from the screen. The visible flag must
 * be read through stillShown(), which first clears it if the input has been destroyed.
 */
#include "platform/ui/Keyboard.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Responder.h"
#include "platform/ui/Screen.h"

namespace ui {
namespace {

struct State {
    // The text input the keyboard came up for. When it is gone (its window
    // went away) the keyboard went with it, without a word.
    std::weak_ptr<Responder> shownFor;
    bool visible = false;
};

State& state() {
    static State s;
    return s;
}

bool stillShown() {
    State& s = state();
    if (s.visible && s.shownFor.expired()) s.visible = false;
    return s.visible;
}

void announce(const char* will, const char* did, Rect begin, Rect end) {
    auto info = [&] {
        return fnd::UserInfo{{Keyboard::kFrameBeginKey, begin},
                             {Keyboard::kFrameEndKey, end},
                             {Keyboard::kAnimationDurationKey, Keyboard::kAnimationDuration}};
    };
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.post(Keyboard::kWillChangeFrameNotification, info());
    center.post(will, info());
    // Runs after this function has returned, so it holds its own copy of the info; `did` must
    // point to a string that lasts.
    fnd::RunLoop::main().after(Keyboard::kAnimationDuration, [did, info = info()] {
        auto& c = fnd::NotificationCenter::defaultCenter();
        c.post(did, info);
        c.post(Keyboard::kDidChangeFrameNotification, info);
    });
}

}  // namespace

bool Keyboard::isVisible() {
    if (!stillShown()) return false;
    // The input may be alive but no longer first responder, which also counts as hidden.
    auto r = state().shownFor.lock();
    return r && r->isFirstResponder();
}

Rect Keyboard::shownFrame() {
    const Screen& screen = Screen::mainScreen();
    const Rect b = screen.bounds();
    const double keys = screen.idiom() == UserInterfaceIdiom::Pad ? 264 : 216;
    // A phone with a bottom inset of 34 gives 216 + 44 + 34 = 294 points.
    const double h = keys + 44 + screen.safeAreaInsets().bottom;
    return {0, b.height() - h, b.width(), h};
}

Rect Keyboard::hiddenFrame() {
    const Rect shown = shownFrame();
    return {0, Screen::mainScreen().bounds().height(), shown.width(), shown.height()};
}

void Keyboard::firstResponderChanged(const std::shared_ptr<Responder>& responder) {
    State& s = state();
    // Read before the state changes: a switch between inputs is announced from shown to shown, not
    // from below the screen.
    const bool wasVisible = stillShown();
    if (responder && responder->isTextInput()) {
        s.shownFor = responder;
        s.visible = true;
        announce(kWillShowNotification, kDidShowNotification,
                 wasVisible ? shownFrame() : hiddenFrame(), shownFrame());
    } else if (wasVisible) {
        // Cleared before announcing, so observers that ask already see the keyboard as hidden.
        s.visible = false;
        s.shownFor.reset();
        announce(kWillHideNotification, kDidHideNotification, shownFrame(), hiddenFrame());
    }
}

}  // namespace ui
