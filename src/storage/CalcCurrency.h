#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "money/CurrencyCatalogue.h"

class Currency;
namespace store {
class ManagedObject;
}

// The currency toolbox: the built-in catalogue (CurrencyCatalogue, whose
// class methods it shares), the money text of a currency row every screen
// shows, and the conversion of amounts stored by the old data format, which
// works from the old rate rows of the settings table (loaded for the whole
// process, reloaded on request).
//
// The catalogue and the money text are class-wide and need no instance; an
// instance carries the state of one legacy conversion and the rates it
// converts with (Rates), which it reads of nothing else: one made of rates
// read on the main thread may convert on any thread.
class CalcCurrency : public CurrencyCatalogue {
  public:
    // One old rate row: "zData" → "zData1" at "Data" (seconds since 1970).
    struct OldRate {
        std::string zData;
        std::string zData1;
        double value = 0;  // "zData2"
        std::int64_t time = 0;
    };
    // What a conversion reads besides the record.
    struct Rates {
        std::vector<OldRate> oldRates;
        // The fallback source and the target symbols.
        std::string pastStandCur;
        std::string countryMoney;
        // The main currency's mainIso; none without a main currency.
        std::optional<std::string> mainIso;
        // The fallback record time.
        std::int64_t nowSeconds = 0;
        // Main thread: the old rate rows as loaded for the process (loaded
        // when none are), the delegate's symbols and main currency, and now.
        static Rates current();
    };

    // With Rates::current().
    CalcCurrency();
    explicit CalcCurrency(Rates rates);

    // --- Money text ----------------------------------------------------------------
    // The amount as shown with the currency: moneyText with the row's
    // `point`, symbol and symbol position (nullptr: the delegate's main
    // currency, and with none a bare whole number).
    static std::string showMoneyByCurrecy(int mode, double money, const Currency* currency);
    static std::string showMoneyByCurrecy(double money, const Currency* currency);

    // --- Rates ---------------------------------------------------------------------
    // The amount in the main currency: money × the currency's rate, not
    // rounded; 0 without a currency.
    static double calcCurrencyReturnCalcResult(const Currency* currency, double money);

    // Loads the old rate rows when none are loaded; reLoadData reads them
    // again (after a conversion or an import added some).
    static void loadData();
    static void reLoadData();

    // --- Conversion of old-format amounts -------------------------------------------
    // Order of use: set appSymbol and standCurStr, then per record
    // NotUseCalcDataCurFirstStep followed by NotUseCalcCurrencyReturnCalcResult.

    // Reads the record's old fields by key: "Money" (separators removed, so
    // amounts with decimals are in hundredths), "Asset_Name"
    // ("symbol|seconds", else the fallbacks) and "currency"
    // ("symbol|value", else none and 1).
    void NotUseCalcDataCurFirstStep(const store::ManagedObject& record);
    // The record's amount in the standCurStr currency, in old-format units:
    // unchanged in its own currency, the packed value when that is tagged
    // with the target, else converted by NotUseCalcCurrencyRate with a factor
    // 100 when exactly one of the two currencies has decimals.
    double NotUseCalcCurrencyReturnCalcResult();
    // Finds the rate from dataCur to standCurStr at rateTimeStr among the old
    // rate rows (direct, inverse, then across appSymbol) into rateStr; 1 when
    // none is found. A rate of 0 is never inverted or divided by.
    void NotUseCalcCurrencyRate();

    const std::string& pasteCurStr() const { return pasteCurStr_; }
    void setPasteCurStr(std::string symbol) { pasteCurStr_ = std::move(symbol); }
    const std::string& standCurStr() const { return standCurStr_; }
    void setStandCurStr(std::string symbol) { standCurStr_ = std::move(symbol); }
    const std::string& standTimeStr() const { return standTimeStr_; }
    void setStandTimeStr(std::string seconds) { standTimeStr_ = std::move(seconds); }
    const std::string& appSymbol() const { return appSymbol_; }
    void setAppSymbol(std::string symbol) { appSymbol_ = std::move(symbol); }
    const std::string& dpMoneyStr() const { return dpMoneyStr_; }
    const std::string& dataCur() const { return dataCur_; }
    const std::string& rateTimeStr() const { return rateTimeStr_; }
    const std::optional<std::string>& rateCur() const { return rateCur_; }
    double rateStr() const { return rateStr_; }

  private:
    static std::vector<OldRate>& oldRates();
    // The old rate rows from `from` to `to`, filtered once per instance.
    const std::vector<OldRate>& ratesBetween(const std::string& from, const std::string& to);
    // The cross rate through appSymbol (the last steps of the rate lookup).
    double bridgeRate(std::int64_t t, std::int64_t& mark) const;

    std::string pasteCurStr_;
    std::string standCurStr_;
    std::string standTimeStr_;
    std::string appSymbol_;
    std::string dpMoneyStr_;
    std::string dataCur_;
    std::string rateTimeStr_;
    std::optional<std::string> rateCur_;
    double rateStr_ = 1.0;
    Rates rates_;
    std::map<std::pair<std::string, std::string>, std::vector<OldRate>> currencyDic_;
};
