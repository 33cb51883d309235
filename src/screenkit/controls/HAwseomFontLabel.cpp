/*
 * Sets up an icon label entirely in its constructor, turning the code point into text drawn in the
 * light icon font.
 */
#include "screenkit/controls/HAwseomFontLabel.h"

#include "screenkit/controls/NSStringAwesome.h"

HAwseomFontLabel::HAwseomFontLabel(uint32_t codePoint) : ui::Label({0, 0, 44, 44}) {
    setText(NSStringAwesome::awesomeIcon(codePoint));
    setTextColor(ui::Color::black());
    setBackgroundColor(ui::Color::clear());
    setTextAlignment(ui::TextAlignment::Center);
    setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 12));
}
