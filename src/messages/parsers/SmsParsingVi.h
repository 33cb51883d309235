#pragma once

#include <string>
#include <string_view>

#include "messages/parsers/SmsParsingCountry.h"

// Vietnamese bank and card messages: dong amounts (whole numbers, grouped
// with any sign, always in the book's main currency), dates day first with
// "/", "-" or "."; a transfer to an account is reported as a transfer.
class SmsParsingVi : public SmsParsingCountry {
  public:
    using SmsParsingCountry::SmsParsingCountry;

    void parsing(const std::string& text, const std::string& findMacroName,
                 const std::string& findUserMacroName) override;

    std::string moneyMainStrFilter(std::string_view text);
    std::string dateFilter(std::string_view text);
    // Removes the built-in macro name (or "TK:") found nearest the start.
    std::string accountFilter(std::string_view text) const;
    std::string lastWordsFilter(std::string_view text) const;
};
