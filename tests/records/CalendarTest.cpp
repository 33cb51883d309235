// The records tab's calendar, day pop-up and sums in the running program,
// on the hand-computed record book (tests/support/book/RecordBook.h) under
// the manual clock (14 February 2024): what a person sees on the grid, in
// the pop-up while paging and in the month and week lists.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "RecordsAppTest.h"
#include "../app/AppTestKit.h"
#include "app/AppConsole.h"
#include "app/AppWiring.h"
#include "screenkit/controls/CommonView.h"
#include "foundation/DateHelper.h"
#include "foundation/DelegateSettings.h"
#include "foundation/PeriodSettings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/Context.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "entry/MoneyInputViewCon.h"
#include "records/MemoAddViewController.h"
#include "records/DayInOutComeView.h"
#include "records/DaySums.h"
#include "records/InOutRootViewController.h"
#include "screenkit/lists/PeriodSumAmountHeaderView.h"
#include "records/TxTabView.h"
#include "screenkit/lists/TxTableHeaderView.h"
#include "search/CommonFilter.h"
#include "storage/CalcCurrency.h"
#include "storage/CommonData.h"
#include "storage/CurrencySettings.h"
#include "storage/InOutComeRepository.h"
#include "storage/Memo.h"
#include "storage/StoreStack.h"
#include "support/RunLoopPump.h"
#include "support/book/RecordBook.h"

namespace calendartest {
namespace {

using mbtest::RecordBook;
using Keys = std::vector<std::string>;

// What one drawn cell shows.
struct Cell {
    int day = 0;
    std::string title, in, out, net;
    bool dimmed = false;
    bool operator==(const Cell&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Cell& c) {
    return os << c.day << " '" << c.title << "' in '" << c.in << "' out '" << c.out << "' net '"
              << c.net << "'" << (c.dimmed ? " dimmed" : "");
}

std::string textOf(ui::View& cell, int tag) {
    auto label = std::dynamic_pointer_cast<ui::Label>(cell.viewWithTag(tag));
    return label ? label->text() : "";
}

// The cells a grid shows, first to last.
std::vector<Cell> cellsOf(CalendarTxView& grid) {
    std::vector<Cell> out;
    for (const auto& c : grid.totalViewArray) {
        if (!c->superview()) continue;
        out.push_back({c->tag() / 10, c->currentTitle().value_or(""), textOf(*c, CalendarTxView::kTagIncome),
                       textOf(*c, CalendarTxView::kTagExpense), textOf(*c, CalendarTxView::kTagNet),
                       c->customValue() == CalendarTxView::kNotThisMonth});
    }
    return out;
}

// Day headers drawn inside a view (the pop-up's page has its own heading).
int dayHeadersIn(const ui::View& view) {
    int n = 0;
    for (const auto& v : view.subviews()) {
        if (std::dynamic_pointer_cast<TxTableHeaderView>(v) && !v->isHidden() && v->frame().height() > 0)
            ++n;
        n += dayHeadersIn(*v);
    }
    return n;
}

const Cell* cellOf(const std::vector<Cell>& cells, int day) {
    for (const auto& c : cells)
        if (c.day == day) return &c;
    return nullptr;
}

class CalendarTest : public recordsapptest::RecordsAppTest {
  protected:
    CalendarTest() : RecordsAppTest({}, 0.3) { mb::PeriodSettings::shared().appWeekDay = 0; }

    // The records tab on a sub-tab, tapped by its title.
    std::shared_ptr<InOutRootViewController> showTab(const std::string& name) {
        run("tab 0");
        // The swipe mode the test asks for (a new book's setting swipes periods).
        mb::DelegateSettings::shared().scrollMoveType = scrollMoveType;
        root()->viewWillAppear(false);
        root()->reload();
        settle();
        run("tap " + TxTabView::loadSelectTabData(name));
        return root();
    }
    void addMemo(const std::string& uid, fnd::Date at, const std::string& colour = "") {
        auto memo = std::dynamic_pointer_cast<Memo>(context().insertObject(Memo::kEntityName, uid));
        memo->setTitle("memo " + uid);
        memo->setColor(colour);
        memo->setMemoTime(DateHelper::timeIntervalMillisecond(at));
        memo->setIsDel(0);
    }
    std::shared_ptr<DayInOutComeView> popup() { return root()->dayInOutComeView; }

    int scrollMoveType = 0;  // sub-tab swipe mode
};

// ---- the grid ---------------------------------------------------------------

TEST_F(CalendarTest, GridsOfEveryMonthLengthFirstWeekdayAndWeekStartDay) {
    // Months of 28 to 31 days beginning on each weekday.
    const struct {
        int first;  // yyyyMMdd
        int days;
    } months[] = {
        {20150201, 28}, {20100201, 28}, {20110201, 28}, {20170201, 28}, {20180201, 28},
        {20130201, 28}, {20140201, 28}, {20320201, 29}, {20160201, 29}, {20280201, 29},
        {20120201, 29}, {20240201, 29}, {20360201, 29}, {20200201, 29}, {20120401, 30},
        {20101101, 30}, {20100601, 30}, {20100901, 30}, {20100401, 30}, {20110401, 30},
        {20120901, 30}, {20100801, 31}, {20100301, 31}, {20110301, 31}, {20101201, 31},
        {20100701, 31}, {20100101, 31}, {20100501, 31},
    };
    auto grid = CalendarTxView::initWithFrame({0, 0, 390, 500});
    std::set<std::pair<int, int>> lengthAndWeekday;
    for (const auto& m : months) {
        const fnd::Date start = *DateHelper::dateFromInt(m.first);
        const fnd::Date end = DateHelper::addDay(start, m.days - 1);
        lengthAndWeekday.insert({m.days, DateHelper::weekday(start)});
        for (int weekStart = 0; weekStart < 7; ++weekStart) {
            SCOPED_TRACE(std::to_string(m.first) + " week start " + std::to_string(weekStart));
            mb::PeriodSettings::shared().appWeekDay = weekStart;
            grid->drawCal({}, {}, start, end);
            const auto cells = cellsOf(*grid);
            // Counted back from the 1st to the week's first day.
            int lead = 0;
            for (fnd::Date d = start; DateHelper::weekday(d) - 1 != weekStart; d = DateHelper::addDay(d, -1))
                ++lead;
            // Five rows while the last one keeps four empty cells or more.
            const int rows = lead + m.days <= 31 ? 5 : 6;
            ASSERT_EQ(cells.size(), static_cast<std::size_t>(rows * 7));
            EXPECT_EQ(DateHelper::weekday(*DateHelper::dateFromInt(cells.front().day)) - 1, weekStart);
            for (int i = 0; i < rows * 7; ++i) {
                const bool inside = i >= lead && i < lead + m.days;
                EXPECT_EQ(cells[i].dimmed, !inside) << i;
            }
            EXPECT_EQ(cells[lead].day, m.first);
            EXPECT_EQ(cells[lead + m.days - 1].day, DateHelper::intDefault(end));
            // Rows fill the grid below the weekday row.
            const auto& last = grid->totalViewArray[rows * 7 - 1]->frame();
            EXPECT_NEAR(last.maxY(), 500 - 0.5, 0.01);
        }
    }
    EXPECT_EQ(lengthAndWeekday.size(), 4u * 7u) << "every length on every weekday";
}

TEST_F(CalendarTest, RowCountsOfTheGridRule) {
    // n = leading cells + days: 28 and 31 keep 5 rows, 32, 35 and 37 take 6.
    const struct {
        int first, days, weekStart, lead, rows;
    } cases[] = {
        {20260201, 28, 0, 0, 5},  // Sunday 1st, weeks from Sunday: n 28
        {20240301, 31, 5, 0, 5},  // Friday 1st, weeks from Friday: n 31
        {20240301, 31, 4, 1, 6},  // n 32
        {20240301, 31, 1, 4, 6},  // n 35: six rows, not five full ones
        {20240901, 30, 1, 6, 6},  // a Sunday 1st with weeks from Monday: 6 leading, n 36
        {20240301, 31, 6, 6, 6},  // n 37
    };
    for (const auto& c : cases) {
        const fnd::Date start = *DateHelper::dateFromInt(c.first);
        mb::PeriodSettings::shared().appWeekDay = c.weekStart;
        const auto grid = CalendarTxView::gridOf(start, DateHelper::addDay(start, c.days - 1));
        EXPECT_EQ(grid.lead, c.lead) << c.first << " " << c.weekStart;
        EXPECT_EQ(grid.rows, c.rows) << c.first << " " << c.weekStart;
    }
}

TEST_F(CalendarTest, TheFirstOfAMonthAndTheStartDayShowTheMonth) {
    mb::PeriodSettings::shared().appStartDay = 25;
    auto grid = CalendarTxView::initWithFrame({0, 0, 390, 500});
    grid->drawCal({}, {}, RecordBook::day(1, 25), RecordBook::day(2, 24));
    const auto cells = cellsOf(*grid);
    EXPECT_EQ(cellOf(cells, 20240125)->title, "1/25");
    EXPECT_EQ(cellOf(cells, 20240201)->title, "2/1");
    EXPECT_EQ(cellOf(cells, 20240202)->title, "2");
    EXPECT_EQ(cellOf(cells, 20240224)->title, "24");
}

// ---- the calendar sub-tab on the book ----------------------------------------

TEST_F(CalendarTest, FebruaryOnTheCalendarWithItsNeighboursDaysDimmed) {
    auto tab = showTab("calendar");
    ASSERT_EQ(tab->tabAction, "calendar");
    const auto cells = cellsOf(*tab->threePageCalendarTxView->mainCalendar());
    // Thursday 1 February: four January days lead; 33 cells need 6 rows.
    ASSERT_EQ(cells.size(), 42u);
    EXPECT_EQ(cells.front().day, 20240128);
    EXPECT_EQ(cells.back().day, 20240309);
    const std::vector<Cell> shown = {
        // Into the transfer-expense account: spending, dimmed in January.
        {20240131, "31", "", "100.00", "", true},
        // An ordinary transfer: only the net line, "0".
        {20240201, "2/1", "", "", "0", false},
        {20240210, "10", "", "15.00", "", false},
        // The card payment counts nowhere while card spending counts when made.
        {20240214, "14", "", "", "0", false},
        {20240216, "16", "", "12.00", "", false},
        {20240220, "20", "5.00", "", "", false},
        // A balance difference shows nothing.
        {20240221, "21", "", "", "", false},
        // Out of the transfer-expense account: income, dimmed in March.
        {20240301, "3/1", "25.00", "", "", true},
        {20240302, "2", "", "7.00", "", true},
    };
    for (const auto& want : shown) EXPECT_EQ(*cellOf(cells, want.day), want);
    // The dimmed days' sums are drawn at half opacity.
    auto& grid = *tab->threePageCalendarTxView->mainCalendar();
    for (const auto& c : grid.totalViewArray) {
        if (c->tag() / 10 == 20240131) {
            EXPECT_DOUBLE_EQ(c->viewWithTag(CalendarTxView::kTagExpense)->alpha(), 0.5);
        }
        if (c->tag() / 10 == 20240210) {
            EXPECT_DOUBLE_EQ(c->viewWithTag(CalendarTxView::kTagExpense)->alpha(), 1.0);
        }
    }
    EXPECT_EQ(totals(), (Keys{"5.00", "27.00", "-22.00"}));
    // The grid's own weekday row, Sunday first.
    EXPECT_EQ(grid.weekView->alpha(), 1);
    const std::string screen = console->screen();
    for (const char* day : {"\"Sun\"", "\"Sat\""}) EXPECT_NE(screen.find(day), std::string::npos) << screen;
}

TEST_F(CalendarTest, CarryOverAndCardAccountingChangeTheDaySums) {
    mb::DelegateSettings::shared().nextMonth = "1";
    mb::DelegateSettings::shared().cardCashbookStr = "1";
    auto tab = showTab("calendar");
    const auto cells = cellsOf(*tab->threePageCalendarTxView->mainCalendar());
    // January leaves 1000 - 40 - 20 - 100 = 840 under card accounting (the
    // card purchase waits for its payment); it opens February.
    EXPECT_EQ(*cellOf(cells, 20240201), (Cell{20240201, "2/1", "840.00", "", "", false}));
    // The card payment is spending, the card lunch not.
    EXPECT_EQ(*cellOf(cells, 20240214), (Cell{20240214, "14", "", "30.00", "", false}));
    EXPECT_EQ(*cellOf(cells, 20240216), (Cell{20240216, "16", "", "", "", false}));
    EXPECT_EQ(totals(), (Keys{"845.00", "45.00", "800.00"}));
}

TEST_F(CalendarTest, WithAFilterTheGridAndTotalsCountOnlyTheFilteredRecords) {
    CommonFilter::setFilter(nullptr, std::make_shared<CommonFilter::Ids>(CommonFilter::Ids{RecordBook::LUNCH}),
                            nullptr, nullptr);
    auto tab = showTab("calendar");
    const auto cells = cellsOf(*tab->threePageCalendarTxView->mainCalendar());
    EXPECT_EQ(cellOf(cells, 20240216)->out, "12.00");
    EXPECT_EQ(cellOf(cells, 20240210)->out, "");
    EXPECT_EQ(cellOf(cells, 20240201)->net, "");
    EXPECT_EQ(totals(), (Keys{"0.00", "12.00", "-12.00"}));
}

TEST_F(CalendarTest, ADaySumsEqualTheSumsOfItsRecordsInBothCardSettings) {
    book->add("X1", "0", RecordBook::CASH, 7, RecordBook::at(2, 10, 9), RecordBook::SALARY);
    ASSERT_TRUE(context().save());
    InOutComeRepository repository(*app->storeStack());
    for (const char* setting : {"0", "1"}) {
        mb::DelegateSettings::shared().cardCashbookStr = setting;
        const auto records = repository.getListByDate(RecordBook::day(1, 1), RecordBook::day(3, 31));
        // Days whose rows count nowhere draw nothing either way.
        auto drawn = [](DaySums::Cells cells) {
            std::erase_if(cells, [](const InOutMoney& m) {
                return m.inmoney == 0 && m.outmoney == 0 && m.countMove == 0;
            });
            return cells;
        };
        const auto byRecords = drawn(DaySums::fromRecords(
            repository, std::vector<InOutComeRepository::DayItem>(records.begin(), records.end())));
        const auto byStatement = drawn(DaySums::read(repository, RecordBook::day(1, 1), RecordBook::day(3, 31)));
        ASSERT_EQ(byStatement.size(), byRecords.size()) << setting;
        for (std::size_t i = 0; i < byRecords.size(); ++i) {
            EXPECT_EQ(byStatement[i].intStartDate, byRecords[i].intStartDate);
            EXPECT_DOUBLE_EQ(byStatement[i].inmoney, byRecords[i].inmoney) << byRecords[i].intStartDate;
            EXPECT_DOUBLE_EQ(byStatement[i].outmoney, byRecords[i].outmoney) << byRecords[i].intStartDate;
            EXPECT_EQ(byStatement[i].countMove, byRecords[i].countMove) << byRecords[i].intStartDate;
        }
    }
}

TEST_F(CalendarTest, MemoDotsAndTheCountOfMore) {
    for (int i = 0; i < 5; ++i)
        addMemo("M" + std::to_string(i), RecordBook::at(2, 12, 9 + i), i == 4 ? "" : "RED");
    addMemo("M9", RecordBook::at(2, 13, 9), "BLUE");
    ASSERT_TRUE(context().save());
    auto tab = showTab("calendar");
    auto& grid = *tab->threePageCalendarTxView->mainCalendar();
    for (const auto& c : grid.totalViewArray) {
        const int day = c->tag() / 10;
        int dots = 0, bordered = 0;
        for (const auto& sub : c->subviews())
            if (sub->tag() == CalendarTxView::kTagDot) {
                ++dots;
                bordered += sub->layer().borderWidth > 0;
            }
        if (day == 20240212) {
            EXPECT_EQ(dots, 4);
            EXPECT_EQ(bordered, 1) << "the newest memo, without a colour";
            EXPECT_EQ(textOf(*c, CalendarTxView::kTagMoreMemos), "+1");
        } else if (day == 20240213) {
            EXPECT_EQ(dots, 1);
            EXPECT_EQ(textOf(*c, CalendarTxView::kTagMoreMemos), "");
        } else if (c->superview()) {
            EXPECT_EQ(dots, 0) << day;
        }
    }
}

TEST_F(CalendarTest, PeriodSwipeModeDrawsTheNeighboursAndReusesThemWithinThreeMinutes) {
    scrollMoveType = 1;
    auto tab = showTab("calendar");
    auto pager = tab->threePageCalendarTxView;
    ASSERT_TRUE(pager->isThreePage);
    auto march = pager->threePageList[2];
    EXPECT_EQ(cellOf(cellsOf(*march), 20240301)->in, "25.00");
    EXPECT_FALSE(cellOf(cellsOf(*march), 20240301)->dimmed);
    // The pinned weekday row replaces the grids' own.
    auto strip = tab->findWeekView();
    ASSERT_TRUE(strip);
    EXPECT_FALSE(strip->isHidden());
    EXPECT_DOUBLE_EQ(strip->frame().y(), tab->myScrollView->frame().y());
    for (const auto& page : pager->threePageList) EXPECT_EQ(page->weekView->alpha(), 0);
    const std::string screen = console->screen();
    EXPECT_NE(screen.find("\"Sun\""), std::string::npos) << screen;
    tab->didSelectPeriod(*tab->periodView, PeriodView::kRightTag);
    settle();
    EXPECT_EQ(pager->threePageList[1], march) << "March was reused";
    EXPECT_EQ(totals(), (Keys{"25.00", "10.00", "15.00"}));
}

// ---- the day pop-up -----------------------------------------------------------

TEST_F(CalendarTest, ADayTapOpensThePopUpWhichPagesAcrossThePeriodsEnd) {
    auto tab = showTab("calendar");
    run("tap #202402291");  // the cell of 29 February
    auto pop = popup();
    ASSERT_TRUE(pop);
    EXPECT_TRUE(pop->isShowed);
    EXPECT_EQ(pop->lblDate->text(), "29");
    EXPECT_EQ(pop->lblInTotal->text(), CalcCurrency::showMoneyByCurrecy(0, 0, nullptr));
    auto next = pop->arrayDayTxView[2];
    pop->goRight();
    settle();
    // 1 March: the next period's first day; the old right page is the
    // middle now, only the new right page was read.
    EXPECT_EQ(pop->dayCalcInt, 20240301);
    EXPECT_EQ(pop->arrayDayTxView[1], next);
    EXPECT_EQ(pop->lblDate->text(), "01");
    EXPECT_EQ(pop->yyyyMM->text(), DateHelper::localStringWithFormat(RecordBook::day(3, 1), "yyyy.MM"));
    EXPECT_EQ(pop->lblInTotal->text(), CalcCurrency::showMoneyByCurrecy(0, 25, nullptr));
    EXPECT_EQ(pop->lblOutTotal->text(), CalcCurrency::showMoneyByCurrecy(0, 0, nullptr));
    EXPECT_EQ(pop->arrayDayTxView[2]->dpDate, RecordBook::day(3, 2));
    // The day's record is listed under the pop-up's heading only.
    auto& page = *pop->arrayDayTxView[1];
    page.layoutIfNeeded();
    page.txTableView->layoutIfNeeded();
    EXPECT_EQ(page.rowCount, 1);
    EXPECT_EQ(dayHeadersIn(page), 0);
    // Back across the period's end: 29 then 28 February.
    pop->goLeft();
    settle();
    pop->goLeft();
    settle();
    EXPECT_EQ(pop->dayCalcInt, 20240228);
    EXPECT_EQ(pop->lblOutTotal->text(), CalcCurrency::showMoneyByCurrecy(0, 0, nullptr));
    // A wrap of the pager from its left edge reports page 21: a day back.
    pop->scrollPoint = 1;
    pop->didMovePageBasicScrollView(0, BasicScrollView::kCentrePage);
    EXPECT_EQ(pop->dayCalcInt, 20240227);
    // Closing slides it away.
    pop->hide();
    settle();
    EXPECT_FALSE(pop->isShowed);
    EXPECT_FALSE(tab->presentedViewController());
}

TEST_F(CalendarTest, AMemoTappedInThePopUpsMemoListOpensTheMemoEditor) {
    addMemo("M1", RecordBook::at(2, 12, 9));
    ASSERT_TRUE(context().save());
    auto tab = showTab("calendar");
    tab->didSelectDayThreePageCalendarTxView(20240212);
    settle();
    ASSERT_TRUE(popup()->isMemoShow);
    auto list = popup()->arrayDayTxView[1]->memoTableView;
    ASSERT_FALSE(list->isHidden());
    run("tap memo M1");
    auto editor = std::dynamic_pointer_cast<MemoAddViewController>(
        root()->navigationController()->topViewController());
    ASSERT_TRUE(editor);
    ASSERT_TRUE(editor->modiMemo);
    EXPECT_EQ(editor->modiMemo->uid(), "M1");
}

TEST_F(CalendarTest, ThePopUpOpensInMemoModeOnADayWithOnlyMemosAndCountsTheCarryOver) {
    addMemo("M1", RecordBook::at(2, 12, 9));
    ASSERT_TRUE(context().save());
    auto tab = showTab("calendar");
    tab->didSelectDayThreePageCalendarTxView(20240212);
    settle();
    EXPECT_TRUE(popup()->isMemoShow);
    EXPECT_EQ(popup()->arrayDayTxView[1]->memoList.size(), 1u);
    mbtest::pump(1);  // a close right after opening is ignored
    popup()->hide();
    settle();
    tab->didSelectDayThreePageCalendarTxView(20240210);
    settle();
    EXPECT_FALSE(popup()->isMemoShow);
    EXPECT_EQ(popup()->lblOutTotal->text(), CalcCurrency::showMoneyByCurrecy(0, 15, nullptr));
    mbtest::pump(1);
    popup()->hide();
    settle();

    // The first day of a period with the carry-over on: the row comes last
    // and counts; a tap on it does nothing.
    mb::DelegateSettings::shared().nextMonth = "1";
    tab->didSelectDayThreePageCalendarTxView(20240201);
    settle();
    auto& page = *popup()->arrayDayTxView[1];
    ASSERT_EQ(page.rowCount, 2u);
    const auto& rows = page.txTableView->arrayGroupInOutCome.front().arrayRowData;
    EXPECT_EQ(rows.back().type, TxTableViewRowModel::kCarryover);
    EXPECT_EQ(popup()->lblInTotal->text(), CalcCurrency::showMoneyByCurrecy(0, 810, nullptr));
}

TEST_F(CalendarTest, ThePopUpsAddButtonDatesTheNewRecordOnItsDayAtTheClocksTime) {
    auto tab = showTab("calendar");
    tab->didSelectDayThreePageCalendarTxView(20240210);
    settle();
    popup()->goInputInOutCome();
    settle();
    auto entry = std::dynamic_pointer_cast<MoneyInputViewCon>(tab->moneyInputViewCon);
    ASSERT_TRUE(entry);
    ASSERT_TRUE(entry->selectedDay());
    const fnd::Date at = *entry->selectedDay();
    EXPECT_EQ(DateHelper::intDefault(at), 20240210);
    EXPECT_NEAR(at.timeIntervalSinceDate(RecordBook::at(2, 10, 10)), 0, 5) << "the clock's time of day";
}

// ---- weekly and monthly sums ----------------------------------------------------

TEST_F(CalendarTest, TheYearsMonthsWithTheSelectedMonthsWeeksAcrossMonthEnds) {
    auto tab = showTab("month");
    ASSERT_EQ(tab->tabAction, "month");
    auto& sums = *tab->threePageWeekMonthSumView->mainSumView();
    // The months up to February, and March for its figures; newest first.
    Keys months;
    for (const auto& m : sums.monthList)
        months.push_back(m.strDate + " " + m.inmoneyStr + " " + m.outmoneyStr);
    EXPECT_EQ(months, (Keys{"Mar $ 25.00 $ 10.00", "Feb $ 5.00 $ 27.00", "Jan $ 1,000.00 $ 190.00"}));
    EXPECT_EQ(totals(), (Keys{"1,030.00", "227.00", "803.00"}));
    // February, the day list's month, is expanded into its weeks, latest
    // first; its first and last weeks reach into January and March.
    Keys weeks;
    for (const auto& w : sums.weekList)
        weeks.push_back(w.strDate + " " + w.inmoneyStr + " " + w.outmoneyStr);
    EXPECT_EQ(weeks, (Keys{"2/25 ~ 3/2 $ 25.00 $ 7.00", "2/18 ~ 2/24 $ 5.00 $ 0.00",
                           "2/11 ~ 2/17 $ 0.00 $ 12.00", "2/4 ~ 2/10 $ 0.00 $ 15.00",
                           "1/28 ~ 2/3 $ 0.00 $ 100.00"}))
;
    EXPECT_EQ(sums.myTableView->numberOfRowsInSection(1), 5);

    // January expanded instead: its last week is the same week, same sums.
    sums.sectionSelect(2);
    settle();
    EXPECT_EQ(fnd::UserDefaults::standardUserDefaults().integerForKey(WeekMonthSumView::kSelectedMonthKey),
              20240101);
    ASSERT_FALSE(sums.weekList.empty());
    EXPECT_EQ(sums.weekList.front().strDate + " " + sums.weekList.front().outmoneyStr,
              "1/28 ~ 2/3 $ 100.00");
    EXPECT_EQ(sums.myTableView->numberOfRowsInSection(1), 0);
    // Tapping it again collapses it.
    sums.sectionSelect(2);
    settle();
    EXPECT_EQ(fnd::UserDefaults::standardUserDefaults().integerForKey(WeekMonthSumView::kSelectedMonthKey), -1);
    EXPECT_EQ(sums.myTableView->numberOfRowsInSection(2), 0);
}

TEST_F(CalendarTest, AWeekTapOpensTheDayListOnThatWeekAndAMonthTheCalendar) {
    auto tab = showTab("month");
    auto& sums = *tab->threePageWeekMonthSumView->mainSumView();
    ASSERT_EQ(sums.weekList.size(), 5u);
    sums.didSelectRowAtIndexPath(*sums.myTableView, {1, 3});  // 4 to 10 February
    settle();
    EXPECT_EQ(tab->tabAction, "day");
    EXPECT_EQ(tab->dayCalcInt, 20240201);
    tab->didSelectMonthThreePageWeekMonthSumView(6, 20240301, 0);
    settle();
    EXPECT_EQ(tab->tabAction, "calendar");
    EXPECT_EQ(totals(), (Keys{"25.00", "10.00", "15.00"}));
}

TEST_F(CalendarTest, StatisticsModeReadsEachMonthAndShowsOneKind) {
    auto view = WeekMonthSumView::initWithFrame({0, 0, 390, 600});
    view->isStatistics = true;
    view->isShowNoData = true;
    view->showView(20240214, WeekMonthSumView::kMonthMode, 1, {});
    ASSERT_EQ(view->monthList.size(), 12u);
    EXPECT_EQ(view->monthList.back().strDate, "Jan");
    EXPECT_DOUBLE_EQ(view->monthList.back().outmoney, 190);
    EXPECT_DOUBLE_EQ(view->allOutTotal, 190 + 27 + 10);
    auto header = std::dynamic_pointer_cast<PeriodSumAmountHeaderView>(
        view->viewForHeaderInSection(*view->myTableView, 11));
    ASSERT_TRUE(header);
    EXPECT_TRUE(header->incomeSumLabel->isHidden());
    EXPECT_EQ(header->expensesSumLabel->text(), view->monthList.back().outmoneyStr);

    // Week mode: the weeks of February in one section.
    view->showView(20240214, WeekMonthSumView::kWeekMode, -1, {});
    EXPECT_EQ(view->weekList.size(), 5u);
    EXPECT_EQ(view->myTableView->numberOfSections(), 1);
}

}  // namespace
}  // namespace calendartest
