#include "messages/parsers/SmsParsingCanada.h"

#include "messages/SmsText.h"

using smstext::Pattern;

void SmsParsingCanada::parsing(const std::string& text, const std::string& findMacroName,
                               const std::string& findUserMacroName) {
    static const Pattern kPointNotes(smspatterns::kPointNotes);
    static const Pattern kMaskedNames(smspatterns::kMaskedNames);
    static const Pattern kWonUsed(R"re((([0-9]{1,3}(,[0-9]{3})+)(\s)?(원)?)(P사용)?|(\d+원))re");
    static const Pattern kWonTotal(
        R"re((누적)?(([0-9]{1,3}(,[0-9]{3})+)(\s)?(원)?)|(\d+원)|잔액\s\d{1,20})re");
    static const Pattern kServiceNumbers(R"re(((1544|1522|1599)-?\d{4}))re");
    static const Pattern kCardEndings(
        R"re(for\scard\sending\sin\s\d{4}\sat|card\s\d{4}|to\syour\sMastercard\sending\sin\s\d{4}|\d{4}\sx{4}\sx{4}\s\d{4}\sat|(\*)+\d{2,4}|with(\s)your(\s)card(\s)ending(\s)in(\s)\d{4})re");
    static const Pattern kReferences(std::string(smspatterns::kReferences) +
                                     R"re(|Std\.\srates\smay\sapply)re");

    std::string w = beginParse(text, findMacroName, findUserMacroName);
    w = francePasteStrException(w);
    w = firstRemoveException(w);
    w = timerFilter(w);
    w = moneyMainStrFilter(w);
    w = dateFilter(w);
    w = installmentFilter(w);
    w = accountFilter(w);
    w = smstext::cutFirstMatch(w, kPointNotes);
    w = smstext::cutFirstMatch(w, kMaskedNames);
    w = smstext::cutFirstMatch(w, kWonUsed);
    w = smstext::cutFirstMatch(w, kWonTotal);
    w = smstext::removeMatches(w, kServiceNumbers);
    w = smstext::cutFirstMatch(w, kCardEndings);
    decideDirection(w, {"Deposit"});
    w = smstext::cutFirstMatch(w, kReferences);
    w = lastWordsFilter(w);
    finishPayee(w);
}

std::string SmsParsingCanada::francePasteStrException(std::string_view text) {
    std::string w = smstext::cutAt(text, "Alerte Capital One : Transaction de");
    return smstext::cutAt(w, "If you have any questions");
}

std::string SmsParsingCanada::firstRemoveException(std::string_view text) {
    return smstext::remove(text, "Just a quick note to let you know that a transaction");
}

std::string SmsParsingCanada::moneyMainStrFilter(std::string_view text) {
    clearAmount();
    if (!smstext::contains(text, "$")) return std::string(text);
    static const Pattern kAmount(
        R"re((USD|US|달러|\$)?\s?([0-9]{1,3}(,[0-9]{3})+(\.[0-9]{1,2})|([0-9]{1,10})(\.[0-9]{1,2}))|([0-9]{1,3}(,[0-9]{3})+(\.[0-9]{1,2})|([0-9]{1,10})(\.[0-9]{1,2}))\s?(USD|US|달러|\$)?)re");
    static const Pattern kNumber(R"re(((-)?([0-9]{1,14}(,[0-9]{3})*)(\.[0-9]{1,2})?))re");
    return readAmount(text, {.amount = kAmount, .number = kNumber, .iso = "CAD"});
}

// The shared reading of a message date, in the order and month names
// this country's banks write.
std::string SmsParsingCanada::dateFilter(std::string_view text) {
    return messageDate(text, {.order = smsdate::DayOrder::DayFirst, .locale = "en_CA"});
}

std::string SmsParsingCanada::accountFilter(std::string_view text) const {
    return removeEarliestName(text,
                              {"RBC", "Rogers Bank", "Capital One", "Tangerine World Mastercard"});
}

std::string SmsParsingCanada::lastWordsFilter(std::string_view text) const {
    return removeListedWords(text, "canada", true);
}
