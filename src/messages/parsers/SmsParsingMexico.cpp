/*
 * Describes, as one constant table, how alerts with an amount after "MXN" or a dollar sign are
 * read. Limits are listed apart from amounts, and a single amount entry covers the different ways
 * of writing the currency.
 */
#include "messages/parsers/SmsParsingMexico.h"

using How = SmsCut::How;
using smstext::Pattern;

const SmsCountryRules& SmsParsingMexico::rules() const {
    // "$500.00 limit" has to go first, since the amount pattern would match its "$500.00" like a
    // purchase. Decimals are optional after "MXN" but required after "$". The text added to the
    // shared card and reference patterns starts with "|"; without it, it would join their last
    // alternative instead of adding a new one.
    static const SmsCountryRules kRules{
        .notTheAmount = {{R"re(\$([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})\slimit)re",
                          How::AllMatches}},
        // The peso's code written before the amount, as Mexican banks write it.
        .amounts =
            {{.gates = {"$", "MXN"},
              .amount = Pattern(
                  R"re((MXN\s?)(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})?)|(A charge of\s)?(USD\s)?\$([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})|(\[USD\]\s)(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))|(USD(\s)?)(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})?)|(USD(\s)?)(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))|(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))((\s)?달러)|(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))(\(US\$\))|(\d+)(\.[0-9]{1,2})(\(US\$\))|(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})?)\s?\(?USD\)?)re"),
              .number = Pattern(smspatterns::kDotNumber),
              .iso = "MXN",
              .decides = true}},
        .date = {.order = smsdate::DayOrder::DayFirst, .locale = "es_MX"},
        .issuers = {"Bank of America", "Discover Card", "VISA"},
        .cuts = {{smspatterns::kTelephoneNumbers, How::AllMatches},
                 {std::string(smspatterns::kCardNumbers) + R"re(|Tarjeta\sM.N.\s\d{1,5})re"},
                 {std::string(smspatterns::kReferences) + R"re(|\#\d{5}\sin\sWOOSTER\,\s\d{5})re"}},
        .directionSigns = {{"Deposito", mb::RecordKind::Income}},
        .words = "mexico",
    };
    return kRules;
}
