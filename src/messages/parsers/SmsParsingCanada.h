#pragma once

#include <string>
#include <string_view>

#include "messages/parsers/SmsParsingCountry.h"

// Card alerts of Canadian issuers in English (and the English half of
// bilingual ones): dollar amounts with cents in a kept CAD sub-currency,
// dates day first before month first, month names of English Canada.
class SmsParsingCanada : public SmsParsingCountry {
  public:
    using SmsParsingCountry::SmsParsingCountry;

    void parsing(const std::string& text, const std::string& findMacroName,
                 const std::string& findUserMacroName) override;
    // The French half of a bilingual alert and the closing boiler-plate cut off.
    static std::string francePasteStrException(std::string_view text);
    // Without the opening phrase one issuer starts its alerts with.
    static std::string firstRemoveException(std::string_view text);

    std::string moneyMainStrFilter(std::string_view text);
    std::string dateFilter(std::string_view text);
    std::string accountFilter(std::string_view text) const;
    std::string lastWordsFilter(std::string_view text) const;
};
