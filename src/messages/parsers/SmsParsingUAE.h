#pragma once

#include "messages/parsers/SmsParsingCountry.h"

// English card and bank alerts in dirham: balances and limits removed
// first, the amount (only in a text naming "AED") in a kept AED
// sub-currency, dates day first.
class SmsParsingUAE : public SmsParsingCountry {
  public:
    using SmsParsingCountry::SmsParsingCountry;

    // The web domain of an online shop whose messages name dirham amounts.
    static constexpr const char* kShopDomain = "noon.com";

    const SmsCountryRules& rules() const override;
};
