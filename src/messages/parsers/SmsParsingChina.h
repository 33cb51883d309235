#pragma once

#include <string>
#include <string_view>

#include "messages/parsers/SmsParsingCountry.h"

// Chinese bank and card messages: yuan amounts (always in the book's main
// currency) after balances are removed, dates with 年, 月 and 日 or month
// first; the macro, keyword and bank names leave the payee, and the
// category is guessed from it.
class SmsParsingChina : public SmsParsingCountry {
  public:
    using SmsParsingCountry::SmsParsingCountry;

    void parsing(const std::string& text, const std::string& findMacroName,
                 const std::string& findUserMacroName) override;

    std::string moneyMainStrFilter(std::string_view text);
    std::string dateFilter(std::string_view text);
    std::string accountFilter(std::string_view text, const std::string& findMacroName,
                              const std::string& findUserMacroName) const;
    std::string lastWordsFilter(std::string_view text) const;

  private:
    // Where the amount search may start (no amount starts earlier).
    static std::size_t amountSearchStart(std::string_view text);
};
