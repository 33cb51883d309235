#include "platform/ui/IconFont.h"

#include <algorithm>
#include <utility>

#include "platform/foundation/Bundle.h"

namespace ui::IconFont {
namespace {

// Glyphs of the program that only the paid faces have, with the free glyph
// drawn in their place, sorted by code point.
constexpr std::pair<char32_t, char32_t> kStandIns[] = {
    {0xF175, 0xF309},  // long arrow down -> the short-headed long arrow down
    {0xF176, 0xF30C},  // long arrow up -> the short-headed long arrow up
    {0xF30D, 0xF023},  // keyhole lock -> lock
    {0xF310, 0xF01C},  // inbox with an arrow in -> inbox
    {0xF321, 0xF56F},  // import mark of a row -> file import
    {0xF363, 0xF079},  // repeat -> two arrows in a loop
    {0xF390, 0xF108},  // desktop (other drawing) -> desktop
    {0xF3F0, 0xF1DE},  // sliders in a square -> sliders
    {0xF732, 0xF249},  // ballot (memo) -> sticky note
    {0xF81D, 0xF700},  // empty-state picture -> otter
    {0xF872, 0xF53C},  // cheque with a pen -> cheque
    {0xF927, 0xF86D},  // change of app icon -> icons
    {0xF94B, 0xF6D3},  // empty-state picture -> dog
};

}  // namespace

std::string_view fileName(Face face) {
    return face == Face::Solid ? "fa-solid-900.ttf" : "fa-regular-400.ttf";
}

std::filesystem::path fontsFolder() {
    return fnd::Bundle::mainBundle().bundlePath() / "fonts";
}

int weight(Face face) {
    return face == Face::Solid ? 900 : 400;
}

std::array<Face, 2> facesFor(const Font& font) {
    const bool solid = font.weight() == FontWeight::Bold || font.weight() == FontWeight::Semibold;
    if (solid) return {Face::Solid, Face::Regular};
    return {Face::Regular, Face::Solid};
}

char32_t standIn(char32_t codePoint) {
    const auto* end = std::end(kStandIns);
    const auto* it = std::lower_bound(
        std::begin(kStandIns), end, codePoint,
        [](const std::pair<char32_t, char32_t>& entry, char32_t c) { return entry.first < c; });
    return it != end && it->first == codePoint ? it->second : codePoint;
}

std::span<const std::pair<char32_t, char32_t>> standIns() {
    return kStandIns;
}

}  // namespace ui::IconFont
