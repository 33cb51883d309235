#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Range.h"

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

}  // namespace textinput

}  // namespace ui
