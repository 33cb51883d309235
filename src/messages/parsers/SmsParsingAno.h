#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "messages/parsers/SmsParsingCountry.h"

// A generic reader with two entries of its own, outside the country
// parsers' sequence and outside the intake's choice: a short reader for
// riyal-style amounts and day-first dates, and a reader that finds the
// amount next to a currency word and the date and time next to date and
// time words. Both write the amount in hundredths of the unit (12.50 gives
// 1250).
class SmsParsingAno : public SmsParsingCountry {
  public:
    using SmsParsing::parsing;
    using SmsParsingCountry::SmsParsingCountry;

    // The short reader; the list is not used.
    void parsing(const std::string& text, const std::vector<std::string>& titleArr);
    // The word-led reader. str2 and str3 leave the payee at the end; lang
    // "zh_CN" reads Chinese date words, "R$" and "other" numeric dates, any
    // other tag no date.
    void parsingFoVi(const std::string& text, const std::string& str2, const std::string& str3,
                     const std::string& lang);

  private:
    std::string readAmountByWord(std::string text);
    std::string readDate(std::string w, const smsdate::DateStyle& style, bool withYearOnly);
    std::string readDateByWords(std::string text, const std::string& lang);
    std::string readTimeBySign(std::string text);
};
