#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "screenkit/controls/CommonButton.h"
#include "screenkit/controls/PlaceholderButton.h"
#include "screenkit/controls/MoneyCalcEngine.h"
#include "platform/ui/Label.h"
#include "platform/ui/Responder.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

class Currency;
class MoneyCalcView;
class MoneyNumberPad;

// What the keypad tells its owner. Every method has an empty default: a
// method the owner does not override is a message it does not take.
class MoneyCalcViewDelegate {
  public:
    virtual ~MoneyCalcViewDelegate() = default;
    // After every key that changed the entry: the text to show and its value
    // (0 while a calculation is pending).
    virtual void doneMoneyCalcDisplay(MoneyCalcView& /*view*/, const std::string& /*displayMoney*/,
                                      double /*resultMoney*/) {}
    // The final amount text when the panel is confirmed or closed.
    virtual void doneMoneyCalcResult(MoneyCalcView& /*view*/, const std::string& /*tempStr*/) {}
    // Last, after OK (false) or the close button (true).
    virtual void doneMoneyCalcClose(bool /*closedByButton*/) {}
    // The panel's currency changed: its uid, the typed text and its amount.
    virtual void doneCurrencyStr(MoneyCalcView& /*view*/, const std::string& /*newCurrencyUid*/,
                                 const std::string& /*tempStr*/, double /*resultMoney*/) {}
    // The globe button: the owner opens the sub-currency list.
    virtual void didSelectEditSubCurrencyList(MoneyCalcView& /*view*/) {}
    // OK of the amount-and-rate panel.
    virtual void doneMoneyCurrencyRate(MoneyCalcView& /*view*/, double /*amount*/,
                                       double /*rate*/) {}
    // The rate button of the amount-and-rate panel: the owner downloads the
    // rates of the main currency (the cloud is not the keypad's to reach)
    // and hands them, or an error text, to `done`. Without an owner that
    // does, the panel gets an empty answer.
    virtual void fetchMoneyCalcRates(
        MoneyCalcView& /*view*/, const std::string& /*mainIso*/,
        std::function<void(std::map<std::string, double> rates, std::string error)> done) {
        done({}, {});
    }
    // The downloaded rates are stored: the owner starts a sync.
    virtual void didStoreMoneyCalcRates(MoneyCalcView& /*view*/) {}
};

// The amount keypad of the whole program: a panel on the bottom edge of a
// screen with a title strip, a strip of currency buttons (record amounts)
// and the key grid. It shows no amount itself; after each key it hands the
// text to show to its delegate, and the evaluated amount when it is
// confirmed or closed. The calculation is MoneyCalcEngine's.
//
// Modes (mb::entry::Calc): Plain amounts; Record amounts with the currency
// strip and the globe button; AmountAndRate, the amount in the main currency
// and the exchange rate of a record kept in another currency (two fields over
// the keys, no operators, a dimming overlay); Rate, exchange-rate values kept
// with 8 decimals.
//
// Make it with initMoneyCalcByType, keep it, and open it with show for each
// use. Main thread only.
class MoneyCalcView : public ui::View {
  public:
    explicit MoneyCalcView(int inputType);
    static std::shared_ptr<MoneyCalcView> initMoneyCalcByType(int inputType);

    // Opens the panel over the screen's view with a start value (a number
    // written with "."; empty for none) and the amount's currency (nullptr:
    // the main currency).
    void show(const std::string& startValue, std::shared_ptr<Currency> currency,
              const std::shared_ptr<ui::ViewController>& parentViewCon);
    // Opens again in place with the current entry, currency and screen.
    void reload();

    // Keys, also for owners that translate hardware keys.
    void numberSelectedByTag(int tag);
    void calcButtonSelectedByTag(int tag);
    void getResult();
    // A hardware key for an operator ("+" as Shift-"=", "-", "*" as
    // Shift-"8", "/") or "=" for the result; other keys do nothing.
    void calcKeyPressed(const ui::KeyCommand& command);
    void backButtonSelected();
    void okButtonSelected();
    // The close button: what was typed is kept and handed over.
    void closeButtonSelected();
    // Closing by the owner: the pending calculation is handed over, no close
    // message follows.
    void hide();
    // The final amount text (see MoneyCalcEngine::showResult).
    std::string showResult() const { return engine_.showResult(); }

    int inputType() const { return engine_.inputType(); }
    const std::shared_ptr<Currency>& thisCurrency() const { return thisCurrency_; }
    std::shared_ptr<ui::ViewController> parentViewController() const {
        return parentViewController_.lock();
    }
    const MoneyCalcEngine& engine() const { return engine_; }
    std::weak_ptr<MoneyCalcViewDelegate> delegate;

    bool isShowOkBtn = true;
    bool isShowed = false;
    const std::shared_ptr<CommonButton>& closeBtn() const { return closeBtn_; }
    const std::vector<std::shared_ptr<CommonButton>>& curBtnArray() const { return curBtnArray_; }
    const std::shared_ptr<CommonButton>& beforeCurBtn() const { return beforeCurBtn_; }
    int countCurrency = 0;
    double heightTitle = 44;
    double heightSelf = 0;
    const std::shared_ptr<MoneyNumberPad>& numberPad() const { return numberPad_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<CommonButton>& globeButton() const { return globeBtn_; }
    const std::shared_ptr<ui::ScrollView>& currencyStrip() const { return currencyStrip_; }

    // ---- amount and exchange rate (mode AmountAndRate); set before show
    double amountSub = 0;  // the record's amount in its own currency
    double amount = 0;     // in the main currency
    double currencyRate = 0;
    bool isFocusAmount = true;
    bool isFocusRate = false;
    ui::Color focusColor = ui::Color::clear();
    double labelWidth = 83;
    const std::shared_ptr<PlaceholderButton>& amoBtn() const { return amoBtn_; }
    const std::shared_ptr<PlaceholderButton>& currencyRateBtn() const { return currencyRateBtn_; }
    const std::shared_ptr<CommonButton>& btnCurrencyRateUpdate() const {
        return btnCurrencyRateUpdate_;
    }
    const std::shared_ptr<CommonButton>& btnBackClear() const { return btnBackClear_; }
    void showAmountCurrencyRate();
    void didTabAmounBtn(ui::Control& sender);
    void calCurrencyRateAmount();
    void didTabBtnCurrencyRateUpdate();
    void updateCurrencyRate();
    void setTitleAmounBtn(double value);
    void setTitleAmounBtn2(const std::string& typed);
    void setTitleCurrencyRateBtn(double rate);
    bool getIsHideDotButton() const;

    // ---- currency strip (mode Record)
    void currencyCheck();
    void currencyBtnSelected(ui::Control& sender);
    void goCurrency();

    void layoutSubviews() override;
    std::string className() const override { return "MoneyCalcView"; }

  private:
    void buildTitle();
    void connectKeys();
    void switchToMainCurrencyIfPending();
    void didChangeCurrency(const std::string& uid);
    void moneyDisplay(const std::string& display);
    void sendResult();
    void removeFromScreen();
    void placeOnScreen();
    void markCurrencyButtons();
    void refreshAmountAndRateFields(const std::string& display);
    void layoutAmountAndRateFields(double top, double width);
    double panelHeight() const;
    bool isAmountAndRate() const;
    std::shared_ptr<MoneyCalcViewDelegate> owner() const { return delegate.lock(); }

    MoneyCalcEngine engine_;
    std::shared_ptr<Currency> thisCurrency_;
    std::weak_ptr<ui::ViewController> parentViewController_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<CommonButton> closeBtn_;
    std::shared_ptr<CommonButton> globeBtn_;
    std::shared_ptr<ui::ScrollView> currencyStrip_;
    std::vector<std::shared_ptr<CommonButton>> curBtnArray_;
    std::shared_ptr<CommonButton> beforeCurBtn_;
    std::shared_ptr<MoneyNumberPad> numberPad_;
    // Amount-and-rate mode.
    std::shared_ptr<ui::View> viewSecond_;
    std::shared_ptr<PlaceholderButton> amoBtn_;
    std::shared_ptr<PlaceholderButton> currencyRateBtn_;
    std::shared_ptr<CommonButton> btnCurrencyRateUpdate_;
    std::shared_ptr<CommonButton> btnBackClear_;
    std::shared_ptr<ui::View> btnBackClear2_;
    // Theme colours read once, at creation.
    ui::Color colorBase_, colorHeaderSelectedActive_, colorHeaderSelected_, colorBorderMain_,
        colorHighlightWhite_;
};
