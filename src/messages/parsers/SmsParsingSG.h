#pragma once

#include "messages/parsers/SmsParsingCountry.h"

// English card alerts of Singapore issuers with US-dollar amounts (in a
// kept USD sub-currency), dates month first or day first.
class SmsParsingSG : public SmsParsingCountry {
  public:
    using SmsParsingCountry::SmsParsingCountry;

    const SmsCountryRules& rules() const override;
};
