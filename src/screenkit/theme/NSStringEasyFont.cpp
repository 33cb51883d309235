/*
 * Measures wrapped text by turning a height limit into a line limit.
 */
#include "screenkit/theme/NSStringEasyFont.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/TextMeasurer.h"

namespace NSStringEasy {

ui::Size getSizeWidthFont(const std::string& text, const ui::Font& font, ui::Size maxSize) {
    if (text.empty()) return {};
    int maxLines = 0;
    const double lineHeight = ui::TextMeasurer::lineHeight(font);
    if (std::isfinite(maxSize.height) && lineHeight > 0) {
        // Height 50 with line height 20 gives 2 lines; height 10 still gives 1. An infinite height
        // leaves maxLines at 0.
        maxLines = std::max(1, static_cast<int>(std::floor(maxSize.height / lineHeight)));
    }
    return ui::TextMeasurer::boundingSize(text, font, maxSize.width, maxLines);
}

}  // namespace NSStringEasy
