#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/foundation/Date.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"

namespace fnd {

// Calendar units, as the phone platform names them.
enum class CalendarUnit {
    Year,
    Month,
    Day,
    Hour,
    Minute,
    Second,
    Weekday,         // 1 = Sunday … 7 = Saturday
    WeekdayOrdinal,  // n-th such weekday of the month
    WeekOfMonth,
    WeekOfYear,
};

// Calendar fields of a date, each present or not. Months run 1-12.
struct DateComponents {
    std::optional<int> year;
    std::optional<int> month;
    std::optional<int> day;
    std::optional<int> hour;
    std::optional<int> minute;
    std::optional<int> second;
    std::optional<int> weekday;
    std::optional<int> weekdayOrdinal;
    std::optional<int> weekOfMonth;
    std::optional<int> weekOfYear;

    bool operator==(const DateComponents&) const = default;
};

// A Gregorian calendar with a locale, a time zone and a first weekday, with
// the platform's rules: building a date normalises out-of-range fields (day 0
// is the last day of the month before, month 13 is January of the next year,
// negative values count back), adding months keeps the day where the month
// has it and otherwise gives the month's last day, and wall-clock arithmetic
// (days, months) follows the time zone's daylight-saving changes.
// Not safe for concurrent use of one instance.
class Calendar {
  public:
    // A span of a unit inside a larger one (days 1…31 of a month).
    struct Range {
        int location = 0;
        int length = 0;
        bool operator==(const Range&) const = default;
    };

    // The device's locale and time zone (Device::current()), at creation.
    Calendar();
    Calendar(const Locale& locale, const TimeZone& timeZone);
    ~Calendar();
    Calendar(const Calendar& other);
    Calendar& operator=(const Calendar& other);
    Calendar(Calendar&& other) noexcept;
    Calendar& operator=(Calendar&& other) noexcept;

    const Locale& locale() const;
    // Also resets the first weekday and minimum days to the new locale's,
    // unless they were set explicitly.
    void setLocale(const Locale& locale);
    const TimeZone& timeZone() const;
    void setTimeZone(const TimeZone& timeZone);
    // 1 = Sunday … 7 = Saturday; the locale's unless set.
    int firstWeekday() const;
    void setFirstWeekday(int weekday);
    int minimumDaysInFirstWeek() const;
    void setMinimumDaysInFirstWeek(int days);

    int component(CalendarUnit unit, Date date) const;
    // Every field of DateComponents, filled.
    DateComponents components(Date date) const;
    // From year, month, day, hour, minute and second (other fields are not
    // read); a missing year counts 1, month and day 1, time fields 0.
    std::optional<Date> dateFromComponents(const DateComponents& components) const;
    // Adds the present fields, larger units first. Weekday fields are not read.
    std::optional<Date> dateByAdding(const DateComponents& components, Date date) const;
    std::optional<Date> dateByAdding(CalendarUnit unit, int value, Date date) const;
    // The first moment of the date's day.
    Date startOfDay(Date date) const;
    // The span of `smaller` in the `larger` unit containing the date; nothing
    // for a pair the calendar does not measure.
    std::optional<Range> range(CalendarUnit smaller, CalendarUnit larger, Date date) const;
    // Position of the date's `smaller` unit in its `larger` unit, counted
    // from 1 (weekday in week follows the first weekday).
    std::optional<int> ordinality(CalendarUnit smaller, CalendarUnit larger, Date date) const;
    // Whole units from one date to another (negative when `to` is earlier),
    // truncated: what remains is less than one unit.
    int64_t difference(CalendarUnit unit, Date from, Date to) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    friend struct CalendarAccess;  // the formatter copies the ICU calendar
};

}  // namespace fnd
