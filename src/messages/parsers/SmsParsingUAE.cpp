#include "messages/parsers/SmsParsingUAE.h"

#include "messages/SmsText.h"

using smsdate::Ymd;
using smstext::Pattern;

void SmsParsingUAE::parsing(const std::string& text, const std::string& findMacroName,
                            const std::string& findUserMacroName) {
    static const Pattern kBalances(
        R"re(Avl\.Bal\sAED\s([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})|Avl\.limit\sAED\s([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})|The\savailable\s(spending\s)?limit\sis\sAED\s(-)?([0-9]{1,3}(,[0-9]{3})*|[0-9]{1,20})(\.[0-9]{1,2})|Available\sBalance\sAED\s.{0,200}|Avl\scard\sbal\sis\s\d{1,10}(\.\d{2})|Avl(\s)Balance(\s)is(\s)AED(\s)([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))re");
    static const Pattern kCards(
        R"re(Your\sdebit\scard\sXXX\d{2,4}\slinked\sto\sacc\.\sXXX\d{2,6}\swas\sused\sfor|Credit\sCard\sX{4}\d{5,9}|Credit\sCard\sPurchase\sCard\sNo\s\X{4}\d{4}|card\sending\s\*{2}\d{4}|with\sDebit\sCard\sending\s\d{2,4})re");
    static const Pattern kReferences(
        std::string(smspatterns::kReferences) +
        R"re(|Your\sJanuary\sstatement\spayment\sdue\sdate\sis\s\d{2}\/\d{2}\/\d{4})re");

    std::string w = beginParse(text, findMacroName, findUserMacroName);
    w = timerFilter(w);
    w = smstext::removeMatches(w, kBalances);
    w = moneyMainStrFilter(w);
    w = dateFilter(w);
    w = installmentFilter(w);
    w = accountFilter(w);
    w = smstext::removeMatches(w, smspatterns::telephoneNumbers());
    w = smstext::cutFirstMatch(w, kCards);
    w = smstext::cutFirstMatch(w, kReferences);
    decideDirection(w, {"Deposit"});
    w = filterUrl(w);
    w = lastWordsFilter(w);
    finishPayee(w);
}

std::string SmsParsingUAE::moneyMainStrFilter(std::string_view text) {
    clearAmount();
    if (!smstext::contains(text, "AED")) return std::string(text);
    static const Pattern kAmount(
        R"re((A charge of\s)?(AED\s)?\DH([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})|(\[AED\]\s)(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))|(AED(\s)?)(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))|(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})?)\(?AED\)?|AED(\s)?\d{1,10}(\.\d{2}))re");
    static const Pattern kNumber(R"re(((-)?([0-9]{1,14}(,[0-9]{3})*)(\.[0-9]{1,2})?))re");
    return readAmount(text, {.amount = kAmount, .number = kNumber, .iso = "AED"});
}

// The shared reading of a message date, in the order and month names
// this country's banks write.
std::string SmsParsingUAE::dateFilter(std::string_view text) {
    return messageDate(text, {.order = smsdate::DayOrder::DayFirst, .locale = "en_AE"});
}

std::string SmsParsingUAE::accountFilter(std::string_view text) const {
    return removeEarliestName(text, {"Bank of America", "Discover Card", "Citi Card"});
}

std::string SmsParsingUAE::lastWordsFilter(std::string_view text) const {
    return removeListedWords(text, "uae", true);
}
