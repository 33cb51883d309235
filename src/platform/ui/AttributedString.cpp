/*
 * Keeps a UTF-8 text together with a list of attribute runs that are measured both in UTF-16 units
 * and in bytes. Edits to a range go through apply, which rounds the edges to code point starts,
 * splits the runs there and changes the pieces inside; coalesce then joins equal neighbours again.
 * The runs stay in order, without gaps, and cover the whole text.
 */
#include "platform/ui/AttributedString.h"

#include <unicode/utf8.h>

#include <algorithm>

namespace ui {
namespace {

// Byte offset and UTF-16 offset of every code point start, plus the end.
struct Offsets {
    std::vector<size_t> bytes;
    std::vector<size_t> units;
};

// Walks the text once and notes where each code point starts. For "a😀b" the bytes are 0, 1, 5, 6
// and the units 0, 1, 3, 4; the last pair is the end of the text.
Offsets offsetsOf(const std::string& text) {
    Offsets o;
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const int32_t n = static_cast<int32_t>(text.size());
    int32_t i = 0;
    size_t unit = 0;
    while (i < n) {
        o.bytes.push_back(static_cast<size_t>(i));
        o.units.push_back(unit);
        UChar32 c;
        U8_NEXT(s, i, n, c);
        // Code points above 0xFFFF take a surrogate pair. U8_NEXT gives a negative value for
        // ill-formed bytes, which therefore count as one unit.
        unit += (c > 0xFFFF) ? 2 : 1;
    }
    o.bytes.push_back(text.size());
    o.units.push_back(unit);
    return o;
}

// Byte offset of the code point that holds UTF-16 index `unit` (its start).
size_t byteAtUnit(const Offsets& o, size_t unit) {
    // Finds the last start not greater than the unit. The first entry is 0, so stepping back one
    // is always possible. In "a😀b", unit 2 lies inside the pair and gives byte 1.
    auto it = std::upper_bound(o.units.begin(), o.units.end(), unit);
    const size_t idx = static_cast<size_t>(it - o.units.begin()) - 1;
    return o.bytes[idx];
}

size_t unitAtUnit(const Offsets& o, size_t unit) {
    auto it = std::upper_bound(o.units.begin(), o.units.end(), unit);
    return *(it - 1);
}

}  // namespace

void TextAttributes::merge(const TextAttributes& other) {
    // Tests whether a field is set, not its value, so an underline explicitly set to false still
    // replaces true.
    if (other.font) font = other.font;
    if (other.foregroundColor) foregroundColor = other.foregroundColor;
    if (other.underline) underline = other.underline;
    if (other.kern) kern = other.kern;
    if (other.lineSpacing) lineSpacing = other.lineSpacing;
}

AttributedString::AttributedString(std::string text, TextAttributes attributes)
    : text_(std::move(text)) {
    const Offsets o = offsetsOf(text_);
    length16_ = o.units.back();
    // An empty text gets no run, so the attributes given with it are not kept.
    if (!text_.empty()) runs_.push_back({{0, length16_}, 0, text_.size(), std::move(attributes)});
}

template <class Apply>
void AttributedString::apply(TextRange range, Apply&& change) {
    const Offsets o = offsetsOf(text_);
    const size_t start = unitAtUnit(o, std::min(range.location, length16_));
    const size_t end = unitAtUnit(o, std::min(range.end(), length16_));
    // Nothing to change: the range is empty, lies past the end, or both edges rounded to the same
    // code point start.
    if (start >= end) return;
    std::vector<Run> out;
    for (const Run& run : runs_) {
        const size_t a = run.range.location, b = run.range.end();
        // Pieces of the run before, inside and after [start, end).
        const size_t cuts[4] = {a, std::clamp(start, a, b), std::clamp(end, a, b), b};
        for (int k = 0; k < 3; ++k) {
            if (cuts[k] >= cuts[k + 1]) continue;
            Run piece{{cuts[k], cuts[k + 1] - cuts[k]},
                      byteAtUnit(o, cuts[k]),
                      byteAtUnit(o, cuts[k + 1]),
                      run.attributes};
            if (k == 1) change(piece.attributes);
            out.push_back(std::move(piece));
        }
    }
    runs_ = std::move(out);
    coalesce();
}

void AttributedString::coalesce() {
    std::vector<Run> out;
    for (Run& run : runs_) {
        if (!out.empty() && out.back().attributes == run.attributes) {
            out.back().range.length += run.range.length;
            // Neighbouring runs touch, so moving the end is enough; the start stays that of the
            // first run.
            out.back().byteEnd = run.byteEnd;
        } else {
            out.push_back(std::move(run));
        }
    }
    runs_ = std::move(out);
}

void AttributedString::setAttributes(TextRange range, const TextAttributes& attributes) {
    apply(range, [&](TextAttributes& a) { a = attributes; });
}

void AttributedString::addAttributes(TextRange range, const TextAttributes& attributes) {
    apply(range, [&](TextAttributes& a) { a.merge(attributes); });
}

void AttributedString::append(const AttributedString& other) {
    // The old sizes must be read before the text grows, since they are the shift for the appended
    // runs.
    const size_t bytes = text_.size(), units = length16_;
    text_ += other.text_;
    length16_ += other.length16_;
    for (Run run : other.runs_) {
        run.range.location += units;
        run.byteStart += bytes;
        run.byteEnd += bytes;
        runs_.push_back(std::move(run));
    }
    // The last old run and the first appended one may carry equal attributes.
    coalesce();
}

TextAttributes AttributedString::attributesAt(size_t index) const {
    for (const Run& run : runs_) {
        if (index >= run.range.location && index < run.range.end()) return run.attributes;
    }
    return {};
}

}  // namespace ui
