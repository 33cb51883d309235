/*
 * Checks the date ranges behind the app's periods: which days a month or week covers for a start
 * day and a weekend rule, and what is built on that, such as calendar rows, progress, export
 * ranges and labels. Dates are written as ints like 20240315 and pass through two helpers. Each
 * test opens a TempHome first, because days are counted in its time zone and labels follow its
 * region. Start day, first weekday and weekend rule can come from shared settings, so a
 * PeriodSettingsScope must stand before the calls that depend on them.
 */
#include <gtest/gtest.h>

#include "DatesTestKit.h"
#include "foundation/Config.h"
#include "foundation/DateHelper.h"
#include "foundation/LocalizableXmlUtil.h"
#include "foundation/Util.h"
#include "platform/foundation/Bundle.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

namespace {

using datestest::PeriodSettingsScope;
using datestest::utc;
using fnd::Date;
using mbtest::ManualClock;

constexpr int kMonth = 6;
constexpr int kWeek = 8;
constexpr int kYear = 4;

// Local midnight of that day in the time zone of the open TempHome. The result is dereferenced
// unchecked, so the value must be a real date.
Date day(int value) {
    return *DateHelper::dateFromInt(value);
}

// A period as int dates, for readable comparisons.
std::pair<int, int> ints(const std::vector<Date>& period) {
    if (period.size() != 2) return {0, 0};
    return {DateHelper::intDefault(period[0]), DateHelper::intDefault(period[1])};
}

TEST(StartDays, ClampToTheMonth) {
    mbtest::TempHome home("en_US", "UTC");
    // Start days up to 31 are cut to the length of the month: 31 gives 30 in April and 29 in
    // February 2024. Higher values such as 32 and 40 come back unchanged. 2100 is no leap year,
    // 2000 is.
    struct Case {
        int year, month, startDay, clamped;
    } cases[] = {
        {2023, 2, 29, 28}, {2024, 2, 31, 29},  {2024, 4, 31, 30}, {2024, 1, 31, 31},
        {2024, 2, 30, 29}, {2024, 2, 28, 28},  {2100, 2, 29, 28}, {2024, 2, 40, 40},
        {2000, 2, 30, 29}, {2024, 5, 31, 31},  {2024, 7, 15, 15}, {2024, 2, 1, 1},
        {2024, 9, 31, 30}, {2024, 12, 31, 31}, {2024, 4, 32, 32},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Util::getStartDay(c.year, c.month, c.startDay), c.clamped)
            << c.year << "-" << c.month << " day " << c.startDay;
    }
    EXPECT_TRUE(Util::isOverMonth(20));
    EXPECT_TRUE(Util::isNewOverMonth(20));
    EXPECT_FALSE(Util::isOldOverMonth(20));
    EXPECT_FALSE(Util::isOverMonth(19));
}

TEST(MonthPeriods, StartDayAndWeekendRule) {
    mbtest::TempHome home("en_US", "Asia/Seoul");
    // Rule 1 moves a start on a weekend back to Friday, rule 2 on to Monday. The end is the day
    // before the next period's start, after that start has been moved too: with day 31 and rule 1,
    // 31 March 2024 becomes Friday the 29th, so the period ends on the 28th.
    struct Case {
        int startDay, rule;
        bool check;
        int year, month;  // the label
        int start, end;
    } cases[] = {
        // 10 March 2024 is a Sunday; 10 April a Wednesday.
        {10, 0, true, 2024, 3, 20240310, 20240409},
        {10, 1, true, 2024, 3, 20240308, 20240409},
        {10, 2, true, 2024, 3, 20240311, 20240409},
        {10, 1, false, 2024, 3, 20240310, 20240409},
        // Late start days name the month the period ends in; 25 February
        // 2024 is a Sunday, 25 March a Monday.
        {25, 0, true, 2024, 3, 20240225, 20240324},
        {25, 1, true, 2024, 3, 20240223, 20240324},
        {25, 2, true, 2024, 3, 20240226, 20240324},
        // Day 31 is February's last day; 31 March 2024 is a Sunday.
        {31, 0, true, 2024, 3, 20240229, 20240330},
        {31, 1, true, 2024, 3, 20240229, 20240328},
        {31, 2, true, 2024, 3, 20240229, 20240331},
        {31, 0, true, 2023, 3, 20230228, 20230330},
        {31, 0, true, 2024, 5, 20240430, 20240530},
        // 1 June 2024 is a Saturday, 1 July a Monday.
        {1, 0, true, 2024, 6, 20240601, 20240630},
        {1, 1, true, 2024, 6, 20240531, 20240630},
        {1, 1, true, 2024, 5, 20240501, 20240530},
        {1, 2, true, 2024, 6, 20240603, 20240630},
        {1, 2, true, 2024, 5, 20240501, 20240602},
        // 1 January 2022 is a Saturday.
        {1, 1, true, 2022, 1, 20211231, 20220131},
        // Month 0 and 13 reach into the neighbouring years; start day 0 counts as 1.
        {1, 0, true, 2024, 0, 20231201, 20231231},
        {25, 0, true, 2024, 13, 20241225, 20250124},
        {0, 0, true, 2024, 2, 20240201, 20240229},
        // Other rule values act as none.
        {10, 7, true, 2024, 3, 20240310, 20240409},
    };
    for (const auto& c : cases) {
        PeriodSettingsScope settings(c.startDay, 0, c.rule);
        auto period = Util::getArrayDateByYearMonth(c.year, c.month, c.startDay, c.check);
        EXPECT_EQ(ints(period), std::make_pair(c.start, c.end))
            << "start day " << c.startDay << " rule " << c.rule << " check " << c.check << " label "
            << c.year << "-" << c.month;
    }
}

TEST(MonthPeriods, AYearOfPeriodsIsCompleteAndLeavesNoGaps) {
    mbtest::TempHome home("en_US", "America/New_York");  // across both clock changes
    for (int startDay : {1, 10, 25, 31}) {
        for (int rule : {0, 1, 2}) {
            PeriodSettingsScope settings(startDay, 0, rule);
            auto periods = Util::getArrayDateByYear(2024, startDay, true);
            ASSERT_EQ(periods.size(), 12u);
            for (size_t i = 0; i < periods.size(); ++i) {
                ASSERT_EQ(periods[i].size(), 2u);
                // Stepping by 24 hours would land on 23 or 1 o'clock after a clock change.
                EXPECT_EQ(DateHelper::hour(periods[i][0]), 0);
                EXPECT_LE(periods[i][0], periods[i][1]);
                if (i > 0) {
                    // 1 means that the periods touch: 0 would be a shared day, 2 a missing one.
                    EXPECT_EQ(DateHelper::newDiffDayOfDaysBetween(periods[i - 1][1], periods[i][0]),
                              1)
                        << "start day " << startDay << " rule " << rule << " month " << i + 1;
                }
            }
            auto firstLast = Util::getArrayFirstLastDateByYear(2024, startDay, true);
            ASSERT_EQ(firstLast.size(), 2u);
            EXPECT_EQ(firstLast[0], periods[0]);
            EXPECT_EQ(firstLast[1], periods[11]);
        }
    }
}

TEST(MonthPeriods, PeriodContainingADay) {
    mbtest::TempHome home("en_US", "UTC");
    PeriodSettingsScope settings(1, 1, 1);  // weeks from Monday, starts back to Friday
    // 1 June 2024 is a Saturday and moves back to 31 May, so that day opens June's period and May
    // ends on the 30th. Without the check, 31 May stays in May. The week row runs from Monday to
    // Sunday, 3 January being a Wednesday.
    struct Case {
        int day, type, startDay;
        bool check;
        int start, end;
    } cases[] = {
        {20240531, kMonth, 1, true, 20240531, 20240630},
        {20240530, kMonth, 1, true, 20240501, 20240530},
        {20240531, kMonth, 1, false, 20240501, 20240531},
        {20240315, kMonth, 25, false, 20240225, 20240324},
        {20240325, kMonth, 25, false, 20240325, 20240424},
        {20240103, kWeek, 1, true, 20240101, 20240107},
        {20240315, 0, 25, true, 20240301, 20240331},  // other types: the calendar month
    };
    for (const auto& c : cases) {
        auto period = Util::getStartEndDate(day(c.day), c.type, c.startDay, c.check);
        EXPECT_EQ(ints(period), std::make_pair(c.start, c.end)) << c.day << " type " << c.type;
    }
    // A year type gives an empty list, so callers must test the size before they index.
    EXPECT_TRUE(Util::getStartEndDate(day(20240315), kYear, 1, true).empty());
}

TEST(MonthPeriods, StartOfADaysPeriod) {
    mbtest::TempHome home("en_US", "UTC");
    {
        PeriodSettingsScope settings(1, 0, 1);
        EXPECT_EQ(Util::intDateByAppStartDay(day(20220115), 1, kMonth, true), 20211231);
        EXPECT_EQ(Util::intDateByAppStartDay(day(20220115), 1), 20211231);
        EXPECT_EQ(Util::intDateByAppStartDay(day(20220115), 1, kMonth, false), 20220101);
        // 31 December 2021 already belongs to January's period.
        EXPECT_EQ(Util::intDateByAppStartDay(day(20211231), 1, kMonth, true), 20211231);
        EXPECT_EQ(Util::intDateByAppStartDay(day(20211230), 1, kMonth, true), 20211201);
    }
    {
        // Saturday 31 January 2026 moves on to 2 February, so 1 February is
        // still in the period from 31 December.
        PeriodSettingsScope settings(31, 0, 2);
        EXPECT_EQ(Util::intDateByAppStartDay(day(20260201), 31, kMonth, true), 20251231);
        EXPECT_EQ(Util::intDateByAppStartDay(day(20260202), 31, kMonth, true), 20260202);
        // Day 31 becomes Saturday 28 February, which moves on to 2 March, so 1 March still belongs
        // to the period from 2 February.
        EXPECT_EQ(Util::intDateByAppStartDay(day(20260301), 31, kMonth, true), 20260202);
    }
    PeriodSettingsScope settings(10, 1, 0);
    // With the date alone, the start day comes from the settings: the 9th is before the 10th, so
    // the period began in February.
    EXPECT_EQ(Util::intDateByAppStartDay(day(20240309)), 20240210);
    EXPECT_EQ(Util::intDateByAppStartDay(day(20240310)), 20240310);
    // Start day 0 is the app's.
    EXPECT_EQ(Util::intDateByAppStartDay(day(20240309), 0, kMonth, true), 20240210);
    EXPECT_EQ(Util::intDateByAppStartDay(day(20240103), 0, kWeek, true), 20240101);
    // The time of day counts: noon on the start day is in the new period.
    Date noon = day(20240310).dateByAddingTimeInterval(12 * 3600);
    EXPECT_EQ(DateHelper::intDefault(Util::dateByAppStartDay(noon, 10, kMonth, false)), 20240310);
    // An app start day below 2 counts as 1.
    mb::PeriodSettings::shared().appStartDay = 0;
    EXPECT_EQ(Util::intDateByAppStartDay(day(20240309)), 20240301);
}

TEST(WeekendRule, MovesOnlySaturdaysAndSundays) {
    mbtest::TempHome home("en_US", "UTC");
    // 1 and 2 June 2024 are a Saturday and a Sunday. Rule 1 takes both to Friday 31 May, rule 2
    // both to Monday 3 June; weekdays and the unknown rule 3 leave the day as it is.
    struct Case {
        int rule, day, moved;
    } cases[] = {
        {0, 20240601, 20240601}, {1, 20240601, 20240531}, {1, 20240602, 20240531},
        {2, 20240601, 20240603}, {2, 20240602, 20240603}, {1, 20240603, 20240603},
        {2, 20240607, 20240607}, {3, 20240601, 20240601},
    };
    for (const auto& c : cases) {
        PeriodSettingsScope settings(1, 0, c.rule);
        Date noon = day(c.day).dateByAddingTimeInterval(12 * 3600);
        Date start = Util::getStartDateByType(noon);
        EXPECT_EQ(DateHelper::intDefault(start), c.moved) << c.rule << " " << c.day;
        EXPECT_EQ(DateHelper::hour(start), 12);
        EXPECT_EQ(Util::getEndDateByType(noon), start);
    }
}

TEST(MonthGrid, RowsAndLeadingCells) {
    mbtest::TempHome home("en_US", "Europe/Berlin");
    // Cells are the empty ones before the 1st plus the days of the month. Rows are added until at
    // least the minimum number of cells trails the last day: 36 cells in 6 rows leave 6, enough
    // for 6 but not for 7, hence a seventh row. With a minimum of 0 both months tried get 6 rows,
    // even the 28 cells that would fit in 4.
    struct Case {
        int first, last, weekDay, minimumTrailing, rows;
    } cases[] = {
        // June 2024: 30 days from a Saturday, 36 cells with Sunday weeks.
        {20240601, 20240630, 0, 6, 6},
        {20240601, 20240630, 0, 1, 6},
        {20240601, 20240630, 0, 7, 7},
        // February 2026: 28 days from a Sunday, 28 cells.
        {20260201, 20260228, 0, 7, 5},
        {20260201, 20260228, 0, 8, 6},
        {20260201, 20260228, 0, 0, 6},
        {20260201, 20260228, 1, 1, 5},  // Monday weeks: 34 cells, one trailing
        {20260201, 20260228, 1, 2, 6},
        // March 2024 (clocks change in Berlin): from a Friday, 36 cells.
        {20240301, 20240331, 0, 7, 7},
        {20240301, 20240331, 0, 0, 6},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Util::calendarWeekCount(day(c.first), day(c.last), c.weekDay, c.minimumTrailing),
                  c.rows)
            << c.first << " week day " << c.weekDay << " minimum " << c.minimumTrailing;
    }
    // Weekdays count from 0 for Sunday: a Saturday is 6, less a first weekday of 1 makes 5. Below
    // zero a week is added, so Sunday with Monday weeks gives 0 - 1 + 7 = 6.
    EXPECT_EQ(Util::calendarFirstEmptyCount(0, day(20240601)), 6);
    EXPECT_EQ(Util::calendarFirstEmptyCount(1, day(20240601)), 5);
    EXPECT_EQ(Util::calendarFirstEmptyCount(6, day(20240601)), 0);
    EXPECT_EQ(Util::calendarFirstEmptyCount(1, day(20260201)), 6);
}

TEST(Progress, ThroughTodaysPeriod) {
    mbtest::TempHome home("en_US", "America/New_York");
    PeriodSettingsScope settings(1, 0, 0);
    Date start = day(20240301);
    Date end = day(20240331);
    ManualClock clock(day(20240301).dateByAddingTimeInterval(10 * 3600));
    // Whole days since the start count, not hours, so 10 in the morning of the first day is still
    // 0.
    EXPECT_FLOAT_EQ(Util::percentToday(kMonth, start, end), 0);
    clock.setNow(day(20240331).dateByAddingTimeInterval(15 * 3600));
    EXPECT_FLOAT_EQ(Util::percentToday(kMonth, start, end), 100);
    clock.setNow(day(20240316).dateByAddingTimeInterval(12 * 3600));
    // 15 of 30 days between start and end have passed; on the 31st it is 30 of 30.
    EXPECT_FLOAT_EQ(Util::percentToday(kMonth, start, end), 50);
    clock.setNow(day(20240401).dateByAddingTimeInterval(60));
    // -1 marks a moment outside the period. The next check shows that the very instant of the
    // start is outside as well.
    EXPECT_FLOAT_EQ(Util::percentToday(kMonth, start, end), -1);
    clock.setNow(start);
    EXPECT_FLOAT_EQ(Util::percentToday(kMonth, start, end), -1);
    // A type without periods does not divide by zero.
    clock.setNow(day(20240316));
    EXPECT_FLOAT_EQ(Util::percentToday(0, start, end), 0);
}

TEST(Export, RangesOfTheFourChoices) {
    mbtest::TempHome home("en_US", "UTC");
    PeriodSettingsScope settings(25, 0, 0);
    // Types 0 and 1 run a month forward or back from the given day and do not use start day 25. A
    // month after 31 January is 29 February, so the range ends on the 28th. Types 2 and 3 are the
    // given day's year and the year before.
    struct Case {
        int type, day, start, end;
    } cases[] = {
        {0, 20240315, 20240315, 20240414},
        {1, 20240315, 20240215, 20240314},
        {0, 20240131, 20240131, 20240228},
        {1, 20240331, 20240229, 20240330},
        // Years start in January whatever the start day.
        {2, 20240315, 20240125, 20250124},
        {3, 20240315, 20230125, 20240124},
    };
    for (const auto& c : cases) {
        auto range = Util::startEndDateByExcelExportType(c.type, c.day);
        ASSERT_TRUE(range) << c.type;
        EXPECT_EQ(ints(*range), std::make_pair(c.start, c.end)) << c.type << " " << c.day;
    }
    EXPECT_FALSE(Util::startEndDateByExcelExportType(4, 20240315));
    EXPECT_FALSE(Util::startEndDateByExcelExportType(0, 20240230));
}

class PeriodNames : public ::testing::Test {
  protected:
    void TearDown() override {
        LocalizableXmlUtil::setTables({}, {});
        fnd::Bundle::mainBundle().resetStrings();
        // Comes after resetStrings because the language is read from the bundle's strings; the
        // other order would leave Japanese set for later tests.
        Config::initSelf();
    }
};

TEST_F(PeriodNames, ComeFromTheStringTablesAndTheBundle) {
    mbtest::TempHome home("en_US", "UTC");
    PeriodSettingsScope settings(1, 0, 0);
    // With nothing set, a text missing from the tables is empty, while one missing from the bundle
    // gives its key.
    EXPECT_EQ(Util::arrayDateType(), (std::vector<std::string>{"", "", "Annually"}));

    LocalizableXmlUtil::setTables({{"main_option_text3", "Weekly"}},
                                  {{"main_option_text3", "base weekly"},
                                   {"main_option_text4", "Monthly"},
                                   {"excel_dialog_last_month", "Last month"},
                                   {"excel_dialog_last_year", "Last year"},
                                   {"search_period_all", "All"}});
    fnd::Bundle::mainBundle().setStrings({{"Annually", "Yearly"}});
    EXPECT_EQ(Util::arrayDateType(), (std::vector<std::string>{"Weekly", "Monthly", "Yearly"}));
    EXPECT_EQ(Util::arrayPeriodByExcelExport(20240315), (std::vector<std::string>{
                                                            "Monthly (3/15/2024 ~ 04/14)",
                                                            "Last month (2/15/2024 ~ 03/14)",
                                                            "Yearly (1/1/2024 ~ 12/31)",
                                                            "Last year (1/1/2023 ~ 12/31)",
                                                            "All",
                                                        }));

    // ja under the key en selects Japanese, whose names come from JP keys in the bundle and not
    // from the tables still set above.
    fnd::Bundle::mainBundle().setStrings(
        {{"en", "ja"}, {"JPWeekly", "週"}, {"JPMonthly", "月"}, {"JPAnnually", "年"}});
    Config::initSelf();  // the language is read at launch
    EXPECT_EQ(Util::arrayDateType(), (std::vector<std::string>{"週", "月", "年"}));
}

TEST_F(PeriodNames, ExportLabelsInAYearFirstLocale) {
    mbtest::TempHome home("ko_KR", "Asia/Seoul");
    PeriodSettingsScope settings(1, 0, 0);
    LocalizableXmlUtil::setTables({{"main_option_text4", "월간"}, {"search_period_all", "전체"}},
                                  {});
    auto labels = Util::arrayPeriodByExcelExport(20240315);
    ASSERT_EQ(labels.size(), 5u);
    EXPECT_EQ(labels[0], "월간 (2024. 3. 15. ~ 04. 14.)");
    // The name for last month is missing from the tables, so the label is only the space and the
    // range.
    EXPECT_EQ(labels[1], " (2024. 2. 15. ~ 03. 14.)");
    EXPECT_EQ(labels[4], "전체");
}

}  // namespace
