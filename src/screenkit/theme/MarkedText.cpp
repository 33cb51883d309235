/*
 * Strips markers from a text and collects the phrases between them, in two independent passes over
 * the input.
 */
#include "screenkit/theme/MarkedText.h"

#include "platform/foundation/Text.h"

namespace MarkedText {

Parsed parse(std::string_view input, std::string_view open, std::string_view close) {
    Parsed out;
    std::string shown(input);
    for (std::string_view piece :
         {std::string_view("<![CDATA["), std::string_view("]]>"), open, close}) {
        shown = fnd::text::replaceOccurrences(shown, piece, "");
    }
    out.shown = std::move(shown);

    // The markers are ASCII, so byte offsets find them exactly.
    size_t pos = 0;
    // For "Pay <font>5</font>" the marker is at 4, the phrase "5" at 10, and the scan resumes at
    // 18.
    while ((pos = input.find(open, pos)) != std::string_view::npos) {
        const size_t start = pos + open.size();
        const size_t end = input.find(close, start);
        if (end == std::string_view::npos) break;
        out.spans.emplace_back(input.substr(start, end - start));
        pos = end + close.size();
    }
    return out;
}

}  // namespace MarkedText
