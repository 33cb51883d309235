#pragma once

#include <string>
#include <string_view>

#include "messages/parsers/SmsParsingCountry.h"

// English card alerts of Singapore issuers with US-dollar amounts (in a
// kept USD sub-currency), dates month first or day first.
class SmsParsingSG : public SmsParsingCountry {
  public:
    using SmsParsingCountry::SmsParsingCountry;

    void parsing(const std::string& text, const std::string& findMacroName,
                 const std::string& findUserMacroName) override;

    std::string moneyMainStrFilter(std::string_view text);
    std::string dateFilter(std::string_view text);
    std::string accountFilter(std::string_view text) const;
    std::string lastWordsFilter(std::string_view text) const;
};
