/*
 * Builds the constant table for lira card messages. One helper writes the amount pattern twice,
 * for Turkish and for English separators, and the table lists both in that order, each with its
 * matching number pattern.
 */
#include "messages/parsers/SmsParsingTR.h"

using How = SmsCut::How;
using smstext::Pattern;

namespace {

// A lira amount with "TL" before or after it, in Turkish or English
// separators.
std::string moneyPattern(bool english) {
    const std::string g = english ? "," : ".";
    const std::string d = english ? "." : ",";
    // Both forms, grouped or up to ten plain digits, need a decimal part, so "150 TL" has no
    // match. The outer parentheses keep this choice from splitting the pattern around it.
    const std::string number = "([0-9]{1,3}(" + g + "[0-9]{3})+(\\" + d +
                               "[0-9]{1,2})|([0-9]{1,10})(\\" + d + "[0-9]{1,2}))";
    // "TL" may stand on either side, with one non-digit such as a colon or bracket around it. The
    // match can therefore include a neighbouring sign, and the number has to be picked out of it
    // afterwards.
    return "\\D?TL\\D?\\s*" + number + "|" + number + "\\s*\\D?TL\\D?";
}

}  // namespace

const SmsCountryRules& SmsParsingTR::rules() const {
    // With the English pattern first, "TL 1.234,50" would match as "TL 1.23". "1,234.50 TL" has no
    // match in the Turkish pattern and falls to the English one. Words with "ı" are also listed
    // with "i", as these are different letters; "tarafından" serves both as an income sign and as
    // a payee marker.
    static const SmsCountryRules kRules{
        .notTheAmount =
            {{R"re(\$([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})\slimit|Kullanilabilir(\s)limit(\s)\:(\s)([0-9]{1,3}(.[0-9]{3})+(\,[0-9]{1,2})|([0-9]{1,10})(\,[0-9]{1,2}))(\s)*\D?TL\D?)re",
              How::AllMatches}},
        // Turkish separators first; a match of the English-separator
        // pattern is read with those.
        .amounts = {{.gates = {"TL"},
                     .amount = Pattern(moneyPattern(false)),
                     .number = Pattern(smspatterns::kCommaNumber),
                     .convention = SmsNumberConvention::commaDecimal(),
                     .iso = "TRY"},
                    {.gates = {"TL"},
                     .amount = Pattern(moneyPattern(true)),
                     .number = Pattern(smspatterns::kDotNumber),
                     .iso = "TRY",
                     .decides = true}},
        .date = {.order = smsdate::DayOrder::DayFirst, .locale = "tr_TR"},
        .issuers = {"Monzo"},
        .cuts =
            {{R"re(tarihinde\s\d{4}\sile\sbiten\skartinizla|SON\s\d\sHANESI\s\d{4}\sOLAN\sKARTINIZLA|\d{4}(\s)ile(\s)biten(\s)kartinizla)re"},
             {R"re(\s\d{11,16}\s[^\s\d]{1}\d{3})re"}},
        // Money sent to the account by someone.
        .directionSigns = {{"Deposit", mb::RecordKind::Income},
                           {"gelen", mb::RecordKind::Income},
                           {"GELEN", mb::RecordKind::Income},
                           {"Gelen", mb::RecordKind::Income},
                           {"tarafindan", mb::RecordKind::Income},
                           {"tarafından", mb::RecordKind::Income},
                           {"TARAFINDAN", mb::RecordKind::Income}},
        .words = "turkey",
        .payee = {.markersAfter = {{"firmasında"},
                                   {"firmasinda"},
                                   {"adlı", "alıcıya"},
                                   {"adli", "aliciya"},
                                   {"tarafından"},
                                   {"tarafindan"}}},
    };
    return kRules;
}
