/*
 * Builds font values and derives their weight, line height and dump text. Both factories pass the
 * size through sanitize, and fontWithName also reads a weight from the end of the name. The system
 * font keeps its weight outside its name, so description has to add it back as a suffix.
 */
#include "platform/ui/Font.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/ui/Geometry.h"
#include "platform/ui/TextMeasurer.h"

namespace ui {
namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // bytes above 127 are where char is signed.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool endsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

FontWeight weightFromName(std::string_view name) {
    const std::string n = lower(name);
    // Tested before "bold", because "semibold" and "demibold" end in "bold" too and would
    // otherwise come out as Bold.
    if (endsWith(n, "semibold") || endsWith(n, "demibold")) return FontWeight::Semibold;
    if (endsWith(n, "bold") || endsWith(n, "heavy") || endsWith(n, "black") || endsWith(n, "solid"))
        return FontWeight::Bold;
    if (endsWith(n, "medium")) return FontWeight::Medium;
    if (endsWith(n, "light") || endsWith(n, "thin")) return FontWeight::Light;
    return FontWeight::Regular;
}

const char* weightSuffix(FontWeight w) {
    switch (w) {
        case FontWeight::Light:
            return "-Light";
        case FontWeight::Regular:
            return "";
        case FontWeight::Medium:
            return "-Medium";
        case FontWeight::Semibold:
            return "-Semibold";
        case FontWeight::Bold:
            return "-Bold";
    }
    return "";
}

// NaN, infinite, zero and negative sizes all become 0, so a font never holds a size that is not
// finite.
double sanitize(double size) {
    return std::isfinite(size) && size > 0 ? size : 0;
}

}  // namespace

Font Font::systemFont(double size, FontWeight weight) {
    return Font(std::string(kSystemName), sanitize(size), weight);
}

Font Font::fontWithName(std::string_view name, double size) {
    if (name.empty() || name == kSystemName) return systemFont(size);
    return Font(std::string(name), sanitize(size), weightFromName(name));
}

bool Font::isIconFont() const {
    return lower(name_).rfind("fontawesome", 0) == 0;
}

// Carries the weight over instead of reading it from the name again, which would turn a bold
// system font into a regular one.
Font Font::withSize(double size) const {
    return Font(name_, sanitize(size), weight_);
}

double Font::lineHeight() const {
    return TextMeasurer::lineHeight(*this);
}

std::string Font::description() const {
    return (isSystem() ? name_ + weightSuffix(weight_) : name_) + " " + formatNumber(size_);
}

}  // namespace ui
