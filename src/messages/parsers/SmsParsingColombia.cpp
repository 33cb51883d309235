#include "messages/parsers/SmsParsingColombia.h"

using How = SmsCut::How;
using smstext::Pattern;

const SmsCountryRules& SmsParsingColombia::rules() const {
    static const SmsCountryRules kRules{
        .amounts =
            {{.gates = {"$"},
              .amount = Pattern(
                  R"re(\D?\$\D?\s*([0-9]{1,3}(.[0-9]{3})+(\,[0-9]{1,2})|([0-9]{1,10})(\,[0-9]{1,2}))|\D?\$\D?\s*([0-9]{1,3}(.[0-9]{3})+|([0-9]{1,10})))re"),
              .number = Pattern(R"re((-)?[0-9]+((\.|,|\s|')[0-9]+)*)re"),
              .convention = SmsNumberConvention::commaDecimal(),
              .iso = "COP",
              .decimals = SmsDecimals::Conversion,
              .cancelWord = true,
              .ownSeparators = true,
              .decides = true}},
        .date = {.order = smsdate::DayOrder::DayFirst, .locale = "es_CO"},
        .issuers = {"Bancolombia"},
        .cuts =
            {{R"re(T\.(Cred|Deb)\s\*\d{4}\.\sInquietudes\sal\s\d{10}\/\d{12})re"},
             {R"re(Utilizado\s[0-9]{2}%\sdo\slimite|Inquietudes\sal\s\d{8,11}\/\d{10,12}|en\sla\scuenta\s\*\d{4})re",
              How::AllMatchTexts}},
        .words = "colombia",
        .wordsLongestFirst = false,
    };
    return kRules;
}
