#pragma once

#include <optional>
#include <string>

#include "platform/ui/AttributedString.h"
#include "platform/ui/TextMeasurer.h"
#include "platform/ui/View.h"

namespace ui {

// A read-only text. Sizes come from the text measurer, so they are the same
// on every machine. The label's font and colour stand for runs of the
// attributed text that carry none. Text is centred vertically; lines that do
// not fit the height are left out (the last shown line then truncates as
// the break mode says).
class Label : public View {
  public:
    explicit Label(const Rect& frame = {});

    // The plain text (of the attributed text when one is set).
    const std::string& text() const;
    // Sets a plain text and drops any attributed text.
    void setText(std::string text);
    const std::optional<AttributedString>& attributedText() const { return attributedText_; }
    void setAttributedText(std::optional<AttributedString> text);

    const Font& font() const { return font_; }
    void setFont(const Font& font);
    const Color& textColor() const { return textColor_; }
    void setTextColor(const Color& color) {
        if (color == textColor_) return;
        textColor_ = color;
        setNeedsDisplay();
    }
    TextAlignment textAlignment() const { return textAlignment_; }
    void setTextAlignment(TextAlignment alignment) {
        textAlignment_ = alignment;
        setNeedsDisplay();
    }
    // 0: as many lines as needed. Default 1.
    int numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(int lines);
    LineBreakMode lineBreakMode() const { return lineBreakMode_; }
    void setLineBreakMode(LineBreakMode mode);
    // A one-line text wider than the label is drawn smaller, down to
    // minimumScaleFactor of its size (0: no lower limit); a text of more
    // lines is drawn smaller only until its longest word fits the width, so
    // no word is broken where shrinking can keep it whole.
    bool adjustsFontSizeToFitWidth() const { return adjustsFontSizeToFitWidth_; }
    void setAdjustsFontSizeToFitWidth(bool adjusts);
    double minimumScaleFactor() const { return minimumScaleFactor_; }
    void setMinimumScaleFactor(double factor);

    // One line: the whole text's width; more lines: wrapped to size.width
    // (no limit when it is 0 or less) and cut to numberOfLines. Rounded up
    // to whole points; an empty text gives (0, 0).
    Size sizeThatFits(Size size) const override;

    // The text as drawn in the current bounds, after any shrinking.
    TextLayout displayedLayout() const;
    // The factor the font is drawn at (1 unless shrunk to fit).
    double displayedFontScale() const;

    void draw(Graphics& g) override;
    void describe(std::vector<std::string>& fields) const override;

  private:
    AttributedString content(double scale) const;
    // The scale at which the longest word of a text of more lines fits.
    double longestWordScale(double width) const;
    // A wrapping label's scale: its longest word fits, and with a line
    // limit its words wrap into that many lines.
    double wrappedScale(double width) const;
    // Drops the kept measurement; the setters call it when a thing it
    // depends on changes.
    void forgetMeasurement() { measured_.reset(); }

    std::string text_;
    std::optional<AttributedString> attributedText_;
    Font font_;
    Color textColor_ = Color::black();
    TextAlignment textAlignment_ = TextAlignment::Natural;
    int numberOfLines_ = 1;
    LineBreakMode lineBreakMode_ = LineBreakMode::TruncatingTail;
    bool adjustsFontSizeToFitWidth_ = false;
    double minimumScaleFactor_ = 0;
    // The last sizeThatFits, for the width it was measured at: layout
    // passes measure the same text again and again.
    struct Measurement {
        double maxWidth = 0;
        Size size;
    };
    mutable std::optional<Measurement> measured_;
};

// A text as a dump shows it: quoted, with quotes, backslashes and line
// breaks escaped, and private-use code points written as \uF053. With
// `iconText` every non-ASCII code point is written so (icon-font glyphs).
std::string quoteForDump(std::string_view text, bool iconText = false);

}  // namespace ui
