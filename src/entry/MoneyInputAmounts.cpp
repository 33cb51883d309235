// The entry screen's amounts: the keypad for the amount and the fee, the
// record's currency, and the amount-and-rate keypad behind the converted
// amount and rate lines.

#include <cmath>

#include "screenkit/base/CloudService.h"
#include "screenkit/base/Navigator.h"
#include "screenkit/base/SyncService.h"
#include "entry/MoneyInputViewCon.h"
#include "foundation/Config.h"
#include "foundation/Util.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/ui/NavigationController.h"
#include "storage/Asset.h"
#include "storage/CalcCurrency.h"
#include "storage/CommonData.h"
#include "storage/Currency.h"
#include "storage/CurrencyRepository.h"
#include "storage/CurrencySettings.h"
#include "storage/InOutCome.h"

using namespace mb::entry;

namespace {

// Delay before the fee row is scrolled into place. The callback is queued before the keypad exists
// or is shown, and by the time it runs moneyCalcView is set for moneyFeeViewLocation() to use.
constexpr double kFeeKeypadPlaceDelay = 0.2;
constexpr double kRateKeypadDelay = 0.01;

std::shared_ptr<Currency> mainCurrency() {
    return mb::CurrencySettings::shared().mainCurrency;
}

// "%f" of the amount, as the keypad takes a start value.
std::string startValue(double value) {
    // Six decimals are written, so 12.5 starts the keypad as "12.500000" and zero as "0.000000",
    // not as an empty string. A caller that wants an empty keypad has to pass an empty string
    // itself, as inputMoneyModalView() does for a blank row.
    return fnd::format("%f", value);
}

// Takes the amount as text, so what was typed reaches the row without a round trip through double.
// Once a result is final, funcDpMoney() formats the title from the number instead.
std::string withSymbol(const std::string& amount, const Currency* currency) {
    if (!currency) return amount;
    return Util::stringCalMoneyWidthCurrencySymbol(amount, currency->symbolPosition(),
                                                   currency->symbol());
}

// The currency an account keeps, when it is shown.
std::shared_ptr<Currency> shownCurrencyOfAccount(const std::string& assetUid) {
    // A missing account, a missing currency and a hidden currency all give null, and the caller
    // then falls back to the main currency.
    auto account = CommonData::assetByUid(assetUid);
    if (!account) return nullptr;
    auto currency = CommonData::currencyByUid(account->currencyUid());
    return currency && currency->isShow() ? currency : nullptr;
}

}  // namespace

std::string MoneyInputViewCon::funcDpMoney(double money, const Currency* currency) const {
    return CalcCurrency::showMoneyByCurrecy(0, money, currency);
}

// ---- the amount keypad

void MoneyInputViewCon::inputMoneyModalView() {
    closeOpenAction(Editor::AmountKeypad);
    _modifySubFunc();
    // The account's currency is taken only while the amount is zero and the current currency is
    // missing or hidden. An amount of 50 already entered keeps its currency, because switching
    // would change what the 50 means. For a transfer the receiving account decides.
    if (mainMoney == 0 && (!thisCurrency || !thisCurrency->isShow())) {
        auto currency = shownCurrencyOfAccount(doType == mb::RecordKind::TransferChoice ? assetInId : assetId);
        thisCurrency = currency;
        // The rate moves together with the currency, since the done callbacks multiply the typed
        // amount by it.
        if (currency) mainCurrencyRate = currency->rate();
    }
    if (!thisCurrency) thisCurrency = mainCurrency();
    // One keypad serves both the amount and the fee. It is made on first use, and the tag set
    // before each show is what tells the shared callbacks which row they are answering for.
    if (!moneyCalcView) moneyCalcView = MoneyCalcView::initMoneyCalcByType(Calc::Record);
    moneyCalcView->delegate = self();
    moneyCalcView->setTag(Tag::AmountRow);
    const bool blank = isRowBlank(*controls_.amoBtn);
    moneyCalcView->show(blank ? std::string() : startValue(mainMoney), thisCurrency, self());
    addNumberPadKeyCustom();
    moneyViewLocation();
}

void MoneyInputViewCon::moneyViewLocation() {
    if (inputOrderType == 1) return;
    reOffsetScroll(controls_.amoBtn, controls_.btnSave, moneyCalcView, 36, 30);
}

void MoneyInputViewCon::inputMoneyModalView2() {
    closeOpenAction(Editor::FeeKeypad);
    addStr = "calcView2";
    _modifySubFunc();
    // The same rule as for the amount, but no rate is taken along: the fee callbacks store the fee
    // in its own currency and convert nothing.
    if (feeMoney == 0 && (!feeCurrency || !feeCurrency->isShow())) {
        auto account = CommonData::assetByUid(doType == mb::RecordKind::TransferChoice ? assetInId : assetId);
        std::shared_ptr<Currency> currency;
        if (account) currency = currencyRepository->getCurrencyByUid(account->currencyUid());
        feeCurrency = currency && currency->isShow() ? currency : nullptr;
    }
    if (!feeCurrency) feeCurrency = mainCurrency();
    // The screen can be gone before the delay ends. The weak pointer then fails to lock and
    // nothing is scrolled.
    std::weak_ptr<MoneyInputViewCon> weak = self();
    fnd::RunLoop::main().after(kFeeKeypadPlaceDelay, [weak] {
        if (auto s = weak.lock()) s->moneyFeeViewLocation();
    });
    if (!moneyCalcView) moneyCalcView = MoneyCalcView::initMoneyCalcByType(Calc::Record);
    moneyCalcView->delegate = self();
    moneyCalcView->setTag(Tag::FeeRow);
    moneyCalcView->show(startValue(feeMoney), feeCurrency, self());
    addNumberPadKeyCustom();
}

void MoneyInputViewCon::moneyFeeViewLocation() {
    double top = 0, bottom = 10;
    if (inputOrderType == 1) {
        // With input order 1 the offset follows the row: a fee row at y 300 gives top 250 on the
        // small phone and 270 elsewhere, with bottom 30. In the other orders top stays 0 and
        // bottom 10.
        top = std::floor(controls_.feeBtn->frame().y() - (Config::IS_IPHONE_5() ? 50 : 30));
        bottom = 30;
    }
    reOffsetScroll(controls_.feeBtn, controls_.btnSave, moneyCalcView, top, bottom);
}

// Runs while the user types, so the title shows the text as typed. For the amount both numbers
// follow at once: 20 at a rate of 1.5 gives 30 before roundedMain(). For the fee only the title
// changes here; feeMoney is set in doneMoneyCalcResult() and doneCurrencyStr().
void MoneyInputViewCon::doneMoneyCalcDisplay(MoneyCalcView& panel, const std::string& display,
                                             double value) {
    if (panel.tag() == Tag::AmountRow) {
        mainMoney = value;
        mainAmount = roundedMain(mainCurrencyRate * value);
        controls_.amoBtn->setTitle(withSymbol(display, thisCurrency.get()));
    } else {
        controls_.feeBtn->setTitle(withSymbol(display, feeCurrency.get()));
    }
    layoutViewCurrencyRateAmount();
}

void MoneyInputViewCon::doneMoneyCalcResult(MoneyCalcView& panel, const std::string& result) {
    removeNumberPadKyeCustom();
    // The amount-and-rate keypad is also a MoneyCalcView with this screen as its delegate, so both
    // the tag and the address are checked before a result is stored.
    if (panel.tag() == Tag::AmountRow && &panel == moneyCalcView.get()) {
        mainMoney = fnd::text::doubleValue(result);
        // A NaN or infinite rate would carry over into mainAmount, so the currency's own rate
        // replaces it before the multiplication.
        if (!std::isfinite(mainCurrencyRate) && thisCurrency)
            mainCurrencyRate = thisCurrency->rate();
        mainAmount = roundedMain(mainMoney * mainCurrencyRate);
        // An empty result leaves the row's title as it was and only runs the layout pass.
        if (result.empty()) {
            viewWillLayoutSubviews();
            return;
        }
        controls_.amoBtn->setTitle(funcDpMoney(mainMoney, thisCurrency.get()));
    } else if (panel.tag() == Tag::FeeRow && &panel == moneyCalcView.get()) {
        feeMoney = fnd::text::doubleValue(result);
        controls_.feeBtn->setTitle(funcDpMoney(feeMoney, feeCurrency.get()));
    }
    viewWillLayoutSubviews();
}

void MoneyInputViewCon::doneMoneyCalcClose(bool closedByButton) {
    if (closedByButton)
        closeOpenAction(Editor::AllClosed);
    else
        blankOpenView();
}

// Answers a currency picked on the keypad: currency, rate and amounts change together, so a rate
// of 1300 with the value 2 gives 2600 before rounding. An unknown uid leaves the amount without a
// currency, at rate 1.
void MoneyInputViewCon::doneCurrencyStr(MoneyCalcView& panel, const std::string& uid,
                                        const std::string& typed, double value) {
    auto currency = currencyRepository->getCurrencyByUid(uid);
    if (panel.tag() == Tag::AmountRow) {
        thisCurrency = currency;
        mainCurrencyRate = currency ? currency->rate() : 1;
        mainMoney = value;
        mainAmount = roundedMain(mainCurrencyRate * value);
        controls_.amoBtn->setTitle(withSymbol(typed, currency.get()));
        // The flag concerns a stored record only, and is set when the picked currency differs from
        // the one that record was saved with.
        if (modiType == Mode::Show && modiInOutCome && currency &&
            currency->uid() != modiInOutCome->currencyUid())
            isChangeCurrencyRate = true;
    } else {
        feeCurrency = currency;
        // The fee is read from the typed text, not from value. With nothing typed it takes what
        // the empty text converts to, and the row's title is left alone.
        feeMoney = fnd::text::doubleValue(typed);
        if (!typed.empty()) controls_.feeBtn->setTitle(funcDpMoney(feeMoney, feeCurrency.get()));
    }
    viewWillLayoutSubviews();
}

void MoneyInputViewCon::didSelectEditSubCurrencyList(MoneyCalcView& panel) {
    auto nav = navigationController();
    if (!nav) return;
    std::weak_ptr<MoneyInputViewCon> weak = self();
    auto screen = Navigator::current().makeCurrencySubList([weak] {
        if (auto s = weak.lock()) s->didCloseCurrencySubListViewCon();
    });
    // Checked before the keypad is taken down, so if no screen can be made the keypad stays open.
    if (!screen) return;
    addStr = "calcView";
    panel.removeFromSuperview();
    nav->pushViewController(screen, true);
}

// The list may have hidden or removed a currency the form still uses. Such an amount or fee goes
// back to zero in the main currency, since its number belonged to a currency that can no longer be
// chosen.
void MoneyInputViewCon::didCloseCurrencySubListViewCon() {
    auto main = mainCurrency();
    auto stillShown = [this](const std::shared_ptr<Currency>& c) {
        if (!c) return false;
        // Looked up again by uid, because the object held by the form may predate the change made
        // in the list.
        auto fresh = currencyRepository->getCurrencyByUid(c->uid());
        return fresh && fresh->isShow();
    };
    if (!stillShown(thisCurrency)) {
        mainMoney = 0;
        thisCurrency = main;
        controls_.amoBtn->setTitle(funcDpMoney(0, main.get()));
    }
    if (!stillShown(feeCurrency)) {
        feeMoney = 0;
        feeCurrency = main;
        controls_.feeBtn->setTitle(funcDpMoney(0, main.get()));
    }
}

// ---- the converted amount and rate lines

void MoneyInputViewCon::didTabViewAmountCurrencyRate(int line) {
    closeOpenAction(Editor::NoneYet);
    controls_.content->resignFirstResponder();
    controls_.memoTextView->resignFirstResponder();
    std::weak_ptr<MoneyInputViewCon> weak = self();
    // The keypad opens a moment later, after the other editors are closed and both text fields
    // have given up the keyboard.
    fnd::RunLoop::main().after(kRateKeypadDelay, [weak, line] {
        if (auto s = weak.lock()) s->_didTabViewAmountCurrencyRate(line);
    });
    _modifySubFunc();
}

void MoneyInputViewCon::_didTabViewAmountCurrencyRate(int line) {
    if (!moneyCurrencyView)
        moneyCurrencyView = MoneyCalcView::initMoneyCalcByType(Calc::AmountAndRate);
    moneyCurrencyView->delegate = self();
    moneyCurrencyView->setTag(line);
    // amountSub comes from the form, while the converted amount and the rate are read from the two
    // lines, so the keypad starts from what they show. All are set before show(), whose start
    // string is empty here.
    moneyCurrencyView->amountSub = mainMoney;
    moneyCurrencyView->amount = controls_.viewCurrencyAmount->value;
    moneyCurrencyView->currencyRate = controls_.viewCurrencyRate->value;
    moneyCurrencyView->focusColor = selectedDoTypeColor();
    // Exactly one of the two focus flags is true; a tag other than the converted amount's focuses
    // the rate.
    moneyCurrencyView->isFocusAmount = line == Tag::ConvertedAmountLine;
    moneyCurrencyView->isFocusRate = line != Tag::ConvertedAmountLine;
    moneyCurrencyView->show(std::string(), thisCurrency, self());
}

void MoneyInputViewCon::fetchMoneyCalcRates(
    MoneyCalcView&, const std::string& mainIso,
    std::function<void(std::map<std::string, double> rates, std::string error)> done) {
    // The callback is moved on to the service, so the rates or the error go straight to the keypad
    // without passing through this screen.
    CloudService::current().currencyRate(mainIso, true, std::move(done));
}

void MoneyInputViewCon::didStoreMoneyCalcRates(MoneyCalcView&) {
    SyncService::current().cloudSync(nullptr);
}

void MoneyInputViewCon::doneMoneyCurrencyRate(MoneyCalcView& panel, double amount, double rate) {
    if (panel.tag() != Tag::ConvertedAmountLine && panel.tag() != Tag::RateLine) return;
    if (&panel != moneyCurrencyView.get()) return;
    // Both values are taken as the keypad gives them, with no new multiplication, so a converted
    // amount corrected by hand is kept. mainMoney does not change.
    mainAmount = amount;
    mainCurrencyRate = rate;
    layoutViewCurrencyRateAmount();
}
