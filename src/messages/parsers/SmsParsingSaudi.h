#pragma once

#include "messages/parsers/SmsParsingCountry.h"

// English card and bank alerts in Saudi riyal: balances and alert limits
// removed first, the amount in a kept SAR sub-currency, dates month first
// or year first.
class SmsParsingSaudi : public SmsParsingCountry {
  public:
    using SmsParsingCountry::SmsParsingCountry;

    const SmsCountryRules& rules() const override;

    // Its own date reading: one date, else a month name.
    std::string dateFilter(std::string_view text) override;
};
