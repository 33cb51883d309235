#include "messages/parsers/SmsParsingBelarus.h"

#include "messages/SmsText.h"

using smstext::Pattern;

namespace {

// Dollars in Belarusian roubles, for such a book without a USD sub-currency.
constexpr double kDollarRate = 2.463352;

}  // namespace

void SmsParsingBelarus::parsing(const std::string& text, const std::string& findMacroName,
                                const std::string& findUserMacroName) {
    static const Pattern kBalance(
        R"re((Баланс:|Доступно)\s[0-9]{1,3}((,)?[0-9]{3})*(\.[0-9]{1,2})?\s?(руб|р|RUB)|(OSTATOK|Ostatok)(:)?(\s)?([0-9]{1,3}((,)?[0-9]{3})*(\.[0-9]{1,2})|([0-9]{1,10})(\.[0-9]{1,2}))?(\s)?(BYN|RUB)?)re");
    static const Pattern kCards(
        R"re(KARTA\s\d\*\d{4}|BPS\-Sberbank|(po\s)?Kart\w{1,2}\s\#\d{4}(\;)?|karta\s\S\d{3}|Karta\s\d\.\d{4})re");
    static const Pattern kReferences(R"re(Spr\.\:\d{7})re");
    static const Pattern kCodes(R"re(Acode\s\d{6}\;)re");

    std::string w = beginParse(text, findMacroName, findUserMacroName);
    w = timerFilter(w);
    w = smstext::cutFirstMatch(w, kBalance);
    w = moneyMainStrFilter(w);
    w = dateFilter(w);
    w = installmentFilter(w);
    w = accountFilter(w);
    w = smstext::cutFirstMatch(w, kCards);
    w = smstext::removeMatches(w, kReferences);
    w = removeAllFilter(kCodes, w);
    decideDirection(w, {"Zachislenie"});
    w = removeListedWords(w, "belarus", false);
    finishPayee(w);
}

std::string SmsParsingBelarus::moneyMainStrFilter(std::string_view text) {
    clearAmount();
    static const Pattern kDollars(R"re([0-9]{1,3}((,)?[0-9]{3})*(\.[0-9]{1,2})?\s?(USD))re");
    static const Pattern kRubles(R"re([0-9]{1,3}((,)?[0-9]{3})*(\.[0-9]{1,2})?\s?(BYN))re");
    if (smstext::contains(text, "USD"))
        return currencyMoneyFilter(text, kDollars, "USD", kDollarRate);
    return currencyMoneyFilter(text, kRubles, "BYN", 1);
}

std::string SmsParsingBelarus::currencyMoneyFilter(std::string_view text, const Pattern& expre,
                                                   const std::string& strIso, double rate) {
    static const Pattern kNumber(R"re(((-)?([0-9]{1,14}(,[0-9]{3})*)(\.[0-9]{1,2})?))re");
    return readAmount(
        text, {.amount = expre, .number = kNumber, .iso = strIso, .rate = rate, .rateBase = "BYN"});
}

// The shared reading of a message date, in the order and month names
// this country's banks write.
std::string SmsParsingBelarus::dateFilter(std::string_view text) {
    return messageDate(text, {.order = smsdate::DayOrder::DayFirst, .locale = "ru_BY", .lastDecides = true});
}

std::string SmsParsingBelarus::accountFilter(std::string_view text) const {
    return removeEarliestMacroName(text);
}
