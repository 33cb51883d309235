#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace ui {

// State bits of a control; Normal is the absence of the others.
enum class ControlState : unsigned {
    Normal = 0,
    Highlighted = 1u << 0,
    Disabled = 1u << 1,
    Selected = 1u << 2,
};
constexpr ControlState operator|(ControlState a, ControlState b) {
    return static_cast<ControlState>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

enum class ControlEvents : uint32_t {
    TouchDown = 1u << 0,
    TouchDownRepeat = 1u << 1,
    TouchDragInside = 1u << 2,
    TouchDragOutside = 1u << 3,
    TouchDragEnter = 1u << 4,
    TouchDragExit = 1u << 5,
    TouchUpInside = 1u << 6,
    TouchUpOutside = 1u << 7,
    TouchCancel = 1u << 8,
    ValueChanged = 1u << 12,
    PrimaryActionTriggered = 1u << 13,
    EditingDidBegin = 1u << 16,
    EditingChanged = 1u << 17,
    EditingDidEnd = 1u << 18,
    EditingDidEndOnExit = 1u << 19,
    AllTouchEvents = 0x00000FFFu,
    AllEditingEvents = 0x000F0000u,
    AllEvents = 0xFFFFFFFFu,
};
constexpr ControlEvents operator|(ControlEvents a, ControlEvents b) {
    return static_cast<ControlEvents>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr bool any(ControlEvents a, ControlEvents b) {
    return (static_cast<uint32_t>(a) & static_cast<uint32_t>(b)) != 0;
}

enum class ContentHorizontalAlignment { Center, Left, Right, Fill };
enum class ContentVerticalAlignment { Center, Top, Bottom, Fill };

// Names one registered action, for removeAction.
struct ActionToken {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const ActionToken&) const = default;
};

// A view that turns touches into events and sends them to its actions.
// Actions run in the order they were added. An action added for a target
// runs only while the target lives; the same target and member function
// added again only widens the events of the first registration, as the
// phone keeps one entry per target and action.
class Control : public View {
  public:
    using Action = std::function<void(Control& sender)>;

    explicit Control(const Rect& frame = {});

    ActionToken addAction(Action action, ControlEvents events);
    ActionToken addTarget(std::weak_ptr<void> target, Action action, ControlEvents events);
    template <class T>
    ActionToken addTarget(const std::shared_ptr<T>& target, void (T::*method)(Control&),
                          ControlEvents events) {
        std::weak_ptr<T> weak = target;
        return addTargetKeyed(
            target, methodKey(method),
            [weak, method](Control& sender) {
                if (auto t = weak.lock()) ((*t).*method)(sender);
            },
            events);
    }
    template <class T>
    ActionToken addTarget(const std::shared_ptr<T>& target, void (T::*method)(),
                          ControlEvents events) {
        std::weak_ptr<T> weak = target;
        return addTargetKeyed(
            target, methodKey(method),
            [weak, method](Control&) {
                if (auto t = weak.lock()) ((*t).*method)();
            },
            events);
    }
    void removeAction(ActionToken token);
    // Removes the target's actions for the events (every target's for null).
    void removeTarget(const void* target, ControlEvents events = ControlEvents::AllEvents);
    // Runs the actions registered for any of the events.
    void sendActionsForControlEvents(ControlEvents events);

    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);
    ControlState state() const;

    ContentHorizontalAlignment contentHorizontalAlignment() const { return horizontal_; }
    void setContentHorizontalAlignment(ContentHorizontalAlignment a);
    ContentVerticalAlignment contentVerticalAlignment() const { return vertical_; }
    void setContentVerticalAlignment(ContentVerticalAlignment a);

    // A finger's tap: touch down (highlighted), then touch up inside. Does
    // nothing and answers false when the control is disabled, not visible
    // or not interactive.
    virtual bool tap();
    // A tap at a point of the bounds (ui::Touch sends these); the default
    // ignores the point.
    virtual bool tapAt(Point /*point*/) { return tap(); }

    void describe(std::vector<std::string>& fields) const override;

  protected:
    // Whether a tap may reach the control.
    bool canBeTapped() const;
    // Called after any state bit changed.
    virtual void stateDidChange() {}

  private:
    struct Entry {
        uint64_t id;
        const void* target;  // null for a plain action
        std::weak_ptr<void> owner;
        bool hasOwner;
        std::string key;  // target's member function, for de-duplication
        Action action;
        ControlEvents events;
    };

    template <class M>
    static std::string methodKey(M method) {
        std::string key(sizeof method, '\0');
        std::memcpy(key.data(), &method, sizeof method);
        return key;
    }
    ActionToken addTargetKeyed(const std::shared_ptr<void>& target, std::string key, Action action,
                               ControlEvents events);

    std::vector<Entry> entries_;
    uint64_t nextId_ = 1;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    ContentHorizontalAlignment horizontal_ = ContentHorizontalAlignment::Center;
    ContentVerticalAlignment vertical_ = ContentVerticalAlignment::Center;
};

}  // namespace ui
