/*
 * Editing helpers for text inputs. Positions and ranges count UTF-16 units while the text itself
 * is UTF-8, so lengths and cuts go through fnd::text and only the code point walks touch bytes.
 * The textinput functions keep no state and return new values. The clipboard half shares one
 * provider, consulted at every read and write, with the general pasteboard as fallback.
 */
#include "platform/ui/TextInput.h"

#include <unicode/utf8.h>

#include <algorithm>

#include "platform/foundation/Pasteboard.h"
#include "platform/foundation/Text.h"

namespace ui::textinput {

// The location is cut first, so the subtraction below it cannot wrap. In a text of 8 units, {5,
// 10} becomes {5, 3} and {12, 4} becomes {8, 0}.
fnd::Range clamp(fnd::Range range, size_t length) {
    const size_t location = std::min(range.location, length);
    return {location, std::min(range.length, length - location)};
}

std::string replace(std::string_view text, fnd::Range range, std::string_view replacement) {
    const fnd::Range r = clamp(range, fnd::text::length(text));
    std::string out = fnd::text::substringTo(text, r.location);
    out += replacement;
    out += fnd::text::substringFrom(text, r.end());
    return out;
}

fnd::Range characterBefore(std::string_view text, size_t caret) {
    const size_t length = fnd::text::length(text);
    caret = std::min(caret, length);
    if (caret == 0) return {0, 0};
    // The last code point before the caret counts one or two units.
    const std::string before = fnd::text::substringTo(text, caret);
    int32_t i = static_cast<int32_t>(before.size());
    UChar32 c = 0;
    // Steps back over one whole code point from the end of the prefix. Malformed bytes give a
    // negative value, which then counts as one unit.
    U8_PREV(reinterpret_cast<const uint8_t*>(before.data()), 0, i, c);
    const size_t units = c > 0xFFFF ? 2 : 1;
    return {caret - std::min(units, caret), std::min(units, caret)};
}

std::vector<std::string> keystrokes(std::string_view text) {
    std::vector<std::string> out;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const int32_t n = static_cast<int32_t>(text.size());
    int32_t i = 0;
    while (i < n) {
        const int32_t start = i;
        UChar32 c;
        // Moves past at least one byte even on malformed input, so the loop ends; such bytes go
        // out unchanged as their own entry.
        U8_NEXT(bytes, i, n, c);
        out.emplace_back(text.substr(static_cast<size_t>(start), static_cast<size_t>(i - start)));
    }
    return out;
}

std::string dots(std::string_view text) {
    std::string out;
    for (size_t i = 0, n = keystrokes(text).size(); i < n; ++i) out += "\u2022";
    return out;
}

AttributedString composed(std::string_view text, size_t caret, std::string_view marked) {
    const size_t at = std::min(caret, fnd::text::length(text));
    AttributedString out(fnd::text::substringTo(text, at));
    TextAttributes underlined;
    underlined.underline = true;
    out.append(AttributedString(std::string(marked), underlined));
    out.append(AttributedString(fnd::text::substringFrom(text, at)));
    return out;
}

EditCommand editCommand(std::string_view input, KeyModifierFlags flags) {
    // An exact match: Command together with another modifier is no shortcut here.
    if (flags != KeyModifierFlags::Command) return EditCommand::None;
    if (input == "a" || input == "A") return EditCommand::SelectAll;
    if (input == "c" || input == "C") return EditCommand::Copy;
    if (input == "x" || input == "X") return EditCommand::Cut;
    if (input == "v" || input == "V") return EditCommand::Paste;
    return EditCommand::None;
}

}  // namespace ui::textinput

namespace ui {
namespace {

TextClipboard::Provider& provider() {
    static TextClipboard::Provider current;
    return current;
}

}  // namespace

std::optional<std::string> TextClipboard::text() {
    // Read and write are tested separately, so a provider that sets just one leaves the other on
    // the general pasteboard.
    if (provider().read) return provider().read();
    return fnd::Pasteboard::generalPasteboard().string();
}

void TextClipboard::setText(std::string_view text) {
    if (provider().write) return provider().write(text);
    fnd::Pasteboard::generalPasteboard().setString(text);
}

void TextClipboard::setProvider(Provider p) {
    provider() = std::move(p);
}

}  // namespace ui
