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

Pairs byName(const std::vector<std::pair<std::string, std::string>>& pairs) {
    Pairs out;
    for (const auto& [name, value] : pairs) out[name] = value;
    return out;
}

Period period(const std::string& startText, const std::string& endText) {
    const std::array<int, 3> start =
        threeNumbers(startText).value_or(std::array<int, 3>{2011, 2, 1});
    const std::array<int, 3> last = threeNumbers(endText).value_or(start);
    return {DateHelper::makeDateByInt(start[0], start[1], start[2]),
            DateHelper::makeDateByInt(last[0], last[1], last[2] + 1)};
}

}  // namespace WebRequestText
