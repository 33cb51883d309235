/*
 * Drives the calendar pop-up, MonthSelectView, through drawing, showing, tapping, paging and
 * picking a month, and checks the grid it produces. Days travel as yyyymmdd integers: drawCal
 * takes one, cell tags hold them and monthInView returns one, while drawCalByDate takes a date and
 * also marks it. The fixture attaches a CalendarHost as delegate, which records callbacks and does
 * nothing else, so a test has to play the host's part itself, for example by redrawing after a
 * tap. Tests that need another locale, week start or window size set it before they build the
 * view.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../../foundation/DatesTestKit.h"
#include "ControlsTestKit.h"
#include "screenkit/controls/MonthSelectView.h"
#include "foundation/DateHelper.h"
#include "screenkit/theme/AppTheme.h"

namespace {

using controlstest::ControlsTest;
using datestest::PeriodSettingsScope;

// Records each callback in its own list or counter, so a test can tell which one fired and how
// often. It never redraws or closes the view in response; whatever changes on screen after a tap
// is therefore the view's own doing.
struct CalendarHost : MonthSelectViewDelegate {
    std::vector<int> days;
    int closes = 0;
    std::vector<fnd::Date> todays;
    std::vector<std::optional<fnd::Date>> dones;

    void didSelectCalendarDay(int day) override { days.push_back(day); }
    void doneCalendarClose(MonthSelectView&) override { ++closes; }
    void didSelectCalendarToDay(fnd::Date date) override { todays.push_back(date); }
    void didTabDoneButton(std::optional<fnd::Date> date) override { dones.push_back(date); }
};

fnd::Date dayOf(int value) {
    // The result is dereferenced unchecked, so pass only integers that name a real day.
    return *DateHelper::dateFromInt(value);
}

std::vector<std::string> texts(const std::vector<std::shared_ptr<ui::Label>>& labels) {
    std::vector<std::string> out;
    for (const auto& label : labels) out.push_back(label->text());
    return out;
}

class CalendarPickerTest : public ControlsTest {
  protected:
    std::shared_ptr<MonthSelectView> calendar(int type = MonthSelectView::kTypeDay,
                                              double width = 390) {
        // The height is given as 0; the pop-up gets its real height when it is shown.
        auto view = MonthSelectView::initWithMonthSelectView({0, 0, width, 0}, type);
        // The fixture also holds the host, so it lives through the whole test however the view
        // keeps its delegate.
        view->delegate = host;
        return view;
    }
    // The cell of the day in the current drawing.
    static std::shared_ptr<CommonButton> cell(const MonthSelectView& view, int day) {
        // Days of the neighbouring months are found as well, such as 20240401 in the grid of March
        // 2024. Tests look a cell up again after a redraw instead of keeping the old pointer.
        for (const auto& c : view.dayCells()) {
            if (c->tag() == day) return c;
        }
        // Null when the day is not among the cells drawn; callers that dereference the result at
        // once rely on the day being in the grid.
        return nullptr;
    }
    static bool isMarked(const CommonButton& cell) {
        // The mark is the backmost subview, recognised by its colour. The emptiness test must come
        // first, because front() on an empty list is undefined.
        return !cell.subviews().empty() &&
               cell.subviews().front()->backgroundColor() == AppTheme::navySelected();
    }

    std::shared_ptr<CalendarHost> host = std::make_shared<CalendarHost>();
};

TEST_F(CalendarPickerTest, GridsForMonthsStartingOnEachWeekday) {
    struct Case {
        // The grid has six weeks whatever the month. For September 2024 with weeks from Monday, 6
        // leading days start it on 26 August; 6 + 30 = 36 cells are then used, and the last 6 run
        // to 6 October. The table pairs a month starting on each weekday with both week starts, so
        // leading takes every value from 0 to 6.
        int first;  // the 1st of a month of 2024
        int weekStart;
        int leading, gridStart, gridEnd, days;
    } cases[] = {
        // Sunday 1 September.
        {20240901, 0, 0, 20240901, 20241012, 30},
        {20240901, 1, 6, 20240826, 20241006, 30},
        // Monday 1 January.
        {20240101, 0, 1, 20231231, 20240210, 31},
        {20240101, 1, 0, 20240101, 20240211, 31},
        // Tuesday 1 October.
        {20241001, 0, 2, 20240929, 20241109, 31},
        {20241001, 1, 1, 20240930, 20241110, 31},
        // Wednesday 1 May.
        {20240501, 0, 3, 20240428, 20240608, 31},
        {20240501, 1, 2, 20240429, 20240609, 31},
        // Thursday 1 February (a leap February).
        {20240201, 0, 4, 20240128, 20240309, 29},
        {20240201, 1, 3, 20240129, 20240310, 29},
        // Friday 1 March.
        {20240301, 0, 5, 20240225, 20240406, 31},
        {20240301, 1, 4, 20240226, 20240407, 31},
        // Saturday 1 June.
        {20240601, 0, 6, 20240526, 20240706, 30},
        {20240601, 1, 5, 20240527, 20240707, 30},
    };
    for (const auto& c : cases) {
        // A named object, so it lasts for the whole iteration and covers both building the view
        // and drawing it. The second argument is the first day of the week: 0 for Sunday, 1 for
        // Monday.
        PeriodSettingsScope settings(1, c.weekStart, 0);
        auto view = calendar();
        // Draws from the 15th to show that the grid depends on the month and not on the day
        // passed, while monthInView gives back the very day.
        view->drawCal(c.first + 14);
        const std::string where =
            std::to_string(c.first) + " week from " + std::to_string(c.weekStart);
        ASSERT_EQ(view->dayCells().size(), 42u) << where;
        EXPECT_EQ(view->dayCells().front()->tag(), c.gridStart) << where;
        EXPECT_EQ(view->dayCells().back()->tag(), c.gridEnd) << where;
        // The number of leading days is also the index of the 1st.
        EXPECT_EQ(view->dayCells()[static_cast<size_t>(c.leading)]->tag(), c.first) << where;
        int inMonth = 0;
        for (const auto& cell : view->dayCells()) {
            // The comparison adds 1 for a cell of the month itself; cells of the neighbouring
            // months carry kNotThisMonth as their custom value.
            inMonth += cell->customValue() != MonthSelectView::kNotThisMonth;
        }
        EXPECT_EQ(inMonth, c.days) << where;
        EXPECT_EQ(view->weekdayLabels().front()->text(), c.weekStart == 0 ? "Sun" : "Mon");
        EXPECT_EQ(view->monthInView(), c.first + 14);
    }
}

TEST_F(CalendarPickerTest, WeekdayRowAndColoursByLocale) {
    struct Case {
        const char* locale;
        int weekStart;
        std::vector<std::string> names;
        const char* monthTitle;
    } cases[] = {
        {"en_US", 0, {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}, "Mar 2024"},
        {"ko_KR", 0, {"일", "월", "화", "수", "목", "금", "토"}, "2024년 3월"},
        {"de_DE", 1, {"Mo.", "Di.", "Mi.", "Do.", "Fr.", "Sa.", "So."}, "März 2024"},
    };
    for (const auto& c : cases) {
        // Locale and week start must both be in place before the view is built and drawn, since
        // names, month title and column order are all checked against them.
        mbtest::TempHome home(c.locale, "Asia/Seoul");
        PeriodSettingsScope settings(1, c.weekStart, 0);
        auto view = calendar();
        view->drawCal(20240313);
        EXPECT_EQ(texts(view->weekdayLabels()), c.names) << c.locale;
        EXPECT_EQ(view->dpMonthLabel()->text(), c.monthTitle) << c.locale;
        EXPECT_FALSE(view->dpMonthLabel()->isHidden());
        // Sunday red, Saturday blue, wherever they fall in the row.
        const size_t sunday = c.weekStart == 0 ? 0 : 6, saturday = c.weekStart == 0 ? 6 : 5;
        EXPECT_EQ(view->weekdayLabels()[sunday]->textColor(), AppTheme::red()) << c.locale;
        EXPECT_EQ(view->weekdayLabels()[saturday]->textColor(), AppTheme::blue()) << c.locale;
        // Index 2 is Tuesday in a row from Sunday and Wednesday in a row from Monday, so it is a
        // working day in all three cases.
        EXPECT_EQ(view->weekdayLabels()[2]->textColor(), AppTheme::textMedium()) << c.locale;
        EXPECT_EQ(cell(*view, 20240317)->titleColor(ui::ControlState::Normal), AppTheme::red());
        EXPECT_EQ(cell(*view, 20240316)->titleColor(ui::ControlState::Normal), AppTheme::blue());
        // drawCal does not mark the day it is given: the 13th has the ordinary colour of a working
        // day in the month, whereas a marked day is checked for base().
        EXPECT_EQ(cell(*view, 20240313)->titleColor(ui::ControlState::Normal),
                  AppTheme::reversal());
        // 1 April is a Monday outside the month; it is set apart by a lighter title and another
        // background.
        EXPECT_EQ(cell(*view, 20240401)->titleColor(ui::ControlState::Normal),
                  AppTheme::textLight());
        EXPECT_EQ(cell(*view, 20240401)->backgroundColor(), AppTheme::background());
    }
}

TEST_F(CalendarPickerTest, ColumnsRowsAndWeekdayFontByScreen) {
    struct Case {
        double width, height;
        // Columns are whole points, and the remainder goes one point at a time to the first ones:
        // 390 = 7 × 55 + 5 gives five columns of 56 and two of 55. The widths always add up to the
        // full width, so no gap is left at the right edge.
        std::vector<double> columns;
        double weekdayFont, rowHeight;
    } cases[] = {
        {320, 568, {46, 46, 46, 46, 46, 45, 45}, 9, 40},
        {375, 667, {54, 54, 54, 54, 53, 53, 53}, 10, 40},
        {390, 844, {56, 56, 56, 56, 56, 55, 55}, 10, 49},
        {768, 1024, {110, 110, 110, 110, 110, 109, 109}, 12, 60},
        {1024, 1366, {147, 147, 146, 146, 146, 146, 146}, 12, 65},
    };
    for (const auto& c : cases) {
        // Set before the view is built, because rowHeight is static and depends on the window and
        // not on a particular view.
        Config::SetWindowSize(c.width, c.height);
        auto view = calendar(MonthSelectView::kTypeDay, c.width);
        view->drawCal(20240313);
        EXPECT_EQ(view->columnWidths(), c.columns) << c.width;
        EXPECT_EQ(MonthSelectView::rowHeight(), c.rowHeight) << c.height;
        EXPECT_EQ(view->weekdayLabels()[3]->font().pointSize(), c.weekdayFont) << c.width;
        // Cells lie on the pager's current page, below the weekday row.
        const double x0 = 21 * c.width;
        EXPECT_EQ(view->dayCells()[0]->frame(), (ui::Rect{x0, 18, c.columns[0], c.rowHeight}));
        EXPECT_EQ(view->dayCells()[6]->frame().maxX(), x0 + c.width) << c.width;
        // 18 points of weekday row and six rows of cells; at a row height of 49 that is 18 + 294 =
        // 312, the height the scroll view gets in the pop-up.
        EXPECT_EQ(view->dayCells()[41]->frame().maxY(), 18 + 6 * c.rowHeight) << c.width;
        EXPECT_EQ(view->lastCellBottom(), 18 + 6 * c.rowHeight);
    }
}

TEST_F(CalendarPickerTest, ShowingSizesThePopUpAtTheBottom) {
    // 390 × 844 window, home indicator 34: rows of 49, title 84.
    auto day = calendar();
    day->drawCalByDate(dayOf(20240313));
    day->show(root_);
    EXPECT_TRUE(day->isShowed());
    // 430 is the title of 84, the grid of 312 and the home indicator of 34. The pop-up's own frame
    // is right before layoutIfNeeded; the parts inside it are checked after that call.
    EXPECT_EQ(day->frame(), (ui::Rect{0, 844 - 430, 390, 430}));
    day->layoutIfNeeded();
    EXPECT_EQ(day->basicScrollView()->frame(), (ui::Rect{0, 84, 390, 312}));
    EXPECT_TRUE(day->bottomBar()->isHidden());
    EXPECT_FALSE(day->todayBtn()->isHidden());
    EXPECT_EQ(day->todayBtn()->currentTitle(), "Today");
    EXPECT_EQ(day->titleLabel()->text(), "Date");
    EXPECT_EQ(day->closeButton()->frame(), (ui::Rect{346, 0, 44, 44}));
    // 10 points left of the close button, which starts at 346.
    EXPECT_EQ(day->todayBtn()->frame().maxX(), 336);
    EXPECT_EQ(day->leftArrow()->frame(), (ui::Rect{0, 44, 50, 40}));
    EXPECT_EQ(day->monthButton()->frame(), (ui::Rect{50, 44, 290, 40}));
    EXPECT_EQ(day->upperLine()->frame(), (ui::Rect{0, 83.5, 390, 0.5}));
    // The line closes the weekday row: 84 + 18 - 1 = 101.
    EXPECT_EQ(day->lowerLine()->frame(), (ui::Rect{0, 101, 390, 1}));
    day->hide();
    EXPECT_FALSE(day->isShowed());
    EXPECT_EQ(day->superview(), nullptr);

    // The bulk-edit pop-up adds its 55-point bar and has no today button;
    // without a controller it lies in the key window.
    auto bulk = calendar(MonthSelectView::kTypeBulkEdit);
    bulk->drawCalByDate(dayOf(20240313));
    bulk->show(nullptr);
    EXPECT_EQ(bulk->superview(), window_);
    EXPECT_EQ(bulk->frame(), (ui::Rect{0, 844 - 485, 390, 485}));
    bulk->layoutIfNeeded();
    EXPECT_FALSE(bulk->bottomBar()->isHidden());
    EXPECT_TRUE(bulk->todayBtn()->isHidden());
    // The bar starts right below the grid, at 84 + 312 = 396, and ends at 451, leaving the 34
    // points of the home indicator free in the 485.
    EXPECT_EQ(bulk->bottomBar()->frame(), (ui::Rect{0, 396, 390, 55}));
    EXPECT_EQ(bulk->okButton()->frame().maxX(), 375);
    EXPECT_EQ(bulk->cancelButton()->frame().maxX(), bulk->okButton()->frame().x() - 25);
}

TEST_F(CalendarPickerTest, TapsAreReportedAndTheHostDecides) {
    auto view = calendar(MonthSelectView::kTypeBulkEdit);
    view->drawCalByDate(dayOf(20240313));
    view->show(root_);
    view->layoutIfNeeded();

    // A day of the previous month's tail: reported, no paging.
    ASSERT_TRUE(cell(*view, 20240226)->tap());
    EXPECT_EQ(host->days, std::vector<int>{20240226});
    // A tap leaves the view where it was, even on a day of another month; moving the mark is up to
    // the host.
    EXPECT_EQ(view->monthInView(), 20240313);

    // The bulk-edit host moves the mark (February is drawn now) and confirms.
    view->drawCalByDate(dayOf(20240226));
    EXPECT_EQ(view->monthInView(), 20240226);
    ASSERT_NE(cell(*view, 20240226), nullptr);
    EXPECT_TRUE(isMarked(*cell(*view, 20240226)));
    int marked = 0;
    // Counts over the whole grid, so a second mark left from the earlier day would be noticed.
    for (const auto& c : view->dayCells()) marked += isMarked(*c);
    EXPECT_EQ(marked, 1);
    EXPECT_EQ(cell(*view, 20240226)->titleColor(ui::ControlState::Normal), AppTheme::base());
    ASSERT_TRUE(view->okButton()->tap());
    ASSERT_EQ(host->dones.size(), 1u);
    EXPECT_EQ(DateHelper::intDefault(*host->dones[0]), 20240226);

    // Cancel tells the host first, then the pop-up goes.
    ASSERT_TRUE(view->cancelButton()->tap());
    EXPECT_EQ(host->closes, 1);
    EXPECT_EQ(view->superview(), nullptr);
    EXPECT_FALSE(view->isShowed());

    auto day = calendar();
    day->drawCalByDate(dayOf(20240313));
    day->show(root_);
    day->layoutIfNeeded();
    ASSERT_TRUE(day->todayBtn()->tap());
    ASSERT_EQ(host->todays.size(), 1u);
    // An exact comparison, which needs a clock that stands still between the tap and this line.
    EXPECT_EQ(host->todays[0], fnd::Date::now());
    // The today button clears the shown flag but leaves the view in its superview, unlike cancel,
    // which also removes it.
    EXPECT_FALSE(day->isShowed());
    EXPECT_EQ(day->superview(), root_->view()) << "the host closes it";
    ASSERT_TRUE(day->closeButton()->tap());
    EXPECT_EQ(host->closes, 2);
    // A null sender means the call came from code, so the count stays at 2.
    day->hide(nullptr);
    EXPECT_EQ(host->closes, 2) << "without a sender nobody hears of it";
}

TEST_F(CalendarPickerTest, PagingKeepsTheSelectionAndReCentres) {
    auto view = calendar();
    view->drawCalByDate(dayOf(20240531));  // a Friday
    view->show(root_);
    view->layoutIfNeeded();
    ASSERT_TRUE(view->rightArrow()->tap());
    mbtest::pump(0.05);
    // Paging puts the 1st of the new month in view, whereas drawing by date keeps the day it was
    // given. The selected date is kept separately and stays on 31 May.
    EXPECT_EQ(view->monthInView(), 20240601);
    EXPECT_EQ(view->pageIndex(), 22);
    EXPECT_EQ(view->dpMonthLabel()->text(), "Jun 2024");
    EXPECT_EQ(DateHelper::intDefault(*view->selectedDate()), 20240531);
    // 31 May heads June's grid and keeps its mark there.
    ASSERT_NE(cell(*view, 20240531), nullptr);
    EXPECT_TRUE(isMarked(*cell(*view, 20240531)));
    EXPECT_EQ(view->dayCells()[0]->frame().x(), 22 * 390);

    // From page 22, 17 steps reach page 39, and June 2024 plus 17 months is November 2025. The
    // pump after each step lets that page settle before the next one is asked for.
    for (int i = 0; i < 17; ++i) {
        view->basicScrollView()->scrollBtnAction(1);
        mbtest::pump(0.05);
    }
    // Page 39 re-centres: the grid of November 2025 lies on page 21.
    EXPECT_EQ(view->monthInView(), 20251101);
    EXPECT_EQ(view->pageIndex(), 21);
    EXPECT_EQ(view->dayCells()[0]->frame().x(), 21 * 390);
    EXPECT_EQ(view->dpMonthLabel()->text(), "Nov 2025");
    // Going back once more shows that paging still works from the re-centred page.
    ASSERT_TRUE(view->leftArrow()->tap());
    mbtest::pump(0.05);
    EXPECT_EQ(view->monthInView(), 20251001);
}

TEST_F(CalendarPickerTest, TheMonthPickerJumpsToTheChosenMonth) {
    auto view = calendar();
    view->drawCalByDate(dayOf(20240313));
    view->show(root_);
    view->layoutIfNeeded();
    ASSERT_TRUE(view->monthButton()->tap());
    auto picker = view->monthView();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->superview(), view);
    EXPECT_EQ(picker->year(), 2024);
    EXPECT_EQ(picker->month(), 3);
    EXPECT_EQ(picker->card()->frame().y(), 84);
    // The buttons are indexed from 0, so November is 10.
    ASSERT_TRUE(picker->monthButtons()[10]->tap());  // November
    EXPECT_EQ(picker->superview(), nullptr);
    EXPECT_EQ(view->monthInView(), 20241101);
    EXPECT_EQ(view->dpMonthLabel()->text(), "Nov 2024");
    // 1 November 2024 is a Friday, index 5 in a week that starts on Sunday.
    EXPECT_EQ(view->dayCells()[5]->tag(), 20241101);
    // Opened again it is the same picker, on the month in view.
    ASSERT_TRUE(view->monthButton()->tap());
    // The local pointer keeps the first picker alive, so equal pointers really mean the same
    // object. Its month must follow the calendar to 11 and not stay at 3.
    EXPECT_EQ(view->monthView(), picker);
    EXPECT_EQ(picker->month(), 11);
}

TEST_F(CalendarPickerTest, TheTodayButtonIsLocalised) {
    {
        // The Korean locale has to be in place before the strings are loaded on the next lines,
        // and the view is built after both.
        mbtest::TempHome home("ko_KR", "Asia/Seoul");
        fnd::Bundle::setMainBundlePath({});
        LocalizableXmlUtil::appLocalizableXmlFilePasing();  // as at a launch in Korean
        auto view = calendar();
        EXPECT_EQ(view->todayBtn()->currentTitle(), "오늘");
        EXPECT_EQ(view->titleLabel()->text(), "날짜");
    }
    // The Korean home has gone out of scope by now, so loading again picks up the fixture's own
    // locale. Without this step the strings loaded for Korean would still be the latest ones.
    fnd::Bundle::setMainBundlePath({});
    LocalizableXmlUtil::appLocalizableXmlFilePasing();
    EXPECT_EQ(calendar()->todayBtn()->currentTitle(), "Today");
}

}  // namespace
