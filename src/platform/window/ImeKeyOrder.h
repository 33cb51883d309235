#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Responder.h"

namespace desktop {

// A key as the toolkit takes it (ui::Window::pressKey).
struct TypedKey {
    std::string input;
    ui::KeyModifierFlags flags = ui::KeyModifierFlags::None;
    bool operator==(const TypedKey&) const = default;
};

// Puts keys and input-method text back in the order they were typed.
//
// An input method sees every key before the window does. Some pass a key
// on only after committing what they composed, by sending it back as a new
// key event (ibus-hangul does this for a space, a full stop, a digit or
// Return after a syllable, and for every digit in Hangul mode); SDL drops
// such events, so the key is lost. Others let the key through at once and
// commit afterwards, so the key would land before the syllable.
//
// The window reports each key press as the display server saw it
// (rawPress), whether SDL passed it on (keyDown), and the input method's
// composing and committed text. A key the input method took is typed after
// all when the input method only finished its composition with it (it
// committed exactly what was showing) or did nothing visible with it: it
// did not compose, and nothing was showing. A key that chose a candidate
// (a commit other than what was showing) or built a composition stays
// taken. A key SDL passed on while something is being composed waits
// until the input method commits, or until the batch of events ends.
class ImeKeyOrder {
  public:
    using Deliver = std::function<void(const TypedKey&)>;
    using Mark = std::function<void(std::string_view)>;
    ImeKeyOrder(Deliver deliver, Mark mark);

    // A key pressed, before the input method saw it; nullopt for a key that
    // types nothing the toolkit takes (a modifier, a mode switch).
    void rawPress(std::optional<TypedKey> key);
    // SDL passed the key on; `key` is what it means beyond its text (Return,
    // an arrow …), nullopt when it only types.
    void keyDown(std::optional<TypedKey> key);
    // A key SDL passed on that types nothing the toolkit takes.
    void keyDownIgnored();
    // Text: the last key's own text right after keyDown, else a commit.
    void text(std::string_view text);
    // The input method's composing text ("" when nothing is composed).
    void editing(std::string_view text);
    // The end of a batch of events: what was still waiting is decided.
    void settle();

    const std::string& composing() const { return composing_; }

  private:
    struct Taken {
        TypedKey key;
        std::string showing;
        bool composed = false;
        std::string committed;
    };
    void emit(TypedKey key);
    void decideTaken();
    void flushHeld();

    Deliver deliver_;
    Mark mark_;
    std::string composing_;
    std::optional<Taken> taken_;
    std::vector<TypedKey> held_;
    bool afterKeyDown_ = false;
};

}  // namespace desktop
