/*
 * Sets out, in one constant table, how German-worded card messages in francs are read, with
 * thousands grouped by a comma or an apostrophe.
 */
#include "messages/parsers/SmsParsingSwiss.h"

using How = SmsCut::How;
using smstext::Pattern;

const SmsCountryRules& SmsParsingSwiss::rules() const {
    // The amount and number patterns must accept the same grouping signs: if the number pattern
    // lacked the apostrophe, "CHF 1'234.50" would be found whole but read as 1. The curved ’ takes
    // three bytes in UTF-8, so its class relies on matching by character. "Verfügbarer Betrag" is
    // listed apart because its "2'500.00 CHF" looks just like a purchase.
    static const SmsCountryRules kRules{
        .notTheAmount =
            {{R"re(Verfügbarer\sBetrag:\s([0-9]{1,3}('[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})\sCHF)re",
              How::AllMatches}},
        // Thousands may be grouped with the Swiss apostrophe as well as a comma.
        .amounts =
            {{.gates = {"CHF"},
              .amount = Pattern(
                  R"re((A charge of\s)?(CHF\s)?\$([0-9]{1,3}([,'’][0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})|(\[CHF\]\s)(([0-9]{1,3}([,'’][0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))|(CHF(\s)?)(([0-9]{1,3}([,'’][0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})?)|(CHF(\s)?)(([0-9]{1,3}([,'’][0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))|(([0-9]{1,3}([,'’][0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))(\(US\$\))|(([0-9]{1,3}([,'’][0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})?)\s?\(?CHF\)?)re"),
              .number = Pattern(R"re(((-)?([0-9]{1,14}([,'’][0-9]{3})*)(\.[0-9]{1,2})?))re"),
              .decides = true}},
        .date = {.order = smsdate::DayOrder::DayFirst, .locale = "de_CH"},
        .issuers = {"Bank of America", "Discover Card"},
        .cuts = {{smspatterns::kTelephoneNumbers, How::AllMatches},
                 {R"re(wurden\sder\sKarte\s\W\d{1,4}\W\sbelastet)re"},
                 {smspatterns::kReferences}},
        .words = "swiss",
    };
    return kRules;
}
