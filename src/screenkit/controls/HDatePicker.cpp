/*
 * Wraps a wheel picker and a header in one panel, sized in the constructor from the parent
 * controller's view. A turn of the wheels runs the picker's action, which calls valueChanged,
 * which passes the picker's date to changedHandle. layoutSubviews divides the current frame
 * between header and picker by headerHeight. The panel must be owned by a shared_ptr, because
 * valueChanged calls shared_from_this.
 */
#include "screenkit/controls/HDatePicker.h"

#include <algorithm>

#include "screenkit/controls/NSStringAwesome.h"
#include "foundation/Config.h"
#include "foundation/NSStringLocalized.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/foundation/Locale.h"

HDatePicker::HDatePicker(ui::DatePickerMode mode,
                         const std::shared_ptr<ui::ViewController>& parentViewCon,
                         ChangedHandler changedDateHandler)
    : changedHandle(std::move(changedDateHandler)),
      parent_(parentViewCon),
      pickerTime_(std::make_shared<ui::DatePicker>()),
      dpTitleLabel_(std::make_shared<ui::Label>()),
      dpCloseBtn_(std::make_shared<ui::Button>()) {
    pickerTime_->setDatePickerMode(mode);
    pickerTime_->setPreferredDatePickerStyle(ui::DatePickerStyle::Wheels);
    pickerTime_->setLocale(fnd::Locale::current());
    pickerTime_->setBackgroundColor(AppTheme::background());
    pickerTime_->setTextColor(AppTheme::reversal());
    // The picker is owned by this view, so `this` outlives its action.
    pickerTime_->addAction([this](ui::Control&) { valueChanged(); },
                           ui::ControlEvents::ValueChanged);

    dpTitleLabel_->setText("    " + NSStringLocalized::localizedXml("setting_time_input"));
    dpTitleLabel_->setTextColor(AppTheme::keypadHeaderText());
    dpTitleLabel_->setFont(AppTheme::fontR(16));
    dpTitleLabel_->setTextAlignment(ui::TextAlignment::Left);
    dpTitleLabel_->setBackgroundColor(AppTheme::keypadHeader());
    dpTitleLabel_->setHidden(Config::IS_IPAD());

    dpCloseBtn_->setTitle(NSStringAwesome::awesomeIcon(NSStringAwesome::kGlyphClose));
    dpCloseBtn_->titleLabel()->setFont(
        ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 25));
    dpCloseBtn_->setTitleColor(AppTheme::keypadHeaderText());
    dpCloseBtn_->addAction([this](ui::Control& sender) { hide(&sender); },
                           ui::ControlEvents::TouchUpInside);

    addSubview(dpTitleLabel_);
    addSubview(pickerTime_);
    addSubview(dpCloseBtn_);

    // A null parent controller gives a panel of width 0.
    const double width = parentViewCon ? parentViewCon->view()->frame().width() : 0;
    const double pickerHeight = pickerTime_->sizeThatFits({width, 0}).height;
    // A picker 200 high with a 44-point header needs 244, so the minimum of 280 wins; one of 250
    // gives 294.
    setFrame({0, 0, width, std::max(kMinimumHeight, pickerHeight + headerHeight())});
}

double HDatePicker::headerHeight() {
    return Config::IS_IPAD() ? 0 : 44;
}

void HDatePicker::layoutSubviews() {
    const double w = frame().width(), h = frame().height(), header = headerHeight();
    setBackgroundColor(AppTheme::background());
    pickerTime_->setTextColor(AppTheme::reversal());
    dpTitleLabel_->setFrame({0, 0, w, header});
    dpCloseBtn_->setFrame({w - header - 5, 0, header, header});
    // Reads the title label's bottom edge, so that label must be placed first. At height 280 on a
    // phone the picker gets 236 points from y 44.
    pickerTime_->setFrame({0, dpTitleLabel_->frame().maxY(), w, h - header});
}

void HDatePicker::valueChanged() {
    // Calling an empty std::function would throw, so a panel without a handler ignores changes.
    if (!changedHandle) return;
    // Keeps the panel alive until the handler returns, even if the handler drops the last other
    // reference to it.
    auto keep = shared_from_this();
    auto handler = changedHandle;  // the handler may replace itself
    handler(pickerTime_->date());
}

void HDatePicker::hide(ui::Control*) {
    removeFromSuperview();
}
