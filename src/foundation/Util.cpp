/*
 * Turns dates into the app's week, month and year periods and derives grid sizes, pager lists and
 * export ranges. Month periods rest on movedStart, which clamps the start day to the month and
 * applies the weekend rule; a period ends the day before the next one starts, so neighbours leave
 * no gap. Pager lists go from a page type to a first date, then through arrayIntPeriodDate to
 * EasyDate values. The weekend rule comes from PeriodSettings on each call and the shared calendar
 * follows the device settings, so equal arguments can give different results later.
 */
#include "foundation/Util.h"

#include <algorithm>

#include "foundation/Config.h"
#include "foundation/DateHelper.h"
#include "foundation/LocalizableXmlUtil.h"
#include "foundation/PeriodSettings.h"
#include "foundation/PeriodType.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"

using fnd::CalendarUnit;
using fnd::Date;

namespace {

// Int date of a day in the toolbox calendar: year × 10000 + month × 100 + day.
int intOf(Date date) {
    auto c = Util::currentCalendar().components(date);
    // 9 March 2025 becomes 20250309. These numbers sort like the days themselves, so comparing
    // them ignores the time of day.
    return *c.year * 10000 + *c.month * 100 + *c.day;
}

// Local midnight of (year, month, day) in the toolbox calendar; fields out
// of range roll over.
Date dayOf(int year, int month, int day) {
    fnd::DateComponents c;
    c.year = year;
    c.month = month;
    c.day = day;
    // Callers rely on the roll-over: day 0 of month + 1 is the last day of the month, and month 13
    // is the next January.
    return Util::currentCalendar().dateFromComponents(c).value_or(Date());
}

Date addDays(Date date, int count) {
    return Util::currentCalendar().dateByAdding(CalendarUnit::Day, count, date).value_or(date);
}

// The weekend rule's move of a Saturday or Sunday.
Date weekendMove(Date date) {
    int rule = mb::PeriodSettings::shared().appStartDayType;
    if (rule == 0) return date;
    int weekday = Util::currentCalendar().component(CalendarUnit::Weekday, date);
    int shift = 0;
    // Weekday 1 is Sunday and 7 is Saturday, so rule 1 goes back one or two days to Friday and
    // rule 2 goes on to Monday.
    if (rule == 1) shift = weekday == 7 ? -1 : weekday == 1 ? -2 : 0;
    if (rule == 2) shift = weekday == 7 ? 2 : weekday == 1 ? 1 : 0;
    return shift == 0 ? date : addDays(date, shift);
}

// The start of the month period of (year, month), moved by the weekend rule
// when asked. Months out of range roll over.
Date movedStart(int year, int month, int startDay, bool weekendRule) {
    Date first = dayOf(year, month, 1);
    // The year and month are read back after the roll-over because getStartDay needs a real month:
    // month 14 of 2024 must be clamped as February 2025, to 28 days.
    auto c = Util::currentCalendar().components(first);
    int y = *c.year;
    int m = *c.month;
    Date start = addDays(first, Util::getStartDay(y, m, startDay) - 1);
    if (weekendRule) {
        // Only a start day past 31 runs into the next month.
        auto s = Util::currentCalendar().components(start);
        // Start day 35 in April reaches 5 May and is pulled back to 30 April before the weekend
        // move. Without the weekend rule it stays on 5 May.
        if (*s.year * 12 + *s.month > y * 12 + m) start = dayOf(y, m + 1, 0);
        start = weekendMove(start);
    }
    return start;
}

int appStartDayAtLeastOne() {
    return std::max(1, mb::PeriodSettings::shared().appStartDay);
}

}  // namespace

fnd::Calendar& Util::currentCalendar() {
    static fnd::Calendar calendar;
    static uint64_t generation = 0;
    fnd::Device::current();  // may load the settings and so move the generation
    if (generation != fnd::Device::generation()) {
        // The new calendar is assigned into the same static object, so references handed out
        // earlier stay valid and see the new settings.
        if (generation != 0) calendar = fnd::Calendar();
        generation = fnd::Device::generation();
    }
    return calendar;
}

// --- Month grids -----------------------------------------------------------

int Util::calendarFirstEmptyCount(int appWeekDay, Date startDate) {
    int weekday = DateHelper::weekday(startDate);
    // Weekday 4 with weeks starting on day 1 gives 9 % 7 = 2 empty cells. The second modulo keeps
    // the result from going negative.
    return ((weekday - appWeekDay + 6) % 7 + 7) % 7;
}

int Util::calendarWeekCount(Date startDate, Date endDate, int appWeekDay, int lastEmptyCount) {
    if (lastEmptyCount == 0) return 6;
    int cells = DateHelper::newDiffDayOfDaysBetween(startDate, endDate) +
                calendarFirstEmptyCount(appWeekDay, startDate) + 1;
    int rows = cells > 34 ? 6 : 5;
    int trailing = rows * 7 - cells;
    // With 33 cells, five rows leave 2 trailing cells; a lastEmptyCount of 3 then adds a sixth
    // row. A six-row grid can grow to seven the same way.
    if (trailing > 0 && trailing < lastEmptyCount) ++rows;
    return rows;
}

// --- Periods and start days ------------------------------------------------

int Util::getStartDay(int year, int month, int startDay) {
    // Days up to 28 exist in every month and need no clamping. Start day 31 becomes 29 in February
    // 2024 and 28 in February 2025.
    if (startDay <= 28 || startDay > 31) return startDay;
    // Month lengths by the Gregorian rule, whatever calendar the device uses.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int length = month == 2                                              ? (leap ? 29 : 28)
                       : month == 4 || month == 6 || month == 9 || month == 11 ? 30
                                                                               : 31;
    return std::min(startDay, length);
}

Date Util::getStartDateByType(Date date) {
    return weekendMove(date);
}

Date Util::getEndDateByType(Date date) {
    return weekendMove(date);
}

std::vector<Date> Util::getStartEndDate(Date date, int dpType, int startDay,
                                        bool isCheckStartDayType) {
    if (dpType == mb::PeriodType::Week) {
        Date start = DateHelper::beginningOfAppWeek(date);
        return {start, DateHelper::addDay(start, 6)};
    }
    if (dpType == mb::PeriodType::Year) return {};
    auto c = currentCalendar().components(date);
    int year = *c.year;
    int month = *c.month;
    if (dpType != mb::PeriodType::Month) return {dayOf(year, month, 1), dayOf(year, month + 1, 0)};

    // Whole days are compared, so a late hour on the period's last day still counts as inside.
    int day = intOf(date);
    std::vector<Date> candidate;
    // The weekend rule can push a start over a month's end, so one month back is not enough. With
    // start day 31 and rule 2, Saturday 31 January 2026 moves to 2 February, and 1 February still
    // belongs to the period begun on 31 December, found at k = -2.
    for (int k = -2; k <= 2; ++k) {
        Date start = movedStart(year, month + k, startDay, isCheckStartDayType);
        Date end = addDays(movedStart(year, month + k + 1, startDay, isCheckStartDayType), -1);
        candidate = {start, end};
        if (intOf(start) <= day && day <= intOf(end)) break;
    }
    // When no candidate holds the day, this is the last one tried, two months ahead.
    return candidate;
}

std::vector<Date> Util::getArrayDateByYearMonth(int year, int month, int startDay,
                                                bool isCheckStartDayType) {
    // A start day of 0 or less counts as 1 here, unlike in dateByAppStartDay, where 0 asks for the
    // app's setting.
    startDay = std::max(1, startDay);
    if (month == 0) {
        year -= 1;
        month = 12;
    } else if (month == 13) {
        year += 1;
        month = 1;
    }
    // A label names the month the period ends in when it starts late.
    Date anchorMonth = dayOf(year, isOverMonth(startDay) ? month - 1 : month, 1);
    // For a January label with a late start, month - 1 is 0 and rolls to December of the year
    // before, so the true year and month are read back before clamping. Label March 2025 with
    // start day 25 anchors on 25 February and gives 25 February to 24 March.
    auto c = currentCalendar().components(anchorMonth);
    Date anchor = dayOf(*c.year, *c.month, getStartDay(*c.year, *c.month, startDay));
    // Past any weekend move of the start, still inside the period.
    if (isCheckStartDayType) anchor = addDays(anchor, 5);
    return getStartEndDate(anchor, mb::PeriodType::Month, startDay, isCheckStartDayType);
}

std::vector<std::vector<Date>> Util::getArrayDateByYear(int year, int startDay,
                                                        bool isCheckStartDayType) {
    std::vector<std::vector<Date>> periods;
    for (int month = 1; month <= 12; ++month) {
        periods.push_back(getArrayDateByYearMonth(year, month, startDay, isCheckStartDayType));
    }
    return periods;
}

std::vector<std::vector<Date>> Util::getArrayFirstLastDateByYear(int year, int startDay,
                                                                 bool isCheckStartDayType) {
    return {getArrayDateByYearMonth(year, 1, startDay, isCheckStartDayType),
            getArrayDateByYearMonth(year, 12, startDay, isCheckStartDayType)};
}

Date Util::dateByAppStartDay(Date date, int startDay, int dpType, bool isCheckStartDayType) {
    // Only 0 is replaced by the app's start day; other values are used as passed.
    if (startDay == 0) startDay = mb::PeriodSettings::shared().appStartDay;
    if (dpType == mb::PeriodType::Week) return DateHelper::beginningOfAppWeek(date);
    auto c = currentCalendar().components(date);
    // Types other than the week, the year included, are treated as months from here on.
    auto startOf = [&](int k) {
        return movedStart(*c.year, *c.month + k, startDay, isCheckStartDayType);
    };
    // The weekend rule can move a start over a month's end: back into this
    // month (next month's period has begun) or on past the date (last
    // month's has not).
    if (Date next = startOf(1); !(date < next)) return next;
    if (Date thisMonth = startOf(0); !(date < thisMonth)) return thisMonth;
    if (Date last = startOf(-1); !(date < last)) return last;
    return startOf(-2);
}

int Util::intDateByAppStartDay(Date date, int startDay, int dpType, bool isCheckStartDayType) {
    return intOf(dateByAppStartDay(date, startDay, dpType, isCheckStartDayType));
}

int Util::intDateByAppStartDay(Date date, int startDay) {
    return intDateByAppStartDay(date, startDay, mb::PeriodType::Month, true);
}

int Util::intDateByAppStartDay(Date date) {
    // The start day is raised to at least 1 first, so a stored 0 does not reach the month
    // arithmetic as the day before the first.
    return intDateByAppStartDay(date, appStartDayAtLeastOne(), mb::PeriodType::Month, true);
}

bool Util::isOverMonth(int startDay) {
    // getArrayDateByYearMonth picks its label through this limit, so changing it renames the
    // periods of start days near 20.
    return isNewOverMonth(startDay);
}
bool Util::isNewOverMonth(int startDay) {
    return startDay >= 20;
}
bool Util::isOldOverMonth(int startDay) {
    return startDay > 20;
}

// --- Pager lists -------------------------------------------------------------

std::vector<EasyDate> Util::createArrayPeriod(Date date, int pageType, int dpType, int startDay,
                                              bool isCheckStartDay) {
    bool weekOrMonth = dpType == mb::PeriodType::Month || dpType == mb::PeriodType::Week;
    int count = weekOrMonth ? 16 : 8;
    // Moves the date by n periods of the list's kind.
    auto step = [dpType](Date d, int n) {
        if (dpType == mb::PeriodType::Week) return DateHelper::addDay(d, 7 * n);
        if (dpType == mb::PeriodType::Month) return DateHelper::addMonth(d, n);
        return DateHelper::addYear(d, n);
    };
    Date first;
    switch (pageType) {
        case 0:
            // Going back count - 1 periods makes the given date's own the last: 15 back for a list
            // of 16.
            first = step(date, 1 - count);
            break;
        case 1:
            // Two periods forward and then 15 back puts the first 13 before the date, so weeks and
            // months run from -13 to +2, and years from -5 to +2.
            first = step(step(date, 2), 1 - count);
            break;
        case 2:
            first = date;
            break;
        default:
            return {};
    }
    return arrayIntPeriodDate(first, count, dpType, startDay, isCheckStartDay)
        .value_or(std::vector<EasyDate>{});
}

std::vector<EasyDate> Util::createChartPeriods(Date date, int pageType, int dpType, int startDay,
                                               bool isCheckStartDay) {
    auto periods = createArrayPeriod(date, pageType, dpType, startDay, isCheckStartDay);
    if (pageType != 1 || periods.empty()) return periods;
    const Date now = Date::now();
    const EasyDate today(DateHelper::intDefault(now), dpType, isCheckStartDay, startDay);
    const EasyDate asked(DateHelper::intDefault(date), dpType, isCheckStartDay, startDay);
    // The list stays when its last period has begun by the end of today's, or when the asked
    // period itself lies in the future. With start day 1 and today in May 2025, asking for April
    // would reach June, so the list is rebuilt to end with May; asking for March ends at May
    // anyway.
    if (periods.back().intStartDate <= today.intEndDate || asked.intStartDate > today.intEndDate)
        return periods;
    return createArrayPeriod(now, 0, dpType, startDay, isCheckStartDay);
}

std::optional<std::vector<EasyDate>> Util::arrayIntPeriodDate(std::optional<Date> firstDate,
                                                              int count, int pDpType, int startDay,
                                                              bool isCheckStartDay) {
    if (!firstDate) return std::nullopt;
    std::vector<EasyDate> periods;
    if (pDpType == mb::PeriodType::Week) {
        Date start = DateHelper::beginningOfAppWeek(*firstDate);
        for (int k = 0; k < count; ++k) {
            periods.emplace_back(DateHelper::intDefault(DateHelper::addDay(start, 7 * k)), pDpType,
                                 isCheckStartDay, startDay);
        }
    } else if (pDpType == mb::PeriodType::Month) {
        // The first date's calendar month is taken as the label month, not the period that holds
        // the date: with start day 25, 28 March begins the list at label March, which is 25
        // February to 24 March.
        auto c = currentCalendar().components(*firstDate);
        for (int k = 0; k < count; ++k) {
            // Months are counted from zero so that division carries the year: November 2025 with k
            // = 3 gives 24313, that is year 2026, remainder 1, February.
            int months = *c.year * 12 + (*c.month - 1) + k;
            auto period =
                getArrayDateByYearMonth(months / 12, months % 12 + 1, startDay, isCheckStartDay);
            if (period.size() != 2) continue;
            periods.emplace_back(DateHelper::intDefault(period[0]), pDpType, isCheckStartDay,
                                 startDay);
        }
    } else {
        for (int k = 0; k < count; ++k) {
            // Each year is counted from the first date rather than from the previous entry, so a
            // date adjusted in one year does not shift the later ones.
            periods.emplace_back(DateHelper::intDefault(DateHelper::addYear(*firstDate, k)),
                                 pDpType, isCheckStartDay, startDay);
        }
    }
    return periods;
}

float Util::percentToday(int dpType, Date startDate, Date endDate) {
    Date now = Date::now();
    // The end date counts as a full day, hence the added day. The start is exclusive: exactly at
    // startDate the answer is still -1.
    if (!(now > startDate && now < DateHelper::addDay(endDate, 1))) return -1;
    // The arguments only decide whether now is inside; the percentage is measured over today's own
    // period of this type.
    EasyDate today(DateHelper::intDefault(now), dpType);
    if (!today.startDate || !today.endDate) return 0;
    const fnd::Calendar& calendar = DateHelper::sharedCalendar();
    int64_t gone = calendar.difference(CalendarUnit::Day, *today.startDate, now);
    int64_t length = calendar.difference(CalendarUnit::Day, *today.startDate, *today.endDate);
    // A period whose start and end are the same day would divide by zero. Otherwise 14 days gone
    // of 29 gives about 48.3.
    if (length <= 0) return 0;
    return std::min(100.0f, static_cast<float>(gone) * 100.0f / static_cast<float>(length));
}

// --- Export ranges and period names ------------------------------------------

std::optional<std::vector<Date>> Util::startEndDateByExcelExportType(int type, int intToDay) {
    auto day = DateHelper::dateFromInt(intToDay);
    if (!day) return std::nullopt;
    switch (type) {
        case 0:
            // The int date is taken as the first day of the current month period: 20250325 gives
            // 25 March to 24 April here, and 25 February to 24 March for type 1.
            return std::vector<Date>{*day, DateHelper::addDay(DateHelper::addMonth(*day, 1), -1)};
        case 1:
            return std::vector<Date>{DateHelper::addMonth(*day, -1), DateHelper::addDay(*day, -1)};
        case 2:
        case 3: {
            // Years start in January whatever the start day.
            int year = DateHelper::year(*day) - (type == 3 ? 1 : 0);
            Date start =
                DateHelper::makeDateByInt(year, 1, mb::PeriodSettings::shared().appStartDay);
            // With app start day 25 and a date in 2025, type 2 runs from 25 January 2025 to 24
            // January 2026.
            return std::vector<Date>{start, DateHelper::addDay(DateHelper::addYear(start, 1), -1)};
        }
        default:
            return std::nullopt;
    }
}

std::vector<std::string> Util::arrayPeriodByExcelExport(int intToDay) {
    auto names = arrayDateType();
    auto choice = [intToDay](const std::string& name, int type) {
        auto range = startEndDateByExcelExportType(type, intToDay);
        // An unreadable int date leaves both texts empty but keeps the label, so the list still
        // has its five entries.
        std::string start = range ? DateHelper::localStringWithFormat((*range)[0], "y. M. d.") : "";
        std::string end = range ? DateHelper::localStringWithFormat((*range)[1], "MM.dd") : "";
        return name + " (" + start + " ~ " + end + ")";
    };
    // The order matches the type numbers of startEndDateByExcelExportType, so a row's index can
    // serve as its type. The last entry has no range; type 4 gives nothing there.
    return {
        choice(names[1], 0),
        choice(LocalizableXmlUtil::textLocalizebleOfStringsWithKeyName("excel_dialog_last_month"),
               1),
        choice(names[2], 2),
        choice(LocalizableXmlUtil::textLocalizebleOfStringsWithKeyName("excel_dialog_last_year"),
               3),
        LocalizableXmlUtil::textLocalizebleOfStringsWithKeyName("search_period_all"),
    };
}

// The order is weekly, monthly, annual in both branches; arrayPeriodByExcelExport picks the names
// by index 1 and 2.
std::vector<std::string> Util::arrayDateType() {
    const fnd::Bundle& bundle = fnd::Bundle::mainBundle();
    if (Config::IsJapanese()) {
        return {bundle.localizedString("JPWeekly", ""), bundle.localizedString("JPMonthly", ""),
                bundle.localizedString("JPAnnually", "")};
    }
    return {LocalizableXmlUtil::textLocalizebleOfStringsWithKeyName("main_option_text3"),
            LocalizableXmlUtil::textLocalizebleOfStringsWithKeyName("main_option_text4"),
            bundle.localizedString("Annually", "")};
}
