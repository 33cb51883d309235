#include "messages/parsers/SmsParsingArmenia.h"

#include "messages/SmsText.h"
#include "platform/foundation/Text.h"

using smstext::Pattern;

namespace {

// Dollars in won, for a won book without a USD sub-currency.
constexpr double kDollarRate = 1204.6088;
constexpr const char* kRateBase = "KRW";

}  // namespace

void SmsParsingArmenia::parsing(const std::string& text, const std::string& findMacroName,
                                const std::string& findUserMacroName) {
    static const Pattern kBalance(
        R"re(MNACORD:\s([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})\sAMD)re");
    static const Pattern kTerminal(R"re(NEG\s\d{4})re");
    static const Pattern kMaskedCard(R"re(\d{4}\*{3}\d{4})re");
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
    w = smstext::cutFirstMatch(w, kMaskedCard);
    w = smstext::cutFirstMatch(w, kCardNumber);
    decideDirection(w, {});
    w = filterUrl(w);
    w = lastWordsFilter(w);
    finishPayee(w);
}

// Dollars first; dram only when no dollar amount was read.
std::string SmsParsingArmenia::moneyMainStrFilter(std::string_view text) {
    clearAmount();
    std::string w(text);
    static const Pattern kDollars(
        R"re(((USD\s)?\$)(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))|(\[USD\]\s)(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))|(USD(\s)?)(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})?)|(USD(\s)?)(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))|(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))((\s)?달러)|(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))(\(US\$\))|(\d+)(\.[0-9]{1,2})(\(US\$\))|(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})?)\s?\(?USD\)?)re");
    if (smstext::containsAny(w, {"USD", "US$", "달러", "$"}))
        w = currencyMoneyFilter(w, kDollars, "USD", kDollarRate);
    if (fnd::text::doubleValue(moneyMainStr_) != 0 || !smstext::contains(w, "AMD")) return w;
    static const Pattern kDrams(
        R"re((\[AMD\]\s)(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))|(AMD(\s)?)(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})?)|(AMD(\s)?)(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))|(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})?)\s??AMD)re");
    static const Pattern kNumber(R"re(((-)?([0-9]{1,14}(,[0-9]{3})*)(\.[0-9]{1,2})?))re");
    return readAmount(w, {.amount = kDrams, .number = kNumber});
}

std::string SmsParsingArmenia::currencyMoneyFilter(std::string_view text, const Pattern& expre,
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
std::string SmsParsingArmenia::dateFilter(std::string_view text) {
    return messageDate(text, {.order = smsdate::DayOrder::DayFirst, .locale = "hy_AM"});
}

std::string SmsParsingArmenia::accountFilter(std::string_view text) const {
    return removeEarliestName(text, {"Bancomat"});
}

std::string SmsParsingArmenia::lastWordsFilter(std::string_view text) const {
    return removeListedWords(text, "armenia", true);
}
