/*
 * Builds the eleven keys once and sends their taps to a single handler. showNumberPad attaches the
 * pad and makes the keys with makeKey; each key's action passes through tabBtnNumber2.
 * layoutSubviews sizes the pad and its keys from the parent's width.
 */
#include "screenkit/controls/HNumberPad.h"

#include <string>

#include "screenkit/controls/NSStringAwesome.h"
#include "foundation/Config.h"
#include "screenkit/theme/AppTheme.h"

namespace {
constexpr uint32_t kGlyphDelete = 0xF55A;
}

HNumberPad::HNumberPad(KeyHandler handler) : handler_(std::move(handler)) {
    setClipsToBounds(true);
}

std::shared_ptr<ui::Button> HNumberPad::makeKey(int tag) {
    auto key = std::make_shared<ui::Button>(ui::ButtonType::System);
    key->setTag(tag);
    key->setTitleColor(AppTheme::white());
    if (tag == kDeleteTag) {
        key->setTitle(NSStringAwesome::awesomeIcon(kGlyphDelete));
        key->titleLabel()->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 26));
    } else {
        key->setTitle(std::to_string(tag));
        key->titleLabel()->setFont(AppTheme::fontR(26));
    }
    // The keys are owned by this view, so `this` outlives their actions.
    key->addAction([this](ui::Control& sender) { tabBtnNumber2(static_cast<ui::Button&>(sender)); },
                   ui::ControlEvents::TouchUpInside);
    addSubview(key);
    return key;
}

void HNumberPad::showNumberPad(const std::shared_ptr<ui::ViewController>& parent) {
    parent_ = parent;
    if (parent) parent->view()->addSubview(shared_from_this());
    // A later call can attach the pad to another parent, but the keys exist by then and a second
    // set would cover them.
    if (!digits_.empty()) return;
    for (int digit = 1; digit <= 9; ++digit) digits_.push_back(makeKey(digit));
    zero_ = makeKey(0);
    delete_ = makeKey(kDeleteTag);
    setNeedsLayout();
}

void HNumberPad::tabBtnNumber2(ui::Button& key) {
    if (!handler_) return;
    // The handler may remove the pad and so drop its last owner; this reference holds it until the
    // call returns.
    auto keep = weak_from_this().lock();
    handler_(*this, key);
}

void HNumberPad::layoutSubviews() {
    auto parent = parent_.lock();
    const double parentWidth = parent ? parent->view()->frame().width() : frame().width();
    // Four rows of 72 take 288, which leaves 15 and the notch height below them.
    const double h = Config::BottomNotchHeight() + 303;
    double y = Config::WindowHeight() - h;
    // y is measured in the window, so under a navigation controller the height of the bars is
    // taken off.
    if (parent && parent->navigationController()) {
        y -= Config::NaviBarHeight() + Config::StatusBarHeight();
    }
    setFrame({0, y, parentWidth, h});
    setClipsToBounds(true);
    const double k = parentWidth / 3;
    for (size_t n = 0; n < digits_.size(); ++n) {
        // Digit 6 has index 5 and lands in column 2 of row 1.
        const double column = static_cast<double>(n % 3), row = static_cast<double>(n / 3);
        digits_[n]->setFrame({k * column, kKeyHeight * row, k, kKeyHeight});
    }
    if (zero_) zero_->setFrame({k, kKeyHeight * 3, k, kKeyHeight});
    if (delete_) delete_->setFrame({2 * k, kKeyHeight * 3, k, kKeyHeight});
}
