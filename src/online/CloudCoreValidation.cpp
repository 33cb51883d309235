// The input rules the account screens apply before they call the server.
#include <cstdint>

#include "online/CloudCore.h"
#include "platform/foundation/Regex.h"

namespace {

// Checks passwords, nicknames and mail addresses by form alone, without any server call. The text
// is first decoded from UTF-8 into code points, and a text that fails to decode is refused by all
// three checks. Password and nickname lengths are then counted in UTF-16 units.
constexpr char32_t kFullWidthReverseSolidus = 0xFF3C;

// The code points of a UTF-8 text; nothing when it is not valid UTF-8.
std::optional<std::u32string> codePointsOf(std::string_view text) {
    std::u32string out;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The top bits of the first byte tell how many bytes follow. For C3 A9 the lead gives 1;
        // its low five bits are 3, and 3 shifted by 6 plus 0x29 is 0xE9.
        const int extra = lead < 0x80          ? 0
                          : (lead >> 5) == 6   ? 1
                          : (lead >> 4) == 14  ? 2
                          : (lead >> 3) == 30  ? 3
                                               : -1;
        // The last following byte must lie inside the text: a lone C3 has i 0, extra 1 and size 1,
        // so it is refused before reading past the end.
        if (extra < 0 || i + static_cast<size_t>(extra) >= text.size() + (extra == 0)) return std::nullopt;
        char32_t cp = extra == 0 ? lead : (lead & (0x3F >> extra));
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((next >> 6) != 2) return std::nullopt;
            cp = (cp << 6) | (next & 0x3F);
        }
        out += cp;
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

size_t utf16Length(const std::u32string& text) {
    size_t n = 0;
    // Code points from 0x10000 up take a surrogate pair, so one emoji counts as 2.
    for (char32_t c : text) n += c >= 0x10000 ? 2 : 1;
    return n;
}

bool isAsciiDigit(char32_t c) { return c >= '0' && c <= '9'; }
bool isAsciiUpper(char32_t c) { return c >= 'A' && c <= 'Z'; }
bool isAsciiLower(char32_t c) { return c >= 'a' && c <= 'z'; }
// Printable ASCII that is neither letter, digit nor the space.
bool isAsciiSymbol(char32_t c) {
    return c > 0x20 && c < 0x7F && !isAsciiDigit(c) && !isAsciiUpper(c) && !isAsciiLower(c);
}

}  // namespace

bool CloudCore::validationPassword(std::string_view text) {
    const auto points = codePointsOf(text);
    if (!points) return false;
    const size_t length = utf16Length(*points);
    if (length < 8 || length > 19) return false;
    bool digit = false, upper = false, lower = false, symbol = false;
    for (char32_t c : *points) {
        if (isAsciiDigit(c)) digit = true;
        else if (isAsciiUpper(c)) upper = true;
        else if (isAsciiLower(c)) lower = true;
        else if (isAsciiSymbol(c) || c == kFullWidthReverseSolidus) symbol = true;
        else return false;  // white space and every other character
    }
    // The flags add up as 0 or 1, and three of the four kinds are enough: abcd1234 has two and
    // fails, Abcd1234 has three and passes.
    return digit + upper + lower + symbol >= 3;
}

bool CloudCore::validationNickName(std::string_view text) {
    static constexpr std::u32string_view kRefused = U"`~!@#$%^&*()+={}<>,|-[]\\';:/?\" ";
    const auto points = codePointsOf(text);
    if (!points) return false;
    const size_t length = utf16Length(*points);
    // Letters of any script count, and a single emoji reaches the minimum of 2.
    if (length < 2 || length > 19) return false;
    for (char32_t c : *points)
        if (kRefused.find(c) != std::u32string_view::npos) return false;
    return true;
}

bool CloudCore::validationCheckEmail(std::string_view text) {
    const auto space = fnd::Regex::compile("\\s");
    const auto form = fnd::Regex::compile(
        "^[A-Za-z0-9][A-Za-z0-9_.\\-]*@[A-Za-z0-9][A-Za-z0-9\\-]{0,64}(?:\\.[A-Za-z0-9][A-Za-z0-9\\-]{0,25})+");
    // A pattern that does not compile refuses the address instead of letting it through unchecked.
    if (!space || !form || !codePointsOf(text)) return false;
    if (space->firstMatch(text)) return false;
    return form->firstMatch(text).has_value();
}
