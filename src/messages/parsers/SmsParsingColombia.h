#pragma once

#include "messages/parsers/SmsParsingCountry.h"

// Colombian bank alerts in Spanish: peso amounts after "$", written with
// Colombian separators ("." groups, "," decimals) whatever the device's
// locale; "취소" makes an amount a refund.
class SmsParsingColombia : public SmsParsingCountry {
  public:
    using SmsParsingCountry::SmsParsingCountry;

    const SmsCountryRules& rules() const override;
};
