/*
 * Gives a text field a left inset 7 wide and a bottom line that depends on its state.
 */
#include "screenkit/controls/HTextField.h"

#include "screenkit/controls/ControlLines.h"
#include "screenkit/theme/AppTheme.h"

HTextField::HTextField(const ui::Rect& frame)
    : ui::TextField(frame), lineBottom_(ControlLines::makeLine()) {
    addSubview(lineBottom_);
}

void HTextField::layoutSubviews() {
    const double w = frame().width(), h = frame().height();
    if (!paddingView_) {
        paddingView_ = std::make_shared<ui::View>();
        setLeftView(paddingView_);
        setLeftViewMode(ui::TextFieldViewMode::Always);
    }
    paddingView_->setFrame({0, 0, 7, h});
    // Runs after the padding view has its size, so the base class lays out the text with the
    // inset.
    ui::TextField::layoutSubviews();
    lineBottom_->setHidden(!isShowBottomLine);
    // Focus comes before the error state, so a focused field with an error gets the focus line.
    if (isFocus) {
        ControlLines::accentLine(*lineBottom_, {0, h - 1.5, w, 1}, AppTheme::active(), true);
    } else if (isFocusError) {
        ControlLines::accentLine(*lineBottom_, {0, h - 1, w, 1}, AppTheme::active(), false);
    } else {
        ControlLines::hairLine(*lineBottom_, {0, h - 0.5, w, 0.5});
    }
}
