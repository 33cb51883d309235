/*
 * Provides the constant table for English alerts in US dollars, with numeric dates read month
 * first. Balances and limits are listed apart from the single amount entry, and the cuts hold the
 * stock sentences that surround a shop's name.
 */
#include "messages/parsers/SmsParsingUSA.h"

using How = SmsCut::How;
using smstext::Pattern;

const SmsCountryRules& SmsParsingUSA::rules() const {
    // A balance has to go before the amount is sought, as "Balance: USD 1,500.00" contains text
    // that the amount pattern matches too. That pattern may take words along, as in "A charge of
    // $25.00", and the number pattern then finds 25.00 in it. "$" and "달러" need decimals, "USD"
    // does not. The phrases added to the shared patterns each stand behind a "|" as alternatives
    // of their own.
    static const SmsCountryRules kRules{
        .phrases = {"An amount has been deducted from your account as Purchase transaction"},
        .notTheAmount =
            {{R"re(\$([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})\slimit|Balance\:\s(QAR|USD)\s([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))re",
              How::AllMatches}},
        .amounts =
            {{.amount = Pattern(
                  R"re((A charge of\s)?(USD\s)?\$([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})|(\[USD\]\s)(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))|(USD(\s)?)(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})?)|(USD(\s)?)(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))|(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))((\s)?달러)|(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))(\(US\$\))|(\d+)(\.[0-9]{1,2})(\(US\$\))|(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})?)\s?\(?USD\)?|Amount\:\s(QAR|USD)\s(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))|PHP[0-9]{1,10}(\.[0-9]{1,2}))re"),
              .number = Pattern(smspatterns::kDotNumber),
              .iso = "USD",
              .decides = true}},
        .date = {.order = smsdate::DayOrder::MonthFirst, .locale = "en_US"},
        .issuers = {"Bank of America", "Discover Card", "VISA", "Chase Freedom Unlimited", "BofA"},
        .cuts =
            {{smspatterns::kTelephoneNumbers, How::AllMatches},
             {std::string(smspatterns::kCardNumbers) +
              R"re(|(on)\s(your)\s(Debit)\s(Card)\s(ending)\s\d{4}\s(by)?|Credit(\s)card(\s)\d{4}|Card(\s)ending(\s)with\:(\s)\d{4})re"},
             {std::string(smspatterns::kReferences) +
              R"re(|\#\d{5}\sin\sWOOSTER\,\s\d{5}|An\sonline\,\sphone\sor\smail\sorder\scharge\sof|(You)\s(made)\s(a)|(There)\s(was)\s(a)|(Credit)\s(card)\s(charge)|(Charge)\s(online)\s(or)\s(by)\s(phone)|(For)\s(Inquiries)\,\s(please)\s(call)\s\d{7})re"}},
        .directionSigns = {{"Deposit", mb::RecordKind::Income}},
        .words = "usa",
        .keepsOriginal = true,
    };
    // The table is a static local, built on the first call and shared by all instances, so nothing
    // in it may depend on one parser or one message.
    return kRules;
}
