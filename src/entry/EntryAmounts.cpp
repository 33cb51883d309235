#include "entry/EntryAmounts.h"

#include <cmath>

#include "entry/MoneyInputViewCon.h"
#include "foundation/Config.h"
#include "foundation/Util.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/ui/NavigationController.h"
#include "screenkit/base/CloudService.h"
#include "screenkit/base/Navigator.h"
#include "screenkit/base/SyncService.h"
#include "screenkit/controls/EntryCodes.h"
#include "screenkit/controls/MoneyCalcKeys.h"
#include "storage/Asset.h"
#include "storage/CalcCurrency.h"
#include "storage/CommonData.h"
#include "storage/Currency.h"
#include "storage/CurrencyRepository.h"
#include "storage/CurrencySettings.h"
#include "storage/InOutCome.h"
#include "storage/InOutComeRepository.h"
#include "storage/TransferLegs.h"
#include "screenkit/theme/AppTheme.h"

namespace Back = mb::entry::Back;
namespace Editor = mb::entry::Editor;
namespace Calc = mb::entry::Calc;

namespace {

constexpr double kFeeKeypadPlaceDelay = 0.2;
constexpr double kRateKeypadDelay = 0.01;

std::shared_ptr<Currency> mainCurrency() {
    return mb::CurrencySettings::shared().mainCurrency;
}

// "%f" of the amount, as the keypad takes a start value.
std::string startValue(double value) {
    return fnd::format("%f", value);
}

std::string withSymbol(const std::string& amount, const Currency* currency) {
    if (!currency) return amount;
    return Util::stringCalMoneyWidthCurrencySymbol(amount, currency->symbolPosition(),
                                                   currency->symbol());
}

std::string moneyText(double money, const Currency* currency) {
    return CalcCurrency::showMoneyByCurrecy(0, money, currency);
}

// The currency an account keeps, when it is shown.
std::shared_ptr<Currency> shownCurrencyOfAccount(const std::string& assetUid) {
    auto account = CommonData::assetByUid(assetUid);
    if (!account) return nullptr;
    auto currency = CommonData::currencyByUid(account->currencyUid());
    return currency && currency->isShow() ? currency : nullptr;
}

}  // namespace

EntryAmounts::EntryAmounts(MoneyInputViewCon& form)
    : form_(form) {}

std::shared_ptr<EntryAmounts> EntryAmounts::owner() {
    return std::shared_ptr<EntryAmounts>(form_.self(), this);
}

double EntryAmounts::roundedMain(double value) const {
    const auto main = mainCurrency();
    return Util::getAmountByMaximumFractionDigits(value, main ? main->point() : 0);
}

std::string EntryAmounts::amountText() const {
    return moneyText(amountSub_, currency_.get());
}

// ---- setting the amounts

void EntryAmounts::clear() {
    amountSub_ = 0;
    amount_ = 0;
    currency_ = mainCurrency();
    blankAmount();
}

void EntryAmounts::setAmountTitle(const std::string& title) {
    entered_ = !title.empty();
    form_.controls().amoBtn->setTitle(title);
}

void EntryAmounts::setFeeTitle(const std::string& title) {
    feeEntered_ = !title.empty();
    form_.controls().feeBtn->setTitle(title);
}

void EntryAmounts::showAmount() {
    setAmountTitle(amountText());
}

void EntryAmounts::blankAmount() {
    setAmountTitle(std::string());
}

void EntryAmounts::clearFee() {
    feeAmount_ = 0;
    setFeeTitle(std::string());
}

void EntryAmounts::take(const RecordDraft& draft) {
    currency_ = draft.currency ? draft.currency : mainCurrency();
    amountSub_ = draft.amountSub;
    amount_ = draft.amount;
    rate_ = draft.currency ? draft.currency->rate() : 1;
}

void EntryAmounts::takeRatiosOf(const InOutCome& record) {
    // A record with no amount in its own currency (or none in its account's)
    // has no stored ratio: the current rate stands in, so nothing divides by 0.
    const double currentRate = currency_ ? currency_->rate() : 1;
    rate_ = record.amountSub() != 0 ? record.amount() / record.amountSub() : currentRate;
    if (!std::isfinite(rate_)) rate_ = currentRate;
    shownMainRatio_ = rate_;
    shownAccountRatio_ = record.amountAccount() != 0 ? record.amount() / record.amountAccount() : 0;
    if (!std::isfinite(shownAccountRatio_)) shownAccountRatio_ = 0;
}

void EntryAmounts::setCardPayment(std::shared_ptr<Currency> currency, std::optional<double> due) {
    currency_ = currency ? std::move(currency) : mainCurrency();
    if (!due) return;
    amountSub_ = *due;
    amount_ = amountSub_ * (currency_ ? currency_->rate() : 1);
}

void EntryAmounts::setFee(double amount, std::shared_ptr<Currency> currency) {
    feeAmount_ = amount;
    feeCurrency_ = std::move(currency);
    setFeeTitle(moneyText(feeAmount_, feeCurrency_.get()));
}

// ---- the amount and fee keypad

void EntryAmounts::openAmountKeypad() {
    form_.closeOpenAction(Editor::AmountKeypad);
    form_._modifySubFunc();
    if (amountSub_ == 0 && (!currency_ || !currency_->isShow())) {
        const bool transfer = form_.kind() == mb::RecordKind::TransferChoice;
        currency_ = shownCurrencyOfAccount(transfer ? form_.toAccountUid() : form_.accountUid());
        if (currency_) rate_ = currency_->rate();
    }
    if (!currency_) currency_ = mainCurrency();
    if (!keypad_) keypad_ = MoneyCalcView::initMoneyCalcByType(Calc::Record);
    keypad_->delegate = owner();
    keypad_->setTag(mb::entry::Tag::AmountRow);
    keypad_->show(entered_ ? startValue(amountSub_) : std::string(), currency_, form_.self());
    addKeys();
    placeAmountKeypad();
}

void EntryAmounts::placeAmountKeypad() {
    if (form_.inputOrder() == 1) return;
    form_.reOffsetScroll(form_.controls().amoBtn, form_.controls().btnSave, keypad_, 36, 30);
}

void EntryAmounts::openFeeKeypad() {
    form_.closeOpenAction(Editor::FeeKeypad);
    form_.setReopenMarker("calcView2");
    form_._modifySubFunc();
    if (feeAmount_ == 0 && (!feeCurrency_ || !feeCurrency_->isShow())) {
        const bool transfer = form_.kind() == mb::RecordKind::TransferChoice;
        auto account = CommonData::assetByUid(transfer ? form_.toAccountUid() : form_.accountUid());
        std::shared_ptr<Currency> currency;
        if (account) currency = form_.currencyRepository->getCurrencyByUid(account->currencyUid());
        feeCurrency_ = currency && currency->isShow() ? currency : nullptr;
    }
    if (!feeCurrency_) feeCurrency_ = mainCurrency();
    std::weak_ptr<EntryAmounts> weak = owner();
    fnd::RunLoop::main().after(kFeeKeypadPlaceDelay, [weak] {
        if (auto s = weak.lock()) s->placeFeeKeypad();
    });
    if (!keypad_) keypad_ = MoneyCalcView::initMoneyCalcByType(Calc::Record);
    keypad_->delegate = owner();
    keypad_->setTag(mb::entry::Tag::FeeRow);
    keypad_->show(startValue(feeAmount_), feeCurrency_, form_.self());
    addKeys();
}

void EntryAmounts::placeFeeKeypad() {
    const auto& controls = form_.controls();
    double top = 0, bottom = 10;
    if (form_.inputOrder() == 1) {
        top = std::floor(controls.feeBtn->frame().y() - (Config::IS_IPHONE_5() ? 50 : 30));
        bottom = 30;
    }
    form_.reOffsetScroll(controls.feeBtn, controls.btnSave, keypad_, top, bottom);
}

void EntryAmounts::hideKeypad() {
    if (keypad_ && keypad_->isShowed) keypad_->hide();
}

void EntryAmounts::hideRateKeypad() {
    if (rateKeypad_) rateKeypad_->hide();
}

void EntryAmounts::doneMoneyCalcDisplay(MoneyCalcView& panel, const std::string& display,
                                        double value) {
    if (panel.tag() == mb::entry::Tag::AmountRow) {
        amountSub_ = value;
        amount_ = roundedMain(rate_ * value);
        setAmountTitle(withSymbol(display, currency_.get()));
    } else {
        setFeeTitle(withSymbol(display, feeCurrency_.get()));
    }
    layoutLines();
}

void EntryAmounts::doneMoneyCalcResult(MoneyCalcView& panel, const std::string& result) {
    removeKeys();
    if (panel.tag() == mb::entry::Tag::AmountRow && &panel == keypad_.get()) {
        amountSub_ = fnd::text::doubleValue(result);
        if (!std::isfinite(rate_) && currency_) rate_ = currency_->rate();
        amount_ = roundedMain(amountSub_ * rate_);
        if (result.empty()) {
            form_.viewWillLayoutSubviews();
            return;
        }
        showAmount();
    } else if (panel.tag() == mb::entry::Tag::FeeRow && &panel == keypad_.get()) {
        feeAmount_ = fnd::text::doubleValue(result);
        setFeeTitle(moneyText(feeAmount_, feeCurrency_.get()));
    }
    form_.viewWillLayoutSubviews();
}

void EntryAmounts::doneMoneyCalcClose(bool closedByButton) {
    if (closedByButton)
        form_.closeOpenAction(Editor::AllClosed);
    else
        form_.blankOpenView();
}

void EntryAmounts::doneCurrencyStr(MoneyCalcView& panel, const std::string& uid,
                                   const std::string& typed, double value) {
    auto currency = form_.currencyRepository->getCurrencyByUid(uid);
    if (panel.tag() == mb::entry::Tag::AmountRow) {
        currency_ = currency;
        rate_ = currency ? currency->rate() : 1;
        amountSub_ = value;
        amount_ = roundedMain(rate_ * value);
        setAmountTitle(withSymbol(typed, currency.get()));
    } else {
        feeCurrency_ = currency;
        feeAmount_ = fnd::text::doubleValue(typed);
        if (!typed.empty())
            setFeeTitle(moneyText(feeAmount_, feeCurrency_.get()));
    }
    form_.viewWillLayoutSubviews();
}

void EntryAmounts::didSelectEditSubCurrencyList(MoneyCalcView& panel) {
    auto nav = form_.navigationController();
    if (!nav) return;
    std::weak_ptr<EntryAmounts> weak = owner();
    auto screen = Navigator::current().makeCurrencySubList([weak] {
        if (auto s = weak.lock()) s->didCloseCurrencySubListViewCon();
    });
    if (!screen) return;
    form_.setReopenMarker("calcView");
    panel.removeFromSuperview();
    nav->pushViewController(screen, true);
}

void EntryAmounts::didCloseCurrencySubListViewCon() {
    auto main = mainCurrency();
    auto stillShown = [this](const std::shared_ptr<Currency>& c) {
        if (!c) return false;
        auto fresh = form_.currencyRepository->getCurrencyByUid(c->uid());
        return fresh && fresh->isShow();
    };
    if (!stillShown(currency_)) {
        amountSub_ = 0;
        currency_ = main;
        setAmountTitle(moneyText(0, main.get()));
    }
    if (!stillShown(feeCurrency_)) {
        feeAmount_ = 0;
        feeCurrency_ = main;
        setFeeTitle(moneyText(0, main.get()));
    }
}

// ---- the converted amount and rate lines

void EntryAmounts::layoutLines() {
    if (!form_.isViewLoaded()) return;
    const auto& controls = form_.controls();
    const auto current = currency_ ? currency_ : mainCurrency();
    const auto main = mainCurrency();
    const bool keypadShowing =
        keypad_ && keypad_->isShowed && keypad_->tag() == mb::entry::Tag::AmountRow;
    const bool shown = current && main && current->uid() != main->uid() && form_.repeatCode() == 0 &&
                       (amountSub_ != 0 || keypadShowing);
    controls.viewCurrencyRate->setHidden(!shown);
    controls.viewCurrencyAmount->setHidden(!shown);
    if (!shown) return;
    controls.viewCurrencyRate->currency = main;
    controls.viewCurrencyRate->value = rate_;
    controls.viewCurrencyRate->showRate();
    controls.viewCurrencyAmount->currency = main;
    controls.viewCurrencyAmount->value = amount_;
    controls.viewCurrencyAmount->show();
}

void EntryAmounts::openRateKeypad(int line) {
    form_.closeOpenAction(Editor::NoneYet);
    form_.controls().content->resignFirstResponder();
    form_.controls().memoTextView->resignFirstResponder();
    std::weak_ptr<EntryAmounts> weak = owner();
    fnd::RunLoop::main().after(kRateKeypadDelay, [weak, line] {
        if (auto s = weak.lock()) s->showRateKeypad(line);
    });
    form_._modifySubFunc();
}

void EntryAmounts::showRateKeypad(int line) {
    if (!rateKeypad_) rateKeypad_ = MoneyCalcView::initMoneyCalcByType(Calc::AmountAndRate);
    rateKeypad_->delegate = owner();
    rateKeypad_->setTag(line);
    rateKeypad_->amountSub = amountSub_;
    rateKeypad_->amount = form_.controls().viewCurrencyAmount->value;
    rateKeypad_->currencyRate = form_.controls().viewCurrencyRate->value;
    rateKeypad_->focusColor = form_.selectedDoTypeColor();
    rateKeypad_->isFocusAmount = line == mb::entry::Tag::ConvertedAmountLine;
    rateKeypad_->isFocusRate = line != mb::entry::Tag::ConvertedAmountLine;
    rateKeypad_->show(std::string(), currency_, form_.self());
}

void EntryAmounts::fetchMoneyCalcRates(
    MoneyCalcView&, const std::string& mainIso,
    std::function<void(std::map<std::string, double> rates, std::string error)> done) {
    CloudService::current().currencyRate(mainIso, true, std::move(done));
}

void EntryAmounts::didStoreMoneyCalcRates(MoneyCalcView&) {
    SyncService::current().cloudSync(nullptr);
}

void EntryAmounts::doneMoneyCurrencyRate(MoneyCalcView& panel, double amount, double rate) {
    if (panel.tag() != mb::entry::Tag::ConvertedAmountLine &&
        panel.tag() != mb::entry::Tag::RateLine)
        return;
    if (&panel != rateKeypad_.get()) return;
    amount_ = amount;
    rate_ = rate;
    layoutLines();
}

// ---- keyboard keys on the keypad

std::vector<ui::KeyCommand> EntryAmounts::keyCommands() {
    std::weak_ptr<EntryAmounts> weak = owner();
    return moneyCalcKeyCommands([weak]() -> MoneyCalcView* {
        auto s = weak.lock();
        return s && s->keypad_ && s->keypad_->isShowed ? s->keypad_.get() : nullptr;
    });
}

void EntryAmounts::addKeys() {
    for (auto& command : keyCommands()) form_.addKeyCommand(std::move(command));
}

void EntryAmounts::removeKeys() {
    for (const auto& command : keyCommands()) form_.removeKeyCommand(command);
}

// ---- the fee row

void EntryAmounts::feeSelect() {
    const auto& controls = form_.controls();
    form_.closeOpenAction(Editor::AllClosed);
    controls.feeBtn->setHidden(!controls.feeBtn->isHidden());
    controls.btnCancelFee->setHidden(controls.feeBtn->isHidden());
    form_.emptyDivide();
    form_.viewWillLayoutSubviews();
}

void EntryAmounts::feeDisable() {
    form_.controls().feeBtn->setHidden(true);
}

void EntryAmounts::didTabBtnFeeEnable() {
    if (form_.kind() == mb::RecordKind::TransferChoice) feeSelect();
}

void EntryAmounts::didTabBtnCancelFee() {
    clearFee();
    feeSelect();
    form_.controls().btnCancelFee->setHidden(true);
    form_.viewWillLayoutSubviews();
}

void EntryAmounts::showFeeInable() {
    const auto& button = form_.controls().btnFeeEnable;
    const bool rowHidden = form_.controls().feeBtn->isHidden();
    button->setHidden(true);
    button->layer().borderColor = AppTheme::textLight();
    if (form_.backType() == Back::RecurringRule || form_.repeatCode() != 0 ||
        form_.kind() != mb::RecordKind::TransferChoice)
        return;
    if (form_.plans().months() == 0) button->setHidden(!rowHidden);
    button->setTitleColor(rowHidden ? AppTheme::textLight() : AppTheme::reversal());
    button->layer().borderColor = rowHidden ? AppTheme::textLight() : AppTheme::reversal();
}

void EntryAmounts::showFeeByAsset() {
    // Only the latest such leg is needed, so only it is fetched (an
    // account's whole history can be large).
    if (auto newest = form_.inOutComeRepository->newestTransferInFrom(form_.accountUid(),
                                                                     form_.toAccountUid()))
        showFee(newest);
}

void EntryAmounts::showFee(const std::shared_ptr<InOutCome>& record) {
    auto fee = record ? TransferLegs(*form_.inOutComeRepository).feeWithInOutCome(*record) : nullptr;
    if (fee && form_.kind() == mb::RecordKind::TransferChoice) {
        feeSelect();
        setFee(fee->amountSub(), form_.currencyRepository->getCurrencyByUid(fee->currencyUid()));
        form_.setShownFee(fee);
        return;
    }
    clearFee();
    feeDisable();
}
