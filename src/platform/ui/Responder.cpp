/*
 * Moves first responder status between responders and keeps each responder's key commands. The
 * window holds the status as a weak pointer, which becomeFirstResponder reads, clears and sets.
 * The keyboard is told only after the pointer has its final value.
 */
#include "platform/ui/Responder.h"

#include <algorithm>

#include "platform/ui/Keyboard.h"
#include "platform/ui/Window.h"

namespace ui {

Responder::~Responder() = default;

bool Responder::isFirstResponder() const {
    auto w = responderWindow();
    // An expired weak pointer locks to null, which never equals this.
    return w && w->firstResponder_.lock().get() == this;
}

bool Responder::becomeFirstResponder() {
    if (!canBecomeFirstResponder()) return false;
    auto w = responderWindow();
    if (!w) return false;
    auto current = w->firstResponder_.lock();
    if (current.get() == this) return true;
    auto self = sharedResponder();
    if (current) {
        // Nothing has changed yet, so a refusal leaves the current responder in place.
        if (!current->canResignFirstResponder()) return false;
        // The keyboard is settled once the new responder is in place.
        w->firstResponder_.reset();
        current->didResignFirstResponder();
        // The old responder's hook may have moved things around.
        if (responderWindow() != w || w->firstResponder_.lock()) {
            Keyboard::firstResponderChanged(w->firstResponder_.lock());
            return false;
        }
    }
    w->firstResponder_ = self;
    didBecomeFirstResponder();
    Keyboard::firstResponderChanged(self);
    return true;
}

bool Responder::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    if (!canResignFirstResponder()) return false;
    forceResign();
    return true;
}

void Responder::forceResign() {
    // Checked again because subclasses may call this directly; a responder that is not first must
    // not drop another's status.
    if (auto w = responderWindow(); w && w->firstResponder_.lock().get() == this) {
        w->dropFirstResponder();
    }
}

void Responder::addKeyCommand(KeyCommand command) {
    for (KeyCommand& k : keyCommands_) {
        if (k.sameCommand(command)) {
            // Replaced in its slot, so the order stays and the new handler and title take over.
            k = std::move(command);
            return;
        }
    }
    keyCommands_.push_back(std::move(command));
}

void Responder::removeKeyCommand(const KeyCommand& command) {
    std::erase_if(keyCommands_, [&](const KeyCommand& k) { return k.sameCommand(command); });
}

}  // namespace ui
