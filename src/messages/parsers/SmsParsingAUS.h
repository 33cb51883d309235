#pragma once

#include <string>
#include <string_view>

#include "messages/parsers/SmsParsingCountry.h"

// Australian bank alerts in English: dollar amounts with cents, one date
// (numeric, else a month abbreviation with its day).
class SmsParsingAUS : public SmsParsingCountry {
  public:
    using SmsParsingCountry::SmsParsingCountry;

    void parsing(const std::string& text, const std::string& findMacroName,
                 const std::string& findUserMacroName) override;
    // The web domain the bank's alerts name.
    static constexpr const char* kBankDomain = "commbank.com.au";

    std::string moneyMainStrFilter(std::string_view text);
    std::string dateFilter(std::string_view text);
    std::string accountFilter(std::string_view text) const;
    std::string lastWordsFilter(std::string_view text) const;
};
