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

// The shared reading of a message date, in the order and month names
// this country's banks write.
std::string SmsParsingVi::dateFilter(std::string_view text) {
    return messageDate(text, {.order = smsdate::DayOrder::DayFirst, .locale = "vi_VN"});
}

std::string SmsParsingVi::accountFilter(std::string_view text) const {
    return removeEarliestMacroName(text, {"TK:"});
}

std::string SmsParsingVi::lastWordsFilter(std::string_view text) const {
    return removeListedWords(text, "vi", false);
}
