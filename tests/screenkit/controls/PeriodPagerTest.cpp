/*
 * Exercises BasicScrollView, a horizontal pager whose pages each stand for a month, week or year.
 * A pager is given a day and a type, from which it works out the current, previous and next
 * period, a title and the first days of 40 pages, with the current one on page 21. Arrows, swipes
 * and jumps to a day move it and tell the host the new day and page; reaching an outer page
 * through them rebuilds the pages around page 21. Moves finish after a short delay, so the tests
 * pump the run loop before they look at the host.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "../../foundation/DatesTestKit.h"
#include "ControlsTestKit.h"
#include "screenkit/controls/BasicScrollView.h"
#include "screenkit/controls/CommonTableView.h"
#include "foundation/DateHelper.h"
#include "foundation/PeriodType.h"

namespace {

using controlstest::ControlsTest;
using datestest::PeriodSettingsScope;
namespace PeriodType = mb::PeriodType;

// Everything the pager told its host, in order.
struct PagerHost : BasicScrollViewDelegate {
    // Titles and their dates are appended together, so equal indexes in those two lists belong to
    // the same change.
    std::vector<std::pair<int, int>> moves;  // (day, page)
    std::vector<std::string> titles;
    std::vector<std::optional<fnd::Date>> titleDates;
    int refreshes = 0;
    int scrolls = 0;
    int decelerations = 0;
    // Optional: when a test sets it, every scroll callback samples the table's indicator. Sampling
    // has to happen inside the callback, since the indicator is hidden only while the drag lasts.
    std::shared_ptr<ui::ScrollView> watchedTable;
    std::vector<bool> tableIndicatorWhileScrolling;

    void didMovePageBasicScrollView(int day, int page) override { moves.push_back({day, page}); }
    void didChangeTitleBasicScrollView(const std::string& title,
                                       std::optional<fnd::Date> date) override {
        titles.push_back(title);
        titleDates.push_back(date);
    }
    void refreshPull() override { ++refreshes; }
    void basicScrollViewDidScroll(ui::ScrollView&) override {
        ++scrolls;
        if (watchedTable) {
            tableIndicatorWhileScrolling.push_back(watchedTable->showsVerticalScrollIndicator());
        }
    }
    void basicScrollViewDidEndDecelerating(ui::ScrollView&) override { ++decelerations; }
};

// Gives 0 for a missing date, so an unset period fails a comparison without reading an empty
// optional.
int intOf(const std::optional<fnd::Date>& date) {
    return date ? DateHelper::intDefault(*date) : 0;
}

class PeriodPagerTest : public ControlsTest {
  protected:
    // A 390-point pager of the type around the day, its host attached.
    std::shared_ptr<BasicScrollView> makePager(int type, int day, int startDay = 1) {
        auto pager = BasicScrollView::initBasicScrollView2({0, 0, 390, 300}, 1);
        pager->delegate = host;
        // The start day has to be in place before the data is replaced, because that call works
        // out the periods. It takes the day first and then the type, while periodTypeSelected
        // takes the type first; both are ints, so a swap would compile.
        pager->dpStartDay = startDay;
        pager->replaceBasicScrollViewData(day, type);
        pager->layoutIfNeeded();
        return pager;
    }
    // One arrow tap and the move's short delay.
    void arrow(BasicScrollView& pager, int delta) {
        pager.scrollBtnAction(delta);
        mbtest::pump(0.05);
    }

    std::shared_ptr<PagerHost> host = std::make_shared<PagerHost>();
};

// The day is 13 March 2024 throughout. With start day 25 its month runs from 25 February to 24
// March, the day before the next start. Start day 31 falls back to 29 February and ends on 30
// March. A calendar month ignores the start day, and its end is the first day of the following
// month, 1 April, not the last of its own.
TEST_F(PeriodPagerTest, TitlesAndPeriodsByLocaleTypeAndStartDay) {
    struct Case {
        const char* locale;
        const char* zone;
        int type, startDay;
        const char* title;
        int start, end;
    } cases[] = {
        {"en_US", "UTC", PeriodType::Month, 1, "Mar 2024", 20240301, 20240331},
        {"en_US", "UTC", PeriodType::Month, 25, "2/25 ~ 3/24/2024", 20240225, 20240324},
        {"en_US", "UTC", PeriodType::Year, 1, "2024", 20240101, 20241231},
        {"en_US", "UTC", PeriodType::Year, 25, "2024", 20231225, 20241224},
        {"en_US", "UTC", PeriodType::Week, 1, "3/10 ~ 3/16/2024", 20240310, 20240316},
        {"en_US", "UTC", PeriodType::CalendarMonth, 25, "Mar 2024", 20240301, 20240401},
        {"ko_KR", "Asia/Seoul", PeriodType::Month, 1, "2024년 3월", 20240301, 20240331},
        {"ko_KR", "Asia/Seoul", PeriodType::Month, 29, "2024. 2. 29. ~ 3. 28.", 20240229, 20240328},
        {"ko_KR", "Asia/Seoul", PeriodType::Year, 1, "2024년", 20240101, 20241231},
        {"ko_KR", "Asia/Seoul", PeriodType::Week, 1, "2024. 3. 10. ~ 3. 16.", 20240310, 20240316},
        {"ko_KR", "Asia/Seoul", PeriodType::CalendarMonth, 31, "2024년 3월", 20240301, 20240401},
        {"de_DE", "Europe/Berlin", PeriodType::Month, 1, "März 2024", 20240301, 20240331},
        {"de_DE", "Europe/Berlin", PeriodType::Month, 31, "29.2. ~ 30.3.2024", 20240229, 20240330},
        {"de_DE", "Europe/Berlin", PeriodType::Year, 31, "2024", 20231231, 20241230},
        {"de_DE", "Europe/Berlin", PeriodType::Week, 1, "10.3. ~ 16.3.2024", 20240310, 20240316},
    };
    for (const auto& c : cases) {
        // Must exist before the pager is made, so that titles and day boundaries follow the case's
        // locale and zone.
        mbtest::TempHome home(c.locale, c.zone);
        auto pager = makePager(c.type, 20240313, c.startDay);
        const std::string where = std::string(c.locale) + " type " + std::to_string(c.type) +
                                  " start day " + std::to_string(c.startDay);
        EXPECT_EQ(pager->getStringDateStartEnd(), c.title) << where;
        EXPECT_EQ(intOf(pager->startDate), c.start) << where;
        EXPECT_EQ(intOf(pager->endDate), c.end) << where;
    }
}

// Rule 0 keeps a start that falls on a weekend, 1 moves it back to Friday and 2 on to Monday:
// Sunday 31 March becomes 29 March or 1 April. In each row the end is the day before the next
// start, so moving the next start moves the end too. For start day 30, Saturday 30 March becomes
// 29 March under rule 1, and the period ends on 28 March.
TEST_F(PeriodPagerTest, MonthPeriodsFollowTheWeekendRuleForLateStartDays) {
    struct Case {
        int startDay, rule;
        bool check;
        int day;  // a day of the labelled month
        int start, end, preStart, nextStart;
    } cases[] = {
        // April 2024 with start day 31: the nominal start 31 March is a Sunday.
        {31, 0, true, 20240415, 20240331, 20240429, 20240229, 20240430},
        {31, 1, true, 20240415, 20240329, 20240429, 20240229, 20240430},
        {31, 2, true, 20240415, 20240401, 20240429, 20240229, 20240430},
        {31, 1, false, 20240415, 20240331, 20240429, 20240229, 20240430},
        // March 2024 with start day 30: the next start, 30 March, is a Saturday.
        {30, 0, true, 20240313, 20240229, 20240329, 20240130, 20240330},
        {30, 1, true, 20240313, 20240229, 20240328, 20240130, 20240329},
        {30, 2, true, 20240313, 20240229, 20240331, 20240130, 20240401},
        // February 2023 with start day 29: 29 January 2023 is a Sunday and
        // February has no 29th, so the next period starts on the 28th.
        {29, 1, true, 20230210, 20230127, 20230227, 20221229, 20230228},
        {29, 2, true, 20230210, 20230130, 20230227, 20221229, 20230228},
    };
    for (const auto& c : cases) {
        PeriodSettingsScope settings(1, 0, c.rule);
        // Built by hand instead of with makePager, because isCheckStartDay must be set before the
        // data is replaced; when it is false, the weekend rule is skipped. No layout is needed, as
        // the dates do not depend on one.
        auto pager = BasicScrollView::initBasicScrollView2({0, 0, 390, 300}, 1);
        pager->dpStartDay = c.startDay;
        pager->isCheckStartDay = c.check;
        pager->replaceBasicScrollViewData(c.day, PeriodType::Month);
        const std::string where = "start day " + std::to_string(c.startDay) + " rule " +
                                  std::to_string(c.rule) + (c.check ? "" : " unchecked");
        EXPECT_EQ(intOf(pager->startDate), c.start) << where;
        EXPECT_EQ(intOf(pager->endDate), c.end) << where;
        EXPECT_EQ(intOf(pager->preStartDate), c.preStart) << where;
        EXPECT_EQ(intOf(pager->nextStartDate), c.nextStart) << where;
        // The title has to come from the shifted dates, not from the nominal start day.
        EXPECT_EQ(pager->getStringDateStartEnd(),
                  DateHelper::stringFromStartEnd(*pager->startDate, *pager->endDate))
            << where;
    }
}

// Weekday 0 starts weeks on Sunday and 1 on Monday, so Wednesday 13 March 2024 belongs to the week
// of the 10th or of the 11th. Page 0 lies 21 weeks, or 147 days, before page 21: 15 October 2023
// for Sunday weeks.
TEST_F(PeriodPagerTest, WeekPagesStartOnTheAppsFirstWeekday) {
    struct Case {
        int weekDay;
        int page21, page20, page0, start, end, preStart, preEnd, nextStart, nextEnd;
    } cases[] = {
        {0, 20240310, 20240303, 20231015, 20240310, 20240316, 20240303, 20240309, 20240317,
         20240323},
        {1, 20240311, 20240304, 20231016, 20240311, 20240317, 20240304, 20240310, 20240318,
         20240324},
    };
    for (const auto& c : cases) {
        PeriodSettingsScope settings(1, c.weekDay, 0);
        auto pager = makePager(PeriodType::Week, 20240313);
        ASSERT_EQ(pager->fromDayArray().size(), 40u);
        EXPECT_EQ(DateHelper::intDefault(pager->fromDayArray()[21]), c.page21);
        EXPECT_EQ(DateHelper::intDefault(pager->fromDayArray()[20]), c.page20);
        EXPECT_EQ(DateHelper::intDefault(pager->fromDayArray()[0]), c.page0);
        EXPECT_EQ(intOf(pager->startDate), c.start);
        EXPECT_EQ(intOf(pager->endDate), c.end);
        EXPECT_EQ(intOf(pager->preStartDate), c.preStart);
        EXPECT_EQ(intOf(pager->preEndDate), c.preEnd);
        EXPECT_EQ(intOf(pager->nextStartDate), c.nextStart);
        EXPECT_EQ(intOf(pager->nextEndDate), c.nextEnd);
        // The reference day becomes the first day of the week, not the 13th that was passed in.
        EXPECT_EQ(pager->dayCalcInt, c.page21);
    }
}

TEST_F(PeriodPagerTest, YearAndMonthPagesRollOverTheYear) {
    auto months = makePager(PeriodType::Month, 20240115);
    // Page 0 is 21 periods before the current one and page 39 is 18 after it: from January 2024
    // that gives April 2022 and July 2025, and for years 2003 and 2042.
    EXPECT_EQ(DateHelper::intDefault(months->fromDayArray()[0]), 20220401);
    EXPECT_EQ(DateHelper::intDefault(months->fromDayArray()[39]), 20250701);
    auto years = makePager(PeriodType::Year, 20240115);
    EXPECT_EQ(DateHelper::intDefault(years->fromDayArray()[0]), 20030101);
    EXPECT_EQ(DateHelper::intDefault(years->fromDayArray()[39]), 20420101);
    EXPECT_EQ(intOf(years->preStartDate), 20230101);
    EXPECT_EQ(intOf(years->nextEndDate), 20251231);
    // The whole-time type has no periods to page through, so the pages, the dates and the title
    // all stay empty.
    auto none = makePager(PeriodType::Whole, 20240115);
    EXPECT_TRUE(none->fromDayArray().empty());
    EXPECT_FALSE(none->startDate);
    EXPECT_EQ(none->getStringDateStartEnd(), "");
}

TEST_F(PeriodPagerTest, ArrowsReCentreAtTheLastAndTheFirstPage) {
    auto pager = makePager(PeriodType::Month, 20240101);  // today on page 21
    // From page 21, 17 taps reach page 38, the last one that does not cause a rebuild on this
    // side.
    for (int i = 0; i < 17; ++i) arrow(*pager, 1);
    ASSERT_EQ(host->moves.size(), 17u);
    EXPECT_EQ(host->moves.back(), std::make_pair(20250601, 38));
    EXPECT_EQ(host->titles.back(), "Jun 2025");

    // The 18th lands on page 39: the pages are rebuilt around July 2025.
    arrow(*pager, 1);
    EXPECT_EQ(host->moves.back(), std::make_pair(20250701, 21));
    EXPECT_EQ(host->titles.back(), "Jul 2025");
    EXPECT_EQ(intOf(host->titleDates.back()), 20250701);
    EXPECT_EQ(DateHelper::intDefault(pager->fromDayArray()[21]), 20250701);
    // The offset must jump back along with the rebuilt pages; otherwise the view would show page
    // 39 while July 2025 sits on page 21.
    EXPECT_EQ(pager->scrollSubView()->contentOffset().x, 21 * 390);
    arrow(*pager, 1);
    EXPECT_EQ(host->moves.back(), std::make_pair(20250801, 22));

    // Back to page 0 from page 22: 22 taps, the last one re-centres on the
    // month 21 pages before July 2025.
    for (int i = 0; i < 22; ++i) arrow(*pager, -1);
    EXPECT_EQ(host->moves.back(), std::make_pair(20231001, 21));
    EXPECT_EQ(DateHelper::intDefault(pager->fromDayArray()[0]), 20220101);
}

TEST_F(PeriodPagerTest, ArrowMovesStayInsideThePages) {
    auto pager = makePager(PeriodType::Month, 20240101);
    // Puts the pager on page 0 directly, without a tap, so no rebuild happens and the left edge
    // itself can be tested.
    pager->periodTypeSelected(PeriodType::Month, 0, 20240101);
    EXPECT_EQ(pager->scrollSubView()->contentOffset().x, 0);
    arrow(*pager, -1);
    EXPECT_TRUE(host->moves.empty()) << "nothing left of page 0";

    // The given day now stands on page 38, so the next page is February 2024, one month after it,
    // and not the July 2025 that page 39 holds when January is on page 21.
    pager->periodTypeSelected(PeriodType::Month, 38, 20240101);
    arrow(*pager, 1);
    ASSERT_EQ(host->moves.size(), 1u);
    EXPECT_EQ(host->moves.back(), std::make_pair(20240201, 21)) << "page 39 re-centres";
}

TEST_F(PeriodPagerTest, ASwipeSnapsToTheNextPage) {
    auto pager = makePager(PeriodType::Month, 20240101);
    auto scroll = pager->scrollSubView();
    // The finger lifts 150 points into a 390-point page, short of halfway, and the pager still
    // goes on to page 22. The first pump ends before the snap's delay is over, the second well
    // after it.
    ASSERT_TRUE(scroll->simulateDrag({21 * 390 + 150, 0}, {300, 0}));
    mbtest::pump(0.1);
    EXPECT_TRUE(host->moves.empty()) << "the snap waits 0.2 s";
    mbtest::pump(0.5);
    ASSERT_EQ(host->moves.size(), 1u);
    EXPECT_EQ(host->moves.back(), std::make_pair(20240201, 22));
    EXPECT_EQ(scroll->contentOffset().x, 22 * 390);
    EXPECT_GT(host->scrolls, 0);
    EXPECT_GT(host->decelerations, 0);

    // A drag that comes back to the current page changes nothing.
    ASSERT_TRUE(scroll->simulateDrag({22 * 390 + 60, 0}));
    mbtest::pump(0.5);
    EXPECT_EQ(host->moves.size(), 1u);
}

TEST_F(PeriodPagerTest, MovingToADay) {
    auto months = makePager(PeriodType::Month, 20240101);
    const auto pages = months->fromDayArray();
    // June is five months after January, so page 21 + 5 = 26. The host gets the first day of the
    // month, not the 15th that was asked for.
    months->moveScrollByDayInt(20240615);  // on page 26
    mbtest::pump(0.05);
    EXPECT_EQ(host->moves.back(), std::make_pair(20240601, 26));
    EXPECT_EQ(months->fromDayArray(), pages) << "no rebuild inside pages 1 to 39";

    // April 2022 is 21 months before January 2024, which is page 0, so this jump rebuilds the
    // pages although the month was among them.
    months->moveScrollByDayInt(20220410);  // page 0: re-centres
    mbtest::pump(0.05);
    EXPECT_EQ(host->moves.back(), std::make_pair(20220401, 21));
    EXPECT_EQ(DateHelper::intDefault(months->fromDayArray()[21]), 20220401);

    // Only a week's first day names a week page.
    auto weeks = makePager(PeriodType::Week, 20240310);
    // The week of 17 March is already on page 22, but no page is listed under the 20th, so the
    // pages are rebuilt with that week on page 21. 7 April does name a page, three weeks later,
    // and is reached without a rebuild.
    weeks->moveScrollByDayInt(20240320);  // a Wednesday
    mbtest::pump(0.05);
    EXPECT_EQ(host->moves.back(), std::make_pair(20240317, 21));
    EXPECT_EQ(DateHelper::intDefault(weeks->fromDayArray()[21]), 20240317);
    weeks->moveScrollByDayInt(20240407);  // a Sunday three weeks on
    mbtest::pump(0.05);
    EXPECT_EQ(host->moves.back(), std::make_pair(20240407, 24));
}

TEST_F(PeriodPagerTest, APagerThatDoesNotScrollReportsNothing) {
    auto pager = makePager(PeriodType::Month, 20240101);
    pager->enableScroll = false;
    pager->setNeedsLayout();
    pager->layoutIfNeeded();
    // Without scrolling there is a single page, 390 wide and one point taller than the 300-point
    // frame, and the offset goes to 0 instead of page 21.
    EXPECT_EQ(pager->scrollSubView()->contentSize(), (ui::Size{390, 301}));
    EXPECT_EQ(pager->scrollSubView()->contentOffset().x, 0);
    arrow(*pager, 1);
    pager->moveScrollByDayInt(20300105);
    mbtest::pump(0.5);
    EXPECT_TRUE(host->moves.empty());
    EXPECT_TRUE(host->titles.empty());
    // The reference day and page still change, and the pages are rebuilt.
    EXPECT_EQ(pager->dayCalcInt, 20300105);
    EXPECT_EQ(pager->scrollPoint, 21);
    EXPECT_EQ(DateHelper::intDefault(pager->fromDayArray()[21]), 20300101);
}

TEST_F(PeriodPagerTest, TheIndicatorShowsOnTheTargetPageUnlessHidden) {
    auto pager = makePager(PeriodType::Month, 20240101);
    pager->periodTypeSelected(PeriodType::Month, 10, 20240101);
    // The x is the page's left edge plus half its width: 3900 + 195 = 4095 for page 10. The y of
    // 130 is 20 points above the middle of the 300-point pager.
    EXPECT_EQ(pager->indicatorView()->center(), (ui::Point{10 * 390 + 195, 130}));
    EXPECT_FALSE(pager->indicatorView()->isAnimating()) << "placed, not shown";
    pager->periodTypeSelected(PeriodType::Month, 21, 20240101);
    // Called without the arrow helper, whose pump would let the move finish and stop the indicator
    // before it could be seen.
    pager->scrollBtnAction(1);
    EXPECT_TRUE(pager->indicatorView()->isAnimating());
    EXPECT_EQ(pager->indicatorView()->center(), (ui::Point{22 * 390 + 195, 130}));
    mbtest::pump(0.05);
    EXPECT_FALSE(pager->indicatorView()->isAnimating());

    // Only the indicator is suppressed; the move itself still takes place and is the second one
    // the host hears of.
    pager->isHideLoadingView = true;
    pager->scrollBtnAction(1);
    EXPECT_FALSE(pager->indicatorView()->isAnimating());
    mbtest::pump(0.05);
    EXPECT_EQ(host->moves.size(), 2u);
}

TEST_F(PeriodPagerTest, PullToRefreshAndInnerTablesDuringADrag) {
    auto pager = makePager(PeriodType::Month, 20240101);
    // One table sits directly in the scroll view and the other inside a plain page view. The
    // watched one is the nested table, so the indicator has to be found below the first level of
    // subviews.
    auto table = std::make_shared<CommonTableView>(ui::Rect{21 * 390, 0, 390, 300});
    auto page = std::make_shared<ui::View>(ui::Rect{21 * 390, 0, 390, 300});
    auto nested = std::make_shared<ui::TableView>(ui::Rect{0, 0, 390, 300});
    page->addSubview(nested);
    pager->scrollSubView()->addSubview(table);
    pager->scrollSubView()->addSubview(page);
    host->watchedTable = nested;
    ASSERT_TRUE(pager->scrollSubView()->simulateDrag({21 * 390 + 50, 0}));
    // Asserted first, because front() on an empty vector is undefined behaviour.
    ASSERT_FALSE(host->tableIndicatorWhileScrolling.empty());
    EXPECT_FALSE(host->tableIndicatorWhileScrolling.front()) << "hidden while dragging";
    EXPECT_TRUE(nested->showsVerticalScrollIndicator()) << "shown again afterwards";
    EXPECT_TRUE(table->showsVerticalScrollIndicator());
    // Lets the snap that follows the drag run out before the pager is switched to a single page.
    mbtest::pump(0.5);

    // The refresh control hangs on a single page.
    pager->enableScroll = false;
    pager->isShowRefreshControl = true;
    pager->setNeedsLayout();
    pager->layoutIfNeeded();
    ASSERT_EQ(pager->scrollSubView()->refreshControl(), pager->refreshControl());
    EXPECT_EQ(pager->refreshControl()->triggerDistance(), 110);
    // A pull of 130 passes the trigger distance of 110. While refreshing, the content rests at
    // -100, and the host is told a moment later, not during the drag, hence 0 calls before the
    // pump and 1 after it.
    ASSERT_TRUE(pager->scrollSubView()->simulateDrag({0, -130}));
    EXPECT_TRUE(pager->refreshControl()->isRefreshing());
    EXPECT_EQ(pager->scrollSubView()->contentOffset().y, -100);
    EXPECT_EQ(host->refreshes, 0);
    mbtest::pump(0.1);
    EXPECT_EQ(host->refreshes, 1);

    // Clearing the flag takes effect in the next layout pass, which detaches the control from the
    // scroll view.
    pager->isShowRefreshControl = false;
    pager->setNeedsLayout();
    pager->layoutIfNeeded();
    EXPECT_EQ(pager->scrollSubView()->refreshControl(), nullptr);
}

TEST_F(PeriodPagerTest, LayoutSpansFortyOnePagesAtTheCurrentPage) {
    auto pager = makePager(PeriodType::Year, 20240101);
    // The page is chosen before the resize, so the layout has to work out the offset again from
    // the page number: 30 * 320 = 9600 instead of 30 * 390 = 11700.
    pager->periodTypeSelected(PeriodType::Year, 30, 20240101);
    pager->setFrame({0, 0, 320, 200});
    pager->layoutIfNeeded();
    EXPECT_EQ(pager->scrollSubView()->frame(), (ui::Rect{0, 0, 320, 200}));
    // The content is 41 pages wide, 13120 points, one page more than the 40 days that fromDayArray
    // holds.
    EXPECT_EQ(pager->scrollSubView()->contentSize(), (ui::Size{41 * 320, 200}));
    EXPECT_EQ(pager->scrollSubView()->contentOffset().x, 30 * 320);
    EXPECT_EQ(intOf(pager->nowDpDate), 20240101) << "the day's year is on the chosen page";
    EXPECT_TRUE(host->moves.empty()) << "setting up tells nobody";
}

}  // namespace
