/*
 * Reads a dollar-amount bank alert by whittling down one working text: each step recognises one
 * kind of detail and passes on what is left, until the remainder is taken as the payee. The amount
 * goes first and the date next, then Korean won amounts, service numbers and card numbers, and
 * finally references, web addresses and listed words. The order matters because the later patterns
 * are loose enough to match digits that belong to earlier details.
 */
#include "messages/parsers/SmsParsingAUS.h"

#include "messages/SmsText.h"

using smsdate::Ymd;
using smstext::Pattern;

void SmsParsingAUS::parsing(const std::string& text, const std::string& findMacroName,
                            const std::string& findUserMacroName) {
    static const Pattern kWonUsed(R"re((([0-9]{1,3}(,[0-9]{3})+)(\s)?(원)?)(P사용)?|(\d+원))re");
    static const Pattern kWonTotal(
        R"re((누적)?(([0-9]{1,3}(,[0-9]{3})+)(\s)?(원)?)|(\d+원)|잔액\s\d{1,20})re");
    static const Pattern kServiceNumbers(R"re(((1544|1522|1599)-?\d{4}))re");
    static const Pattern kCards(
        R"re(\[\d{6,14}\]|\[\]\d{10,14}로|(\d{6}\*\*\d{2,3})|((\[[0-9]{12}\])|(\()?(신용)?[\d\-\*]*\*[\d\-\*]*(\))?(카드)?)(\s\(\d{4}\))?|카드\(\d{4}\)|(\s.+\([\d\-\*]*\*[\d\-\*]*\))|(\d{3}\-\d{2,3}\-\d{4,6})|((해외)?(\()?[0-9]{4}(\))?)|([0-9]{3}-[0-9]{3}-XXX[0-9]{3})|\([0-1][0-9]/[0-3][0-9]기준\)|-\d{4}-\d{2}|-\d+\/\d+-\*+-\d+|\s\d+xxx\d+|\-\d{3}\[\d{2}\]계좌|승\d{4}.{2,3}\s)re");
    static const Pattern kReferences(smspatterns::kReferences);

    std::string w = beginParse(text, findMacroName, findUserMacroName);
    w = timerFilter(w);
    w = moneyMainStrFilter(w);
    w = dateFilter(w);
    w = installmentFilter(w);
    w = accountFilter(w);
    // The won sign is optional in this pattern, so it would also cut "1,234" out of "$1,234.50";
    // the dollar amount must have been read by now.
    w = smstext::cutFirstMatch(w, kWonUsed);
    w = smstext::cutFirstMatch(w, kWonTotal);
    // Has to run before kCards, which accepts any four digits and would take just "1544" from
    // "1544-1234". For the same reason the date is read earlier, as a year would match too.
    w = smstext::removeMatches(w, kServiceNumbers);
    w = smstext::cutFirstMatch(w, kCards);
    decideDirection(w, {});
    w = smstext::cutFirstMatch(w, kReferences);
    w = filterUrl(w);
    w = lastWordsFilter(w);
    finishPayee(w);
}

std::string SmsParsingAUS::moneyMainStrFilter(std::string_view text) {
    // Clearing comes before the early return, so a text without a dollar sign is passed on whole
    // and keeps no amount from an earlier reading.
    clearAmount();
    if (!smstext::contains(text, "$")) return std::string(text);
    // After a dollar sign the cents are required: "$1,234.50" matches and "$25" does not, while
    // "USD 25" passes with or without them.
    static const Pattern kAmount(
        R"re(((USD\s)?\$)(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))|(\[USD\]\s)(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))|(USD(\s)?)(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})?)|(USD(\s)?)(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))|(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))((\s)?달러)|(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))(\(US\$\))|(\d+)(\.[0-9]{1,2})(\(US\$\))|(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})?)\s?\(?USD\)?)re");
    static const Pattern kNumber(R"re(((-)?([0-9]{1,14}(,[0-9]{3})*)(\.[0-9]{1,2})?))re");
    return readAmount(text, {.amount = kAmount, .number = kNumber});
}

// The shared reading of a message date, in the order and month names
// this country's banks write.
std::string SmsParsingAUS::dateFilter(std::string_view text) {
    return messageDate(text, {.order = smsdate::DayOrder::DayFirst, .locale = "en_AU"});
}

std::string SmsParsingAUS::accountFilter(std::string_view text) const {
    return removeEarliestName(text, {"RBC"});
}

std::string SmsParsingAUS::lastWordsFilter(std::string_view text) const {
    return removeListedWords(text, "aus", true);
}
