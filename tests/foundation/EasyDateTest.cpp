/*
 * Checks how EasyDate turns a day into the year, month or week period around it, and how Util
 * lists neighbouring periods for a pager. A period has a start, an end and a display date that
 * names it, each as a Date and as a yyyyMMdd integer. Start day and type are passed in, while the
 * week start and the weekend rule come from the shared settings, so a PeriodSettingsScope must be
 * in place before an EasyDate is built.
 */
#include <gtest/gtest.h>

#include "DatesTestKit.h"
#include "foundation/DateHelper.h"
#include "foundation/EasyDate.h"
#include "foundation/Util.h"
#include "support/TempHome.h"

namespace {

using datestest::PeriodSettingsScope;
using fnd::Date;

constexpr int kYear = 4;
constexpr int kMonth = 6;
constexpr int kWeek = 8;

// The day must exist, because the optional is dereferenced unchecked.
Date day(int value) {
    return *DateHelper::dateFromInt(value);
}

struct Expected {
    int start, end, display;
    const char* strDate;
    const char* strYear;
};

void expectPeriod(const EasyDate& e, const Expected& x, const std::string& what) {
    EXPECT_EQ(e.intStartDate, x.start) << what;
    EXPECT_EQ(e.intEndDate, x.end) << what;
    EXPECT_EQ(e.intDisplayDate, x.display) << what;
    EXPECT_EQ(e.strDate, x.strDate) << what;
    EXPECT_EQ(e.strYear, x.strYear) << what;
    // Guards the dereferences below. ASSERT leaves just this helper, so the caller's loop goes on
    // to its next case.
    ASSERT_TRUE(e.startDate && e.endDate && e.displayDate) << what;
    EXPECT_EQ(DateHelper::intDefault(*e.startDate), x.start) << what;
    EXPECT_EQ(DateHelper::intDefault(*e.displayDate), x.display) << what;
}

TEST(EasyDate, PeriodsAndNames) {
    mbtest::TempHome home("en_US", "America/New_York");
    struct Case {
        // Rule 0 keeps the start day, 1 moves a weekend start back to Friday and 2 moves it on to
        // Monday, but only when check is true. With rule 2, Saturday 1 June 2024 becomes Monday 3
        // June, so 2 June still falls in the period from 1 May; without the check it falls in
        // June's.
        int day, type, startDay, weekDay, rule;
        bool check;
        // A start day past the month's end uses the last day: 31 becomes 29 February 2024, and
        // that period ends on 30 March, the day before the next start. For a year, the display
        // date is that of the month period holding the day: 1 March with start day 10 lies in 10
        // February to 9 March, so it shows 1 February.
        Expected expected;
    } cases[] = {
        {20240301, kMonth, 25, 0, 0, false, {20240225, 20240324, 20240301, "Mar", "2024"}},
        {20240301, kYear, 25, 0, 0, false, {20231225, 20241224, 20240301, "2024", ""}},
        {20240301, kYear, 10, 0, 0, false, {20240110, 20250109, 20240201, "2024", ""}},
        {20240301, kYear, 1, 0, 0, true, {20240101, 20241231, 20240301, "2024", ""}},
        {20241226, kYear, 25, 0, 0, false, {20241225, 20251224, 20250101, "2025", ""}},
        // A start moved back to Friday 31 May still names June.
        {20240531, kMonth, 1, 0, 1, true, {20240531, 20240630, 20240601, "Jun", "2024"}},
        {20240602, kMonth, 1, 0, 2, true, {20240501, 20240602, 20240501, "May", "2024"}},
        {20240602, kMonth, 1, 0, 2, false, {20240601, 20240630, 20240601, "Jun", "2024"}},
        {20240315, kMonth, 31, 0, 0, false, {20240229, 20240330, 20240301, "Mar", "2024"}},
        {20240105, kMonth, 31, 0, 0, false, {20231231, 20240130, 20240101, "Jan", "2024"}},
        // Saturday 31 January 2026 moves on to 2 February: still February's period.
        {20260205, kMonth, 31, 0, 2, true, {20260202, 20260301, 20260201, "Feb", "2026"}},
        {20260305, kMonth, 31, 0, 2, true, {20260302, 20260330, 20260301, "Mar", "2026"}},
        // Sunday 20 October 2024 moves back to Friday 18: still November's period.
        {20241025, kMonth, 20, 0, 1, true, {20241018, 20241119, 20241101, "Nov", "2024"}},
        // The week of the spring clock change.
        {20240103, kWeek, 1, 1, 0, true, {20240101, 20240107, 20240101, "1/1", "2024 1"}},
        {20240312, kWeek, 1, 0, 0, true, {20240310, 20240316, 20240310, "3/10", "2024 3"}},
        {20240101, kWeek, 1, 2, 0, true, {20231226, 20240101, 20231226, "12/26", "2023 12"}},
    };
    for (const auto& c : cases) {
        PeriodSettingsScope settings(c.startDay, c.weekDay, c.rule);
        EasyDate e(c.day, c.type, c.check, c.startDay);
        EXPECT_EQ(e.intDate, c.day);
        EXPECT_EQ(e.periodType, c.type);
        expectPeriod(e, c.expected,
                     std::to_string(c.day) + " type " + std::to_string(c.type) + " start day " +
                         std::to_string(c.startDay) + " rule " + std::to_string(c.rule));
    }
}

TEST(EasyDate, ShorterInitialisersUseTheAppSettings) {
    mbtest::TempHome home("en_US", "UTC");
    PeriodSettingsScope settings(1, 0, 1);
    // The short form applies the weekend rule by default: Saturday 1 June moves back to 31 May,
    // which then opens June's period. Passing false leaves 31 May as the last day of May's.
    EasyDate withRule(20240531, kMonth);
    EXPECT_EQ(withRule.intStartDate, 20240531);
    EasyDate withoutRule(20240531, kMonth, false);
    EXPECT_EQ(withoutRule.intStartDate, 20240501);
    EXPECT_EQ(withoutRule.intEndDate, 20240531);
}

TEST(EasyDate, NoPeriodForOtherTypesOrImpossibleDays) {
    mbtest::TempHome home("en_US", "UTC");
    PeriodSettingsScope settings;
    // Unsupported types and a day that does not exist both give an object that keeps its input but
    // has no dates, zero integers and an empty name.
    for (auto [value, type] : {std::pair{20240315, 0}, {20240315, 237491}, {20240230, kMonth}}) {
        EasyDate e(value, type, true, 1);
        EXPECT_EQ(e.intDate, value);
        EXPECT_FALSE(e.startDate);
        EXPECT_FALSE(e.endDate);
        EXPECT_FALSE(e.displayDate);
        EXPECT_EQ(e.intStartDate, 0);
        EXPECT_EQ(e.intEndDate, 0);
        EXPECT_EQ(e.intDisplayDate, 0);
        EXPECT_EQ(e.strDate, "");
    }
}

TEST(EasyDate, NamesInAYearFirstLocale) {
    mbtest::TempHome home("ko_KR", "Asia/Seoul");
    PeriodSettingsScope settings(1, 1, 0);
    EasyDate month(20240315, kMonth, false, 1);
    EXPECT_EQ(month.strDate, "3월");
    EXPECT_EQ(month.strYear, "2024");
    EasyDate year(20240315, kYear, false, 1);
    EXPECT_EQ(year.strDate, "2024년");
    // With Monday weeks, Wednesday 3 January belongs to the week of 1 January, and the week's name
    // is that start in the locale's form.
    EasyDate week(20240103, kWeek, false, 1);
    EXPECT_EQ(week.strDate, "1. 1.");
    EXPECT_EQ(week.strYear, "2024 1월");
}

TEST(PagerLists, MonthsWeeksAndYears) {
    mbtest::TempHome home("en_US", "UTC");
    PeriodSettingsScope settings(1, 0, 0);
    Date date = day(20240315);

    // The second argument places the window: 0 ends at the date's own period, 1 ends two periods
    // later and 2 starts at it. Sixteen months ending in March 2024 therefore begin in December
    // 2022.
    auto months = Util::createArrayPeriod(date, 0, kMonth, 1, false);
    ASSERT_EQ(months.size(), 16u);
    EXPECT_EQ(months.front().intDisplayDate, 20221201);
    EXPECT_EQ(months.back().intDisplayDate, 20240301);
    months = Util::createArrayPeriod(date, 1, kMonth, 1, false);
    ASSERT_EQ(months.size(), 16u);
    EXPECT_EQ(months.back().intDisplayDate, 20240501);
    months = Util::createArrayPeriod(date, 2, kMonth, 1, false);
    ASSERT_EQ(months.size(), 16u);
    EXPECT_EQ(months.front().intDisplayDate, 20240301);
    EXPECT_EQ(months.back().intDisplayDate, 20250601);

    auto weeks = Util::createArrayPeriod(date, 0, kWeek, 1, false);
    ASSERT_EQ(weeks.size(), 16u);
    EXPECT_EQ(weeks.back().intStartDate, 20240310);
    EXPECT_EQ(weeks.front().intStartDate, 20231126);
    EXPECT_EQ(Util::createArrayPeriod(date, 1, kWeek, 1, false).back().intStartDate, 20240324);
    EXPECT_EQ(Util::createArrayPeriod(date, 2, kWeek, 1, false).front().intStartDate, 20240310);

    // Years come in lists of eight, not sixteen: 2017 to 2024.
    auto years = Util::createArrayPeriod(date, 0, kYear, 1, false);
    ASSERT_EQ(years.size(), 8u);
    EXPECT_EQ(years.front().strDate, "2017");
    EXPECT_EQ(years.back().strDate, "2024");
    EXPECT_EQ(Util::createArrayPeriod(date, 1, kYear, 1, false).back().strDate, "2026");

    // An unknown window gives an empty list, and a missing date gives no result.
    EXPECT_TRUE(Util::createArrayPeriod(date, 3, kMonth, 1, false).empty());
    EXPECT_FALSE(Util::arrayIntPeriodDate(std::nullopt, 4, kMonth, 1, false));
}

TEST(PagerLists, LateStartDaysFollowEachOtherWithoutGaps) {
    mbtest::TempHome home("en_US", "Europe/Berlin");
    // 25 February 2024 is a Sunday, so the three rules start March's period on the 25th, the 23rd
    // and the 26th. Each period must still begin the day after the previous one ends, including
    // across Berlin's clock changes.
    for (int rule : {0, 1, 2}) {
        PeriodSettingsScope settings(25, 0, rule);
        auto months = Util::createArrayPeriod(day(20240315), 0, kMonth, 25, true);
        ASSERT_EQ(months.size(), 16u);
        EXPECT_EQ(months.back().intDisplayDate, 20240301) << rule;
        for (size_t i = 1; i < months.size(); ++i) {
            EXPECT_EQ(DateHelper::intDefault(DateHelper::addDay(*months[i - 1].endDate, 1)),
                      months[i].intStartDate)
                << "rule " << rule << " at " << months[i].intStartDate;
            // Modulo 12 on both sides lets December follow November (0 and 0) and January follow
            // December (1 and 1).
            EXPECT_EQ(DateHelper::month(*months[i].displayDate) % 12,
                      (DateHelper::month(*months[i - 1].displayDate) + 1) % 12);
        }
    }
}

}  // namespace
