/*
 * Checks DateHelper and UTCDateUtil by building instants with utc() and comparing what the helpers
 * make of them under a chosen locale and time zone. A TempHome sets that locale and zone, so it
 * has to exist before the first helper call in its scope. Tests that depend on the present moment
 * hold a ManualClock, and those that depend on the app's week start hold a PeriodSettingsScope.
 * Expected instants are written in UTC, so midnight in Seoul appears as 15:00 on the previous day.
 * The formatter and calendar are shared, which is why some tests change device or settings midway
 * and check that nothing carries over.
 */
#include <gtest/gtest.h>

#include "DatesTestKit.h"
#include "foundation/DateHelper.h"
#include "foundation/UTCDateUtil.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

namespace {

using datestest::PeriodSettingsScope;
using datestest::utc;
using fnd::Date;
using mbtest::ManualClock;
namespace DH = DateHelper;

TEST(IntDates, NameDaysInTheDeviceTimeZone) {
    mbtest::TempHome home("en_US", "Asia/Seoul");  // UTC+9, no daylight saving
    struct Case {
        int value;
        // An empty optional means the number names no day. 20240230 must not roll over to 1 March,
        // and zero and negative numbers are refused as well.
        std::optional<Date> midnight;
    } cases[] = {
        {20240229, utc(2024, 2, 28, 15)}, {20240105, utc(2024, 1, 4, 15)}, {20240230, std::nullopt},
        {20230229, std::nullopt},         {20241301, std::nullopt},        {0, std::nullopt},
        {-20240105, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(DH::dateFromInt(c.value), c.midnight) << c.value;

    Date lastMinute = utc(2024, 12, 31, 14, 59);  // 23:59 on 31 December in Seoul
    EXPECT_EQ(DH::intDefault(lastMinute), 20241231);
    // One minute after 23:59 it is midnight in Seoul, so day, month and year all change although
    // the UTC date is still 31 December.
    EXPECT_EQ(DH::intDefault(lastMinute.dateByAddingTimeInterval(60)), 20250101);
    EXPECT_EQ(DH::intWithFormat(lastMinute, "yyyyMM"), 202412);
    EXPECT_EQ(DH::intWithFormat(lastMinute, "yyyy"), 2024);
    // A pattern without a day gives the first of the month: 1 February 00:00 in Seoul is 31
    // January 15:00 UTC.
    EXPECT_EQ(DH::dateFromInt(202402, "yyyyMM"), utc(2024, 1, 31, 15));
}

TEST(IntDates, FollowTheDeviceWhenItChanges) {
    // 20:00 UTC on 4 January is already 05:00 on 5 January in Seoul, so a formatter still holding
    // the first zone would give 20240104 in the second block.
    Date when = utc(2024, 1, 4, 20);
    {
        mbtest::TempHome home("en_US", "UTC");
        EXPECT_EQ(DH::intDefault(when), 20240104);
    }
    {
        mbtest::TempHome home("ko_KR", "Asia/Seoul");
        EXPECT_EQ(DH::intDefault(when), 20240105);
    }
}

// Bengali text uses its own digits. A day number that passes through formatted text must still
// come out as an ordinary integer, and must be readable in the other direction.
TEST(IntDates, ReadBackInALocaleWithItsOwnDigits) {
    mbtest::TempHome home("bn_BD", "UTC");
    EXPECT_EQ(DH::intDefault(utc(2024, 1, 5, 12)), 20240105);
    EXPECT_EQ(DH::dateFromInt(20240105), utc(2024, 1, 5));
}

TEST(IntDates, ParseRetriesADayWhoseMidnightWasSkipped) {
    // São Paulo moved its clocks from 00:00 to 01:00 on 4 November 2018.
    mbtest::TempHome home("pt_BR", "America/Sao_Paulo");
    EXPECT_EQ(DH::dateFromInt(20181104), utc(2018, 11, 4, 3));  // 01:00 local
    EXPECT_EQ(DH::dateFromString("2018-11-04", "yyyy-MM-dd"), utc(2018, 11, 4, 3));
    // The next day has a normal midnight, now at UTC-2, so the result is 02:00 UTC with no shift
    // to 01:00 local time.
    EXPECT_EQ(DH::dateFromInt(20181105), utc(2018, 11, 5, 2));
    // The retry for a missing midnight must not turn into lenient parsing: November has 30 days,
    // so the 31st still fails.
    EXPECT_FALSE(DH::dateFromString("2018-11-31", "yyyy-MM-dd"));
    EXPECT_FALSE(DH::dateFromString("not a date", "yyyy-MM-dd"));
}

TEST(TimeStamps, MillisecondsAndSeconds) {
    mbtest::TempHome home("en_US", "UTC");
    // dateWithTimeInterval drops the milliseconds towards zero, so 1999 gives 1 s and -1999 gives
    // -1 s, whereas dateWithNumber keeps the fraction.
    EXPECT_EQ(DH::dateWithTimeInterval(1999).timeIntervalSince1970(), 1.0);
    EXPECT_EQ(DH::dateWithTimeInterval(-1999).timeIntervalSince1970(), -1.0);
    EXPECT_NEAR(DH::dateWithNumber(1999).timeIntervalSince1970(), 1.999, 1e-6);

    EXPECT_EQ(DH::timeIntervalMillisecond(Date::from1970Seconds(1704412800.1239)), 1704412800123);
    // A double cannot hold .123 exactly. Plain truncation of a value stored slightly too low would
    // give 122, so the conversion has to absorb that error while still cutting .1239 down to 123.
    EXPECT_EQ(DH::timeIntervalMillisecond(Date::from1970Seconds(1704412800.123)), 1704412800123);
    EXPECT_EQ(DH::timeIntervalMillisecond(DH::dateWithNumber(1704412800457.0)), 1704412800457);
    // Before 1970 the two conversions round differently: milliseconds go towards zero (-1.5
    // becomes -1), while utcTimeStamp goes down to the second below (-0.5 becomes -1).
    EXPECT_EQ(DH::timeIntervalMillisecond(Date::from1970Seconds(-0.0015)), -1);
    EXPECT_EQ(DH::utcTimeStamp(Date::from1970Seconds(1.9)), 1);
    EXPECT_EQ(DH::utcTimeStamp(Date::from1970Seconds(-0.5)), -1);
    // The last millisecond of a second still rounds down.
    EXPECT_EQ(DH::utcTimeStamp(DH::dateWithNumber(1999)), 1);
    EXPECT_EQ(DH::utcTimeStamp(DH::dateWithNumber(1704412800999.0)), 1704412800);

    // 01:02:03 is 3723 seconds after the midnight at 1704412800, which gives 1704416523 and then
    // the 456 milliseconds.
    ManualClock clock(utc(2024, 1, 5, 1, 2, 3.456));
    EXPECT_EQ(DH::timeIntervalMillisecondNow(), 1704416523456);
}

TEST(DateHelper, ComponentsAndBounds) {
    mbtest::TempHome home("en_US", "Asia/Seoul");
    Date when = utc(2024, 2, 14, 20, 30, 15);  // Thursday 15 February 05:30:15 in Seoul
    EXPECT_EQ(DH::year(when), 2024);
    EXPECT_EQ(DH::month(when), 2);
    EXPECT_EQ(DH::day(when), 15);
    EXPECT_EQ(DH::hour(when), 5);
    EXPECT_EQ(DH::minute(when), 30);
    EXPECT_EQ(DH::second(when), 15);
    // Weekdays count from Sunday as 1 here, so Thursday is 5. stringFromWeekday counts from 0
    // instead.
    EXPECT_EQ(DH::weekday(when), 5);

    EXPECT_EQ(DH::beginningOfMonth(when), utc(2024, 1, 31, 15));
    // The end of a month or year is the midnight that opens its last day, not its last instant: 29
    // February 00:00 in Seoul is 28 February 15:00 UTC.
    EXPECT_EQ(DH::endOfMonth(when), utc(2024, 2, 28, 15));
    EXPECT_EQ(DH::beginningOfYear(when), utc(2023, 12, 31, 15));
    EXPECT_EQ(DH::endOfYear(when), utc(2024, 12, 30, 15));
    EXPECT_EQ(DH::endOfWeek(when), utc(2024, 2, 16, 20, 30, 15));  // Saturday, same time
    EXPECT_EQ(DH::makeDate(2024, 2, 15, 5, 30, 15), when);
    // Day 0 counts back from the first of the month, so 0 March 2024 is 29 February.
    EXPECT_EQ(DH::makeDateByInt(2024, 3, 0), utc(2024, 2, 28, 15));
    // Month and year steps stop at the last day of a shorter month: 31 January plus a month is 29
    // February, and 29 February 2024 less a year is 28 February 2023.
    EXPECT_EQ(DH::addMonth(DH::makeDateByInt(2024, 1, 31), 1), utc(2024, 2, 28, 15));
    EXPECT_EQ(DH::addYear(DH::makeDateByInt(2024, 2, 29), -1), utc(2023, 2, 27, 15));
}

TEST(DateHelper, AppWeekStartsOnTheConfiguredDay) {
    mbtest::TempHome home("en_US", "UTC");
    struct Case {
        int appWeekDay;
        int day;
        int weekStart;
    } cases[] = {
        {1, 20240107, 20240101},                           // Sunday in a Monday week: six days back
        {0, 20240107, 20240107},                           // Sunday in a Sunday week: itself
        {1, 20240101, 20240101}, {6, 20240105, 20231230},  // Friday, weeks from Saturday
        {3, 20240102, 20231227},                           // Tuesday, weeks from Wednesday
        {2, 20240229, 20240227},
    };
    for (const auto& c : cases) {
        // appWeekDay counts from Sunday as 0. With 6, weeks start on Saturday, so Friday 5 January
        // lies six days into the week of 30 December.
        PeriodSettingsScope settings(1, c.appWeekDay);
        // Starting from noon shows that beginningOfAppWeek moves by whole days and keeps the time
        // of day; it does not go to midnight.
        Date noon = DH::dateFromInt(c.day)->dateByAddingTimeInterval(12 * 3600);
        Date start = DH::beginningOfAppWeek(noon);
        EXPECT_EQ(DH::intDefault(start), c.weekStart) << c.appWeekDay << " " << c.day;
        EXPECT_EQ(DH::hour(start), 12);
        // The helper also leaves its week start in the shared calendar, where Sunday is 1, hence
        // the added one.
        EXPECT_EQ(DH::sharedCalendar().firstWeekday(), c.appWeekDay + 1);
    }
}

TEST(DateHelper, WeekOfMonthDoesNotHangOnAnEarlierWeekStart) {
    mbtest::TempHome home("en_US", "UTC");
    Date sunday = utc(2024, 6, 2, 12);  // 1 June 2024 was a Saturday
    {
        PeriodSettingsScope monday(1, 1);
        DH::beginningOfAppWeek(sunday);  // leaves Monday as the calendar's first weekday
        // In a Monday week, 2 June closes the week of 27 May, so it still belongs to the first
        // week of June.
        EXPECT_EQ(DH::weekNumber(sunday), 1);
    }
    PeriodSettingsScope sundayWeeks(1, 0);
    // The calendar was last set to Monday and beginningOfAppWeek is not called again, yet the new
    // setting must count: Sunday 2 June now opens the second week.
    EXPECT_EQ(DH::weekNumber(sunday), 2);
}

TEST(DateHelper, DayCountsIgnoreTimeOfDayAndDaylightSaving) {
    struct Case {
        const char* zone;
        Date from;
        Date to;
        int days;
    } cases[] = {
        // 23:00 to 01:00 the next day.
        {"America/New_York", utc(2024, 3, 10, 3), utc(2024, 3, 10, 5), 1},
        // Across the spring change (10 March): noon to 11:00 two days on.
        {"America/New_York", utc(2024, 3, 9, 17), utc(2024, 3, 11, 15), 2},
        {"America/New_York", utc(2024, 3, 11, 15), utc(2024, 3, 9, 17), -2},
        // Across the autumn change in Berlin (27 October, a 25-hour day).
        {"Europe/Berlin", utc(2024, 10, 25, 22), utc(2024, 10, 28, 22, 30), 2},
        {"Europe/Berlin", utc(2024, 3, 30, 23), utc(2024, 4, 1, 0), 1},
    };
    for (const auto& c : cases) {
        mbtest::TempHome home("en_US", c.zone);
        // Calendar days are counted, not elapsed hours. New York's noon to 11:00 is 46 hours but
        // two days, and Berlin's 26 October 00:00 to 28 October 23:30 is 72.5 hours but also two
        // days. Swapping the ends changes the sign.
        EXPECT_EQ(DH::newDiffDayOfDaysBetween(c.from, c.to), c.days) << c.zone;
    }
    mbtest::TempHome home("en_US", "Europe/Berlin");
    // Minutes are whole minutes: 1 h 1 min 59 s gives 61, and the remaining 59 seconds are
    // dropped.
    EXPECT_EQ(DH::diffMinOfDaysBetween(utc(2024, 1, 1), utc(2024, 1, 1, 1, 1, 59)), 61);
    EXPECT_EQ(DH::diffSecondOfDaysBetween(utc(2024, 1, 1, 0, 0, 10), utc(2024, 1, 1)), -10);
    // The 25-hour day of the autumn change counts as one day.
    EXPECT_EQ(DH::addDay(utc(2024, 10, 26, 22), 1), utc(2024, 10, 27, 23));

    ManualClock clock(utc(2024, 10, 28, 9));  // 10:00 in Berlin
    // Whole days on the wall clock: 49 hours back are not yet two days.
    EXPECT_EQ(DH::daysAgo(utc(2024, 10, 26, 7)), 2);
    // This is 10:00:01 Berlin summer time, one second short of two days on the wall clock,
    // although 48 h 59 min 59 s have really passed.
    EXPECT_EQ(DH::daysAgo(utc(2024, 10, 26, 8, 0, 1)), 1);
    // 21:00 yesterday in Berlin is only 13 hours back, but a midnight lies between, and that
    // counts as a day.
    EXPECT_EQ(DH::daysAgoAgainstMidnight(utc(2024, 10, 27, 20)), 1);
}

TEST(DateHelper, AppendingATimeOfDay) {
    mbtest::TempHome home("en_US", "Asia/Seoul");
    Date afternoon = utc(2024, 1, 5, 6);  // 15:00 in Seoul
    Date midnight = utc(2024, 1, 4, 15);
    struct Case {
        const char* text;
        double seconds;
    } cases[] = {{"7", 0},           {"", 0}, {"07:30", 27000}, {"07:30:15", 27015}, {"7:5", 25500},
                 {"23:59:59", 86399}};
    // The text replaces the time of day, it is not added to 15:00. Text without a colon leaves
    // midnight, and single digits are accepted: "7:5" is 7 * 3600 + 5 * 60 = 25500 seconds.
    for (const auto& c : cases) {
        EXPECT_EQ(DH::dateAppendTimeStr(afternoon, c.text),
                  midnight.dateByAddingTimeInterval(c.seconds))
            << c.text;
    }
    // Only the second argument's time of day matters, read in the device zone: 00:45:10 UTC is
    // 09:45:10 in Seoul, and its date in 2020 is ignored.
    EXPECT_EQ(DH::dateAppendTime(afternoon, utc(2020, 7, 1, 0, 45, 10)),
              midnight.dateByAddingTimeInterval(9 * 3600 + 45 * 60 + 10));
    EXPECT_TRUE(DH::isBetweenDate(afternoon, midnight, afternoon.dateByAddingTimeInterval(1)));
    // The lower bound is exclusive: a date equal to the start is not between.
    EXPECT_FALSE(DH::isBetweenDate(afternoon, afternoon, afternoon.dateByAddingTimeInterval(1)));
}

TEST(DateHelper, WeekdayNames) {
    {
        mbtest::TempHome home("en_US", "UTC");
        EXPECT_EQ(DH::stringFromWeekday(0, true), "Sun");
        EXPECT_EQ(DH::stringFromWeekday(6, false), "Saturday");
        // Names are numbered from Sunday as 0 to Saturday as 6; a number outside that range gives
        // an empty string.
        EXPECT_EQ(DH::stringFromWeekday(7, true), "");
        EXPECT_EQ(DH::stringFromWeekday(-1, false), "");
    }
    mbtest::TempHome home("ko_KR", "Asia/Seoul");
    EXPECT_EQ(DH::stringFromWeekday(0, true), "일");
    EXPECT_EQ(DH::stringFromWeekday(1, false), "월요일");
    // The English names stay English on a Korean device.
    EXPECT_EQ(DH::stringEnFromWeekday(0), "Sun");
    EXPECT_EQ(DH::stringEnFromWeekday(6), "Sat");
}

TEST(DateHelper, PeriodLabelPutsTheYearWhereTheLocaleDoes) {
    struct Case {
        const char* locale;
        const char* label;
        bool yearFirst;
    } cases[] = {
        {"ko_KR", "2024. 1. 28. ~ 2. 27.", true},
        {"en_US", "1/28 ~ 2/27/2024", false},
        {"ja_JP", "2024/1/28 ~ 2/27", true},
        {"de_DE", "28.1. ~ 27.2.2024", false},
    };
    for (const auto& c : cases) {
        mbtest::TempHome home(c.locale, "UTC");
        // The current year is the same as the period's, and the label still shows it.
        ManualClock clock(utc(2024, 4, 4, 12));
        EXPECT_EQ(DH::stringFromStartEnd(utc(2024, 1, 28), utc(2024, 2, 27)), c.label) << c.locale;
        // The year shows once even when the period spans two years.
        EXPECT_EQ(DH::isYearFirst(), c.yearFirst) << c.locale;
    }
    mbtest::TempHome home("ko_KR", "UTC");
    // A year-first locale puts the year on the start, so a period running into 2024 shows just
    // 2023.
    EXPECT_EQ(DH::stringFromStartEnd(utc(2023, 12, 25), utc(2024, 1, 24)),
              "2023. 12. 25. ~ 1. 24.");
}

TEST(DateHelper, FixedPatternsAndLocalisedTemplates) {
    Date when = utc(2024, 1, 5, 13, 5, 9);
    {
        mbtest::TempHome home("ko_KR", "UTC");
        // "yM", "y" and "Md" are treated as templates that the locale arranges and punctuates,
        // while "yyyy/MM" is written exactly as given.
        EXPECT_EQ(DH::stringWithFormat(when, "yM"), "2024. 1.");
        EXPECT_EQ(DH::stringWithFormat(when, "y"), "2024년");
        EXPECT_EQ(DH::stringWithFormat(when, "yyyy/MM"), "2024/01");
        EXPECT_EQ(DH::string(when), "2024-01-05 13:05:09");
        EXPECT_EQ(DH::stringFromDate(when, DH::dateFormatString()), "2024-01-05");
        EXPECT_EQ(DH::stringFromDate(when, DH::timeFormatString()), "13:05:09");
        EXPECT_EQ(DH::localStringWithFormat(when, "MMM"), "1월");
        EXPECT_EQ(DH::localTimeStringDate(when), "오후 1:05");
        EXPECT_EQ(DH::stringWithDateStyle(when, fnd::DateStyle::Short, fnd::DateStyle::None),
                  "24. 1. 5.");
        // A style does not linger into the next fixed pattern.
        EXPECT_EQ(DH::stringFromDate(when), "2024-01-05 13:05:09");
    }
    {
        mbtest::TempHome home("de_DE", "UTC");
        EXPECT_EQ(DH::localTimeStringDate(when), "13:05");
    }
    mbtest::TempHome home("en_US", "UTC");
    // American English puts a narrow no-break space, U+202F, before PM, so an ordinary space here
    // would not match.
    EXPECT_EQ(DH::localTimeStringDate(when), "1:05\u202FPM");
    EXPECT_EQ(DH::stringWithFormat(when, "Md"), "1/5");
}

TEST(DateHelper, RelativeDisplayTexts) {
    mbtest::TempHome home("en_US", "UTC");
    // Now is noon on Friday 15 March 2024. The same day shows a time, three days back a weekday, a
    // week back month and day, and an earlier year adds the year.
    ManualClock clock(utc(2024, 3, 15, 12));
    struct Case {
        Date date;
        bool prefixed;
        bool alwaysTime;
        const char* text;
    } cases[] = {
        {utc(2024, 3, 15, 9, 30), false, false, "9:30 AM"},
        {utc(2024, 3, 15, 9, 30), true, false, "at 9:30 AM"},
        {utc(2024, 3, 12, 8), false, false, "Tuesday"},
        {utc(2024, 3, 12, 8), true, true, "on Tuesday 8:00 AM"},
        {utc(2024, 3, 8, 11), false, false, "Mar 8"},
        {utc(2024, 1, 2, 8), false, true, "Jan 2 8:00 AM"},
        {utc(2023, 5, 6), false, false, "May 6, 2023"},
        {utc(2023, 5, 6), true, false, "on May 6, 2023"},
    };
    // The prefix is "at" before a lone time and "on" before a weekday or date. The last flag adds
    // the time to texts that would otherwise leave it out.
    for (const auto& c : cases) {
        EXPECT_EQ(DH::stringForDisplayFromDate(c.date, c.prefixed, c.alwaysTime), c.text);
    }
    EXPECT_EQ(DH::stringForDisplayFromDate(utc(2024, 3, 12, 8)), "Tuesday");
    EXPECT_EQ(DH::stringForDisplayFromDate(utc(2024, 3, 12, 8), true), "on Tuesday");
}

TEST(DateHelper, ServerTimeStampsAndComponentTexts) {
    mbtest::TempHome home("ko_KR", "Asia/Seoul");
    Date when = utc(2024, 1, 5, 1, 2, 3);
    EXPECT_EQ(DH::stringWithFormatISO8601(when), "2024-01-05T10:02:03.000000+0900");
    // The offset in the text decides the instant, not the Seoul device zone. Text that lacks the
    // T, fraction and offset is refused.
    EXPECT_EQ(DH::dateFromStringISO8601("2024-01-05T01:02:03.500000+0000"),
              when.dateByAddingTimeInterval(0.5));
    EXPECT_FALSE(DH::dateFromStringISO8601("2024-01-05 01:02:03"));

    auto parts = DH::dateComponentsFromStringDate("2024-02-29 23:59:58");
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->year, 2024);
    EXPECT_EQ(parts->month, 2);
    EXPECT_EQ(parts->day, 29);
    EXPECT_EQ(parts->hour, 23);
    EXPECT_EQ(parts->second, 58);
    // Only what the text states is filled in, so the weekday stays unset. An impossible day such
    // as 29 February 2023 gives no components at all.
    EXPECT_FALSE(parts->weekday);
    EXPECT_FALSE(DH::dateComponentsFromStringDate("2023-02-29 10:00:00"));
}

TEST(UTCDateUtil, KeepsTheWallClockReading) {
    mbtest::TempHome home("en_US", "Asia/Seoul");
    Date when = utc(2024, 1, 5, 1, 2, 3);  // 10:02:03 in Seoul
    // The instant itself is moved by the nine-hour offset, so that reading the result in UTC shows
    // Seoul's 10:02:03.
    EXPECT_EQ(UTCDateUtil::UTCDateFromDate(when), utc(2024, 1, 5, 10, 2, 3));
    EXPECT_EQ(UTCDateUtil::UTCNumberFromDate(when), 1704448923000);
    // The text form does not move the instant: it writes the plain UTC reading, 01:02 and not
    // 10:02.
    EXPECT_EQ(UTCDateUtil::UTCStringFromDateWithFormat(when, "yyyy-MM-dd HH:mm"),
              "2024-01-05 01:02");
}

}  // namespace
