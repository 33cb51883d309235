/*
 * Adds a placeholder label and three edge lines to a button. The setters store a value and request
 * a layout; layoutSubviews then decides from the current title and isSelected_ what the caption
 * and the bottom line look like. The lines start hidden, and layout only styles and places them
 * here.
 */
#include "screenkit/controls/HButton.h"

#include "screenkit/controls/ControlLines.h"
#include "foundation/NSStringEasy.h"
#include "screenkit/theme/AppTheme.h"

HButton::HButton(const ui::Rect& frame)
    : CommonButton(frame),
      lineTop_(ControlLines::makeLine()),
      lineRight_(ControlLines::makeLine()),
      lineBottom_(ControlLines::makeLine()),
      lblPlaceholder_(std::make_shared<ui::Label>()) {
    for (const auto& line : {lineTop_, lineRight_, lineBottom_}) {
        line->setHidden(true);
        addSubview(line);
    }
    lblPlaceholder_->setTextAlignment(ui::TextAlignment::Right);
    // Lets touches on the caption, which covers nearly the whole button, reach the button itself.
    lblPlaceholder_->setUserInteractionEnabled(false);
    addSubview(lblPlaceholder_);
}

void HButton::setPlaceholder(const std::string& text) {
    lblPlaceholder_->setText(text);
    // Set again because setPlaceholderCenter may have centred this same label earlier.
    lblPlaceholder_->setTextAlignment(ui::TextAlignment::Right);
    setNeedsLayout();
}

void HButton::setPlaceholderCenter(const std::string& text) {
    lblPlaceholder_->setText(text);
    lblPlaceholder_->setTextAlignment(ui::TextAlignment::Center);
    setNeedsLayout();
}

void HButton::setIsSelected(bool selected) {
    isSelected_ = selected;
    setNeedsLayout();
}

void HButton::setSeletedColorBottomLine(const ui::Color& color) {
    selectedColor_ = color;
    setNeedsLayout();
}

void HButton::layoutSubviews() {
    CommonButton::layoutSubviews();
    const double w = frame().width(), h = frame().height();
    lblPlaceholder_->setFrame({0, 0, w - 5, h});
    lblPlaceholder_->setTextColor(AppTheme::textLight());
    lblPlaceholder_->setFont(AppTheme::fontR(14));
    lblPlaceholder_->setHidden(!NSStringEasy::isEmpty(currentTitle()));
    ControlLines::hairLine(*lineRight_, {w - 0.5, 0, 0.5, h});
    ControlLines::hairLine(*lineTop_, {0, 0, w, 0.5});
    if (isSelected_) {
        ControlLines::accentLine(*lineBottom_, {0, h - 3, w, 1}, selectedColor_, true);
    } else {
        ControlLines::hairLine(*lineBottom_, {0, h - 0.5, w, 0.5});
    }
}
