/*
 * Keeps three month calendars in a row and redraws as few of them as a period change allows.
 * showData compares the new start with the dates of the last call, turns the page array to match,
 * then lays the pages out and draws those that are out of date from a single read of day sums. The
 * stored dates and the fill stamp decide the next call's reuse, so they must be updated with each
 * showData. Day taps travel from a page through the pager to its delegate.
 */
#include "records/ThreePageCalendarTxView.h"

#include <algorithm>

#include "foundation/DateHelper.h"
#include "foundation/Util.h"
#include "platform/foundation/UserDefaults.h"
#include "records/DaySums.h"

namespace {

// The sums of the days the grid of [start, end] shows, its dimmed days of
// the neighbouring periods included.
std::vector<InOutMoney> gridSums(const std::vector<InOutMoney>& list, fnd::Date start,
                                 fnd::Date end) {
    // The last day is the first plus cells minus one: a grid of 35 cells from 29 June ends on 2
    // August.
    const auto grid = CalendarTxView::gridOf(start, end);
    return DaySums::between(list, DateHelper::intDefault(grid.first),
                            DateHelper::intDefault(DateHelper::addDay(grid.first, grid.cells() - 1)));
}

}  // namespace

std::shared_ptr<ThreePageCalendarTxView> ThreePageCalendarTxView::initWithFrame(
    const ui::Rect& frame) {
    auto pager = std::make_shared<ThreePageCalendarTxView>();
    pager->setFrame(frame);
    // Pages are made only now because makePage needs the pager's frame and a shared_ptr that
    // already owns it.
    for (auto& page : pager->threePageList) page = pager->makePage();
    return pager;
}

std::shared_ptr<CalendarTxView> ThreePageCalendarTxView::makePage() {
    auto page = CalendarTxView::initWithFrame({0, 0, frame().width() / 3, frame().height()});
    page->delegate = std::static_pointer_cast<ThreePageCalendarTxView>(shared_from_this());
    addSubview(page);
    return page;
}

ThreePageCalendarTxView::Move ThreePageCalendarTxView::detectMove(fnd::Date start) {
    const Move move = PageTrio::detectMove(isThreePage, start,
                                           {leftStartDate, leftEndDate, rightStartDate, rightEndDate},
                                           kStampKey, kFreshMinutes);
    // The page that falls off one end is drawn again at the other: its 49
    // cells are made once, as a grid's are.
    if (move == Move::Back)
        std::rotate(threePageList.rbegin(), threePageList.rbegin() + 1, threePageList.rend());
    // A, B, C become B, C, A, with A to be redrawn on the right.
    if (move == Move::Forward)
        std::rotate(threePageList.begin(), threePageList.begin() + 1, threePageList.end());
    return move;
}

void ThreePageCalendarTxView::showData(fnd::Date s, fnd::Date e, fnd::Date p, fnd::Date n,
                                       const SumsReader& readSums,
                                       const CalendarTxView::Memos& memos) {
    // This must come before the date fields are overwritten, as it compares against the previous
    // call's values.
    const Move move = detectMove(s);
    const fnd::Date e1 = DateHelper::addDay(e, 1);
    const fnd::Date leftEnd = DateHelper::addDay(s, -1);
    mainStartDate = s;
    // The day after the shown period, not its last day.
    mainEndDate = e1;
    leftStartDate = p;
    leftEndDate = leftEnd;
    rightStartDate = e1;
    rightEndDate = n;
    // The array may have been turned, so the pages are moved to their new places before they are
    // drawn.
    setNeedsLayout();
    layoutIfNeeded();
    // The pages to draw, in order, and one read of the days their grids show.
    struct Draw {
        std::size_t page;
        fnd::Date start, end;
    };
    std::vector<Draw> draws;
    // Back draws page 0 only and Forward page 2 only. None draws the middle, with both neighbours
    // in the swipe mode.
    if (isThreePage && move != Move::Forward) draws.push_back({0, p, leftEnd});
    if (move == Move::None) draws.push_back({1, s, e});
    if (isThreePage && move != Move::Back) draws.push_back({2, e1, n});
    std::vector<InOutMoney> sums;
    if (!draws.empty()) {
        // The draws are in date order, so the first grid's first day and the last grid's last day
        // span them all.
        const auto first = CalendarTxView::gridOf(draws.front().start, draws.front().end);
        const auto last = CalendarTxView::gridOf(draws.back().start, draws.back().end);
        sums = readSums(first.first, DateHelper::addDay(last.first, last.cells() - 1));
    }
    for (const auto& d : draws) {
        // Neighbouring grids overlap in their dimmed days, so each page cuts its own range out of
        // the shared sums.
        threePageList[d.page]->drawCal(gridSums(sums, d.start, d.end), memos, d.start, d.end);
        // Only side pages renew the stamp, which detectMove checks for freshness at the next move.
        if (d.page != 1) PageTrio::setStamp(kStampKey);
    }
    threePageList[0]->setHidden(!isThreePage);
    threePageList[2]->setHidden(!isThreePage);
    showWeekViews();
}

void ThreePageCalendarTxView::reload() {
    showWeekViews();
    // Outside the swipe mode the hidden side pages are skipped.
    for (int k = 0; k < 3; ++k)
        if (isThreePage || k == 1) threePageList[static_cast<std::size_t>(k)]->reload();
}

void ThreePageCalendarTxView::showWeekViews() {
    for (int k = 0; k < 3; ++k)
        threePageList[static_cast<std::size_t>(k)]->weekView->setAlpha(k == 1 && !isThreePage ? 1 : 0);
}

void ThreePageCalendarTxView::layoutSubviews() {
    const double w = frame().width(), h = frame().height();
    // With a width of 390 the pages stand at -390, 0 and 390, so the middle one fills the pager.
    for (int k = 0; k < 3; ++k)
        threePageList[static_cast<std::size_t>(k)]->setFrame({(k - 1) * w, 0, w, h});
    showWeekViews();
}

void ThreePageCalendarTxView::didSelectDayCalendarTxView(int day) {
    if (auto d = delegate.lock()) d->didSelectDayThreePageCalendarTxView(day);
}
