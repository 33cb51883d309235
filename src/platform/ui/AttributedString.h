#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"

namespace ui {

// A range of a text in UTF-16 code units, as the phone counts text.
struct TextRange {
    size_t location = 0;
    size_t length = 0;

    size_t end() const { return location + length; }
    bool operator==(const TextRange&) const = default;
};

// The attributes a run of text can carry. An unset field falls back to the
// label's (or button's) own font and colour, no underline, no extra spacing.
struct TextAttributes {
    std::optional<Font> font;
    std::optional<Color> foregroundColor;
    std::optional<bool> underline;  // single underline
    // Extra advance after each character, in points.
    std::optional<double> kern;
    // Extra space between lines of the paragraph, in points.
    std::optional<double> lineSpacing;

    // Fields set in `other` replace those here.
    void merge(const TextAttributes& other);
    bool operator==(const TextAttributes&) const = default;
};

// A UTF-8 text with attributes over UTF-16 ranges. Ranges past the end are
// cut to the text; a range edge inside a surrogate pair moves to the pair's
// start (so an attribute never splits a character).
class AttributedString {
  public:
    struct Run {
        TextRange range;       // UTF-16 units
        size_t byteStart = 0;  // the same run in bytes of string()
        size_t byteEnd = 0;
        TextAttributes attributes;

        bool operator==(const Run&) const = default;
    };

    AttributedString() = default;
    explicit AttributedString(std::string text, TextAttributes attributes = {});

    const std::string& string() const { return text_; }
    // Length in UTF-16 code units.
    size_t length() const { return length16_; }
    bool empty() const { return text_.empty(); }

    // Replaces the attributes of the range.
    void setAttributes(TextRange range, const TextAttributes& attributes);
    // Sets the given fields over the range, keeping the others.
    void addAttributes(TextRange range, const TextAttributes& attributes);
    void append(const AttributedString& other);

    // Attributes at a UTF-16 index (empty past the end).
    TextAttributes attributesAt(size_t index) const;
    // Maximal runs of equal attributes, in order, covering the whole text.
    const std::vector<Run>& runs() const { return runs_; }

    bool operator==(const AttributedString&) const = default;

  private:
    template <class Apply>
    void apply(TextRange range, Apply&& change);
    void coalesce();

    std::string text_;
    size_t length16_ = 0;
    std::vector<Run> runs_;
};

}  // namespace ui
