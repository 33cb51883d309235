#pragma once

#include "messages/parsers/SmsParsingCountry.h"

// Brazilian card and bank alerts in Portuguese: amounts in reais with a
// decimal comma, dates day first; the first date decides.
class SmsParsingBrazil : public SmsParsingCountry {
  public:
    using SmsParsingCountry::SmsParsingCountry;

    const SmsCountryRules& rules() const override;
};
