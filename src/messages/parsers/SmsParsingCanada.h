#pragma once

#include "messages/parsers/SmsParsingCountry.h"

// Card alerts of Canadian issuers in English (and the English half of
// bilingual ones): dollar amounts with cents in a kept CAD sub-currency,
// dates day first before month first, month names of English Canada.
class SmsParsingCanada : public SmsParsingCountry {
  public:
    using SmsParsingCountry::SmsParsingCountry;

    const SmsCountryRules& rules() const override;
};
