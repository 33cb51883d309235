/*
 * Gives the constant table for English card alerts that name Singapore dollars or US dollars. Two
 * amount entries stand in order, the local currency before the US one, and the payee rule looks
 * for a name between "by" and a closing word. Nothing here changes at run time.
 */
#include "messages/parsers/SmsParsingSG.h"

using How = SmsCut::How;
using smstext::Pattern;

const SmsCountryRules& SmsParsingSG::rules() const {
    // The order of the amount entries matters: the US pattern would also match the "$12.50" inside
    // "S$12.50" and give it the wrong currency. A number after "SGD" or "S$" may lack decimals,
    // while one before "SGD" needs them, so "SGD 12" is matched and "12 SGD" is not.
    static const SmsCountryRules kRules{
        .notTheAmount = {{R"re(\$([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})\slimit)re",
                          How::AllMatches}},
        // Singapore dollars, as the country's own banks write them; else dollars.
        .amounts =
            {{.amount = Pattern(
                  R"re((SGD\s?|S\$\s?)(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})?)|(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))\s?SGD)re"),
              .number = Pattern(smspatterns::kDotNumber),
              .iso = "SGD"},
             {.amount = Pattern(
                  R"re((A charge of\s)?(USD\s)?\$([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})|(\[USD\]\s)(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))|(USD(\s)?)(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})?)|(USD(\s)?)(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))|(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))((\s)?달러)|(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))(\(US\$\))|(\d+)(\.[0-9]{1,2})(\(US\$\))|(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})?)\s?\(?USD\)?)re"),
              .number = Pattern(smspatterns::kDotNumber),
              .iso = "USD",
              .decides = true}},
        .date = {.order = smsdate::DayOrder::DayFirst, .locale = "en_SG"},
        .issuers = {"Bank of America", "Discover Card", "VISA"},
        .cuts = {{smspatterns::kTelephoneNumbers, How::AllMatches},
                 {std::string(smspatterns::kCardNumbers) +
                  R"re(|on(\s)your(\s)Debit(\s)Card(\s)ending(\s)\d{4}(\s)by)re"},
                 {std::string(smspatterns::kReferences) + R"re(|\#\d{5}\sin\sWOOSTER\,\s\d{5})re"}},
        .directionSigns = {{"Deposit", mb::RecordKind::Income}},
        .words = "sg",
        // "… by GRAB*RIDE SINGAPORE SG. If unauthorised …": the place ends
        // the name.
        .payee = {.introducers = {{"by"}}, .closers = {"singapore", "sg", "sgp", "if"}},
    };
    return kRules;
}
