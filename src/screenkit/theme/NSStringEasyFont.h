#pragma once

#include <string>

#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"

// The string operation that needs the view toolkit's text measurer. Main
// thread only.
namespace NSStringEasy {

// The size of the text's bounding box in the font, wrapped at maxSize.width
// and holding only the lines that fit in maxSize.height (at least one); the
// zero size for an empty text.
ui::Size getSizeWidthFont(const std::string& text, const ui::Font& font, ui::Size maxSize);

}  // namespace NSStringEasy
