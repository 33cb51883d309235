/*
 * Measures, shrinks and draws a read-only text, and quotes text for dumps. Setters store a
 * property and request layout; those that affect the natural size also drop the kept measurement.
 * Drawing goes from bounds to a font scale, then to a layout at that scale, cut to the height.
 * sizeThatFits() stays apart from this and measures at full size.
 */
#include "platform/ui/Label.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/ui/Graphics.h"

namespace ui {

Label::Label(const Rect& frame) : View(frame) {
    setUserInteractionEnabled(false);
}

const std::string& Label::text() const {
    return attributedText_ ? attributedText_->string() : text_;
}

void Label::setText(std::string text) {
    // Going from attributed to plain text needs a new measurement even if the characters match,
    // since the runs may carry their own fonts.
    if (attributedText_ || text != text_) forgetMeasurement();
    text_ = std::move(text);
    attributedText_.reset();
    setNeedsLayout();
}

void Label::setAttributedText(std::optional<AttributedString> text) {
    forgetMeasurement();
    attributedText_ = std::move(text);
    // Only one of the two texts is held, so passing nullopt leaves the label empty.
    text_.clear();
    setNeedsLayout();
}

void Label::setFont(const Font& font) {
    if (font != font_) forgetMeasurement();
    font_ = font;
    setNeedsLayout();
}

void Label::setNumberOfLines(int lines) {
    // Compares the clamped value: a negative count means 0, so setting -1 on an unlimited label
    // keeps the measurement.
    if (std::max(lines, 0) != numberOfLines_) forgetMeasurement();
    numberOfLines_ = std::max(lines, 0);
    setNeedsLayout();
}

void Label::setLineBreakMode(LineBreakMode mode) {
    if (mode != lineBreakMode_) forgetMeasurement();
    lineBreakMode_ = mode;
    setNeedsLayout();
}

void Label::setAdjustsFontSizeToFitWidth(bool adjusts) {
    // The measurement is kept, because sizeThatFits() does not take shrinking into account.
    adjustsFontSizeToFitWidth_ = adjusts;
    setNeedsLayout();
}

void Label::setMinimumScaleFactor(double factor) {
    // std::clamp would let NaN through, so anything not finite becomes 0 first.
    minimumScaleFactor_ = std::isfinite(factor) ? std::clamp(factor, 0.0, 1.0) : 0;
    setNeedsLayout();
}

// Scales only runs with a font of their own. The rest take the base font, which the caller must
// scale by the same factor.
AttributedString Label::content(double scale) const {
    AttributedString s = attributedText_ ? *attributedText_ : AttributedString(text_);
    if (scale == 1) return s;
    // Walks a copy of the runs, since addAttributes() works on the same string.
    for (const auto& run : std::vector<AttributedString::Run>(s.runs())) {
        if (!run.attributes.font) continue;
        TextAttributes a;
        a.font = run.attributes.font->withSize(run.attributes.font->pointSize() * scale);
        s.addAttributes(run.range, a);
    }
    return s;
}

Size Label::sizeThatFits(Size size) const {
    if (text().empty()) return {0, 0};
    // One line ignores the offered width, so its kept measurement serves calls with any width.
    const double maxWidth = numberOfLines_ == 1 ? TextMeasurer::kUnlimited : size.width;
    if (measured_ && measured_->maxWidth == maxWidth) return measured_->size;
    const Size s =
        TextMeasurer::layout(content(1), font_, maxWidth, numberOfLines_,
                             numberOfLines_ == 1 ? lineBreakMode_ : LineBreakMode::WordWrapping)
            .size;
    // Rounding up, 41.2 x 16.5 to 42 x 17, keeps a label given this size from being narrower than
    // its text.
    const Size fit{std::ceil(s.width), std::ceil(s.height)};
    measured_ = Measurement{maxWidth, fit};
    return fit;
}

double Label::longestWordScale(double width) const {
    // Words as wrapping sees them: between spaces and line ends.
    const std::string& s = text();
    auto widest = [&](const Font& font) {
        double w = 0;
        size_t start = 0;
        while (start < s.size()) {
            size_t end = s.find_first_of(" \t\n", start);
            if (end == std::string::npos) end = s.size();
            if (end > start)
                w = std::max(w, TextMeasurer::sizeWithFont(s.substr(start, end - start), font).width);
            start = end + 1;
        }
        return w;
    };
    // A minimum of 0 means no limit, but the font must not reach size zero, so 0.01 stands in.
    const double floor = minimumScaleFactor_ > 0 ? minimumScaleFactor_ : 0.01;
    double scale = 1;
    for (int round = 0; round < 6; ++round) {
        const double w = widest(font_.withSize(font_.pointSize() * scale));
        if (w <= width + 1e-9) break;
        // A word 120 wide in a width of 100 gives 0.8325. The factor 0.999 aims slightly under the
        // width, as text does not shrink exactly in proportion; the next round measures again.
        scale *= width / w * 0.999;
        if (scale <= floor) return floor;
    }
    return scale;
}

double Label::wrappedScale(double width) const {
    double scale = longestWordScale(width);
    if (numberOfLines_ <= 0) return scale;
    // With a line limit the text also shrinks until its words wrap into
    // that many lines, down to the minimum scale.
    const double floor = minimumScaleFactor_ > 0 ? minimumScaleFactor_ : 0.01;
    // Each round takes off 5 percent, so 40 rounds end near 0.13 of the starting scale even if the
    // floor is lower.
    for (int round = 0; round < 40 && scale > floor; ++round) {
        // Laid out without a line limit, so the count is what the text really needs.
        const auto lines = TextMeasurer::layout(content(scale), font_.withSize(font_.pointSize() * scale), width)
                               .lines.size();
        if (lines <= static_cast<size_t>(numberOfLines_)) break;
        scale = std::max(floor, scale * 0.95);
    }
    return scale;
}

double Label::displayedFontScale() const {
    if (!adjustsFontSizeToFitWidth_ || text().empty()) return 1;
    const double width = bounds().width();
    // Before layout has given the label a width there is nothing to fit, and the divisions below
    // need a positive one.
    if (width <= 0) return 1;
    if (numberOfLines_ != 1) return wrappedScale(width);
    double scale = 1;
    // The width is nearly linear in the size (kerning is not), so a few
    // rounds settle it.
    for (int round = 0; round < 6; ++round) {
        const double natural =
            TextMeasurer::layout(content(scale), font_.withSize(font_.pointSize() * scale),
                                 TextMeasurer::kUnlimited)
                .size.width;
        if (natural <= width + 1e-9) break;
        scale *= width / natural * 0.999;
        // With a minimum of 0.5, a text 300 wide in 100 would need 0.333; it stops at 0.5 and is
        // left to the break mode.
        if (scale <= minimumScaleFactor_) {
            scale = minimumScaleFactor_;
            break;
        }
    }
    return std::max(scale, minimumScaleFactor_ > 0 ? minimumScaleFactor_ : 0.01);
}

TextLayout Label::displayedLayout() const {
    if (text().empty()) return {};
    const double scale = displayedFontScale();
    const AttributedString s = content(scale);
    const Font font = font_.withSize(font_.pointSize() * scale);
    const double width = bounds().width();
    TextLayout layout = TextMeasurer::layout(s, font, width, numberOfLines_, lineBreakMode_);
    if (numberOfLines_ != 1 && layout.size.height > bounds().height() + 1e-9 &&
        layout.lines.size() > 1) {
        // Keep the lines that fit the height, at least one.
        int fit = 0;
        for (const auto& line : layout.lines) {
            if (line.y + line.height > bounds().height() + 1e-9) break;
            ++fit;
        }
        // Laid out again rather than trimmed, so that the break mode applies to the new last line.
        layout = TextMeasurer::layout(s, font, width, std::max(fit, 1), lineBreakMode_);
    }
    return layout;
}

void Label::draw(Graphics& g) {
    const TextLayout layout = displayedLayout();
    if (layout.lines.empty()) return;
    const Rect b = bounds();
    // A text 20 high in 50 starts 15 down; one taller than the bounds starts above them and
    // overflows equally on both sides.
    const double y = b.y() + (b.height() - layout.size.height) / 2;
    g.drawText(layout, {b.x(), y}, b.width(), textAlignment_, textColor_);
}

void Label::describe(std::vector<std::string>& fields) const {
    if (!text().empty()) fields.push_back("text=" + quoteForDump(text(), font_.isIconFont()));
}

std::string quoteForDump(std::string_view text, bool iconText) {
    std::string out = "\"";
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const int32_t n = static_cast<int32_t>(text.size());
    int32_t i = 0;
    while (i < n) {
        const int32_t start = i;
        UChar32 c;
        // Moves i past one code point. Malformed bytes give a negative c, which matches no case
        // below and is copied through unchanged.
        U8_NEXT(bytes, i, n, c);
        switch (c) {
            case '"':
                out += "\\\"";
                continue;
            case '\\':
                out += "\\\\";
                continue;
            case '\n':
                out += "\\n";
                continue;
            case '\r':
                out += "\\r";
                continue;
            case '\t':
                out += "\\t";
                continue;
            default:
                break;
        }
        const bool privateUse = c >= 0xE000 && c <= 0xF8FF;
        // ASCII stays readable even in icon text.
        if (c >= 0x80 && (iconText || privateUse)) {
            char buf[16];
            // Four digits are the minimum, so a code point above FFFF is written with five or six.
            std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(c));
            out += buf;
        } else {
            out.append(text.substr(static_cast<size_t>(start), static_cast<size_t>(i - start)));
        }
    }
    return out + "\"";
}

}  // namespace ui
