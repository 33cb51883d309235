/*
 * Keeps a list of registered actions and three flags that together form the control's state. A tap
 * switches the highlight on and off and sends events, and sending runs the entries whose event
 * bits overlap. Entries made for a target hold it weakly: they are skipped once it is gone and
 * swept out after the next send. Each flag setter does nothing when the value is unchanged, and
 * otherwise asks for a redraw and calls stateDidChange.
 */
#include "platform/ui/Control.h"

#include <algorithm>

namespace ui {

Control::Control(const Rect& frame) : View(frame) {}

ActionToken Control::addAction(Action action, ControlEvents events) {
    // Ids start at 1, so the empty token returned here tests false and matches no entry.
    if (!action) return {};
    const uint64_t id = nextId_++;
    entries_.push_back({id, nullptr, {}, false, {}, std::move(action), events});
    return {id};
}

ActionToken Control::addTarget(std::weak_ptr<void> target, Action action, ControlEvents events) {
    if (!action) return {};
    auto locked = target.lock();
    if (!locked) return {};
    const uint64_t id = nextId_++;
    entries_.push_back({id, locked.get(), target, true, {}, std::move(action), events});
    return {id};
}

ActionToken Control::addTargetKeyed(const std::shared_ptr<void>& target, std::string key,
                                    Action action, ControlEvents events) {
    if (!target) return {};
    for (Entry& e : entries_) {
        // The owner check matters because a new object can sit at a dead target's address and must
        // not inherit its entry.
        if (e.target == target.get() && e.key == key && !e.owner.expired()) {
            // The new action is dropped and the first token returned, so removing that token ends
            // all the merged events at once.
            e.events = e.events | events;
            return {e.id};
        }
    }
    const uint64_t id = nextId_++;
    entries_.push_back({id, target.get(), target, true, std::move(key), std::move(action), events});
    return {id};
}

void Control::removeAction(ActionToken token) {
    std::erase_if(entries_, [&](const Entry& e) { return e.id == token.id; });
}

void Control::removeTarget(const void* target, ControlEvents events) {
    const auto mask = static_cast<uint32_t>(events);
    for (Entry& e : entries_) {
        // A null target passes every entry, plain actions included; with a target given, plain
        // actions are left alone.
        if (target && e.target != target) continue;
        e.events = static_cast<ControlEvents>(static_cast<uint32_t>(e.events) & ~mask);
    }
    std::erase_if(entries_, [](const Entry& e) { return static_cast<uint32_t>(e.events) == 0; });
}

void Control::sendActionsForControlEvents(ControlEvents events) {
    // Keep the control alive and work on a copy: an action may remove
    // actions or the control itself.
    auto self = weak_from_this().lock();
    // Actions added while sending are not in the copy, so they first run on the next send.
    const std::vector<Entry> snapshot = entries_;
    for (const Entry& e : snapshot) {
        if (!any(e.events, events)) continue;
        // An earlier action may have removed this one.
        const bool present = std::any_of(entries_.begin(), entries_.end(),
                                         [&](const Entry& x) { return x.id == e.id; });
        if (!present) continue;
        if (e.hasOwner) {
            // Holding the owner through the call keeps the target from being destroyed inside its
            // own action.
            auto owner = e.owner.lock();
            if (!owner) continue;
            e.action(*this);
        } else {
            e.action(*this);
        }
    }
    std::erase_if(entries_, [](const Entry& e) { return e.hasOwner && e.owner.expired(); });
}

void Control::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    setNeedsDisplay();
    stateDidChange();
}

void Control::setSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    setNeedsDisplay();
    stateDidChange();
}

void Control::setHighlighted(bool highlighted) {
    if (highlighted_ == highlighted) return;
    highlighted_ = highlighted;
    setNeedsDisplay();
    stateDidChange();
}

// The bits combine, so a selected and disabled control gives 4 | 2 = 6, a state of its own in
// per-state maps.
ControlState Control::state() const {
    unsigned s = 0;
    if (highlighted_) s |= static_cast<unsigned>(ControlState::Highlighted);
    if (!enabled_) s |= static_cast<unsigned>(ControlState::Disabled);
    if (selected_) s |= static_cast<unsigned>(ControlState::Selected);
    return static_cast<ControlState>(s);
}

void Control::setContentHorizontalAlignment(ContentHorizontalAlignment a) {
    horizontal_ = a;
    setNeedsLayout();
}

void Control::setContentVerticalAlignment(ContentVerticalAlignment a) {
    vertical_ = a;
    setNeedsLayout();
}

bool Control::canBeTapped() const {
    if (!enabled_ || !isUserInteractionEnabled()) return false;
    // Every view up the tree must be shown and interactive too.
    for (auto v = superview(); v; v = v->superview()) {
        if (!v->isVisible() || !v->isUserInteractionEnabled()) return false;
    }
    return isVisible();
}

bool Control::tap() {
    if (!canBeTapped()) return false;
    // An action of the first send may drop the last owner, and the steps after it still use the
    // control.
    auto self = weak_from_this().lock();
    setHighlighted(true);
    sendActionsForControlEvents(ControlEvents::TouchDown);
    // Cleared before touch up, so those actions see the control no longer highlighted.
    setHighlighted(false);
    // Sent as one call, so an action registered for both events runs once per tap.
    sendActionsForControlEvents(ControlEvents::TouchUpInside |
                                ControlEvents::PrimaryActionTriggered);
    return true;
}

void Control::describe(std::vector<std::string>& fields) const {
    if (selected_) fields.push_back("selected");
    if (highlighted_) fields.push_back("highlighted");
    if (!enabled_) fields.push_back("disabled");
}

}  // namespace ui
