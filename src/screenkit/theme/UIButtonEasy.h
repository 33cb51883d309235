#pragma once

#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"

// Background colours and partial styling of button titles. The styling
// operations build on the title label's current text, style the first
// occurrence of the phrase and set the result as the attributed title of the
// normal and the highlighted state; a phrase that does not occur changes
// nothing. Main thread only.
namespace UIButtonEasy {

// The state's background image becomes a 1 × 1 image of the colour.
void setBackgroundColor(ui::Button& button, const ui::Color& color,
                        ui::ControlState state = ui::ControlState::Normal);
// Colours the first occurrence of `text` in the title.
void setAttributedTitleWithTextColor(ui::Button& button, const std::string& text,
                                     const ui::Color& color);
// Underlines the first occurrence of `text` in the title.
void setAttributedTitleUnderLine(ui::Button& button, const std::string& text);
// Sets the normal-state title to the marked text without its "<font>"
// markers and CDATA wrapper, and colours (and, when asked, underlines) each
// "<font>" phrase. Attributed titles left from an earlier text are dropped
// first, so the new text shows.
void changeColorFontTag(ui::Button& button, const std::string& markedText, const ui::Color& color,
                        bool isUnderLine);
// The same with "<u>" phrases, which are underlined.
void changeColorUTag(ui::Button& button, const std::string& markedText);
// A 1 × 1 image of the colour.
std::shared_ptr<ui::Image> imageFromColor(const ui::Color& color);

}  // namespace UIButtonEasy
