#pragma once

#include <array>
#include <filesystem>
#include <span>
#include <string_view>
#include <utility>

#include "platform/ui/Font.h"

namespace ui {

// Where icon-font glyphs come from when they are drawn. The program names
// its icon fonts "FontAwesome5Pro-Light" and "FontAwesome5Pro-Solid"; the
// faces shipped in resources/fonts are the free regular and solid faces of
// the same icon set, so the light style draws from the regular face (its
// closest look) and falls back to the solid one, and a glyph that neither
// free face has draws the free glyph of the nearest meaning (standIn).
// Layout never asks for any of this: the text measurer gives every icon
// code point the same advance.
namespace IconFont {

enum class Face { Regular, Solid };

// Family of both faces as fontconfig names it.
inline constexpr std::string_view kFamily = "Font Awesome 5 Free";

// The font file of a face, in the fonts folder of the main bundle.
std::string_view fileName(Face face);
std::filesystem::path fontsFolder();
// The face's weight on the fontconfig scale pango uses (400 and 900).
int weight(Face face);

// Faces to try for a font, in order: solid first for a solid (bold) name,
// regular first for every other.
std::array<Face, 2> facesFor(const Font& font);

// The code point to draw for `codePoint`: the free glyph that stands in for
// a glyph outside the free faces, else the code point itself.
char32_t standIn(char32_t codePoint);
// Every (code point, stand-in) pair, sorted by code point.
std::span<const std::pair<char32_t, char32_t>> standIns();

}  // namespace IconFont
}  // namespace ui
