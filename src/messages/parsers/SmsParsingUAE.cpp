/*
 * Returns the constant table for English alerts of cards kept in dirham. Balances and limits are
 * named first in their many wordings; then come two amount entries, one for a foreign currency and
 * one for "AED". The foreign entry has a list of codes instead of a single currency.
 */
#include "messages/parsers/SmsParsingUAE.h"

using How = SmsCut::How;
using smstext::Pattern;

const SmsCountryRules& SmsParsingUAE::rules() const {
    // "Available Balance AED" takes up to 200 following characters with it, whatever they are, so
    // details of the purchase have to stand before it. The lookbehind in the foreign pattern
    // refuses a code that is the tail of a longer word, and the code must come before the number.
    // In the dirham pattern a number after "AED" needs decimals: "AED 45.00" is matched, "AED 45"
    // is not.
    static const SmsCountryRules kRules{
        .notTheAmount =
            {{R"re(Avl\.Bal\sAED\s([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})|Avl\.limit\sAED\s([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})|The\savailable\s(spending\s)?limit\sis\sAED\s(-)?([0-9]{1,3}(,[0-9]{3})*|[0-9]{1,20})(\.[0-9]{1,2})|Available\sBalance\sAED\s.{0,200}|Avl\scard\sbal\sis\s\d{1,10}(\.\d{2})|Avl(\s)Balance(\s)is(\s)AED(\s)([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))re",
              How::AllMatches}},
        // A purchase abroad in its own currency (baht, dollars …) first.
        .amounts =
            {{.amount = Pattern(
                  R"re((?<![A-Za-z])(USD|EUR|GBP|SAR|SGD|THB|INR|QAR|JPY|CHF)\s?([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})?)re"),
              .number = Pattern(smspatterns::kDotNumber),
              .namedIsos = smspatterns::kForeignCodes},
             {.gates = {"AED"},
              .amount = Pattern(
                  R"re((A charge of\s)?(AED\s)?\DH([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})|(\[AED\]\s)(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))|(AED(\s)?)(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))|(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})?)\(?AED\)?|AED(\s)?\d{1,10}(\.\d{2}))re"),
              .number = Pattern(smspatterns::kDotNumber),
              .iso = "AED",
              .decides = true}},
        .date = {.order = smsdate::DayOrder::DayFirst, .locale = "en_AE"},
        .issuers = {"Bank of America", "Discover Card", "Citi Card"},
        .cuts =
            {{smspatterns::kTelephoneNumbers, How::AllMatches},
             {R"re(Your\sdebit\scard\sXXX\d{2,4}\slinked\sto\sacc\.\sXXX\d{2,6}\swas\sused\sfor|Credit\sCard\sX{4}\d{5,9}|Credit\sCard\sPurchase\sCard\sNo\s\X{4}\d{4}|card\sending\s\*{2}\d{4}|with\sDebit\sCard\sending\s\d{2,4})re"},
             {std::string(smspatterns::kReferences) +
              R"re(|Your\sJanuary\sstatement\spayment\sdue\sdate\sis\s\d{2}\/\d{2}\/\d{4})re"}},
        .directionSigns = {{"Deposit", mb::RecordKind::Income}},
        .words = "uae",
    };
    return kRules;
}
