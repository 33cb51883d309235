#pragma once

#include <string>
#include <string_view>

#include "messages/parsers/SmsParsingCountry.h"

// Transliterated Belarusian card messages: amounts in Belarusian roubles,
// or in dollars at a built-in rate into a Belarusian-rouble book; numeric
// and English month-name dates, the last one deciding.
class SmsParsingBelarus : public SmsParsingCountry {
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
};
