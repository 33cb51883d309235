/*
 * Shows the sums of a year between those of its two neighbours, on three pages one width apart
 * with the middle one in view. Each showView call first lets detectMove compare the new start with
 * the bounds stored by the call before, then overwrites those bounds, so that order must stay.
 * After a one-year move the turned pages keep their figures and just the page on the far side is
 * filled.
 */
#include "records/ThreePageWeekMonthSumView.h"

#include "foundation/DateHelper.h"
#include "foundation/Util.h"
#include "platform/foundation/UserDefaults.h"
#include "records/DaySums.h"

namespace {

// Open ends for the side pages' key ranges, below and above the day keys in use.
constexpr int kNoDay = 0;
constexpr int kLastDay = 99999999;

// Goes through a real date to shift the year; a key that gives no date comes back unchanged.
int yearsOn(int day, int years) {
    auto date = DateHelper::dateFromInt(day);
    return date ? DateHelper::intDefault(DateHelper::addYear(*date, years)) : day;
}

}  // namespace

std::shared_ptr<ThreePageWeekMonthSumView> ThreePageWeekMonthSumView::initWithFrame(
    const ui::Rect& frame) {
    // The pages are made after make_shared because makePage calls shared_from_this, which needs an
    // owning pointer and would fail inside a constructor.
    auto pager = std::make_shared<ThreePageWeekMonthSumView>();
    pager->setFrame(frame);
    for (auto& page : pager->threePageList) page = pager->makePage();
    return pager;
}

std::shared_ptr<WeekMonthSumView> ThreePageWeekMonthSumView::makePage() {
    // This width is provisional; layoutSubviews gives each page the pager's full width.
    auto page = WeekMonthSumView::initWithFrame({0, 0, frame().width() / 3, frame().height()});
    page->delegate = std::static_pointer_cast<ThreePageWeekMonthSumView>(shared_from_this());
    addSubview(page);
    return page;
}

// Besides naming the move this reorders threePageList, so call it once per showView and before
// picking a page by index.
ThreePageWeekMonthSumView::Move ThreePageWeekMonthSumView::detectMove(fnd::Date start) {
    const Move move = PageTrio::detectMove(isThreePage, start,
                                           {leftStartDate, leftEndDate, rightStartDate, rightEndDate},
                                           kStampKey, kFreshMinutes);
    PageTrio::turn(threePageList, move, [this] { return makePage(); });
    return move;
}

void ThreePageWeekMonthSumView::showView(int intDay, fnd::Date s, fnd::Date e, fnd::Date p,
                                         fnd::Date n, const std::vector<InOutMoney>& sums) {
    const Move move = detectMove(s);
    // The middle range is stored with the day after its end: for a year ending 31 December,
    // mainEndDate and rightStartDate are both 1 January. The left range ends on its own last day.
    const fnd::Date e1 = DateHelper::addDay(e, 1);
    const int sKey = DateHelper::intDefault(s), eKey = DateHelper::intDefault(e);
    auto& middle = threePageList[1];
    if (middle->myTableView) middle->myTableView->setContentOffset({0, 0}, false);
    // After a move the middle page came from the side and already holds these sums.
    if (move == Move::None)
        middle->showView(intDay, WeekMonthSumView::kMonthMode, DaySums::between(sums, sKey, eKey));
    // Needed after a move too, since a page filled at the side had its month hidden.
    middle->selectedMonthShow();
    mainStartDate = s;
    mainEndDate = e1;
    leftStartDate = p;
    leftEndDate = DateHelper::addDay(s, -1);
    rightStartDate = e1;
    rightEndDate = n;
    setNeedsLayout();
    layoutIfNeeded();
    threePageList[0]->setHidden(!isThreePage);
    threePageList[2]->setHidden(!isThreePage);
    if (!isThreePage) return;
    // A forward move leaves the old middle page on the left, so that side is skipped; a backward
    // move skips the right, and no move fills both.
    if (move != Move::Forward) {
        // The range has no lower limit at p, so the caller must keep earlier days out of `sums`.
        // The upper bound is plain integer arithmetic on the key, not a calendar step.
        threePageList[0]->showView(yearsOn(intDay, -1), WeekMonthSumView::kMonthMode,
                                   DaySums::between(sums, kNoDay, sKey - 1));
        threePageList[0]->selectedMonthHide();
        if (auto& t = threePageList[2]->myTableView) t->setContentOffset({0, 0}, false);
        // One of the two branches runs on every call in this mode, so the stamp is renewed each
        // time.
        PageTrio::setStamp(kStampKey);
    }
    if (move != Move::Back) {
        threePageList[2]->showView(yearsOn(intDay, 1), WeekMonthSumView::kMonthMode,
                                   DaySums::between(sums, eKey + 1, kLastDay));
        threePageList[2]->selectedMonthHide();
        if (auto& t = threePageList[0]->myTableView) t->setContentOffset({0, 0}, false);
        PageTrio::setStamp(kStampKey);
    }
}

void ThreePageWeekMonthSumView::layoutSubviews() {
    const double w = frame().width(), h = frame().height();
    for (int k = 0; k < 3; ++k) {
        auto& page = threePageList[static_cast<std::size_t>(k)];
        // With a width of 320 the pages start at -320, 0 and 320.
        page->setFrame({(k - 1) * w, 0, w, h});
        if (page->myTableView) page->myTableView->setShowsVerticalScrollIndicator(false);
    }
}

void ThreePageWeekMonthSumView::didSelectedWeekMonthSumView(int dpType, int intDay,
                                                            int selectedIntDay) {
    if (auto d = delegate.lock())
        d->didSelectMonthThreePageWeekMonthSumView(dpType, intDay, selectedIntDay);
}
