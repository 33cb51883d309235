/*
 * Styles button titles from marked text and fills button backgrounds with a colour. The tag
 * methods parse the text, set the stripped version as a plain title, and then style each marked
 * phrase by searching for it in that title. The plain title has to come first, since the search
 * reads the button's label.
 */
#include "screenkit/theme/UIButtonEasy.h"

#include <vector>

#include "screenkit/theme/MarkedText.h"
#include "platform/foundation/Text.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Label.h"

namespace UIButtonEasy {
namespace {

void styleFirst(ui::Button& button, const std::string& text, const ui::TextAttributes& attributes) {
    const auto label = button.titleLabel();
    const fnd::Range found = fnd::text::rangeOf(label->text(), text);
    // A phrase missing from the title leaves the button unchanged.
    if (!found.found()) return;
    // Builds on the label's existing attributes, so a colour set earlier survives when an
    // underline is added to the same phrase.
    ui::AttributedString styled =
        label->attributedText() ? *label->attributedText() : ui::AttributedString(label->text());
    styled.addAttributes({found.location, found.length}, attributes);
    button.setAttributedTitle(styled, ui::ControlState::Normal);
    button.setAttributedTitle(styled, ui::ControlState::Highlighted);
}

// Puts a new plain normal-state title in place of whatever was shown.
void setPlainTitle(ui::Button& button, const std::string& title) {
    // Attributed titles take precedence over plain ones, so old ones must be cleared for the new
    // title to show.
    button.setAttributedTitle(std::nullopt, ui::ControlState::Normal);
    button.setAttributedTitle(std::nullopt, ui::ControlState::Highlighted);
    button.setTitle(title, ui::ControlState::Normal);
}

}  // namespace

void setBackgroundColor(ui::Button& button, const ui::Color& color, ui::ControlState state) {
    // A background image can differ by control state, which a plain background colour cannot.
    button.setBackgroundImage(imageFromColor(color), state);
}

void setAttributedTitleWithTextColor(ui::Button& button, const std::string& text,
                                     const ui::Color& color) {
    ui::TextAttributes attributes;
    attributes.foregroundColor = color;
    styleFirst(button, text, attributes);
}

void setAttributedTitleUnderLine(ui::Button& button, const std::string& text) {
    ui::TextAttributes attributes;
    attributes.underline = true;
    styleFirst(button, text, attributes);
}

void changeColorFontTag(ui::Button& button, const std::string& markedText, const ui::Color& color,
                        bool isUnderLine) {
    const MarkedText::Parsed parsed =
        MarkedText::parse(markedText, MarkedText::kFontOpen, MarkedText::kFontClose);
    setPlainTitle(button, parsed.shown);
    for (const auto& span : parsed.spans) {
        // Phrases are located by their text, not by their position in the marked input.
        setAttributedTitleWithTextColor(button, span, color);
        if (isUnderLine) setAttributedTitleUnderLine(button, span);
    }
}

void changeColorUTag(ui::Button& button, const std::string& markedText) {
    const MarkedText::Parsed parsed =
        MarkedText::parse(markedText, MarkedText::kUnderlineOpen, MarkedText::kUnderlineClose);
    setPlainTitle(button, parsed.shown);
    for (const auto& span : parsed.spans) setAttributedTitleUnderLine(button, span);
}

std::shared_ptr<ui::Image> imageFromColor(const ui::Color& color) {
    // One point is enough for a single colour, as the button stretches its background image.
    return ui::Image::solid({1, 1}, color);
}

}  // namespace UIButtonEasy
