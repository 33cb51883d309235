#pragma once

#include "messages/parsers/SmsParsingCountry.h"

// Vietnamese bank and card messages: dong amounts (whole numbers, grouped
// with any sign, always in the book's main currency), dates day first with
// "/", "-" or "."; a transfer to an account is reported as a transfer.
class SmsParsingVi : public SmsParsingCountry {
  public:
    using SmsParsingCountry::SmsParsingCountry;

    const SmsCountryRules& rules() const override;
};
