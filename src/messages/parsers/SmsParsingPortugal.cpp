/*
 * Holds the constant table for card alerts with amounts after "R$" or "RS" and a decimal comma, as
 * in "R$ 1.234,56" for 1234.56.
 */
#include "messages/parsers/SmsParsingPortugal.h"

using How = SmsCut::How;
using smstext::Pattern;

const SmsCountryRules& SmsParsingPortugal::rules() const {
    // The long purchase phrase among the cuts has two blanks after "valor": that is what "valor R$
    // 50,00 no" leaves once the amount is taken out, so the phrase depends on that gap.
    static const SmsCountryRules kRules{
        .amounts = {{.amount =
                         Pattern(R"re((RS|R\$)(\s)?[0-9]{1,3}((.)?[0-9]{3})*(\,[0-9]{1,2})?)re"),
                     .number = Pattern(smspatterns::kCommaNumber),
                     .convention = SmsNumberConvention::commaDecimal(),
                     .decides = true}},
        .date = {.order = smsdate::DayOrder::DayFirst, .locale = "pt_PT"},
        .issuers = {"Bank of America", "Discover Card", "Unicred"},
        .cuts =
            {{smspatterns::kTelephoneNumbers, How::AllMatches},
             {R"re(Compra\saprovada\sno\s\D{0,20}final\s\d{4}|compra(\s)crédito(\s)aprovada(\s\s)no(\s)valor(\s\s)no(\s)cartao\sfinal(\s)\d{4})re",
              How::AllMatches},
             {R"re(Utilizado\s[0-9]{2}%\sdo\slimite)re", How::AllMatchTexts}},
        .words = "portugal",
        .wordsLongestFirst = false,
    };
    return kRules;
}
