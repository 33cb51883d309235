#include "messages/parsers/SmsParsingBelarus.h"

using How = SmsCut::How;
using smstext::Pattern;

namespace {

// Dollars in Belarusian roubles, for such a book without a USD sub-currency.
constexpr double kDollarRate = 2.463352;

}  // namespace

const SmsCountryRules& SmsParsingBelarus::rules() const {
    static const SmsCountryRules kRules{
        .notTheAmount =
            {{R"re((Баланс:|Доступно)\s[0-9]{1,3}((,)?[0-9]{3})*(\.[0-9]{1,2})?\s?(руб|р|RUB)|(OSTATOK|Ostatok)(:)?(\s)?([0-9]{1,3}((,)?[0-9]{3})*(\.[0-9]{1,2})|([0-9]{1,10})(\.[0-9]{1,2}))?(\s)?(BYN|RUB)?)re"}},
        .amounts = {{.gates = {"USD"},
                     .amount = Pattern(R"re([0-9]{1,3}((,)?[0-9]{3})*(\.[0-9]{1,2})?\s?(USD))re"),
                     .number = Pattern(smspatterns::kDotNumber),
                     .iso = "USD",
                     .rate = kDollarRate,
                     .rateBase = "BYN",
                     .decides = true},
                    {.amount = Pattern(R"re([0-9]{1,3}((,)?[0-9]{3})*(\.[0-9]{1,2})?\s?(BYN))re"),
                     .number = Pattern(smspatterns::kDotNumber),
                     .iso = "BYN",
                     .rateBase = "BYN",
                     .decides = true}},
        .date = {.order = smsdate::DayOrder::DayFirst, .locale = "ru_BY", .lastDecides = true},
        .macroIssuers = true,
        .cuts =
            {{R"re(KARTA\s\d\*\d{4}|BPS\-Sberbank|(po\s)?Kart\w{1,2}\s\#\d{4}(\;)?|karta\s\S\d{3}|Karta\s\d\.\d{4})re"},
             {R"re(Spr\.\:\d{7})re", How::AllMatches},
             {R"re(Acode\s\d{6}\;)re", How::AllMatchTexts}},
        .directionSigns = {{"Zachislenie", mb::RecordKind::Income}},
        .webAddresses = false,
        .words = "belarus",
        .wordsLongestFirst = false,
        .payee = smspatterns::cyrillicCardPayee(),
    };
    return kRules;
}
