#pragma once

#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/AttributedString.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"

namespace ui {

enum class TextAlignment { Left, Center, Right, Justified, Natural };

enum class LineBreakMode {
    WordWrapping,
    CharWrapping,
    Clipping,
    TruncatingHead,
    TruncatingTail,
    TruncatingMiddle
};

// Text broken into lines, with every piece placed. x and y are from the top
// left of the text; alignment is the caller's business (lines keep their width).
struct TextLayout {
    // A stretch of one line drawn with one set of attributes.
    struct Segment {
        std::string text;           // UTF-8; may be a "…" the layout added
        TextAttributes attributes;  // the run's attributes, font always set
        double x = 0;
        double width = 0;
    };
    struct Line {
        std::vector<Segment> segments;
        double y = 0;
        double width = 0;
        double height = 0;
        // Largest font size on the line, for placing the baseline when drawing.
        double maxFontSize = 0;
    };

    std::vector<Line> lines;
    // Widest line (never more than the width asked for) and total height.
    Size size;
    // Some text was cut or replaced by "…".
    bool truncated = false;
};

// Text measurement with the faces that draw it: each character (a base code
// point with the marks, selectors and joined code points that follow it) is
// as wide as pango makes it in the text faces (DejaVu Sans, Noto Sans CJK KR,
// the colour emoji face) at the font's size and weight, at 72 dpi without
// hinting, as Graphics draws it. A tab is four spaces, drawn so too (see
// textForPango); control characters and a lone mark or joiner take no room. Icon fonts keep a fixed rule, one
// size per glyph, since they are drawn glyph by glyph at that advance.
// Widths depend on the installed fonts; scripts/install-deps installs them.
// A run's kern is added after each character. A line is round(size × 1.2)
// points high, the largest on the line; lineSpacing goes between lines.
//
// Breaking: "\n", "\r\n", "\r", U+2028 and U+2029 end a paragraph. Word
// wrapping breaks after spaces and hyphens and around Han, kana and emoji
// (Hangul wraps at spaces, as words); spaces at a break hang past the edge
// and do not count. A word longer than the line is broken between
// characters. Truncating modes wrap like word wrapping; the last allowed line
// then takes the rest of its paragraph and is cut with "…" (at the tail,
// head or middle). With one line allowed they do not wrap at all.
class TextMeasurer {
  public:
    static constexpr double kUnlimited = std::numeric_limits<double>::infinity();

    // Advance of one code point drawn alone in the font, in points.
    static double advance(char32_t codePoint, const Font& font);
    // round(size × 1.2).
    static double lineHeight(const Font& font);

    // Size of the text on one line per paragraph, without wrapping.
    static Size sizeWithFont(std::string_view text, const Font& font);
    // Size of the text wrapped to `maxWidth` (0 or less: no limit) and cut
    // to `maxLines` lines (0: no limit).
    static Size boundingSize(std::string_view text, const Font& font, double maxWidth,
                             int maxLines = 0, LineBreakMode mode = LineBreakMode::WordWrapping);

    // The full layout. `font` stands for runs that carry none.
    static TextLayout layout(const AttributedString& text, const Font& font, double maxWidth,
                             int maxLines = 0, LineBreakMode mode = LineBreakMode::WordWrapping);
};

}  // namespace ui
