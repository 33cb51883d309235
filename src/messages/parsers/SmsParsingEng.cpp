#include "messages/parsers/SmsParsingEng.h"

#include "messages/SmsText.h"

using smstext::Pattern;

void SmsParsingEng::parsing(const std::string& text, const std::string& findMacroName,
                            const std::string& findUserMacroName) {
    static const Pattern kAlertLimit(
        R"re(\$([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})\slimit)re");
    static const Pattern kCards(smspatterns::kCardNumbers);
    static const Pattern kReferences(std::string(smspatterns::kReferences) +
                                     R"re(|\#\d{5}\sin\sWOOSTER\,\s\d{5})re");

    std::string w = beginParse(text, findMacroName, findUserMacroName);
    w = timerFilter(w);
    w = smstext::removeMatches(w, kAlertLimit);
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

std::string SmsParsingEng::moneyMainStrFilter(std::string_view text) {
    clearAmount();
    if (!smstext::contains(text, "£")) return std::string(text);
    static const Pattern kAmount(
        R"re((A charge of\s)?(£\s)?\$([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})|(\[£\]\s)(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))|(£(\s)?)(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})?)|(£(\s)?)(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})))re");
    static const Pattern kNumber(R"re(((-)?([0-9]{1,14}(,[0-9]{3})*)(\.[0-9]{1,2})?))re");
    return readAmount(text, {.amount = kAmount, .number = kNumber, .iso = "GBP"});
}

// The shared reading of a message date, in the order and month names
// this country's banks write.
std::string SmsParsingEng::dateFilter(std::string_view text) {
    return messageDate(text, {.order = smsdate::DayOrder::DayFirst, .locale = "en_GB"});
}

std::string SmsParsingEng::accountFilter(std::string_view text) const {
    return removeEarliestName(text, {"Monzo"});
}

std::string SmsParsingEng::lastWordsFilter(std::string_view text) const {
    return removeListedWords(text, "eng", true);
}
