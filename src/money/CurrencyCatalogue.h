#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// One currency of the built-in catalogue.
struct AppCurrency {
    std::string iso;             // "USD", the key of the catalogue
    std::string longIso;         // "USD - US Dollar (US$)": the list's display line
    std::string symbol;          // of sub-currencies; old symbols are matched against it
    std::string simpleSymbol;    // the shorter symbol of the main currency
    std::string locationSymbol;  // "P": before the amount; anything else: after it
    int point = 0;               // decimal places
};

namespace mb {
// Modes of the money text.
namespace MoneyStyle {
inline constexpr int SignAndSymbol = 0;
inline constexpr int NoMinus = 1;  // the magnitude with the symbol
inline constexpr int NoSymbol = 2;
}  // namespace MoneyStyle
}  // namespace mb

// The built-in currency catalogue (read once per process from
// "currency.xml" at the top of the main bundle) and the money text of an
// amount in a currency given by its decimals, symbol and symbol position.
// It needs no store, so every layer may use it; CalcCurrency (storage) adds
// what reads currency rows. Class-wide; the catalogue is safe from any
// thread, the money text caches per thread.
class CurrencyCatalogue {
  public:
    // The symbol position (a currency row's symbolPosition) that puts the
    // symbol before the amount.
    static constexpr const char* kSymbolBefore = "P";

    // --- Money text ----------------------------------------------------------------
    // The amount with `point` decimal places, rounded half to even; without
    // decimals the amount is rounded half away from zero and saturates at
    // the largest 64-bit value. `mode` is an mb::MoneyStyle; other values
    // act as SignAndSymbol. The symbol comes before the amount (with a
    // space) when the position is kSymbolBefore, else after it. Separators
    // and grouping follow the device's locale.
    static std::string moneyText(int mode, double money, int point, std::string_view symbol,
                                 std::string_view symbolPosition);

    // --- Catalogue -----------------------------------------------------------------
    // Empty when the resource is missing or malformed.
    static const std::vector<AppCurrency>& getArrayAppCurrency();
    static std::vector<std::string> getArrayLongIso();
    // The first entry with exactly this code; nullptr when none.
    static const AppCurrency* getAppCurrencyFromIso(std::string_view iso);
    // The first entry whose symbol equals getNewSymbol(symbol), ignoring
    // case; nullptr when none.
    static const AppCurrency* getAppCurrencyFromSymbol(std::string_view symbol);
    // "" for "" or a symbol the catalogue lacks.
    static std::string currencyISOFromSymbol(std::string_view symbol);
    // "" for "" or a code the catalogue lacks.
    static std::string currencySymoblFromISO(std::string_view iso);
    // The current symbol of a symbol the old data format wrote ("￥" →
    // "JP￥", "TL" → "₺" …); any other text unchanged.
    static std::string getNewSymbol(std::string_view symbol);
    // Whether the symbol's currency has decimal places. An empty symbol
    // stands for the device's own currency (by the app's language, else the
    // locale's currency, else "US$").
    static bool checkCurrencyType(std::string_view symbol);
    // checkCurrencyType, or "CLP$", whose old amounts were also kept in
    // hundredths.
    static bool migrationCheckCurrencyType(std::string_view symbol);
    // Reads a catalogue file: the "item" elements' texts, six fields split at
    // ";" (code, display line, symbol, short symbol, position, decimals), in
    // file order. Empty for a missing or malformed file; items with fewer
    // than six fields are left out.
    static std::vector<AppCurrency> getCurrencyxml(const std::filesystem::path& path);

  protected:
    CurrencyCatalogue() = default;
};
