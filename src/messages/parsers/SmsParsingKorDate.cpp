#include <algorithm>

#include "foundation/DateHelper.h"
#include "foundation/NSStringEasy.h"
#include "messages/SmsText.h"
#include "messages/parsers/SmsParsingKor.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Text.h"

using smstext::contains;
using smstext::containsAll;
using smstext::containsAny;
using smstext::Pattern;
using smstext::remove;

namespace {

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

}  // namespace

std::string SmsParsingKor::dateFilter(std::string_view text) {
    const std::string original(text);
    std::string w(text);

    static const Pattern kDayForm(R"re((0|1)?[1-9]\/([1-3])?[0-9]일)re");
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

    const fnd::Date now = fnd::Date::now();
    const int todayY = DateHelper::year(now), todayM = DateHelper::month(now),
              todayD = DateHelper::day(now);
    int y = todayY, m = todayM, d = todayD;
    // A date without a year: last year's when it is early in the year and
    // the month read is from May on.
    auto yearOf = [&](int month) { return todayM < 3 && month > 4 ? todayY - 1 : todayY; };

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
    const bool us = isUsRegion();
    const std::pair<const Pattern*, Order> cascade[] = {
        {&kFullDate, Order::yyyyMMdd},
        {&kDayFirst, Order::ddMMyyyy},
        {&kMonthFirst, Order::MMddyyyy},
        {us ? &kShortDayFirst : &kShortYearFirst, us ? Order::ddMMyy : Order::yyMMdd},
        {&kMonthDayWithDay, Order::Md},
        {&kMonthDay, Order::MMdd},
    };
    Order order = Order::Md;
    std::vector<std::string> found;
    for (const auto& [pattern, tag] : cascade) {
        found = smstext::allMatches(w, *pattern);
        if (!found.empty()) {
            order = tag;
            break;
        }
    }
    if (found.empty()) found = smstext::allMatches(w, kLooseMonthDay);
    if (found.size() == 2 && contains(found[1], "일")) std::swap(found[0], found[1]);

    for (const std::string& x : found) {
        for (const char* weekday : {"(월)", "(화)", "(수)", "(목)", "(금)", "(토)", "(일)"})
            w = remove(w, x + weekday);
        w = remove(w, x);
    }

    if (!found.empty()) {
        const std::string z = remove(found.front(), " ");
        std::vector<int> parts;
        auto readParts = [&](const std::string& s, std::string_view sep) {
            for (const auto& p : fnd::text::componentsSeparatedBy(s, sep))
                parts.push_back(readInt(p));
        };
        if (contains(z, "/")) {
            const std::string trimmed = NSStringEasy::checkLastStringRemove(z, "/");
            auto pieces = fnd::text::componentsSeparatedBy(trimmed, "/");
            m = readInt(pieces[0]);
            if (pieces.size() > 1) d = readInt(remove(pieces[1], "일"));
            y = yearOf(m);
            readParts(trimmed, "/");
        } else if (contains(z, "-")) {
            // A closing separator would read as a fourth part and shift the
            // fields (year taken for month), as it would after "/" or ".".
            readParts(NSStringEasy::checkLastStringRemove(z, "-"), "-");
        } else if (containsAll(z, {"년", "월", "일"})) {
            // A text that reads as no date keeps today's values.
            if (auto date = DateHelper::dateFromString(z, "yyyy년MM월dd일")) {
                y = DateHelper::year(*date);
                m = DateHelper::month(*date);
                d = DateHelper::day(*date);
            }
        } else if (containsAll(z, {"월", "일"})) {
            auto pieces = fnd::text::componentsSeparatedBy(z, "월");
            m = readInt(pieces[0]);
            d = readInt(remove(pieces[1], "일"));
        } else if (contains(z, "일")) {
            d = readInt(smstext::removeWords(z, {")", "일"}));
        } else {
            readParts(NSStringEasy::checkLastStringRemove(z, "."), ".");
        }

        const bool longText = fnd::text::length(z) > 4;
        switch (order) {
            case Order::yyyyMMdd:
            case Order::MMdd:
            case Order::yyMMdd:
                if (parts.size() == 3 && longText) {
                    y = fullYear(parts[0]);
                    m = parts[1];
                    d = parts[2];
                } else if (parts.size() >= 2 && longText) {
                    m = parts[0];
                    d = parts[1];
                    y = yearOf(m);
                }
                break;
            case Order::ddMMyyyy:
            case Order::ddMMyy:
                if (parts.size() >= 3) {
                    d = parts[0];
                    m = parts[1];
                    y = fullYear(parts[2]);
                }
                break;
            case Order::MMddyyyy:
                if (parts.size() >= 3) {
                    m = parts[0];
                    d = parts[1];
                    y = parts[2];
                }
                break;
            case Order::Md:
                if (parts.size() >= 2) {
                    m = parts[0];
                    d = parts[1];
                }
                break;
        }
    }

    static const Pattern kCompactDay(
        R"re((\s[0-1][0-9][0-3][0-9]\s)|\](1)?[0-9]/[0-3][0-9]|\](1)?[0-9]/[1-9]|\s[1-9]/[1-3][0-9]\s|\s[1-9]/[1-9]\s)re");
    if (y * 10000 + m * 100 + d == todayY * 10000 + todayM * 100 + todayD &&
        containsAny(w, {"SC은행", "갤러리아카드"})) {
        if (auto f = smstext::firstMatch(original, kCompactDay)) {
            w = remove(original, *f);
            const std::string digits = smstext::removeWords(*f, {"]", " ", "\n"});
            auto pieces = fnd::text::componentsSeparatedBy(digits, "/");
            if (pieces.size() == 2) {
                m = readInt(pieces[0]);
                d = readInt(pieces[1]);
            } else {
                const int n = readInt(digits);
                m = n / 100;
                d = n % 100;
            }
            y = yearOf(m);
        }
    }

    fnd::DateComponents parts;
    parts.year = std::min(y, todayY + kYearsAhead);
    parts.month = m;
    parts.day = d;
    auto date = DateHelper::sharedCalendar().dateFromComponents(parts);
    dpDate_ = date ? *date : DateHelper::sharedCalendar().startOfDay(now);
    return w;
}
