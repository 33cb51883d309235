#include "messages/parsers/SmsParsingCanada.h"

using How = SmsCut::How;
using smstext::Pattern;

const SmsCountryRules& SmsParsingCanada::rules() const {
    static const SmsCountryRules kRules{
        .tails = {"Alerte Capital One : Transaction de", "If you have any questions"},
        .phrases = {"Just a quick note to let you know that a transaction"},
        .amounts =
            {{.gates = {"$"},
              .amount = Pattern(
                  R"re((USD|US|달러|\$)?\s?([0-9]{1,3}(,[0-9]{3})+(\.[0-9]{1,2})|([0-9]{1,10})(\.[0-9]{1,2}))|([0-9]{1,3}(,[0-9]{3})+(\.[0-9]{1,2})|([0-9]{1,10})(\.[0-9]{1,2}))\s?(USD|US|달러|\$)?)re"),
              .number = Pattern(smspatterns::kDotNumber),
              .iso = "CAD",
              .decides = true}},
        .date = {.order = smsdate::DayOrder::DayFirst, .locale = "en_CA"},
        .issuers = {"RBC", "Rogers Bank", "Capital One", "Tangerine World Mastercard"},
        .cuts =
            {{smspatterns::kPointNotes},
             {smspatterns::kMaskedNames},
             {R"re((([0-9]{1,3}(,[0-9]{3})+)(\s)?(원)?)(P사용)?|(\d+원))re"},
             {R"re((누적)?(([0-9]{1,3}(,[0-9]{3})+)(\s)?(원)?)|(\d+원)|잔액\s\d{1,20})re"},
             {R"re(((1544|1522|1599)-?\d{4}))re", How::AllMatches},
             {R"re(for\scard\sending\sin\s\d{4}\sat|card\s\d{4}|to\syour\sMastercard\sending\sin\s\d{4}|\d{4}\sx{4}\sx{4}\s\d{4}\sat|(\*)+\d{2,4}|with(\s)your(\s)card(\s)ending(\s)in(\s)\d{4})re"}},
        .directionSigns = {{"Deposit", mb::RecordKind::Income}},
        .cutsAfterDirection = {{std::string(smspatterns::kReferences) +
                                R"re(|Std\.\srates\smay\sapply)re"}},
        .webAddresses = false,
        .words = "canada",
        // "a payment of $45.00 towards ROGERS WIRELESS".
        .payee = {.introducers = {{"towards"}}},
    };
    return kRules;
}
