#pragma once

#include <string>
#include <string_view>

#include "messages/parsers/SmsParsingCountry.h"

// Card and bank messages in Russian, in Cyrillic or transliterated: amounts
// in roubles, or in Belarusian roubles at a built-in rate into a rouble
// book; numeric dates, the first one deciding.
class SmsParsingRussia : public SmsParsingCountry {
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
