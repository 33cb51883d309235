/*
 * Describes how Vietnamese bank messages are read, as one constant table. Balances in several
 * wordings are kept from the amounts, which are whole dong, and one group of cuts is set apart to
 * follow the choice of direction. The payee is sought after a content label.
 */
#include "messages/parsers/SmsParsingVi.h"

using How = SmsCut::How;
using smstext::Pattern;

const SmsCountryRules& SmsParsingVi::rules() const {
    // The unescaped "." between digit groups stands for any one character, so "1.250.000 VND" and
    // "1,250,000 VND" both give 1250000; a decimal part would have no place here. Labels and
    // dropped words are listed with and without Vietnamese accents, so a new one needs both
    // spellings. The later cuts also take a month with its year, such as "12/2024".
    static const SmsCountryRules kRules{
        .notTheAmount =
            {{R"re(Số dư hiện tại\:\s([0-9]{1,3}(.[0-9]{3})+|[0-9]{1,10})\sVND|So du:([0-9]{1,3}(.[0-9]{3})+|[1-9]{1}([0-9]{1,10})?)\s?VND|VN\,Remaining\sLimit\:\s([0-9]{1,3}(.[0-9]{3})+|[1-9]{1}([0-9]{1,10}))\sVND|Han\smuc\scon\slai\s([0-9]{1,3}(.[0-9]{3})+|[1-9]{1}([0-9]{1,10}))\sVND)re"}},
        // Dong are whole: every sign between the digit groups groups
        // thousands, on any device.
        .amounts =
            {{.amount = Pattern(
                  R"re(([0-9]{1,3}(.[0-9]{3})+|[0-9]{1,10})\sVND|([0-9]{1,3}(.[0-9]{3})+|[1-9]{1}([0-9]{1,10})?)VND)re"),
              .number = Pattern(R"re((-)?[0-9]{1,3}(.[0-9]{3})*)re"),
              .wholeUnits = true,
              .decides = true}},
        .date = {.order = smsdate::DayOrder::DayFirst, .locale = "vi_VN"},
        .issuers = {"TK:"},
        .macroIssuers = true,
        .cuts =
            {{smspatterns::kMaskedNames},
             {R"re(Số tài khoản:\s(x{5})\d{4}|\sx{4}[0-9]{7}|[0-9]{14}|Card\sNo\s\d{4,4}\*{3,3}\d{4,4})re"}},
        // A transfer to an account, money coming in, else an expense.
        .directionSigns = {{"CK cho TK", mb::RecordKind::TransferChoice}, {"+", mb::RecordKind::Income}},
        .directionByWords = false,
        .cutsAfterDirection =
            {{std::string(smspatterns::kReferences) +
                  R"re(|SD\sKHA\sDUNG\:\s([0-9]{1,3}(.[0-9]{3})+|[1-9]{1}([0-9]{1,10})?)\s?VND|SD\:\s([0-9]{1,3}(.[0-9]{3})+|[1-9]{1}([0-9]{1,10})?)\s?VND|([1-9]{1})?[0-9]{1}\/[0-9]{4})re",
              How::AllMatchTexts}},
        .webAddresses = false,
        .words = "vi",
        .wordsLongestFirst = false,
        // "ND: MBVCB.5234567 HIGHLANDS COFFEE": after the content label and
        // the transaction code.
        .payee = {.introducers = {{"nd:"}, {"noi", "dung:"}, {"nội", "dung:"}},
                  .dropped = {"thanh", "toan", "toán", "tt", "tai", "tại", "qr"}},
    };
    return kRules;
}
