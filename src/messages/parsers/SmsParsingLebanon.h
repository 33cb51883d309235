#pragma once

#include <string>
#include <string_view>

#include "messages/parsers/SmsParsingCountry.h"

// English card alerts of Lebanese banks: a dollar amount (in a kept USD
// sub-currency, or at the built-in rate into a riyal book), else a riyal
// amount; balances removed first; numeric dates, the last one deciding.
class SmsParsingLebanon : public SmsParsingCountry {
  public:
    using SmsParsingCountry::SmsParsingCountry;

    void parsing(const std::string& text, const std::string& findMacroName,
                 const std::string& findUserMacroName) override;

    std::string moneyMainStrFilter(std::string_view text);
    std::string currencyMoneyFilter(std::string_view text, const smstext::Pattern& expre,
                                    const std::string& strIso, double rate);
    std::string dateFilter(std::string_view text);
    // Removes the built-in macro name found nearest the start.
    std::string accountFilter(std::string_view text) const;
    std::string lastWordsFilter(std::string_view text) const;
};
