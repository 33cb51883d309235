#pragma once

#include <string>
#include <string_view>

#include "messages/parsers/SmsParsingCountry.h"

// English card and bank alerts in dirham: balances and limits removed
// first, the amount (only in a text naming "AED") in a kept AED
// sub-currency, dates day first.
class SmsParsingUAE : public SmsParsingCountry {
  public:
    using SmsParsingCountry::SmsParsingCountry;

    void parsing(const std::string& text, const std::string& findMacroName,
                 const std::string& findUserMacroName) override;

    std::string moneyMainStrFilter(std::string_view text);
    std::string dateFilter(std::string_view text);
    std::string accountFilter(std::string_view text) const;
    std::string lastWordsFilter(std::string_view text) const;

    // The web domain of an online shop whose messages name dirham amounts.
    static constexpr const char* kShopDomain = "noon.com";
};
