#include "messages/parsers/SmsParsingArmenia.h"

using How = SmsCut::How;
using smstext::Pattern;

namespace {

// Dollars in won, for a won book without a USD sub-currency.
constexpr double kDollarRate = 1204.6088;

}  // namespace

const SmsCountryRules& SmsParsingArmenia::rules() const {
    static const SmsCountryRules kRules{
        .notTheAmount =
            {{R"re(MNACORD:\s([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})\sAMD)re",
              How::AllMatches}},
        // Dollars first; dram only when no dollar amount was read.
        .amounts =
            {{.gates = {"USD", "US$", "달러", "$"},
              .amount = Pattern(
                  R"re(((USD\s)?\$)(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))|(\[USD\]\s)(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))|(USD(\s)?)(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})?)|(USD(\s)?)(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))|(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))((\s)?달러)|(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))(\(US\$\))|(\d+)(\.[0-9]{1,2})(\(US\$\))|(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})?)\s?\(?USD\)?)re"),
              .number = Pattern(smspatterns::kDotNumber),
              .iso = "USD",
              .rate = kDollarRate,
              .rateBase = "KRW",
              .decimals = SmsDecimals::Conversion,
              .cancelWord = true},
             {.gates = {"AMD"},
              .amount = Pattern(
                  R"re((\[AMD\]\s)(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))|(AMD(\s)?)(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})?)|(AMD(\s)?)(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))|(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})?)\s??AMD)re"),
              .number = Pattern(smspatterns::kDotNumber),
              .decides = true}},
        .date = {.order = smsdate::DayOrder::DayFirst, .locale = "hy_AM"},
        .issuers = {"Bancomat"},
        .cuts = {{R"re(NEG\s\d{4})re", How::AllMatchTexts},
                 {smspatterns::kTelephoneNumbers, How::AllMatches},
                 {R"re(\d{4}\*{3}\d{4})re"},
                 {R"re(n\.\:\s\*\d{4})re"}},
        .words = "armenia",
    };
    return kRules;
}
