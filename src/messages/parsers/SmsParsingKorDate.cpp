#include <algorithm>

#include "foundation/DateHelper.h"
#include "foundation/NSStringEasy.h"
#include "messages/SmsText.h"
#include "messages/parsers/SmsDates.h"
#include "messages/parsers/SmsParsingKor.h"
#include "messages/parsers/SmsWordGate.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Text.h"

using smstext::contains;
using smstext::containsAll;
using smstext::containsAny;
using smstext::Pattern;
using smstext::remove;

namespace {

using smsdate::Ymd;

enum class Order { yyyyMMdd, ddMMyyyy, MMddyyyy, ddMMyy, yyMMdd, Md, MMdd };

int readInt(std::string_view text) {
    return fnd::text::intValue(text);
}

// Years written with two digits (or fewer) are of this century.
int fullYear(int year) {
    return year <= 998 ? year + 2000 : year;
}

// How many years past the current one a message may be dated.
constexpr int kYearsAhead = 5;

bool asciiDigit(char c) {
    return c >= '0' && c <= '9';
}

bool dateSeparator(char c) {
    return c == '-' || c == '/' || c == '.';
}

// Whether the text may hold "/", one or two digits and "일" (a day written
// after its month). Outside ASCII and Hangul a digit may be another
// script's, so such a text always may.
bool mayHoldSlashDay(std::string_view w) {
    if (!SmsWordGate::plainText(w)) return true;
    for (std::size_t i = w.find('/'); i != std::string_view::npos; i = w.find('/', i + 1)) {
        std::size_t j = i + 1;
        if (j >= w.size() || !asciiDigit(w[j])) continue;
        ++j;
        if (w.compare(j, 3, "일") == 0) return true;
        if (j < w.size() && asciiDigit(w[j]) && w.compare(j + 1, 3, "일") == 0) return true;
    }
    return false;
}

// Whether the text holds two digits, a separator, one or two digits and a
// separator again: every short date with a year (yy-MM-dd, dd/MM/yy) does.
bool holdsTwoSeparatedFields(std::string_view w) {
    for (std::size_t i = 0; i + 4 < w.size(); ++i) {
        if (!asciiDigit(w[i]) || !asciiDigit(w[i + 1]) || !dateSeparator(w[i + 2]) ||
            !asciiDigit(w[i + 3]))
            continue;
        if (dateSeparator(w[i + 4])) return true;
        if (i + 5 < w.size() && asciiDigit(w[i + 4]) && dateSeparator(w[i + 5])) return true;
    }
    return false;
}

// A month and day written "3/5일" is written " 03/05 ", as the patterns
// expect it.
std::string normaliseDayForm(std::string w) {
    static const Pattern kDayForm(R"re((0|1)?[1-9]\/([1-3])?[0-9]일)re");
    if (!mayHoldSlashDay(w)) return w;
    if (auto s = smstext::firstMatch(w, kDayForm)) {
        std::string day = remove(*s, "일");
        auto parts = fnd::text::componentsSeparatedBy(day, "/");
        if (parts.size() == 2) {
            for (auto& p : parts)
                if (fnd::text::length(p) == 1) p = "0" + p;
            day = parts[0] + "/" + parts[1];
        }
        w = smstext::replace(w, *s, " " + day + " ");
    }
    return w;
}

// The date texts of the first pattern that matches, and the order of their
// fields; a loose month-day form when none does.
struct DateTexts {
    Order order = Order::Md;
    std::vector<std::string> texts;
};

DateTexts findDateTexts(const std::string& w, bool us) {
    static const Pattern kFullDate(
        R"re([2][0-9][0-9][0-9](\-|\/|\.)(\s)?[0-1]?[0-9](\-|\/|\.)(\s)?[0-3]?[0-9](\-|\/|\.)?|[2][0-9][0-9][0-9]년(\s)?[0-1]?[0-9]월(\s)?[0-3]?[0-9]일)re");
    static const Pattern kDayFirst(
        R"re(\s[0-3][0-9](\-|\/|\.)[0-1][0-9](\-|\/|\.)[2][0][0-9][0-9])re");
    static const Pattern kMonthFirst(
        R"re(\s[0-1][0-9](\-|\/|\.)[0-3][0-9](\-|\/|\.)[2][0][0-9][0-9])re");
    static const Pattern kShortDayFirst(
        R"re((AM|PM)?\s[0-3][0-9](\-|\/|\.)[0-1][0-9](\-|\/|\.)[0-9][0-9])re");
    static const Pattern kShortYearFirst(
        R"re((\s|^\d\*)[0-9][0-9](\-|\/|\.)([0-1])?[0-9](\-|\/|\.)([0-3])?[0-9]|[0-9][0-9](\-|\/|\.)([0-1])?[0-9](\-|\/|\.)([0-3])?[0-9](\s|^\d\*))re");
    static const Pattern kMonthDayWithDay(R"re([1]?\d{1}\/\d{1,2}일)re");
    static const Pattern kMonthDay(
        R"re([0-1][0-9]\/[0-3][0-9](일)?|[0-1][0-9]월[0-3][0-9]일|(\s)?[0-1][0-9]\.[0-3][0-9]\s|\)[0-3][0-9]일|\s[1-9]\/[0-3][0-9]\s)re");
    static const Pattern kLooseMonthDay(R"re(\s?(1)?[0-9]\/([1-3])?[0-9]\s)re");
    const std::pair<const Pattern*, Order> cascade[] = {
        {&kFullDate, Order::yyyyMMdd},
        {&kDayFirst, Order::ddMMyyyy},
        {&kMonthFirst, Order::MMddyyyy},
        {us ? &kShortDayFirst : &kShortYearFirst, us ? Order::ddMMyy : Order::yyMMdd},
        {&kMonthDayWithDay, Order::Md},
        {&kMonthDay, Order::MMdd},
    };
    DateTexts found;
    for (const auto& [pattern, tag] : cascade) {
        // Two forms are looked for only where their figures can be.
        if (tag == (us ? Order::ddMMyy : Order::yyMMdd) && !holdsTwoSeparatedFields(w)) continue;
        if (tag == Order::Md && !mayHoldSlashDay(w)) continue;
        found.texts = smstext::allMatches(w, *pattern);
        if (!found.texts.empty()) {
            found.order = tag;
            break;
        }
    }
    if (found.texts.empty()) found.texts = smstext::allMatches(w, kLooseMonthDay);
    // A day written after its month-day text ("일") belongs before it.
    if (found.texts.size() == 2 && contains(found.texts[1], "일"))
        std::swap(found.texts[0], found.texts[1]);
    return found;
}

// Each date text leaves the message, with the weekday written after it.
std::string removeDateTexts(std::string w, const std::vector<std::string>& texts) {
    for (const std::string& x : texts) {
        // Each weekday begins with "(": without x and "(" there is none.
        if (contains(w, x + "("))
            for (const char* weekday : {"(월)", "(화)", "(수)", "(목)", "(금)", "(토)", "(일)"})
                w = remove(w, x + weekday);
        w = remove(w, x);
    }
    return w;
}

// Reads the first date text into the fields, by its separators and then by
// the order of its fields.
void readDateText(const std::string& found, Order order, Ymd& v, const Ymd& today) {
    const std::string z = remove(found, " ");
    std::vector<int> parts;
    auto readParts = [&](const std::string& s, std::string_view sep) {
        for (const auto& p : fnd::text::componentsSeparatedBy(s, sep)) parts.push_back(readInt(p));
    };
    if (contains(z, "/")) {
        const std::string trimmed = NSStringEasy::checkLastStringRemove(z, "/");
        auto pieces = fnd::text::componentsSeparatedBy(trimmed, "/");
        v.month = readInt(pieces[0]);
        if (pieces.size() > 1) v.day = readInt(remove(pieces[1], "일"));
        v.year = smsdate::yearOf(v.month, today);
        readParts(trimmed, "/");
    } else if (contains(z, "-")) {
        // A closing separator would read as a fourth part and shift the
        // fields (year taken for month), as it would after "/" or ".".
        readParts(NSStringEasy::checkLastStringRemove(z, "-"), "-");
    } else if (containsAll(z, {"년", "월", "일"})) {
        // A text that reads as no date keeps today's values.
        if (auto date = DateHelper::dateFromString(z, "yyyy년MM월dd일")) {
            v.year = DateHelper::year(*date);
            v.month = DateHelper::month(*date);
            v.day = DateHelper::day(*date);
        }
    } else if (containsAll(z, {"월", "일"})) {
        auto pieces = fnd::text::componentsSeparatedBy(z, "월");
        v.month = readInt(pieces[0]);
        v.day = readInt(remove(pieces[1], "일"));
    } else if (contains(z, "일")) {
        v.day = readInt(smstext::removeWords(z, {")", "일"}));
    } else {
        readParts(NSStringEasy::checkLastStringRemove(z, "."), ".");
    }

    const bool longText = fnd::text::length(z) > 4;
    switch (order) {
        case Order::yyyyMMdd:
        case Order::MMdd:
        case Order::yyMMdd:
            if (parts.size() == 3 && longText) {
                v.year = fullYear(parts[0]);
                v.month = parts[1];
                v.day = parts[2];
            } else if (parts.size() >= 2 && longText) {
                v.month = parts[0];
                v.day = parts[1];
                v.year = smsdate::yearOf(v.month, today);
            }
            break;
        case Order::ddMMyyyy:
        case Order::ddMMyy:
            if (parts.size() >= 3) {
                v.day = parts[0];
                v.month = parts[1];
                v.year = fullYear(parts[2]);
            }
            break;
        case Order::MMddyyyy:
            if (parts.size() >= 3) {
                v.month = parts[0];
                v.day = parts[1];
                v.year = parts[2];
            }
            break;
        case Order::Md:
            if (parts.size() >= 2) {
                v.month = parts[0];
                v.day = parts[1];
            }
            break;
    }
}

}  // namespace

std::string SmsParsingKor::dateFilter(std::string_view text) {
    const std::string original(text);
    std::string w = normaliseDayForm(original);
    const Ymd today = smsdate::today();
    Ymd v = today;

    const DateTexts found = findDateTexts(w, isUsRegion());
    w = removeDateTexts(std::move(w), found.texts);
    if (!found.texts.empty()) readDateText(found.texts.front(), found.order, v, today);

    if (v == today && smsdate::namesCompactDayIssuer(w)) {
        if (auto compact = smsdate::compactIssuerDay(original, today)) {
            w = compact->rest;
            v = compact->date;
        }
    }

    fnd::DateComponents parts;
    parts.year = std::min(v.year, today.year + kYearsAhead);
    parts.month = v.month;
    parts.day = v.day;
    auto date = DateHelper::sharedCalendar().dateFromComponents(parts);
    dpDate_ = date ? *date : DateHelper::sharedCalendar().startOfDay(fnd::Date::now());
    return w;
}
