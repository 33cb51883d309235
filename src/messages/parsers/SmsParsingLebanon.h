#pragma once

#include "messages/parsers/SmsParsingCountry.h"

// English card alerts of Lebanese banks: a dollar amount (in a kept USD
// sub-currency, or at the built-in rate into a riyal book), else a riyal
// amount; balances removed first; numeric dates, the last one deciding.
class SmsParsingLebanon : public SmsParsingCountry {
  public:
    using SmsParsingCountry::SmsParsingCountry;

    const SmsCountryRules& rules() const override;
};
