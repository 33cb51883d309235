#pragma once

#include <string>
#include <string_view>

#include "messages/parsers/SmsParsingCountry.h"

// Card and bank alerts in US dollars, written in English by US issuers; the
// close twin of the English parser with dollar amounts, US dates (month
// first, also with two-digit years) and US issuers' phrases.
class SmsParsingUSA : public SmsParsingCountry {
  public:
    using SmsParsingCountry::SmsParsingCountry;

    void parsing(const std::string& text, const std::string& findMacroName,
                 const std::string& findUserMacroName) override;

    std::string moneyMainStrFilter(std::string_view text);
    std::string dateFilter(std::string_view text);
    std::string accountFilter(std::string_view text) const;
    std::string lastWordsFilter(std::string_view text) const;
    // Without the sentence some issuers put before every purchase.
    static std::string removeNotNecessary(std::string_view text);
};
