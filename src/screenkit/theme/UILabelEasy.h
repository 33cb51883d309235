#pragma once

#include <string>

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

// Partial styling of a label's text. The operations build on the label's
// current text (its attributed text when it has one), so set the plain text
// first. A phrase is found as text search finds it (canonically equivalent
// spellings match); only its first occurrence is styled, and a phrase that
// does not occur changes nothing. Main thread only.
namespace UILabelEasy {

// Gives the first occurrence of `text` the font.
void setAttributedWithTextFont(ui::Label& label, const std::string& text, const ui::Font& font);
// Gives the first occurrence of `text` the colour.
void setAttributedWithTextColor(ui::Label& label, const std::string& text, const ui::Color& color);
// Puts `spacing` points between the lines of the whole text.
void setLineSpacing(ui::Label& label, double spacing);
// Shows the marked text without its "<font>" markers and CDATA wrapper and
// colours each "<font>" phrase (its first occurrence in the shown text, which
// may lie before the markers).
void changeColorFontTag(ui::Label& label, const std::string& markedText, const ui::Color& color);

// Sets the text as attributed text with `spacing` points between its lines.
void setLineSpacingText(ui::Label& label, const std::string& text, double spacing);

}  // namespace UILabelEasy
