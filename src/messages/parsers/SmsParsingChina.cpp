#include "messages/parsers/SmsParsingChina.h"

#include "messages/SmsText.h"

using smsdate::Ymd;
using smstext::contains;
using smstext::Pattern;

// The balance leaves before the amount is read, so a balance written
// before the spent amount is never taken for it.
void SmsParsingChina::parsing(const std::string& text, const std::string& findMacroName,
                              const std::string& findUserMacroName) {
    static const Pattern kBalance(
        R"re(现人民币可用余额为\s?((-)?([0-9]{1,14}(,[0-9]{3})*)(\.[0-9]{1,2})?)元。|(当前|活期)?余额\s?((-)?([0-9]{1,14}(,[0-9]{3})*)(\.[0-9]{1,2})?)元。)re");
    static const Pattern kPointNotes(smspatterns::kPointNotes);
    static const Pattern kDebitCard(R"re(您的尾号为\d{4}的借记卡于)re");
    static const Pattern kMaskedNames(smspatterns::kMaskedNames);
    static const Pattern kHelpLine(R"re(详询([0-9]{1,10})|您的信用卡\d{4}于)re");
    static const Pattern kServiceNumbers(R"re(((1544|1522|1599)-?\d{4}))re");
    static const Pattern kCards(
        R"re(您尾号为([0-9]{4})的韩亚卡于|您尾号([0-9]{4})的信用卡|您尾号([0-9]{4})的储蓄卡账户|您尾号\d{4}(卡|的储蓄卡)?|\d{3}账户)re");
    static const Pattern kTransferOut(R"re(\d{1}-微信转账消费支出人民币)re");

    std::string w = beginParse(text, findMacroName, findUserMacroName);
    const std::string lineJoined = w;
    w = timerFilter(w);
    w = smstext::cutFirstMatch(w, kBalance);
    w = moneyMainStrFilter(w);
    w = dateFilter(w);
    w = installmentFilter(w);
    w = accountFilter(w, findMacroName, findUserMacroName);
    w = smstext::cutFirstMatch(w, kPointNotes);
    w = removeAllFilter(kDebitCard, w);
    w = smstext::cutFirstMatch(w, kMaskedNames);
    w = smstext::cutFirstMatch(w, kHelpLine);
    w = smstext::removeMatches(w, kServiceNumbers);
    w = smstext::cutFirstMatch(w, kCards);
    decideDirection(w, {});
    w = smstext::cutFirstMatch(w, kTransferOut);
    w = lastWordsFilter(w);
    mainContentStr_ = payeeOf(w);
    findCategoryFromSMSKo(mainContentStr_, lineJoined);
    checkDpDate();
}

std::string SmsParsingChina::moneyMainStrFilter(std::string_view text) {
    clearAmount();
    if (!contains(text, "元")) return std::string(text);
    static const Pattern kAmount(
        R"re(\D?(元人民币|元)\D?\s*([0-9]{1,3}(,[0-9]{3})+(\.[0-9]{1,2})|([0-9]{1,10})(\.[0-9]{1,2}))|([0-9]{1,3}(,[0-9]{3})+(\.[0-9]{1,2})|([0-9]{1,10})(\.[0-9]{1,2}))\s*\D?(元人民币|元)\D?|\D?(元人民币|元)\D?\s*([0-9]{1,3}(,[0-9]{3})+|([0-9]{1,10}))|(\s)?([0-9]{1,3}(,[0-9]{3})+|([0-9]{1,10}))\s*\D?(元人民币|元))re");
    static const Pattern kNumber(
        R"re(([0-9]{1,3}(,[0-9]{3})+(\.[0-9]{1,2})|([0-9]{1,10})(\.[0-9]{1,2})?))re");
    return readAmount(text, {.amount = kAmount, .number = kNumber});
}

// Dates with 年, 月 and 日, else month first; only the first text is read,
// and a date without a year is of this year.
std::string SmsParsingChina::dateFilter(std::string_view text) {
    static const Pattern kYear(R"re(\d{4}年[0-1]?[0-9]月(\s)?[0-3]?[0-9]日)re");
    static const Pattern kShortYear(R"re(\d{2}年[0-1]?[0-9]月(\s)?[0-3]?[0-9]日)re");
    static const Pattern kMonthDay(
        R"re([0-1]?[0-9]月(\s)?[0-3]?[0-9]日|[0-1][0-9]\/[0-3][0-9](日)?|(\s)?[0-1][0-9]\.[0-3][0-9]\s|\s[1-9]\/[0-3][0-9]\s)re");
    for (const Pattern* pattern : {&kYear, &kShortYear, &kMonthDay}) {
        const std::vector<std::string> found = smstext::allMatches(text, *pattern);
        if (found.empty()) continue;
        std::string w(text);
        for (const std::string& f : found) w = smstext::remove(w, f);
        const Ymd today = smsdate::today();
        Ymd v = today;
        const std::string date = found.front();
        std::vector<int> parts;
        if (contains(date, "/")) {
            parts = smsdate::readParts(smstext::remove(date, "日"), "/");
            if (parts.size() >= 2) v = {today.year, parts[0], parts[1]};
        } else if (smstext::containsAll(date, {"年", "月", "日"})) {
            if (auto read = smsdate::readWithDateWords(date, "年", "月", "日"))
                v = {read->year < 100 ? read->year + 2000 : read->year, read->month, read->day};
        } else if (smstext::containsAll(date, {"月", "日"})) {
            auto pieces = fnd::text::componentsSeparatedBy(date, "月");
            v = {today.year, smsdate::readInt(pieces[0]),
                 smsdate::readInt(pieces.size() > 1 ? pieces[1] : std::string())};
        } else if (contains(date, "日")) {
            v.day = smsdate::readInt(smstext::removeWords(date, {")", "日"}));
        } else {
            parts = smsdate::readParts(date, ".");
            if (parts.size() >= 2) v = {today.year, parts[0], parts[1]};
        }
        setDate(v);
        return w;
    }
    setDate(smsdate::today());
    return std::string(text);
}

std::string SmsParsingChina::accountFilter(std::string_view text, const std::string& findMacroName,
                                           const std::string& findUserMacroName) const {
    std::string t(text);
    const std::string& m = findMacroName;
    const std::string& k = findUserMacroName;
    if (!m.empty() && !k.empty() && contains(m, k)) t = smstext::remove(t, m);
    if (!k.empty() && smstext::containsIgnoringCase(t, k)) t = smstext::remove(t, k);
    return removeEarliestMacroName(t, {"建设银行", "工商银行", "交通银行", "中国农业银行",
                                       "新韩银行", "韩亚银行", "中国银行", "邮储银行", "友利银行"});
}

std::string SmsParsingChina::lastWordsFilter(std::string_view text) const {
    return removeListedWords(text, "china", false);
}
