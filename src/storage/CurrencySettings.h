#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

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

// What the currency repository tells the shared cache: replace your list of
// every currency with these rows. The shared cache installs the call; until
// it does, nothing is told (there is no cache to refresh).
struct CurrencyCacheSeam {
    std::function<void(std::vector<std::shared_ptr<Currency>>)> setListCurrencyAll;

    static CurrencyCacheSeam& shared();
};

}  // namespace mb
