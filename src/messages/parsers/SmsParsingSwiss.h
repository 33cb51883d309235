#pragma once

#include "messages/parsers/SmsParsingCountry.h"

// Swiss card messages in francs ("CHF", German card phrases): amounts with
// a decimal point, thousands grouped with "," or the Swiss apostrophe; the
// date read month first or year first.
class SmsParsingSwiss : public SmsParsingCountry {
  public:
    using SmsParsingCountry::SmsParsingCountry;

    const SmsCountryRules& rules() const override;
};
