#include "messages/parsers/SmsParsingVi.h"

#include "messages/SmsText.h"
#include "platform/foundation/Text.h"

using smsdate::Ymd;
using smstext::contains;
using smstext::Pattern;

void SmsParsingVi::parsing(const std::string& text, const std::string& findMacroName,
                           const std::string& findUserMacroName) {
    static const Pattern kBalance(
        R"re(Số dư hiện tại\:\s([0-9]{1,3}(.[0-9]{3})+|[0-9]{1,10})\sVND|So du:([0-9]{1,3}(.[0-9]{3})+|[1-9]{1}([0-9]{1,10})?)\s?VND|VN\,Remaining\sLimit\:\s([0-9]{1,3}(.[0-9]{3})+|[1-9]{1}([0-9]{1,10}))\sVND|Han\smuc\scon\slai\s([0-9]{1,3}(.[0-9]{3})+|[1-9]{1}([0-9]{1,10}))\sVND)re");
    static const Pattern kMaskedNames(smspatterns::kMaskedNames);
    static const Pattern kAccounts(
        R"re(Số tài khoản:\s(x{5})\d{4}|\sx{4}[0-9]{7}|[0-9]{14}|Card\sNo\s\d{4,4}\*{3,3}\d{4,4})re");
    static const Pattern kRest(
        std::string(smspatterns::kReferences) +
        R"re(|SD\sKHA\sDUNG\:\s([0-9]{1,3}(.[0-9]{3})+|[1-9]{1}([0-9]{1,10})?)\s?VND|SD\:\s([0-9]{1,3}(.[0-9]{3})+|[1-9]{1}([0-9]{1,10})?)\s?VND|([1-9]{1})?[0-9]{1}\/[0-9]{4})re");

    std::string w = beginParse(text, findMacroName, findUserMacroName);
    w = timerFilter(w);
    w = smstext::cutFirstMatch(w, kBalance);
    w = moneyMainStrFilter(w);
    w = dateFilter(w);
    w = installmentFilter(w);
    w = accountFilter(w);
    w = smstext::cutFirstMatch(w, kMaskedNames);
    w = smstext::cutFirstMatch(w, kAccounts);
    setDirection(contains(w, "CK cho TK") ? kTransfer : contains(w, "+") ? kIncome : kExpense);
    w = removeAllFilter(kRest, w);
    w = lastWordsFilter(w);
    finishPayee(w);
}

// Dong are whole: every sign between the digit groups groups thousands, on
// any device.
std::string SmsParsingVi::moneyMainStrFilter(std::string_view text) {
    clearAmount();
    static const Pattern kAmount(
        R"re(([0-9]{1,3}(.[0-9]{3})+|[0-9]{1,10})\sVND|([0-9]{1,3}(.[0-9]{3})+|[1-9]{1}([0-9]{1,10})?)VND)re");
    static const Pattern kNumber(R"re((-)?[0-9]{1,3}(.[0-9]{3})*)re");
    auto found = smstext::firstMatch(text, kAmount);
    if (!found) return std::string(text);
    std::string rest = smstext::remove(text, *found);
    auto number = smstext::firstMatch(*found, kNumber);
    if (!number) return rest;
    std::string digits;
    for (char c : *number)
        if ((c >= '0' && c <= '9') || (c == '-' && digits.empty())) digits += c;
    const Resolved resolved = resolveCurrency({}, 1, {});
    moneyMainStr_ = formatAmount(readNumber(digits, SmsNumberConvention::dotDecimal()),
                                 resolved.record.get(), SmsDecimals::Family);
    return rest;
}

// Day first, with "/", "-" or "."; a written year is kept, a date without
// one follows the year rule; a text that names no real day keeps today.
std::string SmsParsingVi::dateFilter(std::string_view text) {
    static const Pattern kDayFirst(
        R"re([0-3][0-9](/|-|\.)[0-1][0-9](/|-|\.)(20)?[0-4][0-9]|[0-3][0-9]/[0-1][0-9]\s)re");
    static const Pattern kMonthFirst(R"re([0-1][0-9]/[0-3][0-9])re");
    std::string w(text);
    const Ymd today = smsdate::today();
    Ymd v = today;
    if (auto found = smstext::firstMatch(w, kDayFirst)) {
        const std::string date = smstext::remove(*found, " ");
        w = smstext::remove(w, date);
        const std::string slashed = smstext::replace(smstext::replace(date, "-", "/"), ".", "/");
        const std::vector<int> parts = smsdate::readParts(slashed, "/");
        if (parts.size() >= 3)
            v = {parts[2] < 100 ? parts[2] + 2000 : parts[2], parts[1], parts[0]};
        else if (parts.size() == 2)
            v = {smsdate::yearOf(parts[1], today), parts[1], parts[0]};
    } else if (auto monthFirst = smstext::firstMatch(w, kMonthFirst)) {
        w = smstext::remove(w, *monthFirst);
        const std::vector<int> parts = smsdate::readParts(*monthFirst, "/");
        if (parts.size() == 2) v = {smsdate::yearOf(parts[0], today), parts[0], parts[1]};
    }
    if (!smsdate::exactDay(v)) v = today;
    setDate(v);
    return w;
}

std::string SmsParsingVi::accountFilter(std::string_view text) const {
    return removeEarliestMacroName(text, {"TK:"});
}

std::string SmsParsingVi::lastWordsFilter(std::string_view text) const {
    return removeListedWords(text, "vi", false);
}
