#pragma once

#include "messages/parsers/SmsParsingCountry.h"

// Italian card messages in euro: amounts with a decimal comma before
// "Euro" or after "€" (in a text that names "Euro"), dates day first.
class SmsParsingItaly : public SmsParsingCountry {
  public:
    using SmsParsingCountry::SmsParsingCountry;

    const SmsCountryRules& rules() const override;
};
