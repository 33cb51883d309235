#pragma once

#include "messages/parsers/SmsParsingCountry.h"

// Chinese bank and card messages: yuan amounts (always in the book's main
// currency) after balances are removed, dates with 年, 月 and 日 or month
// first; the macro, keyword and bank names leave the payee, and the
// category is guessed from it.
class SmsParsingChina : public SmsParsingCountry {
  public:
    using SmsParsingCountry::SmsParsingCountry;

    const SmsCountryRules& rules() const override;

    // The amount searched from where one can start (no amount starts earlier).
    std::string moneyMainStrFilter(std::string_view text) override;
    // The macro and keyword names too, then the banks' names.
    std::string accountFilter(std::string_view text) const override;

  private:
    static std::size_t amountSearchStart(std::string_view text);
};
