#pragma once

#include "messages/parsers/SmsParsingCountry.h"

// Card and bank messages in Russian, in Cyrillic or transliterated: amounts
// in roubles, or in Belarusian roubles at a built-in rate into a rouble
// book; numeric dates, the first one deciding.
class SmsParsingRussia : public SmsParsingCountry {
  public:
    using SmsParsingCountry::SmsParsingCountry;

    const SmsCountryRules& rules() const override;
};
