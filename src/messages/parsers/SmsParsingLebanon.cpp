/*
 * Supplies the data by which card alerts naming dollars or riyals are read; it holds no reading
 * steps of its own. rules() overrides the base class's hook and returns one constant table, which
 * lists balances to take out, amounts, date order and card phrases. Both amount entries pair a
 * wide pattern, which finds the amount together with its currency, with a narrow one for the bare
 * number.
 */
#include "messages/parsers/SmsParsingLebanon.h"

using How = SmsCut::How;
using smstext::Pattern;

namespace {

// Dollars in riyal, for a riyal book without a USD sub-currency.
constexpr double kDollarRate = 3.7516;

}  // namespace

const SmsCountryRules& SmsParsingLebanon::rules() const {
    // Alternatives are tried left to right, so grouped digits stand before plain ones: "USD
    // 1,234.50" is matched whole, where plain digits first would stop at "USD 1". In the riyal
    // entry both patterns ask for decimals; loosening the amount pattern alone would match "SAR
    // 45" and then find no number in it.
    static const SmsCountryRules kRules{
        .notTheAmount =
            {{R"re(Available(\sBal.)?(\slimit)?\s(SAR|USD)(\s)?(-)?([0-9]{1,3}(,[0-9]{3})+(\.[0-9]{1,2})|[0-9]{1,10}\.[0-9]{1,2}))re",
              How::AllMatches}},
        // Dollars first; riyal only when no whole dollar amount was read. A
        // riyal amount is read whole, with or without thousands separators.
        .amounts =
            {{.gates = {"USD", "US$", "$"},
              .amount = Pattern(
                  R"re(((USD\s)?\$)(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))|(\[USD\]\s)(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))|(USD(\s)?)(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})?)|(USD(\s)?)(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))|(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))(\(US\$\))|(\d+)(\.[0-9]{1,2})(\(US\$\))|(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})?)\s?\(?USD\)?)re"),
              .number = Pattern(smspatterns::kDotNumber),
              .iso = "USD",
              .rate = kDollarRate,
              .rateBase = "SAR",
              .decimals = SmsDecimals::Conversion,
              .cancelWord = true,
              .belowOneIsNone = true},
             {.gates = {"SAR"},
              .amount = Pattern(
                  R"re(\D?SAR\D?\s*([0-9]{1,3}(,[0-9]{3})+(\.[0-9]{1,2})|[0-9]{1,10}\.[0-9]{1,2})|([0-9]{1,3}(,[0-9]{3})+(\.[0-9]{1,2})|[0-9]{1,10}\.[0-9]{1,2})\D?SAR\D?)re"),
              .number = Pattern(R"re((-)?([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})\.[0-9]{1,2})re"),
              .iso = "SAR",
              .decides = true}},
        .date = {.order = smsdate::DayOrder::DayFirst, .locale = "en", .lastDecides = true},
        .macroIssuers = true,
        .cuts =
            {{R"re(Call\s\d{2}\-\d{6}(\sor\s\d{4})?)re", How::AllMatches},
             {R"re(card\s(\*)*[0-9]{3,5}|from\syour\saccount\s(\*)+[0-9]{3}|card\sending\swith\s\d{4,5}|made\son\scard\sending\s\d{4})re"}},
        .webAddresses = false,
        .words = "lebanon",
        .wordsLongestFirst = false,
    };
    return kRules;
}
