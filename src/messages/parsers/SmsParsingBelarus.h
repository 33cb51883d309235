#pragma once

#include "messages/parsers/SmsParsingCountry.h"

// Transliterated Belarusian card messages: amounts in Belarusian roubles,
// or in dollars at a built-in rate into a Belarusian-rouble book; numeric
// and English month-name dates, the last one deciding.
class SmsParsingBelarus : public SmsParsingCountry {
  public:
    using SmsParsingCountry::SmsParsingCountry;

    const SmsCountryRules& rules() const override;
};
