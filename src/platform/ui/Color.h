#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ui {

// A colour as red, green, blue and alpha components between 0 and 1.
struct Color {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 0;

    static Color rgba(double r, double g, double b, double a = 1);
    // A grey: 0 is black, 1 is white.
    static Color white(double white, double alpha = 1);
    static Color white() { return {1, 1, 1, 1}; }
    static Color black() { return {0, 0, 0, 1}; }
    static Color clear() { return {0, 0, 0, 0}; }
    // "#rrggbb" or "#rrggbbaa" (the "#" may be left out, letters in either
    // case); `alpha` multiplies the alpha of the text. Anything else gives nothing.
    static std::optional<Color> fromHex(std::string_view hex, double alpha = 1);

    Color withAlpha(double alpha) const { return {red, green, blue, alpha}; }
    // Fully transparent colours draw nothing.
    bool isClear() const { return alpha <= 0; }
    // "#rrggbb", with "aa" appended when alpha is below 1.
    std::string hexString() const;

    bool operator==(const Color&) const = default;
};

}  // namespace ui
