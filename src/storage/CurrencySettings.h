#pragma once

#include <memory>
#include <string>

class Currency;

namespace mb {

// The application delegate's currency properties that storage and the money
// text read. As with PeriodSettings, the delegate's properties of these names
// are these fields: the shared cache fills them when it loads the currencies,
// and whoever changes the main currency sets them again. Main thread only.
struct CurrencySettings {
    std::shared_ptr<Currency> mainCurrency;  // the row with isMainCurrency 1, or nullptr
    std::string countryMoney;                // the main currency's symbol
    std::string pastStandCur;                // fallback symbol of old-format records

    static CurrencySettings& shared();
};

}  // namespace mb
