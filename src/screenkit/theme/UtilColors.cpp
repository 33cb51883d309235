#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "screenkit/theme/UtilViews.h"

namespace {

// Length of the UTF-8 sequence that starts with the byte (1 for a stray
// continuation byte, so a broken text still moves on).
std::size_t sequenceLength(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads a hexadecimal number as the platform's scanner does: white space
// skipped, an optional "0x", then as many hex digits as there are. A number
// past 32 bits reads as 0xFFFFFFFF; no digits read as 0.
std::uint32_t scanHex(std::string_view text) {
    std::size_t i = text.find_first_not_of(" \t\n\r\v\f");
    if (i == std::string_view::npos) return 0;
    if (text.size() > i + 2 && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
        hexDigit(text[i + 2]) >= 0) {
        i += 2;
    }
    std::uint64_t value = 0;
    bool overflow = false;
    for (; i < text.size() && hexDigit(text[i]) >= 0; ++i) {
        value = value * 16 + static_cast<std::uint64_t>(hexDigit(text[i]));
        if (value > UINT32_MAX) {
            overflow = true;
            value = 0;
        }
    }
    return overflow ? UINT32_MAX : static_cast<std::uint32_t>(value);
}

long component255(double value) {
    if (!std::isfinite(value)) return 0;
    return std::lround(std::clamp(value, 0.0, 1.0) * 255);
}

}  // namespace

ui::Color Util::colorFromHexString(std::string_view hex) {
    return colorFromHexString(hex, 1);
}

ui::Color Util::colorFromHexString(std::string_view hex, double alpha) {
    // The first character is the "#"; an empty text has none to skip.
    const std::string_view digits =
        hex.empty()
            ? hex
            : hex.substr(std::min(hex.size(), sequenceLength(static_cast<unsigned char>(hex[0]))));
    const std::uint32_t v = scanHex(digits);
    return ui::Color::rgba(((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0,
                           (v & 0xFF) / 255.0, alpha);
}

std::string Util::hexStringFromColor(const ui::Color& color) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02lX%02lX%02lX", component255(color.red),
                  component255(color.green), component255(color.blue));
    return text;
}

ui::Color Util::colorByIndex(int index) {
    return colorFromHexString(strChartColorByIndex(index));
}
