#pragma once

#include "messages/parsers/SmsParsingCountry.h"

// Armenian card messages: a dollar amount (in a kept USD sub-currency, or
// at the built-in won rate into a won book), else a dram amount; dates day
// first.
class SmsParsingArmenia : public SmsParsingCountry {
  public:
    using SmsParsingCountry::SmsParsingCountry;

    const SmsCountryRules& rules() const override;
};
