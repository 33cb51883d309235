#pragma once

#include <string>
#include <string_view>

#include "messages/parsers/SmsParsingCountry.h"

// Card notifications in pounds sterling of one English issuer, written in
// English: the amount after "£", dates in English forms, the issuer name and
// English boiler-plate removed from the payee.
class SmsParsingEng : public SmsParsingCountry {
  public:
    using SmsParsingCountry::SmsParsingCountry;

    void parsing(const std::string& text, const std::string& findMacroName,
                 const std::string& findUserMacroName) override;

    // The pound amount (only in a text holding "£"), in a kept GBP sub-currency.
    std::string moneyMainStrFilter(std::string_view text);
    std::string dateFilter(std::string_view text);
    std::string accountFilter(std::string_view text) const;
    std::string lastWordsFilter(std::string_view text) const;
};
