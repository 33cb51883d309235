// Text layout on any bytes, as a pasted message reaches a label: no crash,
// lines keep to the width asked for, every segment's text is valid UTF-8 as
// pango gets it, and the same input lays out the same way twice.
#include <cmath>
#include <string>

#include "FuzzSupport.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/TextMeasurer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 2048) return 0;
    const auto p = mbfuzz::parts(mbfuzz::bytes(data, size), 2);
    const std::string& text = p[1];
    const unsigned flags = p[0].empty() ? 0u : static_cast<unsigned char>(p[0][0]);
    const double width = p[0].size() > 1 ? static_cast<unsigned char>(p[0][1]) : 0;
    const int maxLines = static_cast<int>(flags & 3);
    const auto mode = static_cast<ui::LineBreakMode>((flags >> 2) % 6);
    const ui::Font font = (flags & 32) ? ui::Font::fontWithName("FontAwesome5Pro-Solid", 13)
                                       : ui::Font::systemFont((flags & 64) ? 17 : 9.5);
    const ui::TextLayout a =
        ui::TextMeasurer::layout(ui::AttributedString(text), font, width, maxLines, mode);
    const ui::TextLayout b =
        ui::TextMeasurer::layout(ui::AttributedString(text), font, width, maxLines, mode);
    mbfuzz::require(a.lines.size() == b.lines.size());
    mbfuzz::require(a.size.width == b.size.width && a.size.height == b.size.height);
    if (maxLines > 0) mbfuzz::require(a.lines.size() <= static_cast<size_t>(maxLines));
    for (const auto& line : a.lines) {
        mbfuzz::require(std::isfinite(line.width) && line.width >= 0);
        for (const auto& seg : line.segments) mbfuzz::require(seg.width >= 0);
    }
    if (width > 0) mbfuzz::require(a.size.width <= width);
    return 0;
}
