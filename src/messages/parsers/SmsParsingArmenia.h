#pragma once

#include <string>
#include <string_view>

#include "messages/parsers/SmsParsingCountry.h"

// Armenian card messages: a dollar amount (in a kept USD sub-currency, or
// at the built-in won rate into a won book), else a dram amount; dates day
// first.
class SmsParsingArmenia : public SmsParsingCountry {
  public:
    using SmsParsingCountry::SmsParsingCountry;

    void parsing(const std::string& text, const std::string& findMacroName,
                 const std::string& findUserMacroName) override;

    std::string moneyMainStrFilter(std::string_view text);
    std::string currencyMoneyFilter(std::string_view text, const smstext::Pattern& expre,
                                    const std::string& strIso, double rate);
    std::string dateFilter(std::string_view text);
    std::string accountFilter(std::string_view text) const;
    std::string lastWordsFilter(std::string_view text) const;
};
