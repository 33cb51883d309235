#include "messages/parsers/SmsParsingItaly.h"

#include "messages/SmsText.h"

using smstext::Pattern;

void SmsParsingItaly::parsing(const std::string& text, const std::string& findMacroName,
                              const std::string& findUserMacroName) {
    static const Pattern kBalance(
        R"re(Verfügbarer\sBetrag:\s([0-9]{1,3}('[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})\sCHF)re");
    static const Pattern kTerminal(R"re(NEG\s\d{4})re");
    static const Pattern kCardCharge(R"re(wurden\sder\sKarte\s\W\d{1,4}\W\sbelastet)re");
    static const Pattern kCardNumber(R"re(n\.\:\s\*\d{4})re");

    std::string w = beginParse(text, findMacroName, findUserMacroName);
    w = timerFilter(w);
    w = smstext::removeMatches(w, kBalance);
    w = moneyMainStrFilter(w);
    w = dateFilter(w);
    w = installmentFilter(w);
    w = accountFilter(w);
    w = removeAllFilter(kTerminal, w);
    w = smstext::removeMatches(w, smspatterns::telephoneNumbers());
    w = smstext::cutFirstMatch(w, kCardCharge);
    w = smstext::cutFirstMatch(w, kCardNumber);
    decideDirection(w, {});
    w = filterUrl(w);
    w = lastWordsFilter(w);
    finishPayee(w);
}

std::string SmsParsingItaly::moneyMainStrFilter(std::string_view text) {
    clearAmount();
    if (!smstext::contains(text, "Euro")) return std::string(text);
    static const Pattern kAmount(
        R"re((\[€\]\s)(([0-9]{1,3}(.[0-9]{3})+|[0-9]{1,10})(\,[0-9]{1,2}))|(€(\s)?)(([0-9]{1,3}(.[0-9]{3})+|[0-9]{1,10})(\,[0-9]{1,2})?)|(€(\s)?)(([0-9]{1,3}(.[0-9]{3})+|[0-9]{1,10})(\,[0-9]{1,2}))|(([0-9]{1,3}(.[0-9]{3})+|[0-9]{1,10})(\,[0-9]{1,2})?)\s??Euro)re");
    static const Pattern kNumber(R"re(((-)?([0-9]{1,14}(.[0-9]{3})*)(\,[0-9]{1,2})?))re");
    return readAmount(
        text,
        {.amount = kAmount, .number = kNumber, .convention = SmsNumberConvention::commaDecimal()});
}

// The shared reading of a message date, in the order and month names
// this country's banks write.
std::string SmsParsingItaly::dateFilter(std::string_view text) {
    return messageDate(text, {.order = smsdate::DayOrder::DayFirst, .locale = "it_IT"});
}

std::string SmsParsingItaly::accountFilter(std::string_view text) const {
    return removeEarliestName(text, {"Bancomat"});
}

std::string SmsParsingItaly::lastWordsFilter(std::string_view text) const {
    return removeListedWords(text, "italy", true);
}
