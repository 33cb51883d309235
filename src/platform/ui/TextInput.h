#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Range.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Responder.h"

namespace ui {

enum class KeyboardType {
    Default,
    ASCIICapable,
    NumbersAndPunctuation,
    URL,
    NumberPad,
    PhonePad,
    NamePhonePad,
    EmailAddress,
    DecimalPad,
    Twitter,
    WebSearch,
    ASCIICapableNumberPad,
};

enum class ReturnKeyType {
    Default,
    Go,
    Google,
    Join,
    Next,
    Route,
    Search,
    Send,
    Yahoo,
    Done,
    EmergencyCall,
    Continue,
};

enum class TextAutocapitalizationType { None, Words, Sentences, AllCharacters };
enum class TextAutocorrectionType { Default, No, Yes };

// How the keyboard for a text input looks and behaves. Kept for callers and
// dumps; every keyboard types the same here.
struct TextInputTraits {
    KeyboardType keyboardType = KeyboardType::Default;
    ReturnKeyType returnKeyType = ReturnKeyType::Default;
    TextAutocapitalizationType autocapitalizationType = TextAutocapitalizationType::Sentences;
    TextAutocorrectionType autocorrectionType = TextAutocorrectionType::Default;
    // The text shows as dots and never leaves the input through a dump.
    bool secureTextEntry = false;
};

namespace textinput {

// The text with the UTF-16 range replaced; the range is cut to the text.
std::string replace(std::string_view text, fnd::Range range, std::string_view replacement);
// The range cut to a text of `length` UTF-16 units.
fnd::Range clamp(fnd::Range range, size_t length);
// The range of the character before `caret` (two units for a surrogate
// pair); empty at the start.
fnd::Range characterBefore(std::string_view text, size_t caret);
// The text split into code points, each as UTF-8 (what a keyboard sends one
// key at a time).
std::vector<std::string> keystrokes(std::string_view text);
// One dot per code point: how a secure input shows its text.
std::string dots(std::string_view text);
// What an input shows while an input method composes: the text with the
// composing text underlined at UTF-16 position `caret`.
AttributedString composed(std::string_view text, size_t caret, std::string_view marked);

// The editing shortcuts of text inputs: Command (the desktop's Ctrl) with
// A, C, X or V.
enum class EditCommand { None, SelectAll, Copy, Cut, Paste };
EditCommand editCommand(std::string_view input, KeyModifierFlags flags);

}  // namespace textinput

// Where text inputs copy to and paste from: the general pasteboard, unless a
// window back end puts the desktop's clipboard in its place. Main thread.
class TextClipboard {
  public:
    struct Provider {
        std::function<std::optional<std::string>()> read;
        std::function<void(std::string_view)> write;
    };
    static std::optional<std::string> text();
    static void setText(std::string_view text);
    // An empty provider goes back to the general pasteboard.
    static void setProvider(Provider provider);
};

}  // namespace ui
