#pragma once

// Private to the toolkit: the faces and pango settings that text is both
// measured and drawn with, so the two agree.

#include <pango/pango.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Font.h"

namespace ui {

// The text faces: DejaVu Sans, then Noto Sans CJK KR, then whatever
// fontconfig finds (the colour emoji face for emoji). The caller frees it.
PangoFontDescription* describeTextFont(const Font& font);

// Adds the shipped icon faces to fontconfig's set (once per process) and
// tells this thread's font map; before any context is made.
void registerIconFaces();

// What every context that draws or measures text uses: no hinting, grey
// antialiasing, 72 dpi (a point is a unit), unrounded glyph positions.
void configureTextContext(PangoContext* context);

// The advance pango gives `text` on one line in the text faces of `font`,
// in points. Remembered per thread.
double measuredTextWidth(std::string_view text, const Font& font);

// `text` as pango may take it: a malformed byte or a NUL becomes U+FFFD
// (pango would warn, and stop at the NUL) and a tab four spaces (the
// layout's rule). Other valid text comes back unchanged.
std::string textForPango(std::string_view text);

// The advances of the characters of `text` drawn as one line in the text
// faces of `font`: `starts` holds each character's first byte, ascending,
// the first 0; the answer has one advance per start, kerning with the next
// character included, so advances of a stretch add up to its drawn width.
// Remembered per thread.
std::vector<double> measuredAdvances(std::string_view text, const std::vector<size_t>& starts,
                                     const Font& font);

}  // namespace ui
