/*
 * Builds colours from numbers or hex text and writes them back as hex. Both ways in end in rgba,
 * which limits each component to 0 to 1.
 */
#include "platform/ui/Color.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ui {
namespace {

double clamp01(double v) {
    // NaN needs its own test, as std::clamp would hand it back unchanged.
    return std::isnan(v) ? 0 : std::clamp(v, 0.0, 1.0);
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads two characters, so the caller must make sure i + 1 is in range; fromHex does so by
// accepting only 6 or 8 digits.
int byteAt(std::string_view s, size_t i) {
    const int hi = hexDigit(s[i]), lo = hexDigit(s[i + 1]);
    return hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
}

int toByte(double v) {
    return static_cast<int>(std::lround(clamp01(v) * 255));
}

}  // namespace

Color Color::rgba(double r, double g, double b, double a) {
    return {clamp01(r), clamp01(g), clamp01(b), clamp01(a)};
}

Color Color::white(double w, double a) {
    return rgba(w, w, w, a);
}

std::optional<Color> Color::fromHex(std::string_view hex, double alpha) {
    if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
    if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
    // The preset 255 makes six-digit text opaque before alpha is applied.
    int bytes[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < hex.size() / 2; ++i) {
        bytes[i] = byteAt(hex, i * 2);
        if (bytes[i] < 0) return std::nullopt;
    }
    return rgba(bytes[0] / 255.0, bytes[1] / 255.0, bytes[2] / 255.0, bytes[3] / 255.0 * alpha);
}

std::string Color::hexString() const {
    char buf[16];
    // Compares the rounded byte, so an alpha of 0.999 (254.7, rounded to 255) is written without
    // its digits.
    if (toByte(alpha) == 255) {
        std::snprintf(buf, sizeof buf, "#%02x%02x%02x", toByte(red), toByte(green), toByte(blue));
    } else {
        std::snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", toByte(red), toByte(green),
                      toByte(blue), toByte(alpha));
    }
    return buf;
}

}  // namespace ui
