// The records tab's calendar and sums sub-tabs and its day pop-up.

#include "records/InOutRootViewController.h"

#include "screenkit/controls/EntryCodes.h"
#include "foundation/DateHelper.h"
#include "platform/ui/NavigationController.h"
#include "records/DaySums.h"
#include "search/CommonFilter.h"
#include "storage/MemoRepository.h"

namespace {

constexpr double kFadeIn = 0.4;
// Compared with the dpType of a tap in the sums; together with kWeekPeriod it decides which tab
// opens.
constexpr int kMonthPeriod = 6;
constexpr int kWeekPeriod = 8;

}  // namespace

// Can be called again: the two pagers are made once and kept, while the weekday strip is removed
// and built anew, so a changed isMoveScrollDay takes effect. A page's x is its index times the
// width; with w 400 and index 2 it starts at 800. Everything starts hidden.
void InOutRootViewController::settingCalendarViews(double w, double h) {
    auto self = std::static_pointer_cast<InOutRootViewController>(shared_from_this());
    if (!threePageCalendarTxView) {
        threePageCalendarTxView =
            ThreePageCalendarTxView::initWithFrame({pageIndexOf("calendar") * w, 0, w, h});
        threePageCalendarTxView->delegate = self;
        threePageCalendarTxView->setHidden(true);
        myScrollView->addSubview(threePageCalendarTxView);
    }
    if (!threePageWeekMonthSumView) {
        threePageWeekMonthSumView =
            ThreePageWeekMonthSumView::initWithFrame({pageIndexOf("month") * w, 0, w, h});
        threePageWeekMonthSumView->delegate = self;
        threePageWeekMonthSumView->setHidden(true);
        myScrollView->addSubview(threePageWeekMonthSumView);
    }
    // The pinned weekday row stays put while the pages move in the period
    // swipe mode; in the other mode each grid shows its own, and none is
    // made here.
    if (auto old = findWeekView()) old->removeFromSuperview();
    if (!isMoveScrollDay) return;
    auto strip = CalendarTxView::initWeekView(view()->bounds().width(), false);
    // The strip is added to the root view and not to the scroll view, so it does not move with the
    // pages; layoutCalendarViews shows it while the calendar tab is the current one.
    strip->setHidden(true);
    view()->addSubview(strip);
}

// No field holds the strip, so the tag is the one way to it here. Only direct subviews are
// searched, and the result is null when no strip was made; callers must test it.
std::shared_ptr<ui::View> InOutRootViewController::findWeekView() {
    for (const auto& sub : view()->subviews())
        if (sub->tag() == CalendarTxView::kWeekViewTag) return sub;
    return nullptr;
}

// The height comes from myScrollView, so that view needs its frame before this runs. The null
// tests let it run before settingCalendarViews has made the pagers.
void InOutRootViewController::layoutCalendarViews(double pageTop) {
    const double w = view()->bounds().width(), h = myScrollView->frame().height();
    if (threePageCalendarTxView) {
        threePageCalendarTxView->setFrame({pageIndexOf("calendar") * w, 0, w, h});
        threePageCalendarTxView->setNeedsLayout();
    }
    if (threePageWeekMonthSumView)
        threePageWeekMonthSumView->setFrame({pageIndexOf("month") * w, 0, w, h});
    if (auto strip = findWeekView()) {
        strip->setHidden(tabAction != "calendar");
        view()->sendSubviewToBack(strip);
        CalendarTxView::layoutWeekView(*strip, w);
        // The strip keeps the height it has after layoutWeekView, so this has to follow that call.
        if (isMoveScrollDay) strip->setFrame({0, pageTop, w, strip->frame().height()});
    }
}

// The grids' day sums: one statement over the days of the grids drawn now
// (the filtered records when a filter is on), the carry-over rows on the
// days they open, and the shown period's totals from the middle grid's sums.
void InOutRootViewController::loadCalendarPage(const ThreeCarryover& carry) {
    auto& b = *basicScrollView;
    // All four dates are dereferenced further down, so a missing one leaves the page as it was.
    if (!b.startDate || !b.endDate || !b.preStartDate || !b.nextEndDate) return;
    auto& pager = *threePageCalendarTxView;
    pager.isThreePage = isMoveScrollDay;
    const fnd::Date s = *b.startDate, e = *b.endDate;
    // One memo query serves all the grids: from the previous period's start to the next one's end
    // in the three-page mode, else just the shown period.
    const auto memos = memoRepository->listWithStartEndDate(isMoveScrollDay ? *b.preStartDate : s,
                                                            isMoveScrollDay ? *b.nextEndDate : e);
    const bool filter = CommonFilter::isFilter();
    // Handed to the pager, which calls it for the span of days it needs. It captures this method's
    // locals and carry by reference, so it must not be kept and called after loadCalendarPage
    // returns.
    auto read = [&](fnd::Date first, fnd::Date last) {
        // With a filter on, the sums come from the matching records alone, and the carry-over rows
        // are left out.
        if (filter) {
            const auto filtered =
                CommonFilter::getArrayInOutFilter(inOutComeRepository->getListByDate(first, last));
            return DaySums::fromRecords(*inOutComeRepository, std::vector<InOutComeRepository::DayItem>(
                                                                  filtered.begin(), filtered.end()));
        }
        auto cells = DaySums::read(*inOutComeRepository, first, last);
        // Null rows are skipped, and a row is added only if its day lies within the span read,
        // both ends included. Without this test a read of one grid would also take in the rows
        // that open its neighbours.
        for (const auto* row : {&carry.carryoverPre, &carry.carryoverCurrent, &carry.carryoverNext})
            if (*row && DateHelper::intDefault((*row)->date) >= DateHelper::intDefault(first) &&
                DateHelper::intDefault((*row)->date) <= DateHelper::intDefault(last))
                DaySums::addCarryover(cells, *row);
        return cells;
    };
    // Has to run before the totals, which are taken from the middle grid's txList that this call
    // fills or reuses.
    pager.showData(s, e, *b.preStartDate, *b.nextEndDate, read, memos);
    // The middle grid holds the period's days, drawn now or a moment ago
    // beside it (a page is reused only while nothing was stored since).
    showTotals(DaySums::total(pager.mainCalendar()->txList, DateHelper::intDefault(s),
                              DateHelper::intDefault(e)));
}

// The year's months (and the stored month's weeks) from the day sums of
// the shown years.
void InOutRootViewController::loadSumsPage() {
    auto& b = *basicScrollView;
    if (!b.startDate || !b.endDate || !b.preStartDate || !b.nextEndDate) return;
    auto& pager = *threePageWeekMonthSumView;
    pager.isThreePage = isMoveScrollDay;
    const fnd::Date s = *b.startDate, e = *b.endDate;
    // Unlike the calendar, this page reads its whole span at once and hands the finished cells to
    // the pager.
    const fnd::Date first = isMoveScrollDay ? *b.preStartDate : s;
    const fnd::Date last = isMoveScrollDay ? *b.nextEndDate : e;
    DaySums::Cells cells;
    // Declared outside the branch because the filtered totals are built from the records
    // themselves, not from the cells.
    std::vector<std::shared_ptr<InOutCome>> filtered;
    if (CommonFilter::isFilter()) {
        filtered = CommonFilter::getArrayInOutFilter(inOutComeRepository->getListByDate(first, last));
        cells = DaySums::fromRecords(*inOutComeRepository,
                                     std::vector<InOutComeRepository::DayItem>(filtered.begin(), filtered.end()));
    } else {
        // In the three-page mode these cells also cover the periods before and after, which is why
        // the totals further down are given s and e as bounds.
        cells = DaySums::read(*inOutComeRepository, first, last);
    }
    pager.showView(dayCalcInt, s, e, *b.preStartDate, *b.nextEndDate, cells);
    if (CommonFilter::isFilter())
        showSummaryTotals(filtered, std::nullopt);
    else
        showTotals(DaySums::total(cells, DateHelper::intDefault(s), DateHelper::intDefault(e)));
}

// ---- taps of the calendar and the sums ------------------------------------

void InOutRootViewController::didSelectDayThreePageCalendarTxView(int day) {
    showDayInOutComeView(day, DayInOutComeView::kOpenFromCalendar);
}

// A month tap opens the calendar tab and a week tap the day tab. The days and tabAction are set
// before reloadViewController, so the reload starts from the new state.
void InOutRootViewController::didSelectMonthThreePageWeekMonthSumView(int dpType, int intDay,
                                                                      int selectedIntDay) {
    dayCalcInt = intDay;
    daySelectScrollInt = selectedIntDay;
    if (dpType == kMonthPeriod) {
        tabAction = "calendar";
        reloadViewController();
    } else if (dpType == kWeekPeriod) {
        tabAction = "day";
        reloadViewController();
    } else {
        // For other types there is no tab change and no reload; the scroll day is cleared, while
        // dayCalcInt keeps the value just set.
        daySelectScrollInt = 0;
    }
}

// ---- the day pop-up ----------------------------------------------------------

void InOutRootViewController::showDayInOutComeView(int day, int openType) {
    // Each opening makes a new pop-up. The field keeps hold of it so that the methods below can
    // put it away and bring the same one back.
    dayInOutComeView = std::make_shared<DayInOutComeView>();
    dayInOutComeView->delegate = std::static_pointer_cast<InOutRootViewController>(shared_from_this());
    dayInOutComeView->dayCalcInt = day;
    dayInOutComeView->dayInOutComeViewOpenType = openType;
    presentViewController(dayInOutComeView, false);
}

// The counterpart of putAwayDayInOutComeView: it acts only on a pop-up that still counts as showed
// but is not presented at the moment, so a repeated call does nothing.
void InOutRootViewController::presentDayInOutComeViewAgain() {
    auto pop = dayInOutComeView;
    if (!pop || !pop->isShowed || pop->presentingViewController()) return;
    // Made transparent before it is presented, so that the fade starts from nothing and not from a
    // fully drawn pop-up.
    pop->view()->setAlpha(0);
    presentViewController(pop, false);
    // The animation holds its own reference, so the pop-up outlives a change of dayInOutComeView
    // meanwhile.
    ui::View::animate(kFadeIn, [pop] { pop->view()->setAlpha(1); });
}

// Leaves isShowed set on purpose of the pairing: that flag is what lets
// presentDayInOutComeViewAgain bring the pop-up back.
void InOutRootViewController::putAwayDayInOutComeView() {
    auto pop = dayInOutComeView;
    if (!pop || !pop->isShowed || !pop->presentingViewController()) return;
    pop->view()->setAlpha(0);
    pop->dismissViewControllerAnimated(false);
}

void InOutRootViewController::didSelectDayInOutCome(const std::shared_ptr<InOutCome>& record) {
    if (dayInOutComeView) {
        // Cleared even when the pop-up is already put away; otherwise presentDayInOutComeViewAgain
        // would bring it back after a record was chosen.
        dayInOutComeView->isShowed = false;
        if (dayInOutComeView->presentingViewController())
            dayInOutComeView->dismissViewControllerAnimated(false);
    }
    didSelectRowThreePageTxTableView(record);
}

// Gives the new expense the chosen day and the present time of day. If dateFromInt yields midnight
// of 5 May and it is now 14:30:20, the entry opens at 5 May 14:30:20. A number that is no date
// opens nothing.
void InOutRootViewController::didAddDayInOutCome(int day) {
    auto date = DateHelper::dateFromInt(day);
    if (!date) return;
    // Read once, so that hour, minute and second belong to the same moment; separate reads could
    // straddle a change of minute.
    const fnd::Date now = fnd::Date::now();
    fnd::Date at = DateHelper::addHour(*date, DateHelper::hour(now));
    at = DateHelper::addMinute(at, DateHelper::minute(now));
    at = DateHelper::addSecond(at, DateHelper::second(now));
    moneyInputViewCon.reset();
    openEntry(mb::entry::Mode::NewExpense, mb::RecordKind::Expense, mb::entry::Back::Normal, nullptr, at);
}

void InOutRootViewController::didAddMemo(int day) { goAddMemo(day); }

void InOutRootViewController::didSelectMemoRow(const std::shared_ptr<Memo>& memo) {
    didSelectThreePageMemoTableView(memo);
}
