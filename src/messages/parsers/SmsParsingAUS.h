#pragma once

#include "messages/parsers/SmsParsingCountry.h"

// Australian bank alerts in English: dollar amounts with cents, one date
// (numeric, else a month abbreviation with its day).
class SmsParsingAUS : public SmsParsingCountry {
  public:
    using SmsParsingCountry::SmsParsingCountry;

    // A web domain of one bank, named by the intake's rules too.
    static constexpr const char* kBankDomain = "commbank.com.au";

    const SmsCountryRules& rules() const override;
};
