#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What the repairs of the records of an import of the other edition take off
// the main loop: the data version the import reached and the values of the
// services they use (the main currency, the time of the change), read on the
// main loop before, so that they touch nothing the screens read.
struct AndroidRepairs {
    int dataVersion = 0;
    // None when the imported book has no main currency.
    std::optional<std::string> mainCurrencyUid;
    std::int64_t nowMillis = 0;
};
