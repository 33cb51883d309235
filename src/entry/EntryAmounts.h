#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Responder.h"
#include "screenkit/controls/MoneyCalcView.h"
#include "storage/RecordDraft.h"

class Currency;
class InOutCome;
class MoneyInputViewCon;

// The entry form's amounts: the amount in the record's currency, the same in
// the main currency and the rate between them, the ratios a shown record was
// stored with, and a transfer's fee; with the keypads that type them (the
// amount and fee keypad, and the amount-and-rate keypad behind the converted
// amount and rate lines). The form holds one; it reaches the form through
// the form's public face.
//
// Main thread only.
class EntryAmounts : public MoneyCalcViewDelegate {
  public:
    explicit EntryAmounts(MoneyInputViewCon& form);

    // ---- what the form holds
    // The record's currency (nullptr: none chosen, the main one).
    const std::shared_ptr<Currency>& currency() const { return currency_; }
    // The amount in the record's currency, the same in the main currency,
    // and the rate between them.
    double amountInCurrency() const { return amountSub_; }
    double amountInMain() const { return amount_; }
    double currencyRate() const { return rate_; }
    double feeAmount() const { return feeAmount_; }
    const std::shared_ptr<Currency>& feeCurrency() const { return feeCurrency_; }
    // The ratios the shown record was stored with.
    RecordDraft::ShownRatios shownRatios() const { return {shownMainRatio_, shownAccountRatio_}; }
    // The amount row's text: the amount in its currency.
    std::string amountText() const;
    // Whether an amount (a fee) was given: a typed or filled 0 counts, a
    // cleared row does not. The blank-field walk reads them.
    bool entered() const { return entered_; }
    bool feeEntered() const { return feeEntered_; }

    // ---- setting them
    // No amount, in the main currency; the row is blank.
    void clear();
    // The amount row shows the amount (given), or nothing (not given).
    void showAmount();
    void blankAmount();
    // The draft's amounts in its currency (none: the main one).
    void take(const RecordDraft& draft);
    void setCurrency(std::shared_ptr<Currency> currency) { currency_ = std::move(currency); }
    // The rate and ratios of a shown record (its amounts are taken already).
    void takeRatiosOf(const InOutCome& record);
    // A card's payment: the card's currency and (given) the amount due.
    void setCardPayment(std::shared_ptr<Currency> currency, std::optional<double> due);
    // The fee row shows the fee given, or nothing.
    void setFee(double amount, std::shared_ptr<Currency> currency);
    void clearFee();
    void setFeeCurrency(std::shared_ptr<Currency> currency) { feeCurrency_ = std::move(currency); }

    // ---- keypads
    void openAmountKeypad();
    void openFeeKeypad();
    // The amount-and-rate keypad for the converted amount or rate line
    // (mb::entry::Tag).
    void openRateKeypad(int line);
    // Closes the amount or fee keypad when it shows.
    void hideKeypad();
    void hideRateKeypad();
    const std::shared_ptr<MoneyCalcView>& amountKeypad() const { return keypad_; }
    const std::shared_ptr<MoneyCalcView>& rateKeypad() const { return rateKeypad_; }
    // The converted amount and rate lines under the amount row.
    void layoutLines();
    // ---- the fee row of a transfer
    // Shows or hides the row (the fee button).
    void feeSelect();
    void feeDisable();
    void didTabBtnFeeEnable();
    // The row's clear button: no fee, and the row goes.
    void didTabBtnCancelFee();
    // The fee button beside the amount, offered for a transfer with no row.
    void showFeeInable();
    // The fee of the latest transfer between the form's accounts, if any.
    void showFeeByAsset();
    // The fee of a transfer record, or none.
    void showFee(const std::shared_ptr<InOutCome>& record);

    // The keyboard's keys on the open keypad, added and taken away.
    void addKeys();
    void removeKeys();

    // ---- what the keypads tell
    void doneMoneyCalcDisplay(MoneyCalcView& view, const std::string& displayMoney,
                              double resultMoney) override;
    void doneMoneyCalcResult(MoneyCalcView& view, const std::string& tempStr) override;
    void doneMoneyCalcClose(bool closedByButton) override;
    void doneCurrencyStr(MoneyCalcView& view, const std::string& newCurrencyUid,
                         const std::string& tempStr, double resultMoney) override;
    void didSelectEditSubCurrencyList(MoneyCalcView& view) override;
    void doneMoneyCurrencyRate(MoneyCalcView& view, double amount, double rate) override;
    void fetchMoneyCalcRates(
        MoneyCalcView& view, const std::string& mainIso,
        std::function<void(std::map<std::string, double> rates, std::string error)> done) override;
    void didStoreMoneyCalcRates(MoneyCalcView& view) override;
    // Back from the currency list: a currency no longer shown gives way to
    // the main one, with no amount.
    void didCloseCurrencySubListViewCon();

  private:
    // This helper as the keypads' owner; it keeps the form alive.
    std::shared_ptr<EntryAmounts> owner();
    double roundedMain(double value) const;
    void placeAmountKeypad();
    void placeFeeKeypad();
    void showRateKeypad(int line);
    std::vector<ui::KeyCommand> keyCommands();
    // The rows' titles; an empty one is no amount given.
    void setAmountTitle(const std::string& title);
    void setFeeTitle(const std::string& title);

    MoneyInputViewCon& form_;
    std::shared_ptr<Currency> currency_;
    double amountSub_ = 0;
    double amount_ = 0;
    double rate_ = 1;
    double shownMainRatio_ = 1;
    double shownAccountRatio_ = 1;
    bool entered_ = false;
    double feeAmount_ = 0;
    bool feeEntered_ = false;
    std::shared_ptr<Currency> feeCurrency_;
    std::shared_ptr<MoneyCalcView> keypad_;
    std::shared_ptr<MoneyCalcView> rateKeypad_;
};
