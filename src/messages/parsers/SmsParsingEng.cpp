/*
 * Supplies the constant row of patterns and words for card alerts in pounds. The base pipeline
 * fetches it through rules() and does the parsing, so this class holds no state.
 */
#include "messages/parsers/SmsParsingEng.h"

using How = SmsCut::How;
using smstext::Pattern;

const SmsCountryRules& SmsParsingEng::rules() const {
    // Grouped digits stay ahead of the plain run: with the order swapped, "£1,234.50" would match
    // only as "£1", because the decimals are optional there. The WOOSTER text opens with "|" to
    // become one more alternative of the shared references.
    static const SmsCountryRules kRules{
        .notTheAmount = {{R"re(\$([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})\slimit)re",
                          How::AllMatches}},
        .amounts =
            {{.gates = {"£"},
              .amount = Pattern(
                  R"re((A charge of\s)?(£\s)?\$([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})|(\[£\]\s)(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))|(£(\s)?)(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})?)|(£(\s)?)(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})))re"),
              .number = Pattern(smspatterns::kDotNumber),
              .iso = "GBP",
              .decides = true}},
        .date = {.order = smsdate::DayOrder::DayFirst, .locale = "en_GB"},
        .issuers = {"Monzo"},
        .cuts = {{smspatterns::kTelephoneNumbers, How::AllMatches},
                 {smspatterns::kCardNumbers},
                 {std::string(smspatterns::kReferences) + R"re(|\#\d{5}\sin\sWOOSTER\,\s\d{5})re"}},
        .directionSigns = {{"Deposit", mb::RecordKind::Income}},
        .words = "eng",
    };
    return kRules;
}
