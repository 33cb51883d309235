#include "messages/parsers/SmsParsingDominican.h"

#include "messages/SmsText.h"

using smsdate::Ymd;
using smstext::Pattern;

void SmsParsingDominican::parsing(const std::string& text, const std::string& findMacroName,
                                  const std::string& findUserMacroName) {
    static const Pattern kApproval(R"re(Número de aprobación\:\s+\d{6})re");
    static const Pattern kCardEnding(R"re(\d{4}\spresenta)re");

    std::string w = beginParse(text, findMacroName, findUserMacroName);
    w = timerFilter(w);
    w = moneyMainStrFilter(w);
    w = dateFilter(w);
    w = installmentFilter(w);
    w = accountFilter(w);
    w = smstext::removeMatches(w, smspatterns::telephoneNumbers());
    w = smstext::cutFirstMatch(w, kApproval);
    w = smstext::cutFirstMatch(w, kCardEnding);
    decideDirection(w, {});
    w = filterUrl(w);
    w = filterEmail(w);
    w = lastWordsFilter(w);
    finishPayee(w);
}

std::string SmsParsingDominican::filterEmail(std::string_view text) {
    static const Pattern kAddress(R"re([A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,4})re");
    return smstext::cutFirstMatch(text, kAddress);
}

std::string SmsParsingDominican::moneyMainStrFilter(std::string_view text) {
    clearAmount();
    static const Pattern kAmount(
        R"re(((RD\s)?\$)(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))|(\[RD\]\s)(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))|(RD(\s)?)(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})?)|(RD(\s)?)(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))|(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))(\(RD\$\))|(\d+)(\.[0-9]{1,2})(\(RD\$\))|(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})?)\s?\(?RD\)?)re");
    static const Pattern kNumber(R"re(((-)?([0-9]{1,14}(,[0-9]{3})*)(\.[0-9]{1,2})?))re");
    return readAmount(text, {.amount = kAmount, .number = kNumber});
}

// The numeric date day first, else a day, a Spanish month name, a comma and
// the year; one that names no real day keeps today.
std::string SmsParsingDominican::dateFilter(std::string_view text) {
    static const Pattern kNumeric(R"re([0-3][0-9]/[0-1][0-9]/20[0-3][0-9])re");
    static const Pattern kMonthName(R"re([0-3][0-9]\s[a-z]{3,4}\.?,\s20[0-3][0-9])re");
    std::string w(text);
    Ymd v = smsdate::today();
    if (auto found = smstext::firstMatch(w, kNumeric)) {
        w = smstext::remove(w, *found);
        v = smsdate::parse(*found, "dd/MM/yyyy", "es_DO").value_or(v);
    } else if (auto named = smstext::firstMatch(w, kMonthName)) {
        w = smstext::remove(w, *named);
        v = smsdate::parse(*named, "dd MMM, yyyy", "es_DO").value_or(v);
    }
    setDate(v);
    return w;
}

std::string SmsParsingDominican::accountFilter(std::string_view text) const {
    return removeEarliestName(text, {"Visa Gold Progreso"});
}

std::string SmsParsingDominican::lastWordsFilter(std::string_view text) const {
    return removeListedWords(text, "dominican", true);
}
