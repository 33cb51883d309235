/*
 * Adds a caption label and a bottom line to a button. Both are created by the first setPlaceholder
 * call and reused by later ones; until then they are null, so the other methods test them before
 * use. Colours, font and positions are applied in layoutSubviews from the public fields, so a
 * changed field shows at the next layout pass.
 */
#include "screenkit/controls/PlaceholderButton.h"

#include "screenkit/controls/ControlLines.h"
#include "foundation/Config.h"
#include "screenkit/theme/AppTheme.h"

PlaceholderButton::PlaceholderButton(const ui::Rect& frame) : ui::Button(frame) {}

void PlaceholderButton::setPlaceholder(const std::string& text) {
    setPlaceholder(text, ScreenRatio() * 60);
}

void PlaceholderButton::setPlaceholder(const std::string& text, double labelWidth) {
    labelWidth_ = labelWidth;
    if (!placeholderLabel_) {
        placeholderLabel_ = std::make_shared<ui::Label>();
        placeholderLabel_->setUserInteractionEnabled(false);
        placeholderLabel_->setTextAlignment(ui::TextAlignment::Left);
        placeholderLabel_->setNumberOfLines(2);
        placeholderLabel_->setAdjustsFontSizeToFitWidth(true);
        placeholderLabel_->setMinimumScaleFactor(0.5);
    }
    placeholderLabel_->setText(text);
    if (!lineBottom_) lineBottom_ = ControlLines::makeLine();
    addSubview(placeholderLabel_);
    addSubview(lineBottom_);
    setNeedsLayout();
}

// Has no effect before setPlaceholder has made the line, and the wish isn't remembered for later.
void PlaceholderButton::bottomLineHidden(bool hidden) {
    if (lineBottom_) lineBottom_->setHidden(hidden);
}

void PlaceholderButton::layoutSubviews() {
    ui::Button::layoutSubviews();
    const double w = frame().width(), h = frame().height();
    if (placeholderLabel_ && !placeholderLabel_->text().empty()) {
        placeholderLabel_->setTextColor(placeholderTextColor.value_or(AppTheme::textMedium()));
        placeholderLabel_->setFont(AppTheme::fontR(14));
        if (placeholderButtonType == 1) {
            placeholderLabel_->setFrame({15, 0, w - 8, h});
        } else if (isPlaceHolderLabelTop) {
            placeholderLabel_->setFrame({17, 10, labelWidth_ - 22, 0});
            // The width is fixed and the height measured for it: with labelWidth_ 100 the caption
            // has 78 to wrap in.
            const ui::Size fit = placeholderLabel_->sizeThatFits({labelWidth_ - 22, 0});
            placeholderLabel_->setFrame({17, 10, labelWidth_ - 22, fit.height});
        } else {
            placeholderLabel_->setFrame({17, 0, labelWidth_ - 22, h});
        }
    }
    if (lineBottom_) {
        // With w 320 and labelWidth_ 60 the line is 240 wide and ends at 300; the full form starts
        // at 15 and is 285 wide.
        const double x = isLineBottomFull ? 15 : labelWidth_;
        const double width = w - 20 - x;
        // The optional colour is dereferenced below, so the flag alone is not enough.
        if (isSelectedLine && seletedColorBottomLine) {
            ControlLines::accentLine(*lineBottom_, {x, h - 3, width, 1}, *seletedColorBottomLine,
                                     true);
        } else {
            ControlLines::hairLine(*lineBottom_, {x, h - 0.5, width, 0.5});
        }
    }
}
