#pragma once

#include "messages/parsers/SmsParsingCountry.h"

// Card and bank alerts in Mexican pesos, in Spanish or in the English of
// US card alerts: dollar-sign amounts in a kept MXN sub-currency, dates
// month first.
class SmsParsingMexico : public SmsParsingCountry {
  public:
    using SmsParsingCountry::SmsParsingCountry;

    const SmsCountryRules& rules() const override;
};
