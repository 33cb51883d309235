// The amount-and-rate mode of the keypad: the amount in the main currency
// and the exchange rate of a record kept in another currency. The keys edit
// the focused field; the other follows from the record's own amount.

#include <cmath>
#include <nlohmann/json.hpp>

#include "screenkit/controls/CommonView.h"
#include "screenkit/controls/NSStringAwesome.h"
#include "screenkit/controls/EntryCodes.h"
#include "screenkit/controls/MoneyCalcView.h"
#include "screenkit/controls/MoneyNumberPad.h"
#include "foundation/Config.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/Util.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "storage/CalcCurrency.h"
#include "storage/Currency.h"
#include "storage/CurrencyRepository.h"
#include "storage/CurrencySettings.h"

namespace {

// Glyph code passed to awesomeIcon() for the button in the rate row.
constexpr uint32_t kGlyphRefresh = 0xF021;
// Height of one field row. The amount and rate rows are stacked, so their container is twice this,
// 88.
constexpr double kFieldHeight = 44;
constexpr double kRefreshDelay = 0.3;

std::shared_ptr<Currency> mainCurrency() {
    return mb::CurrencySettings::shared().mainCurrency;
}

// Without a main currency this gives 0, which both hides the separator key for the amount and
// limits a computed amount to whole units.
int mainDecimals() {
    auto main = mainCurrency();
    return main ? main->point() : 0;
}

// The tag is the field's identity: didTabAmounBtn takes 0 as the amount and any other tag as the
// rate.
std::shared_ptr<PlaceholderButton> makeField(int tag) {
    auto field = std::make_shared<PlaceholderButton>();
    field->setTag(tag);
    field->setContentVerticalAlignment(ui::ContentVerticalAlignment::Center);
    field->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
    field->titleLabel()->setFont(AppTheme::fontR(15));
    return field;
}

}  // namespace

// The separator goes away only while the amount has focus and the main currency has no decimals. A
// rate such as 1.25 needs it whatever the currency, so the answer has to be asked for again
// whenever the focus moves.
bool MoneyCalcView::getIsHideDotButton() const {
    return engine().inputType() == mb::entry::Calc::AmountAndRate && isFocusAmount &&
           mainDecimals() == 0;
}

// Can be called repeatedly: the first call builds the fields, and each call writes the current
// currency, values and focus into them. updateCurrencyRate relies on this to show its new values.
void MoneyCalcView::showAmountCurrencyRate() {
    labelWidth =
        Config::IsKorean() || Config::IsJapanese() || Config::IsChianaCN() || Config::IsChianaTW()
            ? 75
            : 83;
    // Guarded so that later calls add no second set of views or tap actions.
    if (!viewSecond_) {
        viewSecond_ = std::make_shared<ui::View>(ui::Rect{0, 0, 0, kFieldHeight * 2});
        amoBtn_ = makeField(0);
        currencyRateBtn_ = makeField(1);
        // The fields are owned by this view, so `this` outlives their actions.
        for (const auto& field : {amoBtn_, currencyRateBtn_}) {
            field->addAction([this](ui::Control& sender) { didTabAmounBtn(sender); },
                             ui::ControlEvents::TouchUpInside);
            viewSecond_->addSubview(field);
        }
        btnCurrencyRateUpdate_ = std::make_shared<CommonButton>();
        btnCurrencyRateUpdate_->setTitle(NSStringAwesome::awesomeIcon(kGlyphRefresh));
        btnCurrencyRateUpdate_->titleLabel()->setFont(
            ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 17));
        btnCurrencyRateUpdate_->addAction([this](ui::Control&) { didTabBtnCurrencyRateUpdate(); },
                                          ui::ControlEvents::TouchUpInside);
        // Added after the fields because it lies over the right part of the rate field.
        viewSecond_->addSubview(btnCurrencyRateUpdate_);
        addSubview(viewSecond_);
    }
    auto main = mainCurrency();
    amoBtn_->setPlaceholder(main ? main->mainIso() : std::string(), labelWidth);
    amoBtn_->setAccessibilityLabel(NSStringLocalized::localizedXml("inout_edit_lable4"));
    currencyRateBtn_->setPlaceholder(NSStringLocalized::localizedXml("currency_rate"), labelWidth);
    currencyRateBtn_->setAccessibilityLabel(NSStringLocalized::localizedXml("currency_rate"));
    for (const auto& field : {amoBtn_, currencyRateBtn_}) {
        // The value starts 7 points after the space kept for the placeholder: at 90 with a
        // labelWidth of 83, at 82 with 75.
        field->setTitleEdgeInsets({0, labelWidth + 7, 0, 100});
        field->setTitleColor(AppTheme::reversal());
        field->seletedColorBottomLine = focusColor;
    }
    btnCurrencyRateUpdate_->setTitleColor(AppTheme::textMedium());
    // The amount title must be set before the rate title, since setTitleCurrencyRateBtn looks at
    // it to decide whether to show a rate.
    setTitleAmounBtn(amount);
    setTitleCurrencyRateBtn(currencyRate);
    amoBtn_->isSelectedLine = isFocusAmount;
    currencyRateBtn_->isSelectedLine = isFocusRate;
    amoBtn_->setNeedsLayout();
    currencyRateBtn_->setNeedsLayout();
}

// Does nothing until showAmountCurrencyRate has built the fields. The refresh button sits in the
// second row with 20 points free at its right: in a width of 320 it spans 260 to 300.
void MoneyCalcView::layoutAmountAndRateFields(double top, double width) {
    if (!viewSecond_) return;
    viewSecond_->setFrame({0, top, width, kFieldHeight * 2});
    viewSecond_->setBackgroundColor(colorBase_);
    amoBtn_->setFrame({0, 0, width, kFieldHeight});
    currencyRateBtn_->setFrame({0, kFieldHeight, width, kFieldHeight});
    btnCurrencyRateUpdate_->setFrame({width - 60, kFieldHeight, 40, kFieldHeight});
}

// For an amount held as a number. The temporary shared_ptr lasts until the whole statement ends,
// so the raw pointer stays valid during the call; it is null when there is no main currency.
void MoneyCalcView::setTitleAmounBtn(double value) {
    if (!amoBtn_) return;
    amoBtn_->setTitle(CalcCurrency::showMoneyByCurrecy(0, value, mainCurrency().get()));
}

// For an amount still being typed. It takes the text because a double cannot tell "12." from "12".
void MoneyCalcView::setTitleAmounBtn2(const std::string& typed) {
    if (!amoBtn_) return;
    auto main = mainCurrency();
    amoBtn_->setTitle(Util::stringCalMoneyWidthCurrencySymbol(
        typed, main ? main->symbolPosition() : std::string(),
        main ? main->symbol() : std::string()));
}

// The rate is left blank while the amount field has no text, so call this after the amount title
// has been set.
void MoneyCalcView::setTitleCurrencyRateBtn(double rate) {
    if (!currencyRateBtn_ || !amoBtn_) return;
    const bool hasAmount = amoBtn_->title(ui::ControlState::Normal).value_or("").size() > 0;
    currencyRateBtn_->setTitle(hasAmount ? Util::getShowRateStyle(rate, true) : std::string());
}

// Both engine strings are emptied so that text typed for one field is not taken as the start of
// the other. The stored amount and rate are left alone. This also happens when the field that
// already has focus is tapped.
void MoneyCalcView::didTabAmounBtn(ui::Control& sender) {
    engine_.dpStr.clear();
    engine_.presentStr.clear();
    isFocusAmount = sender.tag() == 0;
    isFocusRate = !isFocusAmount;
    amoBtn_->isSelectedLine = isFocusAmount;
    currencyRateBtn_->isSelectedLine = isFocusRate;
    // Depends on the focus flags, so it has to follow their change.
    numberPad_->isHideDotButton = getIsHideDotButton();
    amoBtn_->setNeedsLayout();
    currencyRateBtn_->setNeedsLayout();
    numberPad_->setNeedsLayout();
    setNeedsLayout();
}

// Reads the entry as the focused value and derives the other, with rate = amount / amountSub. For
// an amountSub of 20, typing the amount 25 gives the rate 1.25, and typing the rate 1.3 gives the
// amount 26. An entry that is not finite changes neither.
void MoneyCalcView::calCurrencyRateAmount() {
    const double entry = fnd::text::doubleValue(engine_.presentStr);
    if (!std::isfinite(entry)) return;
    if (isFocusAmount) {
        amount = entry;
        // An amount of 0 in the record's own currency gives no rate: the
        // rate stays what it was rather than becoming infinite.
        if (amountSub != 0) currencyRate = entry / amountSub;
    } else {
        // The typed rate is kept as it is, not worked back from the limited amount: 10 at 1.2345
        // with no decimals gives 12, which would turn the rate into 1.2.
        amount = Util::getAmountByMaximumFractionDigits(amountSub * entry, mainDecimals());
        currencyRate = entry;
    }
}

// The focused field shows the entry and the other its derived value, so calCurrencyRateAmount must
// run before the other field's title is set. `display` is used for the rate only; the amount is
// formatted from presentStr.
void MoneyCalcView::refreshAmountAndRateFields(const std::string& display) {
    if (!amoBtn_) return;
    if (isFocusAmount) {
        setTitleAmounBtn2(engine_.presentStr);
        calCurrencyRateAmount();
        setTitleCurrencyRateBtn(currencyRate);
    } else {
        currencyRateBtn_->setTitle(display);
        calCurrencyRateAmount();
        setTitleAmounBtn(amount);
    }
}

// The waiting indicator goes up first and the request starts after the delay. The weak pointer
// keeps the timer from extending the panel's life.
void MoneyCalcView::didTabBtnCurrencyRateUpdate() {
    CommonView::ShowLoadingWaiting();
    std::weak_ptr<ui::View> weak = weak_from_this();
    fnd::RunLoop::main().after(kRefreshDelay, [weak] {
        if (auto self = std::static_pointer_cast<MoneyCalcView>(weak.lock()))
            self->updateCurrencyRate();
    });
}

void MoneyCalcView::updateCurrencyRate() {
    auto main = mainCurrency();
    const std::string mainIso = main ? main->mainIso() : std::string();
    std::weak_ptr<ui::View> weak = weak_from_this();
    // The answer may come after this function has returned, so the closure holds the panel weakly
    // and its own copy of mainIso: the rates are stored under the currency they were requested
    // for.
    auto done = [weak, mainIso](std::map<std::string, double> rates, std::string error) {
        // Before the check of `self`, so the indicator is taken down even if the panel is gone.
        CommonView::HideLoadingWaiting();
        auto self = std::static_pointer_cast<MoneyCalcView>(weak.lock());
        if (!self) return;
        if (!error.empty()) {
            CommonView::ShowToastView(error);
            return;
        }
        CommonView::ShowToastView(
            fnd::Bundle::mainBundle().localizedString("update success!", "update success!"));
        CurrencyRepository repository;
        nlohmann::json dic = nlohmann::json::object();
        for (const auto& [iso, value] : rates) dic[iso] = value;
        // An empty map skips only this store; the steps below still run.
        if (!rates.empty())
            repository.updateCurrencyRateMySubCurrency(mainIso,
                                                       repository.getListCurrencyByMainIso(), dic);
        if (auto d = self->owner()) d->didStoreMoneyCalcRates(*self);
        // The focus must move to the rate before calCurrencyRateAmount below, which would
        // otherwise read the rate text in presentStr as an amount.
        self->isFocusAmount = false;
        self->isFocusRate = true;
        if (self->thisCurrency_) {
            // Fetched again to get the stored rate; if nothing is found, the currency already held
            // stays in use.
            if (auto fresh = repository.getCurrencyByMainIsoAndIso(self->thisCurrency_->mainIso(),
                                                                   self->thisCurrency_->iso()))
                self->thisCurrency_ = fresh;
            self->engine_.dpStr.clear();
            // The rate becomes the current entry, as if it had been typed. With an amountSub of 10
            // and a rate of 1.25, the amount then becomes 12.5.
            self->engine_.presentStr =
                Util::getStringDoubleByMaximumFractionDigits(self->thisCurrency_->rate(), 8);
        }
        // Calculate first: showAmountCurrencyRate writes its titles from `amount` and
        // `currencyRate`.
        self->calCurrencyRateAmount();
        self->showAmountCurrencyRate();
        self->numberPad_->isHideDotButton = self->getIsHideDotButton();
        self->setNeedsLayout();
    };
    // Both branches lead to `done`, because that is where the waiting indicator is hidden. An
    // owner that overrides the fetch has to call it on failure too.
    if (auto d = owner())
        d->fetchMoneyCalcRates(*this, mainIso, std::move(done));
    else
        done({}, {});
}
