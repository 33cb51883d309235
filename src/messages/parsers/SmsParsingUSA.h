#pragma once

#include "messages/parsers/SmsParsingCountry.h"

// Card and bank alerts in US dollars, written in English by US issuers; the
// close twin of the English parser with dollar amounts, US dates (month
// first, also with two-digit years) and US issuers' phrases.
class SmsParsingUSA : public SmsParsingCountry {
  public:
    using SmsParsingCountry::SmsParsingCountry;

    const SmsCountryRules& rules() const override;
};
