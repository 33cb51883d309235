/*
 * Computes the shares, dates and labels of instalment plans and the first date of a recurring
 * rule. The functions keep no state and can be called in any order. EntryPlanner takes share,
 * label and date of a month from here, and reads the month back out of a stored label. Input that
 * cannot be used yields a fallback, such as the date passed in, rather than an error.
 */
#include "entry/EntryPlans.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Text.h"

namespace mb::entry {

namespace {

// Removes the binary noise that sums of decimal fractions leave, such as 33.340000000000003.
double roundTo(double value, int decimals) {
    const double q = std::pow(10.0, decimals);
    return std::round(value * q) / q;
}

}  // namespace

// For 100, 3 months and 2 decimals: 3333.333333 is cut to 3333, so other is 33.33, and first is
// 33.33 + (100 - 99.99) = 33.34. With 0 decimals, 1000 gives 334 and 333. Without months both
// shares are the whole amount.
InstalmentShare instalmentShare(double amount, int months, int decimals) {
    if (months <= 0) return {amount, amount};
    if (decimals < 0) decimals = 0;
    const double q = std::pow(10.0, decimals);
    // Cut, not rounded: the six-decimal text keeps 33.333333 from reading as
    // 33.33333299999 before the cut.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.6f", amount / months * q);
    const double cut = std::trunc(std::strtod(buffer, nullptr));
    const double other = cut / q;
    return {roundTo(other + (amount - other * months), decimals), other};
}

fnd::Date instalmentDate(fnd::Date first, int k) {
    fnd::Calendar calendar;
    const fnd::DateComponents c = calendar.components(first);
    if (!c.year || !c.month || !c.day) return first;
    // Counted from 0: November with k = 3 gives 12, which is January of the next year. Floor and
    // the double modulo keep this right for negative values too.
    const int monthIndex = *c.month - 1 + (k - 1);
    const int year = *c.year + static_cast<int>(std::floor(monthIndex / 12.0));
    const int month = ((monthIndex % 12) + 12) % 12 + 1;
    fnd::DateComponents firstOfMonth;
    firstOfMonth.year = year;
    firstOfMonth.month = month;
    // The month is built on day 1 first, since its length is needed before the real day can be
    // set.
    firstOfMonth.day = 1;
    firstOfMonth.hour = c.hour;
    firstOfMonth.minute = c.minute;
    firstOfMonth.second = c.second;
    const auto start = calendar.dateFromComponents(firstOfMonth);
    if (!start) return first;
    const auto days = calendar.range(fnd::CalendarUnit::Day, fnd::CalendarUnit::Month, *start);
    const int last = days ? days->length : 28;
    fnd::DateComponents target = firstOfMonth;
    // 31 January with k = 2 becomes 28 or 29 February, and k = 3 is 31 March again, because each
    // month starts from the original day.
    target.day = std::min(*c.day, last);
    return calendar.dateFromComponents(target).value_or(first);
}

std::string instalmentLabel(int k, int n) {
    return fnd::format("(%ld/%ld)", static_cast<long>(k), static_cast<long>(n));
}

int instalmentIndex(const std::string& label) {
    std::string plain;
    for (char c : label)
        if (c != '(' && c != ')') plain += c;
    const auto slash = plain.find('/');
    // Exactly one slash is required: "(3/12)" gives 3, while "3" and "1/2/3" give 1.
    if (slash == std::string::npos || plain.find('/', slash + 1) != std::string::npos) return 1;
    return fnd::text::intValue(plain.substr(0, slash));
}

fnd::Date repeatFirstDate(fnd::Date base, int repeatType) {
    fnd::Calendar calendar;
    // Weekdays count from Sunday = 1 to Saturday = 7.
    const int weekday = calendar.component(fnd::CalendarUnit::Weekday, base);
    int forward = 0;
    switch (repeatType) {
        case 10:
            // Wednesday (4) moves 3 days on to Saturday; a Saturday or Sunday stays.
            if (weekday != 1 && weekday != 7) forward = 7 - weekday;
            break;
        case 9:
            if (weekday == 1) forward = 1;
            if (weekday == 7) forward = 2;
            break;
        case 8: {
            fnd::DateComponents c = calendar.components(base);
            if (!c.month) return base;
            fnd::DateComponents end;
            end.year = c.year;
            end.month = *c.month + 1;
            // Day 0 of the following month is the last day of this one: for April, day 0 of May is
            // 30 April.
            end.day = 0;
            end.hour = c.hour;
            end.minute = c.minute;
            end.second = c.second;
            return calendar.dateFromComponents(end).value_or(base);
        }
        default:
            return base;
    }
    return calendar.dateByAdding(fnd::CalendarUnit::Day, forward, base).value_or(base);
}

}  // namespace mb::entry
