#pragma once

#include <string>
#include <string_view>

#include "messages/parsers/SmsParsingCountry.h"

// Card messages in Turkish lira ("TL"), written with Turkish separators
// ("." thousands, "," decimals) or with English ones; English alert words
// and a few Turkish ones leave the payee.
class SmsParsingTR : public SmsParsingCountry {
  public:
    using SmsParsingCountry::SmsParsingCountry;

    // The amount pattern of a kind: 1 English separators, any other Turkish.
    static std::string moneyPattern(int kind);

    void parsing(const std::string& text, const std::string& findMacroName,
                 const std::string& findUserMacroName) override;

    // The lira amount, Turkish separators tried first, in a kept TRY sub-currency.
    std::string moneyMainStrFilter(std::string_view text);
    std::string dateFilter(std::string_view text);
    std::string accountFilter(std::string_view text) const;
    std::string lastWordsFilter(std::string_view text) const;
};
