#pragma once

#include <cstdint>
#include <string>

// Icon-font glyphs as texts. A glyph is one character of the icon font at a
// 16-bit code point; labels and buttons show it with the font set to
// kAwesomeFontLight (a few glyphs use kAwesomeFontSolid).
namespace NSStringAwesome {

inline constexpr const char* kAwesomeFontLight = "FontAwesome5Pro-Light";
inline constexpr const char* kAwesomeFontSolid = "FontAwesome5Pro-Solid";

// Glyphs the period and picker controls share.
inline constexpr uint32_t kGlyphClose = 0xF00D;
inline constexpr uint32_t kGlyphChevronLeft = 0xF053;
inline constexpr uint32_t kGlyphChevronRight = 0xF054;
inline constexpr uint32_t kGlyphCalendar = 0xF073;

// The one-character text of the code point's low 16 bits (one UTF-16 unit).
// A lone surrogate half (D800-DFFF) cannot stand alone in UTF-8 and gives
// U+FFFD, as any text with it reads here.
std::string awesomeIcon(uint32_t codePoint);

}  // namespace NSStringAwesome
