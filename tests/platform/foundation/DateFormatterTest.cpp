/*
 * Exercises DateFormatter in both directions, date to text and text to date, together with the
 * locale patterns and symbols it draws on, and Bundle's string lookup. Most tests build a TempHome
 * first, because a new DateFormatter takes its locale and time zone from the device settings in
 * force at that moment. Expected instants come from utc(), so they do not depend on the formatter
 * being tested.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/DateFormatter.h"
#include "support/TempHome.h"

namespace {

using fnd::Date;
using fnd::DateFormatter;
using fnd::DateStyle;
using fnd::Locale;
using fnd::TimeZone;

// Builds an instant from UTC calendar fields: whole days since 1970 times 86400, plus the seconds
// of the day. For example 2 January 1970 at 01:00 gives 1 * 86400 + 3600 = 90000. The time fields
// are simply added, with no range check.
Date utc(int y, unsigned m, unsigned d, int hh = 0, int mm = 0, int ss = 0) {
    using namespace std::chrono;
    auto days = sys_days{year{y} / month{m} / day{d}}.time_since_epoch().count();
    return Date::from1970Seconds(static_cast<double>(days) * 86400 + hh * 3600 + mm * 60 + ss);
}

TEST(DateFormatter, DefaultsComeFromTheDevice) {
    mbtest::TempHome home("ko_KR", "Asia/Seoul");
    DateFormatter f;
    EXPECT_EQ(f.locale().identifier(), "ko_KR");
    EXPECT_EQ(f.timeZone().identifier(), "Asia/Seoul");
    EXPECT_EQ(f.stringFromDate(utc(2024, 1, 1)), "");  // no pattern yet
    f.setDateFormat("yyyy-MM-dd HH:mm");
    // Seoul is nine hours ahead, so 15:05 UTC on 31 December is 00:05 on the next day and in the
    // next year.
    EXPECT_EQ(f.stringFromDate(utc(2023, 12, 31, 15, 5)), "2024-01-01 00:05");
    // A new zone applies to the pattern already set; it need not be set again.
    f.setTimeZone(TimeZone("UTC"));
    EXPECT_EQ(f.stringFromDate(utc(2023, 12, 31, 15, 5)), "2023-12-31 15:05");
}

TEST(DateFormatter, StrictParsingRejectsImpossibleDatesAndLeftoverText) {
    mbtest::TempHome home("en_US", "UTC");
    DateFormatter f;
    // A nullopt row means the parse has to fail. The text must match the pattern to its end and
    // name a real date: 29 February passes in 2024 but not in 2023, and HH stops at 23, so
    // 24:00:00 is refused.
    struct Case {
        const char* pattern;
        const char* text;
        std::optional<Date> expected;
    } cases[] = {
        {"yyyyMMdd", "20240229", utc(2024, 2, 29)},
        {"yyyyMMdd", "20230229", std::nullopt},
        {"yyyyMMdd", "20230231", std::nullopt},
        {"yyyyMMdd", "20241301", std::nullopt},
        {"yyyyMMdd", "20240105x", std::nullopt},
        {"yyyyMMdd", "", std::nullopt},
        {"yyyyMM", "202402", utc(2024, 2, 1)},
        {"yyyy-MM-dd HH:mm:ss", "2024-01-05 23:59:59", utc(2024, 1, 5, 23, 59, 59)},
        {"yyyy-MM-dd HH:mm:ss", "2024-01-05 24:00:00", std::nullopt},
        {"HH:mm", "10:30", utc(2000, 1, 1, 10, 30)},  // missing fields from 1 Jan 2000
        {"yyyyMMdd hh", "20240105 01", utc(2024, 1, 5, 1)},
    };
    for (const auto& c : cases) {
        f.setDateFormat(c.pattern);
        EXPECT_EQ(f.dateFromString(c.text), c.expected) << c.pattern << " / " << c.text;
    }

    f.setDateFormat("yyyyMMdd");
    f.setLenient(true);
    // Lenient parsing carries the surplus over: February 2023 has 28 days, so day 31 lands three
    // days later, on 3 March.
    EXPECT_EQ(f.dateFromString("20230231"), utc(2023, 3, 3));
}

TEST(DateFormatter, ParsingAMidnightThatNeverHappenedFails) {
    // 4 November 2018 began at 01:00 in São Paulo; the day's midnight does
    // not parse, an hour into the day does.
    mbtest::TempHome home("en_US", "America/Sao_Paulo");
    DateFormatter f;
    f.setDateFormat("yyyyMMdd");
    EXPECT_FALSE(f.dateFromString("20181104"));
    // Summer time there is UTC-2, so local midnight on the 5th is 02:00 UTC, and 01:00 on the 4th
    // below is 03:00 UTC.
    EXPECT_EQ(f.dateFromString("20181105"), utc(2018, 11, 5, 2));
    f.setDateFormat("yyyyMMdd hh");
    EXPECT_EQ(f.dateFromString("20181104 01"), utc(2018, 11, 4, 3));
}

TEST(DateFormatter, TimeStampsWithOffsetsRoundTrip) {
    mbtest::TempHome home("en_US", "Asia/Seoul");
    DateFormatter f;
    f.setLocale(Locale("en_US_POSIX"));
    f.setDateFormat("yyyy-MM-dd'T'HH:mm:ss.SSSSSSZ");
    Date when = utc(2024, 1, 5, 1, 11, 12).dateByAddingTimeInterval(0.123);
    EXPECT_EQ(f.stringFromDate(when), "2024-01-05T10:11:12.123000+0900");
    // The text carries offset +0000 while the formatter is set to Seoul. The offset in the text
    // has to win, or the result would be nine hours off.
    auto back = f.dateFromString("2024-01-05T01:11:12.123000+0000");
    ASSERT_TRUE(back);
    // A double cannot hold .123 exactly, so the instants are compared to within a microsecond.
    EXPECT_NEAR(back->timeIntervalSince1970(), when.timeIntervalSince1970(), 1e-6);
}

TEST(DateFormatter, TemplatesGiveTheLocalesOwnPatterns) {
    mbtest::TempHome home("ko_KR", "UTC");
    struct Case {
        const char* locale;
        const char* templ;
        const char* pattern;
    } cases[] = {
        {"en_US", "yMd", "M/d/y"},   {"ko_KR", "yMd", "y. M. d."},
        {"ja_JP", "yMd", "y/M/d"},   {"de_DE", "yMd", "d.M.y"},
        {"ko_KR", "y", "y년"},       {"en_US", "MM.dd", "MM/dd"},
        {"en_US", "j", "h\u202Fa"},  {"de_DE", "j", "HH 'Uhr'"},
        {"ko_KR", "M. d.", "M. d."}, {"en_US", "a h:mm", "h:mm\u202Fa"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DateFormatter::dateFormatFromTemplate(c.templ, Locale(c.locale)), c.pattern)
            << c.locale << " " << c.templ;
    }

    DateFormatter f;
    f.setLocalizedDateFormatFromTemplate("yMd");
    EXPECT_EQ(f.stringFromDate(utc(2024, 1, 28)), "2024. 1. 28.");
    f.setLocale(Locale("en_US"));  // a template's pattern is fixed when set
    EXPECT_EQ(f.dateFormat(), "y. M. d.");
}

TEST(DateFormatter, StylesFollowTheLocale) {
    mbtest::TempHome home("en_US", "UTC");
    DateFormatter f;
    f.setDateStyle(DateStyle::Short);
    EXPECT_EQ(f.stringFromDate(utc(2024, 1, 5, 13, 7)), "1/5/24");
    f.setTimeStyle(DateStyle::Short);
    // Only the clock digits are looked for, which leaves the spacing and the day period mark open.
    EXPECT_NE(f.stringFromDate(utc(2024, 1, 5, 13, 7)).find("1:07"), std::string::npos);
    f.setTimeStyle(DateStyle::None);
    f.setLocale(Locale("ko_KR"));
    // Unlike a template's pattern, a style is worked out again when the locale changes, so the
    // short date is now the Korean one.
    EXPECT_EQ(f.stringFromDate(utc(2024, 1, 5)), "24. 1. 5.");
    f.setDateFormat("yyyy");
    f.setLocale(Locale("en_US"));  // a fixed pattern stays
    EXPECT_EQ(f.dateFormat(), "yyyy");
}

TEST(DateFormatter, WeekdayNamesStartOnSunday) {
    mbtest::TempHome home("en_US", "UTC");
    DateFormatter f;
    auto names = f.shortWeekdaySymbols();
    ASSERT_EQ(names.size(), 7u);
    EXPECT_EQ(names[0], "Sun");
    EXPECT_EQ(names[6], "Sat");
    // Index 0 is Sunday in the long names too, so Monday is at 1, whatever day a locale starts its
    // week on.
    EXPECT_EQ(f.weekdaySymbols()[1], "Monday");
    f.setLocale(Locale("ko_KR"));
    EXPECT_EQ(f.shortWeekdaySymbols()[0], "일");
}

TEST(Bundle, MissingKeysAnswerTheValueOrTheKey) {
    mbtest::TempHome home;
    // A reference to the shared bundle: strings set here would stay visible to later tests in the
    // process, hence the reset at the end.
    auto& bundle = fnd::Bundle::mainBundle();
    bundle.setStrings({{"Annually", "Jährlich"}, {"empty", ""}});
    EXPECT_EQ(bundle.localizedString("Annually", ""), "Jährlich");
    // A key that is present with an empty value counts as found, so the fallback "x" is not used.
    EXPECT_EQ(bundle.localizedString("empty", "x"), "");
    EXPECT_EQ(bundle.localizedString("Weekly", "Every week"), "Every week");
    EXPECT_EQ(bundle.localizedString("Weekly", ""), "Weekly");
    bundle.resetStrings();
}

}  // namespace
