#pragma once

#include <map>
#include <string>
#include <vector>

#include "storage/CalcCurrency.h"

// What the conversion of the records' old-format amounts into the new
// currencies reads besides the records (RecordRepairs'
// migrationInOutComeCurrency), read at once where the conversion stands
// among the migrations (RecordRepairs::currencyConversion, main thread), so
// that the conversion can run later, on a worker, with the rows as they
// were then and without the process-wide tables.
struct RecordCurrencyConversion {
    struct CurrencyRow {
        int aId = 0;
        std::string mainIso;
        std::string iso;
    };
    CalcCurrency::Rates rates;
    // The old settings' main currency symbol (empty: none).
    std::string mainSymbol;
    // The currencies in the order the conversion asks them.
    std::vector<CurrencyRow> currencies;
    // Each account's currency symbol (Card_Account_Name) by its aId; of
    // accounts sharing an aId, the first by order.
    std::map<int, std::string> accountSymbols;
};
