#pragma once

#include "messages/parsers/SmsParsingCountry.h"

// Card notices of a Dominican bank in Spanish: amounts in pesos after RD$
// or RD, the date written day first.
class SmsParsingDominican : public SmsParsingCountry {
  public:
    using SmsParsingCountry::SmsParsingCountry;

    const SmsCountryRules& rules() const override;

    // Without the bank's contact address.
    static std::string filterEmail(std::string_view text);
    std::string ownRemovals(std::string_view text) const override;
};
