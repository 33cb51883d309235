/*
 * Provides the constant table for Russian card messages, in Cyrillic or Latin letters. Its three
 * amount entries go from the currencies with a gate to a last one without, which serves as the
 * general case. They share one number pattern and differ in currency, rate and separators.
 */
#include "messages/parsers/SmsParsingRussia.h"

using How = SmsCut::How;
using smstext::Pattern;

namespace {

// Belarusian roubles in roubles, for a rouble book without a BYN sub-currency.
constexpr double kBelarusRubleRate = 31.7233;
// Takes digit runs joined by single blanks, commas or points, so "1 234,56" comes out whole and a
// comma after the last digit stays out. It doesn't settle which sign is the decimal one; that is
// up to the entry's convention.
constexpr const char* kNumber = R"re((-)?[0-9]+((\s|,|\.)[0-9]+)*)re";

}  // namespace

const SmsCountryRules& SmsParsingRussia::rules() const {
    // The currency that must follow the digits keeps a number whole: in "1234.50 RUB" the match
    // can't end at "123", so it falls back to "1", "234" and ".50". "руб" stands before "р" so
    // that the full word is taken, not just its first letter. At the built-in rate 10 BYN come to
    // 317.233 roubles.
    static const SmsCountryRules kRules{
        .notTheAmount =
            {{R"re((Баланс:|Доступно)\s[0-9]{1,3}((,)?[0-9]{3})*(\.[0-9]{1,2})?\s?(руб|р|RUB)|Ostatok(:)?\s([0-9]{1,3}((,)?[0-9]{3})*(\.[0-9]{1,2})|([0-9]{1,10})(\.[0-9]{1,2}))(\s)?(BYN|RUB)?|Ostatok(:)?\s([0-9]{1,3}(\s?[0-9]{3})*(\,[0-9]{1,2})|([0-9]{1,10})(\,[0-9]{1,2}))(\s)?(RUR)?)re"}},
        // The currency the text names decides the pattern: Belarusian roubles,
        // roubles written "RUR" (blank grouping, decimal comma), else roubles
        // ("₽" after the number too).
        .amounts =
            {{.gates = {"BYN"},
              .amount =
                  Pattern(R"re([0-9]{1,3}((\s|,|\.)?[0-9]{3})*((,|\.)[0-9]{1,2})?\s?(BYN))re"),
              .number = Pattern(kNumber),
              .iso = "BYN",
              .rate = kBelarusRubleRate,
              .rateBase = "RUB",
              .decides = true},
             {.gates = {"RUR"},
              .amount = Pattern(
                  R"re([0-9]{1,3}((\s|,|\.)?[0-9]{3})*((,|\.)[0-9]{1,2})?\s?(руб|р|RUR))re"),
              .number = Pattern(kNumber),
              .convention = {' ', ','},
              .iso = "RUR",
              .rateBase = "RUB",
              .decides = true},
             {.amount = Pattern(
                  R"re([0-9]{1,3}((\s|,|\.)?[0-9]{3})*((,|\.)[0-9]{1,2})?\s?(руб|р|RUB|₽))re"),
              .number = Pattern(kNumber),
              .iso = "RUB",
              .rateBase = "RUB",
              .decides = true}},
        .date = {.order = smsdate::DayOrder::DayFirst, .locale = "ru_RU"},
        .macroIssuers = true,
        .cuts =
            {{R"re(\*\*\d{4}\sPokupka\sUspeshno\sSumma\:)re", How::AllMatchTexts},
             {R"re(Карта\s\*\d{4}\.|BPS\-Sberbank|(po\s)?Kart\w{1,2}\s\#\d{4}(\;)?|karta\s\S\d{3})re"},
             {R"re(Acode\s\d{6}\;|.{4}\sлицевой\sсчет)re", How::AllMatchTexts}},
        .directionSigns = {{"Zachislenie", mb::RecordKind::Income}},
        .webAddresses = false,
        .words = "russia",
        .wordsLongestFirst = false,
        .payee = smspatterns::cyrillicCardPayee(),
    };
    return kRules;
}
