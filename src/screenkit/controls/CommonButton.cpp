/*
 * Buttons that show a press by swapping the background or by dimming, and that carry one
 * replaceable handler. The events in kReleaseEvents schedule a delayed release on the main run
 * loop, which ends in the virtual setHighlighted. The overlay variant forwards that call to its
 * badge and copies its own colours to the badge at layout.
 */
#include "screenkit/controls/CommonButton.h"

#include "screenkit/theme/AppTheme.h"
#include "platform/foundation/RunLoop.h"

namespace {

constexpr ui::ControlEvents kReleaseEvents =
    ui::ControlEvents::TouchUpOutside | ui::ControlEvents::TouchDragExit |
    ui::ControlEvents::TouchDragEnter | ui::ControlEvents::TouchDragOutside |
    ui::ControlEvents::TouchCancel;

}  // namespace

CommonButton::CommonButton(ui::ButtonType type, const ui::Rect& frame) : ui::Button(type, frame) {
    // The action lives in the button itself, so `this` outlives it.
    addAction([this](ui::Control&) { scheduleRelease(); }, kReleaseEvents);
}

void CommonButton::scheduleRelease() {
    // Held weakly, so a button destroyed within the 0.1 s is skipped rather than kept alive.
    std::weak_ptr<ui::View> weak = weak_from_this();
    fnd::RunLoop::main().after(0.1, [weak] {
        if (auto view = std::dynamic_pointer_cast<CommonButton>(weak.lock())) {
            view->setHighlighted(false);
        }
    });
}

void CommonButton::setCustomHighliteBgColor(const ui::Color& color) {
    // Calling this while the pressed colour is showing would store that colour as the one to
    // restore.
    normal_ = backgroundColor();
    pressed_ = color;
}

void CommonButton::setHighlighted(bool highlighted) {
    ui::Button::setHighlighted(highlighted);
    if (pressed_) {
        setBackgroundColor(highlighted ? *pressed_ : normal_);
    } else {
        setAlpha(highlighted ? 0.6 : 1);
    }
}

void CommonButton::handleControlEvent(ui::ControlEvents events, std::function<void()> handler) {
    handler_ = std::move(handler);
    // shared_from_this needs a shared_ptr owner, so this can't be called from a constructor or on
    // a stack button.
    auto self = std::static_pointer_cast<CommonButton>(shared_from_this());
    addTarget(self, &CommonButton::callActionBlock, events);
}

void CommonButton::callActionBlock() {
    if (!handler_) return;
    auto keep = handler_;  // the handler may replace itself
    keep();
}

void OverlapAwesomeButton::initOverlapAwesomeButton(std::shared_ptr<CommonButton> sub) {
    setTitleColor(AppTheme::headerIcon());
    titleLabel()->setClipsToBounds(false);
    if (sub_) sub_->removeFromSuperview();
    sub_ = std::move(sub);
    if (!sub_) return;
    sub_->setUserInteractionEnabled(false);
    addSubview(sub_);
}

void OverlapAwesomeButton::setHighlighted(bool highlighted) {
    CommonButton::setHighlighted(highlighted);
    if (sub_) sub_->setHighlighted(highlighted);
}

void OverlapAwesomeButton::layoutSubviews() {
    CommonButton::layoutSubviews();
    if (!sub_) return;
    // While pressed, backgroundColor() is the pressed colour; the badge must get the normal one,
    // because setCustomHighliteBgColor below saves the badge's background as its restore colour.
    const ui::Color& background = isHighlighted() && customHighliteBackgroudColor()
                                      ? normalBackgroundColor()
                                      : backgroundColor();
    if (!background.isClear()) sub_->setBackgroundColor(background);
    if (customHighliteBackgroudColor() && !customHighliteBackgroudColor()->isClear()) {
        sub_->setCustomHighliteBgColor(*customHighliteBackgroudColor());
    }
    sub_->setTitleColor(titleColor(ui::ControlState::Normal));
    sub_->titleLabel()->setAdjustsFontSizeToFitWidth(true);
    sub_->titleLabel()->setMinimumScaleFactor(0.5);
    // Half the width makes a circle only when the badge is square.
    sub_->layer().cornerRadius = sub_->frame().width() / 2;
}
