/*
 * Describes Indian bank, card and wallet messages as one constant row, which the base pipeline
 * reads through rules(). Balance and limit figures are listed for removal because the amount is
 * the leftmost match, and a balance written earlier would win. What the cuts leave matters for the
 * payee only when no introducer names one; the closers then end it, so "AMAZON Avl Lmt" gives
 * "AMAZON".
 */
#include "messages/parsers/SmsParsingIndia.h"

using How = SmsCut::How;
using smstext::Pattern;

// A grouped rupee number, western (12,345,678) or lakh (1,23,45,678)
// grouping: without it a lakh number is read from its middle. A macro, so
// the patterns stay literals.
#define MB_INR_GROUPED "[0-9]{1,3}(,[0-9]{2})*(,[0-9]{3})+"

// The grouped form tries pairs, then needs a final group of three: in "1,23,456.78" it takes "1",
// ",23" and ",456", and the decimals follow, giving 123456.78. The rupee amount and number
// patterns both use it and must keep accepting the same groupings, or the number would be read
// from part of the amount. The macro holds no "|", so the decimals after it apply to the whole
// grouped number.
const SmsCountryRules& SmsParsingIndia::rules() const {
    // Being local, the row is built on the first call, after the globals of other source files are
    // normally initialised; kForeignCodes is such a global vector, and a row at namespace scope
    // could read it too early. The raw literals around the macro join into one pattern, and a
    // bracket opened in one piece closes in the next, so edit them together.
    static const SmsCountryRules kRules{
        .tails = {"If not done by u, fwd this SMS to"},
        .notTheAmount =
            {{R"re(The\savailable\scredit\slimit\sis\snow\sRs.\s()re" MB_INR_GROUPED
              R"re(|[0-9]{1,9})|Avl\sbal\s\-\sRs\.xxx\.\d{2}|\.(\s)?Avbl\sLmt\:INR()re" MB_INR_GROUPED
              R"re((\.[0-9]{1,2})|([0-9]{1,10})(\.[0-9]{1,2}))|New\sbalance\sis\s()re" MB_INR_GROUPED
              R"re((\.[0-9]{1,2})|([0-9]{1,10})(\.[0-9]{1,2}))\s.|Limit\savailable\=Rs\.\s()re" MB_INR_GROUPED
              R"re((\.[0-9]{1,2})|([0-9]{1,10})(\.[0-9]{1,2}))|New\sbalance\sis\s\S{12}|(Avl|Avbl)\s(bal|Bal)\:INR\s(\d|\,|\.){5,15}\ssubject\sto\sclearing|Avbl\sBal\:\sRs\.\s()re" MB_INR_GROUPED
              R"re((\.[0-9]{1,2})|([0-9]{1,10})(\.[0-9]{1,2}))|Updated\sBalance\:\sPaytm\sWallet-\sRs\s()re" MB_INR_GROUPED
              R"re((\.[0-9]{1,2})|([0-9]{1,10})(\.[0-9]{1,2})))re",
              How::AllMatches},
             {R"re(Your.{10,15}is\scredited\swith)re", How::AllMatches},
             // Limits and balances written "Avl Lmt: INR …", "Avl Limit Rs …".
             {R"re((Avl|Avbl|Available)\.?\s?(Lmt|Limit|Bal|Balance|Bal\.)\s?(is\s)?:?\s?(INR|Rs\.?)\s?[0-9,]+(\.[0-9]{1,2})?)re",
              How::AllMatches}},
        // A purchase in a foreign currency first: its code before the number.
        .amounts =
            {{.gates = {"USD", "EUR", "GBP", "AED", "SGD", "AUD", "CAD", "JPY", "THB", "CHF"},
              .amount = Pattern(
                  R"re((?<![A-Za-z])(USD|EUR|GBP|AED|SGD|AUD|CAD|JPY|THB|CHF)\s?([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})?)re"),
              .number = Pattern(smspatterns::kDotNumber),
              .namedIsos = smspatterns::kForeignCodes},
             {.amount = Pattern(
                  R"re(\D?INR\D?\s*()re" MB_INR_GROUPED
                  R"re((\.[0-9]{1,2})?|([0-9]{1,10})(\.[0-9]{1,2})?)|\D?Rs.(\s)?()re" MB_INR_GROUPED
                  R"re((\.[0-9]{1,2})?|([0-9]{1,10})(\.[0-9]{1,2})?))re"),
              .number =
                  Pattern(R"re((-)?()re" MB_INR_GROUPED R"re(|[0-9]{1,10})(\.[0-9]{1,2})?)re"),
              .iso = "INR",
              .decides = true}},
        .date = {.order = smsdate::DayOrder::DayFirst, .locale = "en_IN"},
        .issuers = {"VN", "Citi Card", "SBI", "IDFC FIRST Debit Card", "HDFC Bank"},
        .cuts =
            {{R"re(Card\sNo.\s+\D+[0-9]{5}|\d{4}\D{8}\d{4}|txn\sdone\son\scard\s\S{2}\d{4}\son|Ref\sNo\s\d{12}|(debited\son\s)?Credit\sCard\s\X{2}\d{4}|spent\son\scard\s\d{4}|(A\/c|a\/c)\s(\d{2})?X{2}\d{4}|to\s\d{5,12}\sfrom\sPaytm\sBalance|your\sA\/c\sX\d{4}\-debited\sby)re"}},
        .directionSigns = {{"received", mb::RecordKind::Income}},
        // A reversal gives back the money of a purchase.
        .cancellationWords = {"reversal", "reversed"},
        .cutsAfterDirection =
            {{R"re(Dear\sCustomer\,|S\d{8}\-\d{8}|curr\so/s\s-\sRs\.xxx\.\d{2}\.Not\syou\?|Call\s\d{11}?|Call\s\d{8}\sfor\sdispute\sor\sSMS\sBLOCK\s\d{4}\sto\s\d{10}|Please\scall\s\d{4}\s\d{3}\s\d{4}|NEFT\sCr\-.{4}\d{7}\-|E-.{5}\d{11}|UPI\sRef\:\s\d{12}|Not(\s)you(\?)(\s)Call(\s)on(\s)\d{5,11}(\s)to(\s)report|Not(\s)you(\?)Call(\s)\d{5,11}|Ref\sNo\s\d{10,12})re",
              How::AllMatchTexts}},
        .webWords = "india.web",
        .words = "india",
        .payee = {.introducers = {{"<time>"}, {"*;"}, {"<card>"}},
                  .closers = {"a/c", "acct", "account", "avl", "avbl", "lmt", "limit", "credited",
                              "debited", "ist", "upi", "ref", "refno", "imps", "neft", "if", "call",
                              "helpline"},
                  .dropped = {"ist", "on"}},
    };
    // One row serves all parser objects for the rest of the program, so nothing in it may depend
    // on a single message.
    return kRules;
}

#undef MB_INR_GROUPED
