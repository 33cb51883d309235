#include "messages/parsers/SmsParsingRussia.h"

#include "messages/SmsText.h"
#include "platform/foundation/Text.h"

using smstext::Pattern;

namespace {

// Belarusian roubles in roubles, for a rouble book without a BYN sub-currency.
constexpr double kBelarusRubleRate = 31.7233;

}  // namespace

void SmsParsingRussia::parsing(const std::string& text, const std::string& findMacroName,
                               const std::string& findUserMacroName) {
    static const Pattern kBalance(
        R"re((Баланс:|Доступно)\s[0-9]{1,3}((,)?[0-9]{3})*(\.[0-9]{1,2})?\s?(руб|р|RUB)|Ostatok(:)?\s([0-9]{1,3}((,)?[0-9]{3})*(\.[0-9]{1,2})|([0-9]{1,10})(\.[0-9]{1,2}))(\s)?(BYN|RUB)?|Ostatok(:)?\s([0-9]{1,3}(\s?[0-9]{3})*(\,[0-9]{1,2})|([0-9]{1,10})(\,[0-9]{1,2}))(\s)?(RUR)?)re");
    static const Pattern kPurchaseHeader(R"re(\*\*\d{4}\sPokupka\sUspeshno\sSumma\:)re");
    static const Pattern kCards(
        R"re(Карта\s\*\d{4}\.|BPS\-Sberbank|(po\s)?Kart\w{1,2}\s\#\d{4}(\;)?|karta\s\S\d{3})re");
    static const Pattern kCodes(R"re(Acode\s\d{6}\;|.{4}\sлицевой\sсчет)re");

    std::string w = beginParse(text, findMacroName, findUserMacroName);
    w = timerFilter(w);
    w = smstext::cutFirstMatch(w, kBalance);
    w = moneyMainStrFilter(w);
    w = dateFilter(w);
    w = installmentFilter(w);
    w = accountFilter(w);
    w = removeAllFilter(kPurchaseHeader, w);
    w = smstext::cutFirstMatch(w, kCards);
    w = removeAllFilter(kCodes, w);
    decideDirection(w, {"Zachislenie"});
    w = removeListedWords(w, "russia", false);
    finishPayee(w);
}

// The currency the text names decides the pattern: Belarusian roubles,
// roubles written "RUR" (blank grouping, decimal comma), else roubles.
std::string SmsParsingRussia::moneyMainStrFilter(std::string_view text) {
    clearAmount();
    static const Pattern kBelarusRubles(
        R"re([0-9]{1,3}((\s|,|\.)?[0-9]{3})*((,|\.)[0-9]{1,2})?\s?(BYN))re");
    static const Pattern kOldRubles(
        R"re([0-9]{1,3}((\s|,|\.)?[0-9]{3})*((,|\.)[0-9]{1,2})?\s?(руб|р|RUR))re");
    static const Pattern kRubles(
        R"re([0-9]{1,3}((\s|,|\.)?[0-9]{3})*((,|\.)[0-9]{1,2})?\s?(руб|р|RUB))re");
    if (smstext::contains(text, "BYN"))
        return currencyMoneyFilter(text, kBelarusRubles, "BYN", kBelarusRubleRate);
    if (smstext::contains(text, "RUR")) return currencyMoneyFilter(text, kOldRubles, "RUR", 1);
    return currencyMoneyFilter(text, kRubles, "RUB", 1);
}

std::string SmsParsingRussia::currencyMoneyFilter(std::string_view text, const Pattern& expre,
                                                  const std::string& strIso, double rate) {
    static const Pattern kNumber(R"re((-)?[0-9]+((\s|,|\.)[0-9]+)*)re");
    const SmsNumberConvention convention =
        strIso == "RUR" ? SmsNumberConvention{' ', ','} : SmsNumberConvention::dotDecimal();
    return readAmount(text, {.amount = expre,
                             .number = kNumber,
                             .convention = convention,
                             .iso = strIso,
                             .rate = rate,
                             .rateBase = "RUB"});
}

// The shared reading of a message date, in the order and month names
// this country's banks write.
std::string SmsParsingRussia::dateFilter(std::string_view text) {
    return messageDate(text, {.order = smsdate::DayOrder::DayFirst, .locale = "ru_RU"});
}

std::string SmsParsingRussia::accountFilter(std::string_view text) const {
    return removeEarliestMacroName(text);
}
