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

// One date: numeric, read year first or month first, else a month name; a
// text the formats cannot read keeps today.
std::string SmsParsingSwiss::dateFilter(std::string_view text) {
    static const Pattern kNumeric(
        R"re([0-1][0-9]/[0-3][0-9]/20[0-3][0-9]|((20)?1[4-9]-[0-1][0-9]-[0-3][0-9])|((20)?1[4-9]/[0-1][0-9]/[0-3][0-9])|((20)?1[4-9]\.[0-3][0-9]\.[0-3][0-9])|(\s)?[0-1][0-9]\.[0-3][0-9]\s|\s[1-9]/[0-3][0-9]\s|(20[0-3][0-9]/[0-1][0-9]/[0-3][0-9])|(20[0-3][0-9]-[0-1][0-9]-[0-3][0-9]))re");
    static const Pattern kMonthName(R"re([a-z]{3,9}\s[0-1][0-9],\s20[0-3][0-9])re");
    std::string w(text);
    Ymd v = smsdate::today();
    if (auto found = smstext::firstMatch(w, kNumeric)) {
        w = smstext::remove(w, *found);
        const std::string date = fnd::text::trimWhitespace(*found);
        const auto slash = date.find('/');
        const char* format = slash == 4 ? "yyyy/MM/dd" : "MM/dd/yyyy";
        v = smsdate::parse(date, format, "en_US").value_or(v);
    } else if (auto named = smstext::firstMatch(w, kMonthName)) {
        w = smstext::remove(w, *named);
        v = smsdate::parse(*named, "MMM dd, yyyy", "en_US").value_or(v);
    }
    setDate(v);
    return w;
}

std::string SmsParsingSwiss::accountFilter(std::string_view text) const {
    return removeEarliestName(text, {"Bank of America", "Discover Card"});
}

std::string SmsParsingSwiss::lastWordsFilter(std::string_view text) const {
    return removeListedWords(text, "swiss", true);
}
