#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

class Window;

// Modifier keys of a hardware keyboard; the values are the phone's.
enum class KeyModifierFlags : unsigned {
    None = 0,
    AlphaShift = 1u << 16,
    Shift = 1u << 17,
    Control = 1u << 18,
    Alternate = 1u << 19,
    Command = 1u << 20,
    NumericPad = 1u << 21,
};
constexpr KeyModifierFlags operator|(KeyModifierFlags a, KeyModifierFlags b) {
    return static_cast<KeyModifierFlags>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

// A key combination a responder reacts to. Two commands are the same
// command when input, modifiers and action name agree (the handler is not
// compared), so a caller removes a command by building it again.
struct KeyCommand {
    // Inputs of keys that type no character.
    static constexpr std::string_view kInputReturn = "\r";
    static constexpr std::string_view kInputTab = "\t";
    static constexpr std::string_view kInputBackspace = "\b";
    static constexpr std::string_view kInputEscape = "UIKeyInputEscape";
    static constexpr std::string_view kInputUpArrow = "UIKeyInputUpArrow";
    static constexpr std::string_view kInputDownArrow = "UIKeyInputDownArrow";
    static constexpr std::string_view kInputLeftArrow = "UIKeyInputLeftArrow";
    static constexpr std::string_view kInputRightArrow = "UIKeyInputRightArrow";

    using Handler = std::function<void(const KeyCommand&)>;

    KeyCommand() = default;
    KeyCommand(std::string input, KeyModifierFlags flags, std::string action, Handler handler = {},
               std::string title = {})
        : input(std::move(input)),
          modifierFlags(flags),
          action(std::move(action)),
          handler(std::move(handler)),
          discoverabilityTitle(std::move(title)) {}

    std::string input;
    KeyModifierFlags modifierFlags = KeyModifierFlags::None;
    // Names what the command does, as a selector would.
    std::string action;
    Handler handler;
    std::string discoverabilityTitle;

    bool sameCommand(const KeyCommand& other) const {
        return input == other.input && modifierFlags == other.modifierFlags &&
               action == other.action;
    }
};

// Something that takes part in event handling: views, view controllers and
// windows. Events the first responder does not handle go up the chain of
// next responders (a view's next is its controller when it is a
// controller's root view, else its superview; a controller's next is its
// view's superview, else its parent).
//
// Each window has at most one first responder: the responder that receives
// keys first and, when it edits text, brings up the keyboard. A responder
// becomes first only inside a window and only when it answers
// canBecomeFirstResponder; the current one is asked to resign first and may
// refuse.
class Responder {
  public:
    Responder() = default;
    virtual ~Responder();
    Responder(const Responder&) = delete;
    Responder& operator=(const Responder&) = delete;

    virtual std::shared_ptr<Responder> nextResponder() const = 0;
    // The window the responder is shown in, if any.
    virtual std::shared_ptr<Window> responderWindow() const = 0;

    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool canResignFirstResponder() const { return true; }
    // False when the responder cannot become first, is in no window, or
    // the current first responder refused to resign.
    virtual bool becomeFirstResponder();
    // False when the responder refused; true when it resigned or was not first.
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;

    // Whether the responder edits text: the keyboard shows while it is first.
    virtual bool isTextInput() const { return false; }

    // Key commands of this responder, in the order they were added. Adding
    // a command that is already there replaces it.
    virtual std::vector<KeyCommand> keyCommands() const { return keyCommands_; }
    void addKeyCommand(KeyCommand command);
    void removeKeyCommand(const KeyCommand& command);

    // A key the responder's commands did not take; text inputs type it.
    // Answers whether the key was used.
    virtual bool handleKey(std::string_view /*input*/, KeyModifierFlags /*flags*/) { return false; }
    // Text an input method is composing: a text input shows it at its caret
    // until typed text (handleKey) replaces it; empty takes it away. Answers
    // whether the responder shows it.
    virtual bool setMarkedText(std::string_view /*text*/) { return false; }

    // The responder as a shared pointer (it must be owned by one).
    virtual std::shared_ptr<Responder> sharedResponder() = 0;

  protected:
    // Hooks around the change of first responder, for subclasses. The
    // responder is already (or no longer) first when they run.
    virtual void didBecomeFirstResponder() {}
    virtual void didResignFirstResponder() {}
    // Ends first responder status without asking (the responder left its
    // window).
    void forceResign();

  private:
    friend class Window;
    std::vector<KeyCommand> keyCommands_;
};

}  // namespace ui
