#include "messages/parsers/SmsParsingUSA.h"

#include "messages/SmsText.h"

using smstext::Pattern;

void SmsParsingUSA::parsing(const std::string& text, const std::string& findMacroName,
                            const std::string& findUserMacroName) {
    static const Pattern kLimitAndBalance(
        R"re(\$([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})\slimit|Balance\:\s(QAR|USD)\s([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))re");
    static const Pattern kCards(
        std::string(smspatterns::kCardNumbers) +
        R"re(|(on)\s(your)\s(Debit)\s(Card)\s(ending)\s\d{4}\s(by)?|Credit(\s)card(\s)\d{4}|Card(\s)ending(\s)with\:(\s)\d{4})re");
    static const Pattern kReferences(
        std::string(smspatterns::kReferences) +
        R"re(|\#\d{5}\sin\sWOOSTER\,\s\d{5}|An\sonline\,\sphone\sor\smail\sorder\scharge\sof|(You)\s(made)\s(a)|(There)\s(was)\s(a)|(Credit)\s(card)\s(charge)|(Charge)\s(online)\s(or)\s(by)\s(phone)|(For)\s(Inquiries)\,\s(please)\s(call)\s\d{7})re");

    std::string w = beginParse(text, findMacroName, findUserMacroName);
    oriStr_ = w;
    w = removeNotNecessary(w);
    w = timerFilter(w);
    w = smstext::removeMatches(w, kLimitAndBalance);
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

std::string SmsParsingUSA::removeNotNecessary(std::string_view text) {
    return smstext::remove(text,
                           "An amount has been deducted from your account as Purchase transaction");
}

std::string SmsParsingUSA::moneyMainStrFilter(std::string_view text) {
    clearAmount();
    static const Pattern kAmount(
        R"re((A charge of\s)?(USD\s)?\$([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})|(\[USD\]\s)(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))|(USD(\s)?)(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})?)|(USD(\s)?)(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))|(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))((\s)?달러)|(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))(\(US\$\))|(\d+)(\.[0-9]{1,2})(\(US\$\))|(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})?)\s?\(?USD\)?|Amount\:\s(QAR|USD)\s(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))|PHP[0-9]{1,10}(\.[0-9]{1,2}))re");
    static const Pattern kNumber(R"re(((-)?([0-9]{1,14}(,[0-9]{3})*)(\.[0-9]{1,2})?))re");
    return readAmount(text, {.amount = kAmount, .number = kNumber, .iso = "USD"});
}

// The shared reading of a message date, in the order and month names
// this country's banks write.
std::string SmsParsingUSA::dateFilter(std::string_view text) {
    return messageDate(text, {.order = smsdate::DayOrder::MonthFirst, .locale = "en_US"});
}

std::string SmsParsingUSA::accountFilter(std::string_view text) const {
    return removeEarliestName(
        text, {"Bank of America", "Discover Card", "VISA", "Chase Freedom Unlimited", "BofA"});
}

std::string SmsParsingUSA::lastWordsFilter(std::string_view text) const {
    return removeListedWords(text, "usa", true);
}
