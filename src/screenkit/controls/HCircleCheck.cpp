/*
 * Draws a radio mark from two nested round views, the button's own bordered layer and centerView_,
 * both sized and coloured from isSelected_ during layout.
 */
#include "screenkit/controls/HCircleCheck.h"

#include "screenkit/theme/AppTheme.h"

HCircleCheck::HCircleCheck(const ui::Rect& frame)
    : ui::Button(frame), centerView_(std::make_shared<ui::View>()) {
    layer().borderWidth = 1;
    centerView_->setUserInteractionEnabled(false);
    addSubview(centerView_);
}

void HCircleCheck::layoutSubviews() {
    ui::Button::layoutSubviews();
    const double w = frame().width();
    // Height is ignored, so a true circle needs a square frame: at width 24 the dot is 16 wide
    // with radius 8.
    centerView_->setFrame({4, 4, w - 8, w - 8});
    centerView_->layer().cornerRadius = (w - 8) / 2;
    layer().cornerRadius = w / 2;
    layer().borderWidth = 1;
    layer().borderColor = isSelected_ ? AppTheme::active() : AppTheme::uncheckedBorder();
    centerView_->setBackgroundColor(isSelected_ ? AppTheme::active() : AppTheme::base());
}

void HCircleCheck::describe(std::vector<std::string>& fields) const {
    fields.push_back(isSelected_ ? "checked" : "unchecked");
    ui::Button::describe(fields);
}
