#pragma once

#include <string>
#include <string_view>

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

    void parsing(const std::string& text, const std::string& findMacroName,
                 const std::string& findUserMacroName) override;

    // The rupee amount, in a kept INR sub-currency.
    std::string moneyMainStrFilter(std::string_view text);
    std::string dateFilter(std::string_view text);
    std::string accountFilter(std::string_view text) const;
    std::string lastWordsFilter(std::string_view text) const;
    // Web-address fragments, then an address and everything after it.
    std::string filterUrl(std::string_view text) const;
};
