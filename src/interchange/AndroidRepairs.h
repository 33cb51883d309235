#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "foundation/DateTexts.h"
#include "storage/RecordCurrencyConversion.h"

// What the repairs of the records of an import of the other edition take off
// the main loop: the data version the import reached, the conversions of an
// older generation its records still need, and the values of the services
// they use (the main currency, the time of the change, the name of the
// category "Others", the old currency rates, the dates' locale and zone),
// read on the main loop before, so that they touch nothing the screens read.
struct AndroidRepairs {
    int dataVersion = 0;
    // None when the imported book has no main currency.
    std::optional<std::string> mainCurrencyUid;
    std::int64_t nowMillis = 0;
    // A file of generation 17 or older: each record's category as one id.
    bool oneCategory = false;
    std::string otherCategoryName;
    // Data version below 2190: the records' amounts in the new currencies,
    // with what was read where that conversion stands among the steps.
    std::optional<RecordCurrencyConversion> recordsCurrency;
    // Data version below 2192: the records' and photos' uids and keys.
    bool recordsOf2192 = false;
    DateTexts::Settings dateTexts;
};
