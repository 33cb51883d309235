/*
 * Restyles labels and buttons through attributed text and turns dates into text. The markup
 * routine puts the plain text into the label and then hands each marked part to the colouring
 * routine, so both work on the same label text.
 */
#include "screenkit/base/SWBaseViewController.h"

#include "screenkit/theme/MarkedText.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Text.h"
#include "platform/ui/AttributedString.h"

namespace SWFormatting {

void setSubstringColor(ui::Label& label, const std::string& substring, const ui::Color& color) {
    const std::string text = label.text();
    if (text.empty()) return;
    const fnd::Range found = fnd::text::rangeOf(text, substring);
    if (!found.found()) return;
    ui::AttributedString coloured(text);
    ui::TextAttributes attributes;
    attributes.foregroundColor = color;
    coloured.addAttributes({found.location, found.length}, attributes);
    label.setAttributedText(std::move(coloured));
}

void setCDataMarkupText(ui::Label& label, const std::string& markedText, const ui::Color& color) {
    const MarkedText::Parsed parsed =
        MarkedText::parse(markedText, MarkedText::kFontOpen, MarkedText::kFontClose);
    // The stripped text has to be in the label before the loop, because setSubstringColor searches
    // label.text() for each part.
    label.setText(parsed.shown);
    for (const auto& part : parsed.spans) setSubstringColor(label, part, color);
}

void setUnderlinedTitle(ui::Button& button) {
    std::optional<ui::AttributedString> title = button.currentAttributedTitle();
    // An attributed title keeps its other attributes; a button with only a plain title gets that
    // text wrapped first.
    if (!title) {
        const std::string plain = button.currentTitle().value_or("");
        if (!plain.empty()) title = ui::AttributedString(plain);
    }
    if (title) {
        ui::TextAttributes underline;
        underline.underline = true;
        title->addAttributes({0, title->length()}, underline);
    }
    button.setAttributedTitle(std::move(title), ui::ControlState::Normal);
}

std::string localStringFromTemplate(fnd::Date date,
                                    const std::optional<std::string>& templateText) {
    fnd::DateFormatter formatter;
    // A template names only the fields, and the locale decides their order and separators: "yMMMd"
    // reads month first in US English and day first in British English.
    formatter.setDateFormat(fnd::DateFormatter::dateFormatFromTemplate(templateText.value_or(""),
                                                                       fnd::Locale::current()));
    return formatter.stringFromDate(date);
}

std::string stringFromDateFormat(fnd::Date date, const std::optional<std::string>& format) {
    fnd::DateFormatter formatter;
    formatter.setDateFormat(format.value_or(""));
    return formatter.stringFromDate(date);
}

}  // namespace SWFormatting
