/*
 * Styles parts of a label's text by taking its present attributed text, adding attributes over a
 * range and setting the result back. The font and colour operations share styleFirst, so calls
 * made one after another add to each other's styling. changeColorFontTag sets the plain text first
 * and then colours the parsed phrases one by one.
 */
#include "screenkit/theme/UILabelEasy.h"

#include "screenkit/theme/MarkedText.h"
#include "platform/foundation/Text.h"
#include "platform/ui/AttributedString.h"

namespace UILabelEasy {
namespace {

// Prefers the attributed text, so styling from earlier calls is carried on; the plain text is only
// the starting point when there is none. The result is a copy, and a change shows only once it is
// set on the label.
ui::AttributedString currentText(const ui::Label& label) {
    if (label.attributedText()) return *label.attributedText();
    return ui::AttributedString(label.text());
}

// Adds the attributes over the first occurrence of `text`; false when it
// does not occur.
bool styleFirst(ui::Label& label, const std::string& text, const ui::TextAttributes& attributes) {
    // The range is found in the plain text but applied to the attributed one, so both have to hold
    // the same characters.
    const fnd::Range found = fnd::text::rangeOf(label.text(), text);
    if (!found.found()) return false;
    ui::AttributedString styled = currentText(label);
    styled.addAttributes({found.location, found.length}, attributes);
    label.setAttributedText(std::move(styled));
    return true;
}

}  // namespace

void setAttributedWithTextFont(ui::Label& label, const std::string& text, const ui::Font& font) {
    ui::TextAttributes attributes;
    attributes.font = font;
    styleFirst(label, text, attributes);
}

void setAttributedWithTextColor(ui::Label& label, const std::string& text, const ui::Color& color) {
    ui::TextAttributes attributes;
    attributes.foregroundColor = color;
    styleFirst(label, text, attributes);
}

void setLineSpacing(ui::Label& label, double spacing) {
    ui::AttributedString styled = currentText(label);
    ui::TextAttributes attributes;
    attributes.lineSpacing = spacing;
    styled.addAttributes({0, styled.length()}, attributes);
    label.setAttributedText(std::move(styled));
}

void changeColorFontTag(ui::Label& label, const std::string& markedText, const ui::Color& color) {
    const MarkedText::Parsed parsed =
        MarkedText::parse(markedText, MarkedText::kFontOpen, MarkedText::kFontClose);
    // Must come before the loop, because each phrase is searched for in the label's text. Two
    // equal phrases both land on the same first occurrence.
    label.setText(parsed.shown);
    for (const auto& span : parsed.spans) setAttributedWithTextColor(label, span, color);
}

void setLineSpacingText(ui::Label& label, const std::string& text, double spacing) {
    ui::TextAttributes attributes;
    attributes.lineSpacing = spacing;
    // Starts from a new string, so earlier styling is not carried over as it is in setLineSpacing.
    label.setAttributedText(ui::AttributedString(text, attributes));
}

}  // namespace UILabelEasy
