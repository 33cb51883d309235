#include "messages/parsers/SmsParsingIndia.h"

#include "messages/SmsText.h"

using smstext::Pattern;

// A grouped rupee number, western (12,345,678) or lakh (1,23,45,678)
// grouping: without it a lakh number is read from its middle. A macro, so
// the patterns stay literals.
#define MB_INR_GROUPED "[0-9]{1,3}(,[0-9]{2})*(,[0-9]{3})+"

void SmsParsingIndia::parsing(const std::string& text, const std::string& findMacroName,
                              const std::string& findUserMacroName) {
    static const Pattern kBalances(
        R"re(The\savailable\scredit\slimit\sis\snow\sRs.\s()re" MB_INR_GROUPED
        R"re(|[0-9]{1,9})|Avl\sbal\s\-\sRs\.xxx\.\d{2}|\.(\s)?Avbl\sLmt\:INR()re" MB_INR_GROUPED
        R"re((\.[0-9]{1,2})|([0-9]{1,10})(\.[0-9]{1,2}))|New\sbalance\sis\s()re" MB_INR_GROUPED
        R"re((\.[0-9]{1,2})|([0-9]{1,10})(\.[0-9]{1,2}))\s.|Limit\savailable\=Rs\.\s()re" MB_INR_GROUPED
        R"re((\.[0-9]{1,2})|([0-9]{1,10})(\.[0-9]{1,2}))|New\sbalance\sis\s\S{12}|(Avl|Avbl)\s(bal|Bal)\:INR\s(\d|\,|\.){5,15}\ssubject\sto\sclearing|Avbl\sBal\:\sRs\.\s()re" MB_INR_GROUPED
        R"re((\.[0-9]{1,2})|([0-9]{1,10})(\.[0-9]{1,2}))|Updated\sBalance\:\sPaytm\sWallet-\sRs\s()re" MB_INR_GROUPED
        R"re((\.[0-9]{1,2})|([0-9]{1,10})(\.[0-9]{1,2})))re");
    static const Pattern kCredited(R"re(Your.{10,15}is\scredited\swith)re");
    static const Pattern kCards(
        R"re(Card\sNo.\s+\D+[0-9]{5}|\d{4}\D{8}\d{4}|txn\sdone\son\scard\s\S{2}\d{4}\son|Ref\sNo\s\d{12}|(debited\son\s)?Credit\sCard\s\X{2}\d{4}|spent\son\scard\s\d{4}|(A\/c|a\/c)\s(\d{2})?X{2}\d{4}|to\s\d{5,12}\sfrom\sPaytm\sBalance|your\sA\/c\sX\d{4}\-debited\sby)re");
    static const Pattern kReferences(
        R"re(Dear\sCustomer\,|S\d{8}\-\d{8}|curr\so/s\s-\sRs\.xxx\.\d{2}\.Not\syou\?|Call\s\d{11}?|Call\s\d{8}\sfor\sdispute\sor\sSMS\sBLOCK\s\d{4}\sto\s\d{10}|Please\scall\s\d{4}\s\d{3}\s\d{4}|NEFT\sCr\-.{4}\d{7}\-|E-.{5}\d{11}|UPI\sRef\:\s\d{12}|Not(\s)you(\?)(\s)Call(\s)on(\s)\d{5,11}(\s)to(\s)report|Not(\s)you(\?)Call(\s)\d{5,11}|Ref\sNo\s\d{10,12})re");

    std::string w = beginParse(text, findMacroName, findUserMacroName);
    w = timerFilter(w);
    w = smstext::cutAt(w, "If not done by u, fwd this SMS to");
    w = smstext::removeMatches(w, kBalances);
    w = smstext::removeMatches(w, kCredited);
    w = moneyMainStrFilter(w);
    w = dateFilter(w);
    w = installmentFilter(w);
    w = accountFilter(w);
    w = smstext::cutFirstMatch(w, kCards);
    w = filterUrl(w);
    decideDirection(w, {"received"});
    w = removeAllFilter(kReferences, w);
    w = lastWordsFilter(w);
    finishPayee(w);
}

std::string SmsParsingIndia::moneyMainStrFilter(std::string_view text) {
    clearAmount();
    static const Pattern kAmount(
        R"re(\D?INR\D?\s*()re" MB_INR_GROUPED
        R"re((\.[0-9]{1,2})?|([0-9]{1,10})(\.[0-9]{1,2})?)|\D?Rs.(\s)?()re" MB_INR_GROUPED
        R"re((\.[0-9]{1,2})?|([0-9]{1,10})(\.[0-9]{1,2})?))re");
    static const Pattern kNumber(R"re((-)?()re" MB_INR_GROUPED
                                 R"re(|[0-9]{1,10})(\.[0-9]{1,2})?)re");
    return readAmount(text, {.amount = kAmount, .number = kNumber, .iso = "INR"});
}

// The shared reading of a message date, in the order and month names
// this country's banks write.
std::string SmsParsingIndia::dateFilter(std::string_view text) {
    return messageDate(text, {.order = smsdate::DayOrder::DayFirst, .locale = "en_IN"});
}

std::string SmsParsingIndia::accountFilter(std::string_view text) const {
    return removeEarliestName(text,
                              {"VN", "Citi Card", "SBI", "IDFC FIRST Debit Card", "HDFC Bank"});
}

std::string SmsParsingIndia::lastWordsFilter(std::string_view text) const {
    return removeListedWords(text, "india", true);
}

std::string SmsParsingIndia::filterUrl(std::string_view text) const {
    static const Pattern kAddress(R"re((https|http)\:\/\/([a-z0-9-]+\.)+[a-z0-9]{2,4}.*$)re");
    return smstext::cutFirstMatch(removeListedWords(text, "india.web", true), kAddress);
}

#undef MB_INR_GROUPED
