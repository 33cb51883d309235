/*
 * Shows a grid of numbered buttons that slides up over a parent view and reports to a weakly held
 * delegate. show fills the grid through dayButton, parks the panel below the parent and schedules
 * the slide; taps then go through dayTapped, and closing goes through hide. All three of show,
 * dayTapped and hide call shared_from_this, so a shared_ptr must own the picker.
 */
#include "screenkit/controls/HDayPicker.h"

#include <algorithm>
#include <string>

#include "screenkit/controls/NSStringAwesome.h"
#include "foundation/Config.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/foundation/RunLoop.h"

HDayPicker::HDayPicker(const ui::Rect& frame)
    : ui::View(frame),
      header_(std::make_shared<ui::View>()),
      lblYear_(std::make_shared<ui::Label>()),
      closeButton_(std::make_shared<ui::Button>()) {
    setBackgroundColor(AppTheme::background());
    header_->setBackgroundColor(AppTheme::keypadHeader());
    lblYear_->setTextColor(AppTheme::keypadHeaderText());
    lblYear_->setFont(AppTheme::fontR(16));
    closeButton_->setTitle(NSStringAwesome::awesomeIcon(NSStringAwesome::kGlyphClose));
    closeButton_->titleLabel()->setFont(
        ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 25));
    closeButton_->setTitleColor(AppTheme::keypadHeaderText());
    // The button is owned by this view, so `this` outlives its action.
    closeButton_->addAction([this](ui::Control&) { hide(); }, ui::ControlEvents::TouchUpInside);
    addSubview(header_);
    header_->addSubview(lblYear_);
    header_->addSubview(closeButton_);
}

// Returns the button at index or appends a new one. A new button goes to the end of the vector, so
// indexes must be requested in rising order without gaps, as show does, for index and position to
// agree.
std::shared_ptr<CommonButton> HDayPicker::dayButton(size_t index) {
    if (index < dayButtons_.size()) return dayButtons_[index];
    auto button = std::make_shared<CommonButton>();
    button->titleLabel()->setFont(AppTheme::fontR(16));
    button->setTitleColor(AppTheme::reversal());
    button->setBackgroundColor(AppTheme::base());
    button->setCustomHighliteBgColor(AppTheme::highlightWhite());
    // The buttons are owned by this view, so `this` outlives their actions.
    button->addAction([this](ui::Control& sender) { dayTapped(sender); },
                      ui::ControlEvents::TouchUpInside);
    addSubview(button);
    dayButtons_.push_back(button);
    return button;
}

void HDayPicker::show(const std::shared_ptr<ui::View>& parent, int maxInt) {
    if (!parent) return;
    largestDay_ = maxInt;
    const double W = parent->frame().width(), parentH = parent->frame().height();
    setFrame({0, 0, W, 200});
    header_->setFrame({0, 0, W, kHeaderHeight});
    lblYear_->setFrame({20, 0, W - 40, kHeaderHeight});
    closeButton_->setFrame({W - 49, 0, 44, 44});

    const double e = Config::IS_IPAD() ? 80 : 46;
    const double cellWidth = W / 7 - 1;
    for (int d = 1; d <= maxInt; ++d) {
        auto button = dayButton(static_cast<size_t>(d - 1));
        const int k = (d - 1) % 7, r = (d - 1) / 7;
        button->setTitle(std::to_string(d));
        // The tag carries the day number to dayTapped, which hands it to the delegate.
        button->setTag(d);
        button->setHidden(false);
        // Columns and rows are one point apart. With W 378 on a phone, cells are 53 wide, so day
        // 10 (k 2, r 1) sits at x 108, y 92.
        button->setFrame({cellWidth * k + k, kHeaderHeight + e * r + (r + 1), cellWidth, e});
    }
    // An earlier showing may have made more buttons: after 31, a showing of 28 hides the last
    // three. Clamping at 0 keeps a negative maxInt from becoming a huge index that would skip the
    // loop.
    for (size_t i = static_cast<size_t>(std::max(maxInt, 0)); i < dayButtons_.size(); ++i) {
        dayButtons_[i]->setHidden(true);
    }
    // Rounds up to whole rows: 31 days take 5, which on a phone makes the panel 44 + 230 + 6 = 280
    // high.
    const int rows = maxInt / 7 + (maxInt % 7 > 0 ? 1 : 0);
    const double height = kHeaderHeight + e * rows + rows + 1;
    setFrame({0, parentH, W, height});
    parent->addSubview(shared_from_this());

    // Weak references keep the delayed block from prolonging either view's life; if one is gone by
    // then, the slide is skipped.
    std::weak_ptr<ui::View> weak = weak_from_this();
    std::weak_ptr<ui::View> weakParent = parent;
    fnd::RunLoop::main().after(kSlideDelay, [weak, weakParent] {
        auto self = weak.lock();
        auto host = weakParent.lock();
        if (!self || !host) return;
        const double y =
            host->frame().height() - self->frame().height() - Config::BottomNotchHeight();
        ui::View::animate(kSlideSeconds, [&] {
            self->setFrame({self->frame().x(), y, self->frame().width(), self->frame().height()});
        });
    });
}

void HDayPicker::dayTapped(ui::Control& sender) {
    // The delegate may release the picker during the callback, so this reference holds it until
    // the call ends.
    auto keep = shared_from_this();
    if (auto host = delegate.lock()) host->didSelectDay(*this, sender.tag());
}

void HDayPicker::hide() {
    auto keep = shared_from_this();
    // The delegate is told before the view is removed, so the callback still finds the picker in
    // its parent.
    if (auto host = delegate.lock()) host->didCloseHDayPicker(*this);
    removeFromSuperview();
}
