#include "messages/parsers/SmsParsingBrazil.h"

#include "messages/SmsText.h"

using smsdate::Ymd;
using smstext::Pattern;

void SmsParsingBrazil::parsing(const std::string& text, const std::string& findMacroName,
                               const std::string& findUserMacroName) {
    static const Pattern kApproval(
        R"re(COMPRA\sAPROVADA\sNO\sCARTAO\sFINAL\s\d{4}|\d{4}\sCOMPRA\sAPROVADA|final\s\d{4}\s(COMPRA\sAPROVADA)?)re");
    static const Pattern kNotes(
        R"re(\([0-1][0-9]/[0-3][0-9]기준\)|[0-9]{3}CD[0-9]{7}|(\d{3}-\d{3}-\d{1}\s)|\s+\d{5,10}|(\s.\*.)|Utilizado\s[0-9]{1,3}\%\sdo\slimite|Limite\sDisponivel\sde\s([0-9]{1,14}(.[0-9]{3})*)(\,[0-9]{1,2})?|[0-9]{1}.[0-9]{1}\sPL\sfinal|[0-9]{1}.[0-9]{1}\sVS\sPLAT\sfinal|Pre-autorizacao aprovada no seu)re");

    std::string w = beginParse(text, findMacroName, findUserMacroName);
    w = timerFilter(w);
    w = moneyMainStrFilter(w);
    w = dateFilter(w);
    w = installmentFilter(w);
    w = accountFilter(w);
    w = smstext::removeMatches(w, smspatterns::telephoneNumbers());
    w = smstext::cutFirstMatch(w, kApproval);
    w = smstext::removeMatches(w, kNotes);
    decideDirection(w, {});
    w = lastWordsFilter(w);
    finishPayee(w);
}

std::string SmsParsingBrazil::moneyMainStrFilter(std::string_view text) {
    clearAmount();
    static const Pattern kAmount(
        R"re(R\$\s?([0-9]{1,3}(.[0-9]{3})+|[0-9]{1,10})(\,[0-9]{1,2})|(RS)?\s?([0-9]{1,3}(.[0-9]{3})+|[0-9]{1,10})(\,[0-9]{1,2})|(US)?\s?([0-9]{1,3}(.[0-9]{3})+|[0-9]{1,10})(\,[0-9]{1,2}))re");
    static const Pattern kNumber(R"re(((-)?([0-9]{1,14}(.[0-9]{3})*)(\,[0-9]{1,2})?))re");
    return readAmount(
        text,
        {.amount = kAmount, .number = kNumber, .convention = SmsNumberConvention::commaDecimal()});
}

// Day first; only the first date text is read, every one leaves the text.
// A day that does not exist leaves the date open (the entry's fallback).
std::string SmsParsingBrazil::dateFilter(std::string_view text) {
    enum class Order { DayMonthYear, YearMonthDay, DayMonth };
    static const Pattern kDayMonthYear(
        R"re([0-3][0-9](\-|\/|\.)[0-1][0-9](\-|\/|\.)[2-9][0-9][0-9][0-9])re");
    static const Pattern kYearMonthDay(
        R"re([2-9][0-9][0-9][0-9](\-|\/|\.)[0-1][0-9](\-|\/|\.)[0-3][0-9])re");
    static const Pattern kDayMonth(R"re([0-3][0-9]\/[0-1][0-9]|(\s)?[0-3][0-9]\.[0-1][0-9]\s)re");
    const std::pair<const Pattern*, Order> cascade[] = {{&kDayMonthYear, Order::DayMonthYear},
                                                        {&kYearMonthDay, Order::YearMonthDay},
                                                        {&kDayMonth, Order::DayMonth}};
    std::vector<std::string> found;
    Order order = Order::DayMonth;
    for (const auto& [pattern, tag] : cascade) {
        found = smstext::allMatches(text, *pattern);
        order = tag;
        if (!found.empty()) break;
    }
    std::string w(text);
    for (const std::string& f : found) w = smstext::remove(w, f);

    const Ymd today = smsdate::today();
    if (found.empty()) {
        setDate(today);
        return w;
    }
    // Dashes are read like points.
    std::string t = smstext::removeWords(found.front(), {" "});
    const int signs = (smstext::contains(t, "/") ? 1 : 0) + (smstext::contains(t, "-") ? 1 : 0) +
                      (smstext::contains(t, ".") ? 1 : 0);
    t = smstext::replace(smstext::replace(t, "/", "."), "-", ".");
    const std::vector<int> parts = smsdate::readParts(t, ".");
    Ymd v = today;
    if (signs == 1) {
        if (order == Order::DayMonth && parts.size() >= 2)
            v = {today.year, parts[1], parts[0]};
        else if (order == Order::DayMonthYear && parts.size() >= 3)
            v = {parts[2], parts[1], parts[0]};
        else if (order == Order::YearMonthDay && parts.size() >= 3)
            v = {parts[0], parts[1], parts[2]};
    }
    dpDate_ = smsdate::exactDay(v);
    return w;
}

std::string SmsParsingBrazil::accountFilter(std::string_view text) const {
    return removeEarliestName(
        text, {"ITAU PERSONNALITE", "Itau Personnalite", "UNICLASS MULT 2.0 PL",
               "UNICLASS 2.0 VS PLAT", "UNICLASS MULT", "PERSON BLACK MC", "ITAUCARD MC PLAT",
               "BRADESCO CARTOES", "CREDICARD CASH BACK"});
}

std::string SmsParsingBrazil::lastWordsFilter(std::string_view text) const {
    return removeListedWords(text, "brazil", true);
}
