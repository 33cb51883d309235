/*
 * Lays two labels over the same area and shows one at a time, with a clear button on top that
 * passes taps to the handler. show and showRate read the public fields only when called, so a
 * changed value appears after the next call.
 */
#include "entry/ViewCurrencyRateAmount.h"

#include "foundation/NSStringLocalized.h"
#include "foundation/Util.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/foundation/Format.h"
#include "storage/CalcCurrency.h"
#include "storage/Currency.h"

ViewCurrencyRateAmount::ViewCurrencyRateAmount(TabHandler handler)
    : viewCurrencyRateAmountTabHandler_(std::move(handler)) {
    setBackgroundColor(ui::Color::clear());
    // Iterates over the addresses of the members, so each new label is stored in the view itself.
    for (auto* label : {&lblAmount_, &lblCurrencyRate_}) {
        *label = std::make_shared<ui::Label>();
        (*label)->setTextAlignment(ui::TextAlignment::Right);
        (*label)->setUserInteractionEnabled(false);
        addSubview(*label);
    }
    btnBlank_ = std::make_shared<CommonButton>();
    btnBlank_->setBackgroundColor(ui::Color::clear());
    // The button is owned by this view, so `this` outlives its action.
    btnBlank_->addAction([this](ui::Control&) { didTabBtnBlank(); },
                         ui::ControlEvents::TouchUpInside);
    // Added last, so it lies above both labels and receives the taps.
    addSubview(btnBlank_);
}

void ViewCurrencyRateAmount::didTabBtnBlank() {
    if (viewCurrencyRateAmountTabHandler_) viewCurrencyRateAmountTabHandler_();
}

void ViewCurrencyRateAmount::show() {
    // With position "P" and symbol "$" this gives "$ -", otherwise "- $"; without a currency the
    // symbol is empty.
    if (value == 0) {
        const std::string symbol = currency ? currency->symbol() : std::string();
        const bool before = currency && currency->symbolPosition() == "P";
        lblAmount_->setText(before ? fnd::format("%@ %@", symbol, "-")
                                   : fnd::format("%@ %@", "-", symbol));
    } else {
        lblAmount_->setText(CalcCurrency::showMoneyByCurrecy(0, value, currency.get()));
    }
    lblAmount_->setHidden(false);
    lblCurrencyRate_->setHidden(true);
}

// Here value holds the rate, not an amount, and currency is not used.
void ViewCurrencyRateAmount::showRate() {
    lblCurrencyRate_->setText(fnd::format("%@ : %@",
                                          NSStringLocalized::localizedXml("currency_rate"),
                                          Util::getShowRateStyle(value, false)));
    lblCurrencyRate_->setHidden(false);
    lblAmount_->setHidden(true);
}

void ViewCurrencyRateAmount::layoutSubviews() {
    // Leaves 5 points free on each side: a width of 200 gives labels 190 wide.
    const ui::Rect inside{5, 0, frame().width() - 10, frame().height()};
    for (const auto& label : {lblAmount_, lblCurrencyRate_}) {
        label->setFont(AppTheme::fontR(14));
        label->setTextColor(AppTheme::textMedium());
        label->setAdjustsFontSizeToFitWidth(true);
        // Long text may shrink to half size, from 14 to 7 points.
        label->setMinimumScaleFactor(0.5);
        label->setFrame(inside);
    }
    // Covers the side margins too, so a tap there also counts.
    btnBlank_->setFrame(bounds());
}
