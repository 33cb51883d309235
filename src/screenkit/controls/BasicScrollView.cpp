/*
 * Pages horizontally through years, months or weeks. The host sets a period type and a day, which
 * fills the page dates and the current, previous and next period. A drag, a button step or a move
 * to a day then ends, after a short delay, in completeMove, which recomputes the periods,
 * recentres when an edge page was reached and tells the host. dayCalcInt and scrollPoint belong
 * together: the page dates are counted from that day as standing on that page, so they must be
 * changed as a pair before the dates are rebuilt.
 */
#include "screenkit/controls/BasicScrollView.h"

#include <algorithm>
#include <cmath>

#include "foundation/DateHelper.h"
#include "foundation/PeriodType.h"
#include "foundation/Util.h"
#include "platform/foundation/RunLoop.h"

namespace {

namespace PeriodType = mb::PeriodType;

// The year, month and day of an int date (yyyyMMdd).
struct DayParts {
    int year, month, day;
};
DayParts partsOf(int day) {
    // 20240315 gives 2024, then 202403 % 100 = 3, then 15.
    return {day / 10000, (day / 100) % 100, day % 100};
}

bool isInnerTable(const ui::View& view) {
    // The exact class name decides, so a table class with another name is passed over.
    const std::string name = view.className();
    return name == "TableView" || name == "CommonTableView";
}

}  // namespace

std::shared_ptr<BasicScrollView> BasicScrollView::initBasicScrollView2(const ui::Rect& frame,
                                                                       int step) {
    auto pager = std::make_shared<BasicScrollView>(frame, step);
    // The delegate cannot be set in the constructor, because the shared_ptr to the pager exists
    // only once make_shared has returned. A pager built directly gets no scroll events.
    pager->scrollSubView_->setDelegate(std::static_pointer_cast<ui::ScrollViewDelegate>(pager));
    return pager;
}

BasicScrollView::BasicScrollView(const ui::Rect& frame, int step)
    : ui::View(frame),
      step_(step),
      scrollSubView_(
          std::make_shared<ui::ScrollView>(ui::Rect{0, 0, frame.width(), frame.height()})),
      indicatorView_(
          std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::Medium)),
      refreshControl_(std::make_shared<ui::RefreshControl>()) {
    // Today is the anchor until the host sets a day.
    dayCalcInt = DateHelper::intDefault(fnd::Date::now());
    scrollSubView_->setBounces(true);
    scrollSubView_->setPagingEnabled(true);
    scrollSubView_->setShowsHorizontalScrollIndicator(false);
    scrollSubView_->setShowsVerticalScrollIndicator(false);
    scrollSubView_->setBackgroundColor(ui::Color::clear());
    scrollSubView_->setScrollsToTop(false);
    scrollSubView_->setContentSize({kContentPages * frame.width(), frame.height()});
    scrollSubView_->setContentOffset({kCentrePage * frame.width(), 0});
    addSubview(scrollSubView_);
    indicatorView_->setHidesWhenStopped(true);
    scrollSubView_->addSubview(indicatorView_);
}

// --- Page dates and periods ---------------------------------------------------

void BasicScrollView::writeDayLabelText() {
    fromDayArray_.clear();
    const DayParts d = partsOf(dayCalcInt);
    const int s = scrollPoint;
    switch (dpType) {
        case PeriodType::Year:
            for (int k = 0; k < kPageCount; ++k) {
                fromDayArray_.push_back(DateHelper::makeDateByInt(d.year + (k - s), 1, 1));
            }
            break;
        case PeriodType::Month:
        case PeriodType::CalendarMonth:
            for (int k = 0; k < kPageCount; ++k) {
                // The month may fall outside 1 to 12: an anchor in January on page 1 asks for
                // month 0 on page 0. makeDateByInt has to carry that into the neighbouring year.
                fromDayArray_.push_back(DateHelper::makeDateByInt(d.year, d.month + (k - s), 1));
            }
            break;
        case PeriodType::Week: {
            // The day is first moved to the start of its week, so every page date is a first day
            // of a week.
            const fnd::Date first =
                DateHelper::beginningOfAppWeek(DateHelper::makeDateByInt(d.year, d.month, d.day));
            for (int k = 0; k < kPageCount; ++k) {
                fromDayArray_.push_back(DateHelper::addDay(first, 7 * (k - s)));
            }
            break;
        }
        default:
            // Another type leaves the list empty, and getStartEndDate then keeps the previous
            // period.
            break;
    }
}

// A year runs from the start of its first month period to the end of its last one. The
// neighbouring years are computed the same way, and a year without usable periods leaves its old
// bounds in place.
void BasicScrollView::computeYearPeriod(const fnd::Date& page) {
    const int year = DateHelper::year(page);
    auto bounds = [this](int y, std::optional<fnd::Date>& start, std::optional<fnd::Date>& end) {
        const auto months = Util::getArrayDateByYear(y, dpStartDay, isCheckStartDay);
        if (months.empty() || months.front().size() != 2 || months.back().size() != 2) return;
        start = months.front()[0];
        end = months.back()[1];
    };
    bounds(year, startDate, endDate);
    bounds(year - 1, preStartDate, preEndDate);
    bounds(year + 1, nextStartDate, nextEndDate);
}

// Each neighbour is looked up on its own, since months differ in length and a period cannot be
// shifted by a fixed number of days.
void BasicScrollView::computeMonthPeriod(const fnd::Date& page) {
    auto bounds = [this](const fnd::Date& month, std::optional<fnd::Date>& start,
                         std::optional<fnd::Date>& end) {
        const auto period = Util::getArrayDateByYearMonth(
            DateHelper::year(month), DateHelper::month(month), dpStartDay, isCheckStartDay);
        if (period.size() != 2) return;
        start = period[0];
        end = period[1];
    };
    bounds(page, startDate, endDate);
    bounds(DateHelper::addMonth(page, -1), preStartDate, preEndDate);
    bounds(DateHelper::addMonth(page, 1), nextStartDate, nextEndDate);
}

void BasicScrollView::computeWeekPeriod(const fnd::Date& page) {
    const auto week = Util::getStartEndDate(page, PeriodType::Week, dpStartDay, isCheckStartDay);
    if (week.size() != 2) return;
    startDate = week[0];
    endDate = week[1];
    // For the week of 3 to 9 March 2024, the previous one is 25 February to 2 March and the next
    // one 10 to 16 March.
    preStartDate = DateHelper::addDay(week[0], -7);
    preEndDate = DateHelper::addDay(*preStartDate, 6);
    nextStartDate = DateHelper::addDay(week[1], 1);
    nextEndDate = DateHelper::addDay(*nextStartDate, 6);
}

// Makes the page's date the current one and derives the periods from it. An unknown page or an
// empty list changes nothing.
void BasicScrollView::getStartEndDate(int page) {
    if (fromDayArray_.empty() || page < 0 || page >= kPageCount) return;
    const fnd::Date date = fromDayArray_[static_cast<size_t>(page)];
    nowDpDate = date;
    switch (dpType) {
        case PeriodType::Year:
            computeYearPeriod(date);
            break;
        case PeriodType::Month:
            computeMonthPeriod(date);
            break;
        case PeriodType::Week:
            computeWeekPeriod(date);
            break;
        default:
            // Calendar months: the month itself, neighbours untouched.
            startDate = date;
            // For 1 March this is 1 April, the first day of the next month.
            endDate = DateHelper::addMonth(date, 1);
            break;
    }
    displayDate = nowDpDate;
    // The anchor moves to the page's own date, so callers must have scrollPoint on this page
    // before the dates are rebuilt.
    dayCalcInt = DateHelper::intDefault(date);
}

std::string BasicScrollView::getStringDateStartEnd() const {
    if (!nowDpDate) return "";
    if (dpType == PeriodType::Year) return DateHelper::localStringWithFormat(*nowDpDate, "y");
    // A month period that starts on day 1 is the calendar month, so its name is enough; one that
    // starts on day 25 shows its start and end instead.
    if (dpType == PeriodType::CalendarMonth || (dpType != PeriodType::Week && dpStartDay == 1)) {
        return DateHelper::localStringWithFormat(*nowDpDate, "y MMM");
    }
    if (!startDate || !endDate) return "";
    return DateHelper::stringFromStartEnd(*startDate, *endDate);
}

// --- Set-up by the host -------------------------------------------------------

void BasicScrollView::replaceBasicScrollViewData(int day, int dType) {
    dpType = dType;
    dayCalcInt = day;
    // The page dates come first, as getStartEndDate picks its date from them.
    writeDayLabelText();
    getStartEndDate(scrollPoint);
}

// Jumps straight to a page without the delay, the loading indicator or the host's move and title
// calls.
void BasicScrollView::periodTypeSelected(int type, int sPoint, int dInt) {
    dpType = type;
    scrollPoint = sPoint;
    dayCalcInt = dInt;
    placeIndicatorOnPage(sPoint);
    setOffsetToPage(sPoint);
    writeDayLabelText();
    getStartEndDate(scrollPoint);
}

// --- Moves ----------------------------------------------------------------------

void BasicScrollView::setOffsetToPage(int page) {
    scrollSubView_->setContentOffset({page * pageWidth(), scrollSubView_->contentOffset().y});
}

void BasicScrollView::placeIndicatorOnPage(int page) {
    const double w = pageWidth();
    indicatorView_->sizeToFit();
    indicatorView_->setCenter({page * w + w / 2, frame().height() / 2 - 20});
}

void BasicScrollView::scrollXpointAction(int page) {
    if (!enableScroll) return;
    if (!isHideLoadingView) {
        placeIndicatorOnPage(page);
        indicatorView_->startAnimating();
    }
    // Held weakly, so a pager released during the delay simply drops the move.
    std::weak_ptr<ui::View> weak = weak_from_this();
    fnd::RunLoop::main().after(kMoveDelay, [weak, page] {
        if (auto self = std::static_pointer_cast<BasicScrollView>(weak.lock())) {
            self->completeMove(page);
        }
    });
}

void BasicScrollView::completeMove(int page) {
    // The host may release the pager inside one of the calls below.
    auto keep = shared_from_this();
    scrollPoint = page;
    // This must read the old page dates before they are rebuilt. If page 0 shows January, January
    // becomes the anchor here, and the rebuild below puts it on the centre page with pages on both
    // sides again.
    getStartEndDate(page);
    if (page == 0 || page == kPageCount - 1) {
        scrollPoint = kCentrePage;
        setOffsetToPage(kCentrePage);
        writeDayLabelText();
    }
    if (auto host = delegate.lock()) host->didMovePageBasicScrollView(dayCalcInt, scrollPoint);
    // Locked a second time because the host may have gone away during the first call.
    if (auto host = delegate.lock()) {
        host->didChangeTitleBasicScrollView(getStringDateStartEnd(), startDate);
    }
    setOffsetToPage(scrollPoint);
    // Only the indicator is needed later, so the pager itself is not captured.
    std::weak_ptr<ui::ActivityIndicatorView> indicator = indicatorView_;
    fnd::RunLoop::main().after(kIndicatorStopDelay, [indicator] {
        if (auto view = indicator.lock()) view->stopAnimating();
    });
}

void BasicScrollView::scrollBtnAction(int delta) {
    const double w = pageWidth();
    // With a width of 375, an offset of 750 is page 2, and a delta of 1 leads to page 3. A zero
    // width would divide by zero, so it counts as page 0.
    const int current = w > 0 ? static_cast<int>(scrollSubView_->contentOffset().x / w) : 0;
    const int target = current + delta;
    if (target < 0 || target >= kPageCount) return;
    setOffsetToPage(target);
    scrollXpointAction(target);
}

bool BasicScrollView::pageHoldsDay(const fnd::Date& pageDate, int day) const {
    switch (dpType) {
        case PeriodType::Month:
            // A page date in March 2024 gives 202403, as does 20240315 / 100.
            return DateHelper::intWithFormat(pageDate, "yyyyMM") == day / 100;
        case PeriodType::Week:
            // Only the first day of a week matches; for its other days moveScrollByDayInt rebuilds
            // the pages around the day.
            return DateHelper::intDefault(pageDate) == day;
        default:
            return DateHelper::year(pageDate) == day / 10000;
    }
}

void BasicScrollView::moveScrollByDayInt(int day) {
    // kPageCount stands for "not found".
    int found = kPageCount;
    for (size_t k = 0; k < fromDayArray_.size(); ++k) {
        if (pageHoldsDay(fromDayArray_[k], day)) {
            found = static_cast<int>(k);
            break;
        }
    }
    scrollPoint = found;
    dayCalcInt = day;
    // A day not found, or found on page 0, becomes the new anchor on the centre page. On a later
    // page the dates stay as they are, and completeMove recentres if that page is the last.
    if (scrollPoint < 1 || scrollPoint > kPageCount - 1) {
        scrollPoint = kCentrePage;
        writeDayLabelText();
    }
    scrollXpointAction(scrollPoint);
}

// --- Layout -----------------------------------------------------------------------

void BasicScrollView::layoutSubviews() {
    const double w = frame().width(), h = frame().height();
    setBackgroundColor(ui::Color::clear());
    scrollSubView_->setFrame({0, 0, w, h});
    if (enableScroll) {
        scrollSubView_->setContentSize({kContentPages * w, h});
        // The width may have changed, so the offset is worked out again from the current page.
        scrollSubView_->setContentOffset({scrollPoint * w, 0});
    } else {
        // One point taller than the view, so that it can still be pulled vertically while paging
        // is off.
        scrollSubView_->setContentSize({w, h + 1});
        scrollSubView_->setContentOffset({0, 0});
    }
    if (isShowRefreshControl) {
        refreshControl_->setTriggerDistance(kRefreshSnappingHeight);
        // Layout runs often; the control is installed only when it is not there yet.
        if (scrollSubView_->refreshControl() != refreshControl_) {
            scrollSubView_->setRefreshControl(refreshControl_);
        }
    } else if (scrollSubView_->refreshControl()) {
        scrollSubView_->setRefreshControl(nullptr);
    }
}

// --- Scroll view ------------------------------------------------------------------

void BasicScrollView::setInnerTableIndicators(bool shown) {
    // Looks two levels deep: at tables inside the pages and at tables placed directly in the
    // scroll view.
    for (const auto& child : scrollSubView_->subviews()) {
        for (const auto& view : child->subviews()) {
            if (!isInnerTable(*view)) continue;
            if (auto table = std::dynamic_pointer_cast<ui::ScrollView>(view)) {
                table->setShowsVerticalScrollIndicator(shown);
            }
        }
        if (!isInnerTable(*child)) continue;
        if (auto table = std::dynamic_pointer_cast<ui::ScrollView>(child)) {
            table->setShowsVerticalScrollIndicator(shown);
        }
    }
}

void BasicScrollView::scrollViewDidScroll(ui::ScrollView& scrollView) {
    if (auto host = delegate.lock()) host->basicScrollViewDidScroll(scrollView);
}

void BasicScrollView::scrollViewWillBeginDragging(ui::ScrollView&) {
    setInnerTableIndicators(false);
}

void BasicScrollView::scrollViewWillEndDragging(ui::ScrollView& scrollView, ui::Point,
                                                ui::Point& targetContentOffset) {
    const double w = scrollView.bounds().width();
    if (w <= 0) return;
    // Adding 0.5 rounds to the nearest page: a target of 600 at width 375 gives 1.6 + 0.5, so page
    // 2. The lower bound covers a target left of the first page.
    const int page = std::max(0, static_cast<int>(targetContentOffset.x / w + 0.5));
    // A drag that falls back to the current page starts no move, so the host does not reload.
    if (page == scrollPoint) return;
    std::weak_ptr<ui::View> weak = weak_from_this();
    fnd::RunLoop::main().after(kSnapDelay, [weak, page] {
        if (auto self = std::static_pointer_cast<BasicScrollView>(weak.lock())) {
            self->setOffsetToPage(page);
            self->scrollXpointAction(page);
        }
    });
}

void BasicScrollView::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool) {
    setInnerTableIndicators(true);
    if (!isShowRefreshControl || !refreshControl_->isRefreshing()) return;
    // The horizontal offset stays: only the pull is held open.
    scrollView.setContentOffset({scrollView.contentOffset().x, -100}, true);
    std::weak_ptr<BasicScrollViewDelegate> host = delegate;
    // Only the host is captured, and weakly, so the refresh call still reaches it if the pager has
    // gone.
    fnd::RunLoop::main().after(kRefreshDelay, [host] {
        if (auto d = host.lock()) d->refreshPull();
    });
}

void BasicScrollView::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
    if (auto host = delegate.lock()) host->basicScrollViewDidEndDecelerating(scrollView);
}
