#include "messages/parsers/SmsParsingLebanon.h"

#include "messages/SmsText.h"
#include "platform/foundation/Text.h"

using smsdate::Ymd;
using smstext::Pattern;

namespace {

// Dollars in riyal, for a riyal book without a USD sub-currency.
constexpr double kDollarRate = 3.7516;
constexpr const char* kRateBase = "SAR";

}  // namespace

void SmsParsingLebanon::parsing(const std::string& text, const std::string& findMacroName,
                                const std::string& findUserMacroName) {
    static const Pattern kBalance(
        R"re(Available(\sBal.)?(\slimit)?\s(SAR|USD)(\s)?(-)?([0-9]{1,3}(,[0-9]{3})+(\.[0-9]{1,2})|[0-9]{1,10}\.[0-9]{1,2}))re");
    static const Pattern kCallCentre(R"re(Call\s\d{2}\-\d{6}(\sor\s\d{4})?)re");
    static const Pattern kCards(
        R"re(card\s(\*)*[0-9]{3,5}|from\syour\saccount\s(\*)+[0-9]{3}|card\sending\swith\s\d{4,5}|made\son\scard\sending\s\d{4})re");

    std::string w = beginParse(text, findMacroName, findUserMacroName);
    w = timerFilter(w);
    w = smstext::removeMatches(w, kBalance);
    w = moneyMainStrFilter(w);
    w = dateFilter(w);
    w = installmentFilter(w);
    w = accountFilter(w);
    w = smstext::removeMatches(w, kCallCentre);
    w = smstext::cutFirstMatch(w, kCards);
    decideDirection(w, {});
    w = lastWordsFilter(w);
    finishPayee(w);
}

// Dollars first; riyal only when no whole dollar amount was read. A riyal
// amount is read whole, with or without thousands separators.
std::string SmsParsingLebanon::moneyMainStrFilter(std::string_view text) {
    clearAmount();
    std::string w(text);
    static const Pattern kDollars(
        R"re(((USD\s)?\$)(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))|(\[USD\]\s)(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))|(USD(\s)?)(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})?)|(USD(\s)?)(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))|(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))(\(US\$\))|(\d+)(\.[0-9]{1,2})(\(US\$\))|(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})?)\s?\(?USD\)?)re");
    if (smstext::containsAny(w, {"USD", "US$", "$"}))
        w = currencyMoneyFilter(w, kDollars, "USD", kDollarRate);
    if (fnd::text::intValue(moneyMainStr_) != 0 || !smstext::contains(w, "SAR")) return w;
    static const Pattern kRiyals(
        R"re(\D?SAR\D?\s*([0-9]{1,3}(,[0-9]{3})+(\.[0-9]{1,2})|[0-9]{1,10}\.[0-9]{1,2})|([0-9]{1,3}(,[0-9]{3})+(\.[0-9]{1,2})|[0-9]{1,10}\.[0-9]{1,2})\D?SAR\D?)re");
    static const Pattern kNumber(R"re((-)?([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})\.[0-9]{1,2})re");
    return readAmount(w, {.amount = kRiyals, .number = kNumber, .iso = "SAR"});
}

std::string SmsParsingLebanon::currencyMoneyFilter(std::string_view text, const Pattern& expre,
                                                   const std::string& strIso, double rate) {
    static const Pattern kNumber(R"re(((-)?([0-9]{1,14}(,[0-9]{3})*)(\.[0-9]{1,2})?))re");
    return readAmount(text, {.amount = expre,
                             .number = kNumber,
                             .iso = strIso,
                             .rate = rate,
                             .rateBase = kRateBase,
                             .decimals = SmsDecimals::Conversion,
                             .cancelWord = true});
}

// The shared reading of a message date, in the order and month names
// this country's banks write.
std::string SmsParsingLebanon::dateFilter(std::string_view text) {
    return messageDate(text, {.order = smsdate::DayOrder::DayFirst, .locale = "en", .lastDecides = true});
}

std::string SmsParsingLebanon::accountFilter(std::string_view text) const {
    return removeEarliestMacroName(text);
}

std::string SmsParsingLebanon::lastWordsFilter(std::string_view text) const {
    return removeListedWords(text, "lebanon", false);
}
