#include "pcmanager/WebRequestText.h"

#include <array>
#include <vector>

#include "foundation/DateHelper.h"

namespace WebRequestText {

namespace {

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    size_t at = 0;
    for (;;) {
        const size_t next = text.find(separator, at);
        pieces.push_back(text.substr(at, next == std::string_view::npos ? text.npos : next - at));
        if (next == std::string_view::npos) return pieces;
        at = next + 1;
    }
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A lenient integer as the pages' numbers are read: optional sign and
// leading digits, 0 when there are none.
int leadingInt(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > 100000000) break;  // far past any calendar number
    }
    return static_cast<int>(negative ? -value : value);
}

std::optional<std::array<int, 3>> threeNumbers(const std::string& text) {
    const auto pieces = split(text, '-');
    if (pieces.size() != 3) return std::nullopt;
    return std::array<int, 3>{leadingInt(pieces[0]), leadingInt(pieces[1]), leadingInt(pieces[2])};
}

}  // namespace

Pairs queryPairs(std::string_view query) {
    Pairs pairs;
    for (std::string_view piece : split(query, '&')) {
        const auto parts = split(piece, '=');
        if (parts.size() < 2) continue;
        pairs[std::string(parts[0])] = std::string(parts[1]);
    }
    return pairs;
}

std::optional<std::string> percentDecoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = hexValue(text[i + 1]), low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

Pairs formPairs(std::string_view body) {
    Pairs pairs;
    for (std::string_view piece : split(body, '&')) {
        const size_t equals = piece.find('=');
        if (equals == std::string_view::npos) continue;
        auto name = percentDecoded(piece.substr(0, equals));
        auto value = percentDecoded(piece.substr(equals + 1));
        if (!name || !value) continue;
        pairs[*name] = *value;
    }
    return pairs;
}

Period period(const std::string& startText, const std::string& endText) {
    const std::array<int, 3> start =
        threeNumbers(startText).value_or(std::array<int, 3>{2011, 2, 1});
    const std::array<int, 3> last = threeNumbers(endText).value_or(start);
    return {DateHelper::makeDateByInt(start[0], start[1], start[2]),
            DateHelper::makeDateByInt(last[0], last[1], last[2] + 1)};
}

}  // namespace WebRequestText
