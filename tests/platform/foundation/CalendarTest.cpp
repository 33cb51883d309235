/*
 * Tests calendar arithmetic against instants computed independently by the utc helper. Each test
 * opens a temporary home with a chosen locale and time zone before it creates a Calendar, because
 * a default Calendar takes both from there. The cases cover normalising fields, adding units,
 * measuring differences, week numbering and ranges, with daylight saving and leap years as the
 * hard spots.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "platform/foundation/Calendar.h"
#include "support/TempHome.h"

namespace {

using fnd::Calendar;
using fnd::CalendarUnit;
using fnd::Date;
using fnd::DateComponents;

// The instant of a UTC wall-clock reading.
Date utc(int y, unsigned m, unsigned d, int hh = 0, int mm = 0, int ss = 0) {
    using namespace std::chrono;
    // sys_days counts days from 1970 without any time zone, so expected values do not lean on the
    // Calendar being tested. The fields must form a real date, as nothing is normalised here.
    auto days = sys_days{year{y} / month{m} / day{d}}.time_since_epoch().count();
    return Date::from1970Seconds(static_cast<double>(days) * 86400 + hh * 3600 + mm * 60 + ss);
}

// The hour stays unset unless given, and a date built without one falls at the start of the day.
DateComponents ymd(int y, int m, int d, std::optional<int> hour = std::nullopt) {
    DateComponents c;
    c.year = y;
    c.month = m;
    c.day = d;
    c.hour = hour;
    return c;
}

struct Ymd {
    int y, m, d;
};

// Reads the day in the calendar's own time zone, which can differ from the UTC day of the same
// instant.
Ymd dayOf(const Calendar& cal, Date date) {
    auto c = cal.components(date);
    return {*c.year, *c.month, *c.day};
}

TEST(Calendar, BuildingADateNormalisesOutOfRangeFields) {
    mbtest::TempHome home("en_US", "Asia/Seoul");
    Calendar cal;
    // Fields count on past their limits in both directions. Day 0 of January 2024 would be 31
    // December, so day -1 is the 30th; month 0 is December 2023, so month -1 is November. 30
    // February 2024 is one day past the 29th and becomes 1 March, and hour 24 carries into the
    // next day.
    struct Case {
        DateComponents in;
        Ymd out;
    } cases[] = {
        {ymd(2024, 3, 0), {2024, 2, 29}},  // day 0: last day of the month before
        {ymd(2023, 3, 0), {2023, 2, 28}},
        {ymd(2024, 13, 1), {2025, 1, 1}},    // month 13: next January
        {ymd(2024, 0, 15), {2023, 12, 15}},  // month 0: December before
        {ymd(2024, 1, -1), {2023, 12, 30}},
        {ymd(2024, -1, 1), {2023, 11, 1}},
        {ymd(2024, 2, 30), {2024, 3, 1}},
        {ymd(2024, 1, 32), {2024, 2, 1}},
        {ymd(2024, 1, 31, 24), {2024, 2, 1}},
    };
    for (const auto& c : cases) {
        auto date = cal.dateFromComponents(c.in);
        ASSERT_TRUE(date);
        Ymd got = dayOf(cal, *date);
        EXPECT_EQ(got.y, c.out.y) << *c.in.year << "-" << *c.in.month << "-" << *c.in.day;
        EXPECT_EQ(got.m, c.out.m) << *c.in.year << "-" << *c.in.month << "-" << *c.in.day;
        EXPECT_EQ(got.d, c.out.d) << *c.in.year << "-" << *c.in.month << "-" << *c.in.day;
    }
    // Local midnight in the calendar's zone (Seoul is UTC+9).
    EXPECT_EQ(*cal.dateFromComponents(ymd(2024, 1, 5)), utc(2024, 1, 4, 15));
}

TEST(Calendar, AddingMonthsClampsToTheMonthsLastDay) {
    mbtest::TempHome home("en_US", "UTC");
    Calendar cal;
    // Adding months keeps to the target month where building a date would spill over: 31 January
    // plus one month is 29 February 2024, not 2 March. Thirteen months land in February 2025,
    // which has 28 days. The time of day is kept.
    struct Case {
        Date from;
        CalendarUnit unit;
        int count;
        Date to;
    } cases[] = {
        {utc(2024, 1, 31, 10), CalendarUnit::Month, 1, utc(2024, 2, 29, 10)},
        {utc(2023, 1, 31), CalendarUnit::Month, 1, utc(2023, 2, 28)},
        {utc(2024, 3, 31), CalendarUnit::Month, -1, utc(2024, 2, 29)},
        {utc(2024, 5, 31), CalendarUnit::Month, 1, utc(2024, 6, 30)},
        {utc(2024, 1, 31), CalendarUnit::Month, 13, utc(2025, 2, 28)},
        {utc(2024, 2, 29), CalendarUnit::Year, 1, utc(2025, 2, 28)},
        {utc(2024, 12, 31), CalendarUnit::Day, 1, utc(2025, 1, 1)},
        {utc(2024, 1, 1), CalendarUnit::Day, -1, utc(2023, 12, 31)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cal.dateByAdding(c.unit, c.count, c.from), c.to)
            << c.from.timeIntervalSince1970() << " + " << c.count;
    }
}

TEST(Calendar, DayArithmeticFollowsTheWallClockAcrossDaylightSaving) {
    mbtest::TempHome home("en_US", "America/New_York");
    Calendar cal;
    // Clocks went forward on 10 March 2024 at 02:00 (EST → EDT).
    Date noonBefore = utc(2024, 3, 9, 17);  // 12:00 EST
    Date noonAfter = *cal.dateByAdding(CalendarUnit::Day, 1, noonBefore);
    EXPECT_EQ(noonAfter, utc(2024, 3, 10, 16));  // 12:00 EDT, 23 hours later
    EXPECT_EQ(cal.component(CalendarUnit::Hour, noonAfter), 12);

    Date midnight9 = cal.startOfDay(noonBefore);
    Date midnight11 = cal.startOfDay(utc(2024, 3, 11, 16));
    // Midnight is 05:00 UTC under EST and 04:00 UTC under EDT, so the two midnights are 47 hours
    // apart.
    EXPECT_EQ(midnight9, utc(2024, 3, 9, 5));
    EXPECT_EQ(midnight11, utc(2024, 3, 11, 4));
    // Days are counted on the calendar: dividing 47 hours by 24 would give one whole day instead
    // of two.
    EXPECT_EQ(cal.difference(CalendarUnit::Day, midnight9, midnight11), 2);
    EXPECT_EQ(cal.difference(CalendarUnit::Day, midnight11, midnight9), -2);
    EXPECT_EQ(cal.difference(CalendarUnit::Hour, midnight9, midnight11), 47);
    // 23:00 to 01:00 the next day is less than one whole day.
    EXPECT_EQ(cal.difference(CalendarUnit::Day, utc(2024, 3, 12, 3), utc(2024, 3, 12, 5)), 0);
    // 119 seconds hold one whole minute; the rest is cut off, not rounded.
    EXPECT_EQ(cal.difference(CalendarUnit::Minute, utc(2024, 3, 12, 3), utc(2024, 3, 12, 3, 1, 59)),
              1);
}

TEST(Calendar, MissingMidnightStartsTheDayAtItsFirstMoment) {
    mbtest::TempHome home("pt_BR", "America/Sao_Paulo");
    Calendar cal;
    // 4 November 2018 began at 01:00 (-02:00): midnight never happened.
    Date first = *cal.dateFromComponents(ymd(2018, 11, 4));
    // 01:00 at two hours behind UTC is 03:00 UTC, the first moment that exists on that day.
    EXPECT_EQ(first, utc(2018, 11, 4, 3));
    EXPECT_EQ(cal.startOfDay(utc(2018, 11, 4, 15)), first);
}

TEST(Calendar, WeekdaysAndWeeksFollowTheFirstWeekday) {
    mbtest::TempHome home("en_US", "UTC");
    Calendar cal;
    EXPECT_EQ(cal.firstWeekday(), 1);  // en_US weeks start on Sunday
    Date sunday = utc(2024, 6, 2, 9);
    // Weekday numbers are fixed, 1 for Sunday to 7 for Saturday. The ordinality below counts from
    // the first weekday instead, so Sunday moves from 1 to 7 once weeks start on Monday.
    EXPECT_EQ(cal.component(CalendarUnit::Weekday, sunday), 1);
    EXPECT_EQ(cal.component(CalendarUnit::Weekday, utc(2024, 6, 1)), 7);
    EXPECT_EQ(cal.ordinality(CalendarUnit::Weekday, CalendarUnit::WeekOfMonth, sunday), 1);
    EXPECT_EQ(cal.component(CalendarUnit::WeekOfMonth, sunday), 2);  // 1 June was a Saturday

    cal.setFirstWeekday(2);  // Monday
    EXPECT_EQ(cal.ordinality(CalendarUnit::Weekday, CalendarUnit::WeekOfMonth, sunday), 7);
    // With Monday first, Saturday 1 June and Sunday 2 June share a week, so the Sunday falls back
    // into week 1.
    EXPECT_EQ(cal.component(CalendarUnit::WeekOfMonth, sunday), 1);
    cal.setLocale(fnd::Locale("de_DE"));  // an explicit first weekday survives
    EXPECT_EQ(cal.firstWeekday(), 2);

    Calendar german(fnd::Locale("de_DE"), fnd::TimeZone("UTC"));
    EXPECT_EQ(german.firstWeekday(), 2);
    // No first weekday was set on this calendar, so it follows the new locale, unlike the one
    // above.
    german.setLocale(fnd::Locale("en_US"));
    EXPECT_EQ(german.firstWeekday(), 1);
}

TEST(Calendar, RangesAndOrdinals) {
    mbtest::TempHome home("en_US", "UTC");
    Calendar cal;
    // Century years are leap years just when 400 divides them: 2000 has a 29 February, 2100 does
    // not.
    struct Case {
        Date date;
        int days;
    } months[] = {{utc(2024, 2, 10), 29}, {utc(2023, 2, 10), 28}, {utc(2100, 2, 1), 28},
                  {utc(2000, 2, 1), 29},  {utc(2024, 4, 30), 30}, {utc(2024, 12, 31), 31}};
    for (const auto& c : months) {
        auto r = cal.range(CalendarUnit::Day, CalendarUnit::Month, c.date);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->location, 1);
        EXPECT_EQ(r->length, c.days) << c.date.timeIntervalSince1970();
    }
    EXPECT_EQ(cal.range(CalendarUnit::Day, CalendarUnit::Year, utc(2024, 5, 1))->length, 366);
    // 31 days of January, 29 of February and the first of March make 61.
    EXPECT_EQ(cal.ordinality(CalendarUnit::Day, CalendarUnit::Year, utc(2024, 3, 1)), 61);
    // A year does not fit inside a day, so there is no range and the optional is empty.
    EXPECT_FALSE(cal.range(CalendarUnit::Year, CalendarUnit::Day, utc(2024, 3, 1)));
}

TEST(Calendar, ComponentsReadTheCalendarsTimeZoneAndCopiesAreIndependent) {
    mbtest::TempHome home("ko_KR", "Asia/Seoul");
    Calendar cal;
    EXPECT_EQ(cal.timeZone().identifier(), "Asia/Seoul");
    EXPECT_EQ(cal.locale().identifier(), "ko_KR");
    auto c = cal.components(utc(2023, 12, 31, 15, 30, 5));  // 00:30:05 on 1 January in Seoul
    EXPECT_EQ(c.year, 2024);
    EXPECT_EQ(c.month, 1);
    EXPECT_EQ(c.day, 1);
    EXPECT_EQ(c.hour, 0);
    EXPECT_EQ(c.minute, 30);
    EXPECT_EQ(c.second, 5);
    // 1 January 2024 was a Monday, number 2.
    EXPECT_EQ(c.weekday, 2);

    // Changes to the copy must not reach the original: 15:00 UTC is still 31 December for the copy
    // but already midnight of 1 January in Seoul.
    Calendar copy = cal;
    copy.setTimeZone(fnd::TimeZone("UTC"));
    copy.setFirstWeekday(3);
    EXPECT_EQ(copy.component(CalendarUnit::Day, utc(2023, 12, 31, 15)), 31);
    EXPECT_EQ(cal.component(CalendarUnit::Day, utc(2023, 12, 31, 15)), 1);
    EXPECT_EQ(cal.firstWeekday(), 1);
}

TEST(TimeZone, NamesAndOffsets) {
    mbtest::TempHome home;
    // An unknown name gives nothing through named, while the constructor still yields a zone, one
    // with offset 0.
    EXPECT_FALSE(fnd::TimeZone::named("Nowhere/Atlantis"));
    ASSERT_TRUE(fnd::TimeZone::named("Europe/Berlin"));
    fnd::TimeZone berlin("Europe/Berlin");
    // One hour ahead in winter and two in July: the offset depends on the date asked about.
    EXPECT_EQ(berlin.secondsFromGMT(utc(2024, 1, 15)), 3600);
    EXPECT_EQ(berlin.secondsFromGMT(utc(2024, 7, 15)), 7200);
    EXPECT_EQ(fnd::TimeZone("Nowhere/Atlantis").secondsFromGMT(utc(2024, 7, 15)), 0);
    EXPECT_EQ(fnd::Locale("ko_KR").languageCode(), "ko");
    EXPECT_EQ(fnd::Locale("ko_KR").countryCode(), "KR");
    EXPECT_EQ(fnd::Locale("en-GB").countryCode(), "GB");
}

}  // namespace
