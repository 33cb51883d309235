#pragma once

#include <string>
#include <string_view>

#include "messages/parsers/SmsParsingCountry.h"

// Colombian bank alerts in Spanish: peso amounts after "$", written with
// Colombian separators ("." groups, "," decimals) whatever the device's
// locale; "취소" makes an amount a refund.
class SmsParsingColombia : public SmsParsingCountry {
  public:
    using SmsParsingCountry::SmsParsingCountry;

    void parsing(const std::string& text, const std::string& findMacroName,
                 const std::string& findUserMacroName) override;

    std::string moneyMainStrFilter(std::string_view text);
    // The amount of the pattern in the ISO code's sub-currency, else in the
    // main currency at the rate. The separators are the parser's
    // groupingSeparator and decimalSeparator when set, else Colombia's.
    std::string currencyMoneyFilter(std::string_view text, const smstext::Pattern& expre,
                                    const std::string& strIso, double rate);
    std::string dateFilter(std::string_view text);
    std::string accountFilter(std::string_view text) const;
};
