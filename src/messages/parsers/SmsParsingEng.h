#pragma once

#include "messages/parsers/SmsParsingCountry.h"

// Card notifications in pounds sterling of one English issuer, written in
// English: the amount after "£", dates in English forms, the issuer name and
// English boiler-plate removed from the payee.
class SmsParsingEng : public SmsParsingCountry {
  public:
    using SmsParsingCountry::SmsParsingCountry;

    const SmsCountryRules& rules() const override;
};
