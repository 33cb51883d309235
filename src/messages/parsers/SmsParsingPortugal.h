#pragma once

#include "messages/parsers/SmsParsingCountry.h"

// Card alerts in Portuguese with amounts after R$ or RS and a decimal
// comma; numeric dates with a four-digit year are read day first.
class SmsParsingPortugal : public SmsParsingCountry {
  public:
    using SmsParsingCountry::SmsParsingCountry;

    const SmsCountryRules& rules() const override;
};
