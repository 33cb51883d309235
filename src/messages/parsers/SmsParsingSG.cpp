#include "messages/parsers/SmsParsingSG.h"

#include "messages/SmsText.h"

using smstext::Pattern;

void SmsParsingSG::parsing(const std::string& text, const std::string& findMacroName,
                           const std::string& findUserMacroName) {
    static const Pattern kAlertLimit(
        R"re(\$([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})\slimit)re");
    static const Pattern kCards(std::string(smspatterns::kCardNumbers) +
                                R"re(|on(\s)your(\s)Debit(\s)Card(\s)ending(\s)\d{4}(\s)by)re");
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

std::string SmsParsingSG::moneyMainStrFilter(std::string_view text) {
    clearAmount();
    static const Pattern kAmount(
        R"re((A charge of\s)?(USD\s)?\$([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})|(\[USD\]\s)(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))|(USD(\s)?)(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})?)|(USD(\s)?)(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))|(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))((\s)?달러)|(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))(\(US\$\))|(\d+)(\.[0-9]{1,2})(\(US\$\))|(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})?)\s?\(?USD\)?)re");
    static const Pattern kNumber(R"re(((-)?([0-9]{1,14}(,[0-9]{3})*)(\.[0-9]{1,2})?))re");
    // Singapore dollars, as the country's own banks write them.
    static const Pattern kSingapore(
        R"re((SGD\s?|S\$\s?)(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})?)|(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))\s?SGD)re");
    if (smstext::firstMatch(text, kSingapore))
        return readAmount(text, {.amount = kSingapore, .number = kNumber, .iso = "SGD"});
    return readAmount(text, {.amount = kAmount, .number = kNumber, .iso = "USD"});
}

// The shared reading of a message date, in the order and month names
// this country's banks write.
std::string SmsParsingSG::dateFilter(std::string_view text) {
    return messageDate(text, {.order = smsdate::DayOrder::DayFirst, .locale = "en_SG"});
}

std::string SmsParsingSG::accountFilter(std::string_view text) const {
    return removeEarliestName(text, {"Bank of America", "Discover Card", "VISA"});
}

std::string SmsParsingSG::lastWordsFilter(std::string_view text) const {
    return removeListedWords(text, "sg", true);
}
