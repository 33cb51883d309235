#include "messages/parsers/SmsParsingBrazil.h"

using How = SmsCut::How;
using smstext::Pattern;

const SmsCountryRules& SmsParsingBrazil::rules() const {
    static const SmsCountryRules kRules{
        .amounts =
            {{.amount = Pattern(
                  R"re(R\$\s?([0-9]{1,3}(.[0-9]{3})+|[0-9]{1,10})(\,[0-9]{1,2})|(RS)?\s?([0-9]{1,3}(.[0-9]{3})+|[0-9]{1,10})(\,[0-9]{1,2})|(US)?\s?([0-9]{1,3}(.[0-9]{3})+|[0-9]{1,10})(\,[0-9]{1,2}))re"),
              .number = Pattern(smspatterns::kCommaNumber),
              .convention = SmsNumberConvention::commaDecimal(),
              .decides = true}},
        .date = {.order = smsdate::DayOrder::DayFirst, .locale = "pt_BR", .unrealFallsBack = true},
        .issuers = {"ITAU PERSONNALITE", "Itau Personnalite", "UNICLASS MULT 2.0 PL",
                    "UNICLASS 2.0 VS PLAT", "UNICLASS MULT", "PERSON BLACK MC", "ITAUCARD MC PLAT",
                    "BRADESCO CARTOES", "CREDICARD CASH BACK"},
        .cuts =
            {{smspatterns::kTelephoneNumbers, How::AllMatches},
             {R"re(COMPRA\sAPROVADA\sNO\sCARTAO\sFINAL\s\d{4}|\d{4}\sCOMPRA\sAPROVADA|final\s\d{4}\s(COMPRA\sAPROVADA)?)re"},
             {R"re(\([0-1][0-9]/[0-3][0-9]기준\)|[0-9]{3}CD[0-9]{7}|(\d{3}-\d{3}-\d{1}\s)|\s+\d{5,10}|(\s.\*.)|Utilizado\s[0-9]{1,3}\%\sdo\slimite|Limite\sDisponivel\sde\s([0-9]{1,14}(.[0-9]{3})*)(\,[0-9]{1,2})?|[0-9]{1}.[0-9]{1}\sPL\sfinal|[0-9]{1}.[0-9]{1}\sVS\sPLAT\sfinal|Pre-autorizacao aprovada no seu)re",
              How::AllMatches}},
        .webAddresses = false,
        .words = "brazil",
        // "em 07/03 às 14:22 em DROGASIL": the first "em" brings the date,
        // "às" the time, the next "em" the merchant.
        .payee = {.dropped = {"às", "as", "ás"}},
    };
    return kRules;
}
