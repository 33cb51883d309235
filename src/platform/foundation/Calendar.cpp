/*
 * Does date arithmetic by setting one ICU Gregorian calendar to a moment and then reading or
 * moving its fields. That calendar is scratch state: even const methods change its time, so a
 * method that works on a date first calls at() or, when building a date, clear(), and relies on
 * nothing an earlier call left behind. Locale, time zone and explicit week settings are kept
 * beside it so that it can be made afresh. ICU counts months from 0 and the interface from 1, so
 * each method that passes a month in or out shifts it by one.
 */
#include "platform/foundation/Calendar.h"

#include <unicode/gregocal.h>

#include <cmath>

#include "platform/foundation/DateIcu.h"
#include "platform/foundation/Log.h"

namespace fnd {

// The two optionals hold only what the caller set. While one is empty, the value comes from the
// ICU calendar's locale, which is how a change of locale can bring new week rules without losing
// explicit ones.
struct Calendar::Impl {
    Locale locale;
    TimeZone timeZone;
    std::optional<int> firstWeekday;     // set explicitly
    std::optional<int> minimumDays;      // set explicitly
    std::unique_ptr<icu::Calendar> cal;  // lenient Gregorian

    Impl(Locale l, TimeZone z) : locale(std::move(l)), timeZone(std::move(z)) { rebuild(); }

    // Clones the ICU calendar rather than sharing it: each query moves its time, so two owners
    // would disturb each other's results.
    Impl(const Impl& other)
        : locale(other.locale),
          timeZone(other.timeZone),
          firstWeekday(other.firstWeekday),
          minimumDays(other.minimumDays),
          cal(other.cal->clone()) {}

    // Makes a new ICU calendar from the stored locale and zone. The moment the old one stood at is
    // lost, which is harmless because queries set their own.
    void rebuild() {
        UErrorCode status = U_ZERO_ERROR;
        // The ICU constructor adopts the zone and deletes it itself, hence the release().
        auto made = std::make_unique<icu::GregorianCalendar>(
            icu_date::zone(timeZone.identifier()).release(),
            icu_date::gregorianLocale(locale.identifier()), status);
        if (U_FAILURE(status)) {
            Log::error("Calendar", std::string("cannot make a calendar: ") + u_errorName(status));
            // ICU calls do nothing when handed a status that already holds a failure, so it must
            // be cleared before the second attempt, which uses ICU's default locale and zone.
            status = U_ZERO_ERROR;
            made = std::make_unique<icu::GregorianCalendar>(status);
        }
        cal = std::move(made);
        // Lenient mode is what lets dateFromComponents accept fields out of range and carry them
        // into their neighbours.
        cal->setLenient(true);
        // Explicit settings go in last, over the values the constructor took from the locale.
        if (firstWeekday) cal->setFirstDayOfWeek(static_cast<UCalendarDaysOfWeek>(*firstWeekday));
        if (minimumDays) cal->setMinimalDaysInFirstWeek(static_cast<uint8_t>(*minimumDays));
    }

    // Moves the calendar to the date. Callers check the result before get(), which would otherwise
    // read the fields of an earlier moment.
    bool at(Date date) const {
        UErrorCode status = U_ZERO_ERROR;
        cal->setTime(icu_date::toUDate(date), status);
        return U_SUCCESS(status);
    }

    // Gives 0 on failure. For most fields that is no valid value, but for month, hour, minute and
    // second it looks like a real one.
    int get(UCalendarDateFields field) const {
        UErrorCode status = U_ZERO_ERROR;
        int value = cal->get(field, status);
        return U_SUCCESS(status) ? value : 0;
    }

    std::optional<Date> time() const {
        UErrorCode status = U_ZERO_ERROR;
        UDate millis = cal->getTime(status);
        if (U_FAILURE(status)) return std::nullopt;
        return icu_date::fromUDate(millis);
    }
};

// Lends the live calendar, not a copy: later queries move its time, and setLocale replaces the
// object, so a caller that keeps it must clone it.
const icu::Calendar& CalendarAccess::icu(const Calendar& calendar) {
    return *calendar.impl_->cal;
}

namespace {

// UCAL_MONTH reads 0 for January, so the caller has to add 1.
std::optional<UCalendarDateFields> fieldOf(CalendarUnit unit) {
    switch (unit) {
        case CalendarUnit::Year:
            return UCAL_YEAR;
        case CalendarUnit::Month:
            return UCAL_MONTH;
        case CalendarUnit::Day:
            return UCAL_DATE;
        case CalendarUnit::Hour:
            return UCAL_HOUR_OF_DAY;
        case CalendarUnit::Minute:
            return UCAL_MINUTE;
        case CalendarUnit::Second:
            return UCAL_SECOND;
        case CalendarUnit::Weekday:
            return UCAL_DAY_OF_WEEK;
        case CalendarUnit::WeekdayOrdinal:
            return UCAL_DAY_OF_WEEK_IN_MONTH;
        case CalendarUnit::WeekOfMonth:
            return UCAL_WEEK_OF_MONTH;
        case CalendarUnit::WeekOfYear:
            return UCAL_WEEK_OF_YEAR;
    }
    return std::nullopt;
}

bool isWeek(CalendarUnit unit) {
    return unit == CalendarUnit::WeekOfMonth || unit == CalendarUnit::WeekOfYear;
}

}  // namespace

Calendar::Calendar() : Calendar(Locale::current(), TimeZone::current()) {}

Calendar::Calendar(const Locale& locale, const TimeZone& timeZone)
    : impl_(std::make_unique<Impl>(locale, timeZone)) {}

Calendar::~Calendar() = default;

Calendar::Calendar(const Calendar& other) : impl_(std::make_unique<Impl>(*other.impl_)) {}

Calendar& Calendar::operator=(const Calendar& other) {
    if (this != &other) impl_ = std::make_unique<Impl>(*other.impl_);
    return *this;
}

// A moved-from calendar has no Impl. It may be destroyed or assigned to, but its other methods
// would dereference null.
Calendar::Calendar(Calendar&& other) noexcept = default;
Calendar& Calendar::operator=(Calendar&& other) noexcept = default;

const Locale& Calendar::locale() const {
    return impl_->locale;
}

// ICU takes the week rules from the locale at construction, so a new locale needs a new calendar.
void Calendar::setLocale(const Locale& locale) {
    impl_->locale = locale;
    impl_->rebuild();
}

const TimeZone& Calendar::timeZone() const {
    return impl_->timeZone;
}

void Calendar::setTimeZone(const TimeZone& timeZone) {
    impl_->timeZone = timeZone;
    // The calendar adopts the zone here as well. No rebuild is needed, since the week settings do
    // not depend on the zone.
    impl_->cal->adoptTimeZone(icu_date::zone(timeZone.identifier()).release());
}

int Calendar::firstWeekday() const {
    return impl_->cal->getFirstDayOfWeek();
}

void Calendar::setFirstWeekday(int weekday) {
    // Weekdays out of range are ignored and the earlier setting stays.
    if (weekday < 1 || weekday > 7) return;
    impl_->firstWeekday = weekday;
    impl_->cal->setFirstDayOfWeek(static_cast<UCalendarDaysOfWeek>(weekday));
}

int Calendar::minimumDaysInFirstWeek() const {
    return impl_->cal->getMinimalDaysInFirstWeek();
}

void Calendar::setMinimumDaysInFirstWeek(int days) {
    if (days < 1 || days > 7) return;
    impl_->minimumDays = days;
    impl_->cal->setMinimalDaysInFirstWeek(static_cast<uint8_t>(days));
}

// Answers 0 when ICU cannot take the date.
int Calendar::component(CalendarUnit unit, Date date) const {
    if (!impl_->at(date)) return 0;
    auto field = fieldOf(unit);
    int value = impl_->get(*field);
    return unit == CalendarUnit::Month ? value + 1 : value;
}

DateComponents Calendar::components(Date date) const {
    DateComponents c;
    if (!impl_->at(date)) return c;
    c.year = impl_->get(UCAL_YEAR);
    c.month = impl_->get(UCAL_MONTH) + 1;
    c.day = impl_->get(UCAL_DATE);
    c.hour = impl_->get(UCAL_HOUR_OF_DAY);
    c.minute = impl_->get(UCAL_MINUTE);
    c.second = impl_->get(UCAL_SECOND);
    c.weekday = impl_->get(UCAL_DAY_OF_WEEK);
    c.weekdayOrdinal = impl_->get(UCAL_DAY_OF_WEEK_IN_MONTH);
    c.weekOfMonth = impl_->get(UCAL_WEEK_OF_MONTH);
    c.weekOfYear = impl_->get(UCAL_WEEK_OF_YEAR);
    return c;
}

std::optional<Date> Calendar::dateFromComponents(const DateComponents& c) const {
    icu::Calendar& cal = *impl_->cal;
    // Drops the fields left by the previous query. ICU resolves a date from the fields set most
    // recently, so a leftover weekday or week could otherwise compete with the ones set below.
    cal.clear();
    cal.set(UCAL_ERA, icu::GregorianCalendar::AD);
    cal.set(UCAL_YEAR, c.year.value_or(1));
    // With year 2024, month 3 and day 0, ICU gets month 2 and day 0 and resolves them to 29
    // February 2024.
    cal.set(UCAL_MONTH, c.month.value_or(1) - 1);
    cal.set(UCAL_DATE, c.day.value_or(1));
    cal.set(UCAL_HOUR_OF_DAY, c.hour.value_or(0));
    cal.set(UCAL_MINUTE, c.minute.value_or(0));
    cal.set(UCAL_SECOND, c.second.value_or(0));
    cal.set(UCAL_MILLISECOND, 0);
    return impl_->time();
}

std::optional<Date> Calendar::dateByAdding(const DateComponents& c, Date date) const {
    if (!impl_->at(date)) return std::nullopt;
    // The sub-millisecond rest is not kept by ICU; carry it over.
    double rest = icu_date::toUDate(date) - std::floor(icu_date::toUDate(date));
    // The order shows in the result: 30 January 2023 plus one month and one day goes to 28
    // February, then 1 March, while adding the day first would end on 28 February.
    const std::pair<const std::optional<int>*, UCalendarDateFields> steps[] = {
        {&c.year, UCAL_YEAR},     {&c.month, UCAL_MONTH},      {&c.weekOfYear, UCAL_WEEK_OF_YEAR},
        {&c.day, UCAL_DATE},      {&c.hour, UCAL_HOUR_OF_DAY}, {&c.minute, UCAL_MINUTE},
        {&c.second, UCAL_SECOND},
    };
    for (const auto& [value, field] : steps) {
        if (!*value || **value == 0) continue;
        UErrorCode status = U_ZERO_ERROR;
        // Days and longer units keep the wall-clock time; hours and shorter add elapsed time. Over
        // a night that loses an hour, 09:00 plus one day is 09:00, but plus 24 hours is 10:00.
        impl_->cal->add(field, **value, status);
        if (U_FAILURE(status)) return std::nullopt;
    }
    auto result = impl_->time();
    if (!result) return std::nullopt;
    // Because floor was used, the rest is at least 0 and below 1 ms for dates before 1970 too, so
    // it is simply added.
    return icu_date::fromUDate(icu_date::toUDate(*result) + rest);
}

std::optional<Date> Calendar::dateByAdding(CalendarUnit unit, int value, Date date) const {
    DateComponents c;
    switch (unit) {
        case CalendarUnit::Year:
            c.year = value;
            break;
        case CalendarUnit::Month:
            c.month = value;
            break;
        case CalendarUnit::Day:
        case CalendarUnit::Weekday:
            c.day = value;
            break;
        case CalendarUnit::Hour:
            c.hour = value;
            break;
        case CalendarUnit::Minute:
            c.minute = value;
            break;
        case CalendarUnit::Second:
            c.second = value;
            break;
        case CalendarUnit::WeekOfMonth:
        case CalendarUnit::WeekOfYear:
            c.weekOfYear = value;
            break;
        case CalendarUnit::WeekdayOrdinal:
            // The same weekday comes round every seven days, so one step of the ordinal is one
            // week.
            c.weekOfYear = value;
            break;
    }
    return dateByAdding(c, date);
}

// Clears the time fields in the calendar's own zone, and gives the date back unchanged if ICU
// fails.
Date Calendar::startOfDay(Date date) const {
    if (!impl_->at(date)) return date;
    icu::Calendar& cal = *impl_->cal;
    cal.set(UCAL_HOUR_OF_DAY, 0);
    cal.set(UCAL_MINUTE, 0);
    cal.set(UCAL_SECOND, 0);
    cal.set(UCAL_MILLISECOND, 0);
    return impl_->time().value_or(date);
}

std::optional<Calendar::Range> Calendar::range(CalendarUnit smaller, CalendarUnit larger,
                                               Date date) const {
    if (!impl_->at(date)) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    icu::Calendar& cal = *impl_->cal;
    // Asks ICU for the limits around the current date, both inclusive: days of February 2024 run 1
    // to 29, giving location 1 and length 29.
    auto actual = [&](UCalendarDateFields field) -> std::optional<Range> {
        int low = cal.getActualMinimum(field, status);
        int high = cal.getActualMaximum(field, status);
        if (U_FAILURE(status)) return std::nullopt;
        return Range{low, high - low + 1};
    };
    if (smaller == CalendarUnit::Day && larger == CalendarUnit::Month) return actual(UCAL_DATE);
    if (smaller == CalendarUnit::Day && larger == CalendarUnit::Year)
        return actual(UCAL_DAY_OF_YEAR);
    if (smaller == CalendarUnit::Month && larger == CalendarUnit::Year) return Range{1, 12};
    if (smaller == CalendarUnit::Weekday && isWeek(larger)) return Range{1, 7};
    // The spans of hours, minutes and seconds are nominal: a day on which the clocks change still
    // answers 24 hours.
    if (smaller == CalendarUnit::Hour && larger == CalendarUnit::Day) return Range{0, 24};
    if (smaller == CalendarUnit::Minute && larger == CalendarUnit::Hour) return Range{0, 60};
    if (smaller == CalendarUnit::Second && larger == CalendarUnit::Minute) return Range{0, 60};
    if (smaller == CalendarUnit::WeekOfMonth && larger == CalendarUnit::Month) {
        return actual(UCAL_WEEK_OF_MONTH);
    }
    return std::nullopt;
}

std::optional<int> Calendar::ordinality(CalendarUnit smaller, CalendarUnit larger,
                                        Date date) const {
    if (!impl_->at(date)) return std::nullopt;
    if ((smaller == CalendarUnit::Weekday || smaller == CalendarUnit::Day) && isWeek(larger)) {
        int weekday = impl_->get(UCAL_DAY_OF_WEEK);
        // With Monday first (2), Sunday (1) gives (1 - 2 + 7) % 7 + 1 = 7. Without the + 7 the
        // remainder would be negative.
        return (weekday - firstWeekday() + 7) % 7 + 1;
    }
    if (smaller == CalendarUnit::Day && larger == CalendarUnit::Month) return impl_->get(UCAL_DATE);
    if (smaller == CalendarUnit::Day && larger == CalendarUnit::Year) {
        return impl_->get(UCAL_DAY_OF_YEAR);
    }
    if (smaller == CalendarUnit::Month && larger == CalendarUnit::Year) {
        return impl_->get(UCAL_MONTH) + 1;
    }
    // Either week unit is accepted as the smaller one; the larger unit decides which week number
    // is read.
    if (isWeek(smaller) && larger == CalendarUnit::Month) return impl_->get(UCAL_WEEK_OF_MONTH);
    if (isWeek(smaller) && larger == CalendarUnit::Year) return impl_->get(UCAL_WEEK_OF_YEAR);
    return std::nullopt;
}

int64_t Calendar::difference(CalendarUnit unit, Date from, Date to) const {
    // Hours and shorter are fixed lengths of time; longer units follow the
    // wall clock, so a day across a daylight-saving change is still one day.
    double seconds = to.timeIntervalSinceDate(from);
    switch (unit) {
        case CalendarUnit::Hour:
            // Truncates towards zero: 5400 seconds are 1 hour and -5400 are -1.
            return static_cast<int64_t>(std::trunc(seconds / 3600.0));
        case CalendarUnit::Minute:
            return static_cast<int64_t>(std::trunc(seconds / 60.0));
        case CalendarUnit::Second:
            return static_cast<int64_t>(std::trunc(seconds));
        default:
            break;
    }
    UCalendarDateFields field = UCAL_DATE;
    switch (unit) {
        case CalendarUnit::Year:
            field = UCAL_YEAR;
            break;
        case CalendarUnit::Month:
            field = UCAL_MONTH;
            break;
        case CalendarUnit::WeekOfMonth:
        case CalendarUnit::WeekOfYear:
            field = UCAL_WEEK_OF_YEAR;
            break;
        default:
            field = UCAL_DATE;
            break;
    }
    if (!impl_->at(from)) return 0;
    UErrorCode status = U_ZERO_ERROR;
    // Counts the whole steps that fit before `to`: from 31 January to 1 March 2023 is 1 month. The
    // call also moves the calendar forward by those steps, so at(from) must come before it each
    // time.
    int32_t n = impl_->cal->fieldDifference(icu_date::toUDate(to), field, status);
    return U_SUCCESS(status) ? n : 0;
}

}  // namespace fnd
