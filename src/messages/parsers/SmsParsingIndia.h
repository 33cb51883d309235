#pragma once

#include "messages/parsers/SmsParsingCountry.h"

// English messages of Indian banks, cards, wallets and payment interfaces:
// rupee amounts after "INR" or "Rs." (Indian lakh grouping too, so
// 1,23,456.78 is one amount), balances and limits removed first, dates in
// many numeric and month-name forms.
class SmsParsingIndia : public SmsParsingCountry {
  public:
    using SmsParsingCountry::SmsParsingCountry;

    // The web address of one bank's app, removed like the address fragments.
    static constexpr const char* kBankAppAddress = "sbiyono.sbi";

    const SmsCountryRules& rules() const override;
};
