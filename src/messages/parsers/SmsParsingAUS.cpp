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
    w = smstext::cutFirstMatch(w, kWonUsed);
    w = smstext::cutFirstMatch(w, kWonTotal);
    w = smstext::removeMatches(w, kServiceNumbers);
    w = smstext::cutFirstMatch(w, kCards);
    decideDirection(w, {});
    w = smstext::cutFirstMatch(w, kReferences);
    w = filterUrl(w);
    w = lastWordsFilter(w);
    finishPayee(w);
}

std::string SmsParsingAUS::moneyMainStrFilter(std::string_view text) {
    clearAmount();
    if (!smstext::contains(text, "$")) return std::string(text);
    static const Pattern kAmount(
        R"re(((USD\s)?\$)(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))|(\[USD\]\s)(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))|(USD(\s)?)(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})?)|(USD(\s)?)(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))|(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))((\s)?달러)|(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))(\(US\$\))|(\d+)(\.[0-9]{1,2})(\(US\$\))|(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})?)\s?\(?USD\)?)re");
    static const Pattern kNumber(R"re(((-)?([0-9]{1,14}(,[0-9]{3})*)(\.[0-9]{1,2})?))re");
    return readAmount(text, {.amount = kAmount, .number = kNumber});
}

// One date text: a numeric date (two-digit years only from 14 to 19), else
// a month abbreviation glued to its day.
std::string SmsParsingAUS::dateFilter(std::string_view text) {
    static const Pattern kNumeric(
        R"re(((20)?1[4-9]-[0-1][0-9]-[0-3][0-9])|((20)?1[4-9]/[0-1][0-9]/[0-3][0-9])|[0-1][0-9]/[0-3][0-9](일)?|([0-1][0-9]월[0-3][0-9]일)|((20)?1[4-9]\.[0-3][0-9]\.[0-3][0-9])|(\s)?[0-1][0-9]\.[0-3][0-9]\s|\)[0-3][0-9]일|(1)?[1-9]/([1-3])?[0-9]일|\s[1-9]/[0-3][0-9]\s|(20[0-3][0-9]/[0-1][0-9]/[0-3][0-9])|(20[0-3][0-9]-[0-1][0-9]-[0-3][0-9]))re");
    static const Pattern kMonthDay(
        R"re(Jan[0-3][0-9]|Feb[0-3][0-9]|Mar[0-3][0-9]|Apr[0-3][0-9]|May[0-3][0-9]|Jun[0-3][0-9]|Jul[0-3][0-9]|Aug[0-3][0-9]|Sep[0-3][0-9]|Oct[0-3][0-9]|Nov[0-3][0-9]|Dec[0-3][0-9])re");
    static const Pattern kAny(".");
    static const SmsDatePair kNumericPair{kAny, SmsDateTag::yyyyMMdd};
    static const SmsDatePair kMonthDayPair{kAny, SmsDateTag::MMMdd};
    static const SmsDateCascade kReading{.pairs = {},
                                         .locale = "en_AU",
                                         .mmmddFormat = "yyyy LLLLdd",
                                         .readMMMdd = true,
                                         .withoutBlanks = true};
    std::string w(text);
    const Ymd today = smsdate::today();
    Ymd v = today;
    // Australian banks write a full date day first (06/03/2024).
    static const Pattern kDayFirst(R"re([0-3][0-9]/[0-1][0-9]/20[0-9]{2})re");
    static const SmsDatePair kDayFirstPair{kAny, SmsDateTag::ddMMyyyy};
    if (auto dated = smstext::firstMatch(w, kDayFirst)) {
        w = smstext::remove(w, *dated);
        readCascadeText(*dated, kDayFirstPair, kReading, v, today);
    } else if (auto found = smstext::firstMatch(w, kNumeric)) {
        const std::string date = smstext::remove(*found, " ");
        w = smstext::remove(w, date);
        readCascadeText(date, kNumericPair, kReading, v, today);
    } else if (auto named = smstext::firstMatch(w, kMonthDay)) {
        w = smstext::remove(w, *named);
        readCascadeText(*named, kMonthDayPair, kReading, v, today);
    }
    setDate(v);
    return w;
}

std::string SmsParsingAUS::accountFilter(std::string_view text) const {
    return removeEarliestName(text, {"RBC"});
}

std::string SmsParsingAUS::lastWordsFilter(std::string_view text) const {
    return removeListedWords(text, "aus", true);
}
