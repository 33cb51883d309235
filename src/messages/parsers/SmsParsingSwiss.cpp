#include "messages/parsers/SmsParsingSwiss.h"

#include "messages/SmsText.h"
#include "platform/foundation/Text.h"

using smsdate::Ymd;
using smstext::Pattern;

void SmsParsingSwiss::parsing(const std::string& text, const std::string& findMacroName,
                              const std::string& findUserMacroName) {
    static const Pattern kBalance(
        R"re(Verfügbarer\sBetrag:\s([0-9]{1,3}('[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})\sCHF)re");
    static const Pattern kCardCharge(R"re(wurden\sder\sKarte\s\W\d{1,4}\W\sbelastet)re");
    static const Pattern kReferences(smspatterns::kReferences);

    std::string w = beginParse(text, findMacroName, findUserMacroName);
    w = timerFilter(w);
    w = smstext::removeMatches(w, kBalance);
    w = moneyMainStrFilter(w);
    w = dateFilter(w);
    w = installmentFilter(w);
    w = accountFilter(w);
    w = smstext::removeMatches(w, smspatterns::telephoneNumbers());
    w = smstext::cutFirstMatch(w, kCardCharge);
    w = smstext::cutFirstMatch(w, kReferences);
    decideDirection(w, {});
    w = filterUrl(w);
    w = lastWordsFilter(w);
    finishPayee(w);
}

// Thousands may be grouped with the Swiss apostrophe as well as a comma.
std::string SmsParsingSwiss::moneyMainStrFilter(std::string_view text) {
    clearAmount();
    if (!smstext::contains(text, "CHF")) return std::string(text);
    static const Pattern kAmount(
        R"re((A charge of\s)?(CHF\s)?\$([0-9]{1,3}([,'’][0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})|(\[CHF\]\s)(([0-9]{1,3}([,'’][0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))|(CHF(\s)?)(([0-9]{1,3}([,'’][0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})?)|(CHF(\s)?)(([0-9]{1,3}([,'’][0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))|(([0-9]{1,3}([,'’][0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))(\(US\$\))|(([0-9]{1,3}([,'’][0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})?)\s?\(?CHF\)?)re");
    static const Pattern kNumber(R"re(((-)?([0-9]{1,14}([,'’][0-9]{3})*)(\.[0-9]{1,2})?))re");
    return readAmount(text, {.amount = kAmount, .number = kNumber});
}

// The shared reading of a message date, in the order and month names
// this country's banks write.
std::string SmsParsingSwiss::dateFilter(std::string_view text) {
    return messageDate(text, {.order = smsdate::DayOrder::DayFirst, .locale = "de_CH"});
}

std::string SmsParsingSwiss::accountFilter(std::string_view text) const {
    return removeEarliestName(text, {"Bank of America", "Discover Card"});
}

std::string SmsParsingSwiss::lastWordsFilter(std::string_view text) const {
    return removeListedWords(text, "swiss", true);
}
