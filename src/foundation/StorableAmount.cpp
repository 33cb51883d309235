#include "foundation/StorableAmount.h"

#include <cmath>
#include <charconv>
#include <string>

namespace mb {

bool isStorableAmount(double value) {
    return std::isfinite(value) && std::fabs(value) <= kMaxStorableAmount;
}

int significantDigits(std::string_view number) {
    int digits = 0;
    bool leading = true;
    for (char c : number) {
        if (c < '0' || c > '9') continue;
        if (leading && c == '0') continue;
        leading = false;
        ++digits;
    }
    return digits;
}

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The text without its grouping commas, when each comma stands between
// digits of the whole part; nothing when a comma stands anywhere else.
std::optional<std::string> ungrouped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool inWhole = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' || c == 'e' || c == 'E') inWhole = false;
        if (c != ',') {
            out += c;
            continue;
        }
        const bool between = inWhole && i > 0 && isDigit(text[i - 1]) && i + 1 < text.size() &&
                             isDigit(text[i + 1]);
        if (!between) return std::nullopt;
    }
    return out;
}

}  // namespace

std::optional<double> storableAmountFromText(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    const auto plain = ungrouped(text);
    if (!plain) return std::nullopt;
    // Only a decimal number: strtod would also take "inf", "nan" and hex.
    std::size_t i = 0;
    if ((*plain)[0] == '+' || (*plain)[0] == '-') i = 1;
    bool digit = false;
    for (std::size_t j = i; j < plain->size(); ++j) {
        const char c = (*plain)[j];
        if (isDigit(c)) {
            digit = true;
        } else if (c != '.' && c != 'e' && c != 'E' && c != '+' && c != '-') {
            return std::nullopt;
        }
    }
    if (!digit) return std::nullopt;
    // from_chars reads the same in every locale and takes no leading "+".
    const char* first = plain->data() + ((*plain)[0] == '+' ? 1 : 0);
    const char* last = plain->data() + plain->size();
    double value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last || !isStorableAmount(value)) return std::nullopt;
    return value;
}

}  // namespace mb
