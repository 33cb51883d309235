/*
 * Holds the constant row for card messages in euro, read by the base pipeline through rules().
 * Available amounts in CHF are listed separately so that they are not taken for the payment.
 */
#include "messages/parsers/SmsParsingItaly.h"

using How = SmsCut::How;
using smstext::Pattern;

const SmsCountryRules& SmsParsingItaly::rules() const {
    // The group sign is an unescaped ".", which accepts any one character, while decimals need a
    // comma. "1.234,56 Euro" matches the last alternative, the number pattern takes "1.234,56",
    // and the comma convention reads 1234.56.
    static const SmsCountryRules kRules{
        .notTheAmount =
            {{R"re(Verfügbarer\sBetrag:\s([0-9]{1,3}('[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})\sCHF)re",
              How::AllMatches}},
        .amounts =
            {{.gates = {"Euro"},
              .amount = Pattern(
                  R"re((\[€\]\s)(([0-9]{1,3}(.[0-9]{3})+|[0-9]{1,10})(\,[0-9]{1,2}))|(€(\s)?)(([0-9]{1,3}(.[0-9]{3})+|[0-9]{1,10})(\,[0-9]{1,2})?)|(€(\s)?)(([0-9]{1,3}(.[0-9]{3})+|[0-9]{1,10})(\,[0-9]{1,2}))|(([0-9]{1,3}(.[0-9]{3})+|[0-9]{1,10})(\,[0-9]{1,2})?)\s??Euro)re"),
              .number = Pattern(R"re(((-)?([0-9]{1,14}(.[0-9]{3})*)(\,[0-9]{1,2})?))re"),
              .convention = SmsNumberConvention::commaDecimal(),
              .decides = true}},
        .date = {.order = smsdate::DayOrder::DayFirst, .locale = "it_IT"},
        .issuers = {"Bancomat"},
        .cuts = {{R"re(NEG\s\d{4})re", How::AllMatchTexts},
                 {smspatterns::kTelephoneNumbers, How::AllMatches},
                 {R"re(wurden\sder\sKarte\s\W\d{1,4}\W\sbelastet)re"},
                 {R"re(n\.\:\s\*\d{4})re"}},
        .words = "italy",
    };
    return kRules;
}
