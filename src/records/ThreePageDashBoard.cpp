/*
 * Keeps three dashboards in a row and rebuilds only those a period change leaves out of date.
 * showData first settles the kind of move from the dates of its last call, then stores the new
 * dates, lays the pages out and builds the side pages that need it. Taps in a page are passed up
 * through the pager's weak delegate.
 */
#include "records/ThreePageDashBoard.h"

#include "foundation/DateHelper.h"
#include "foundation/Util.h"
#include "platform/foundation/UserDefaults.h"

std::shared_ptr<ThreePageDashBoard> ThreePageDashBoard::initWithFrame(const ui::Rect& frame) {
    auto pager = std::make_shared<ThreePageDashBoard>();
    pager->setFrame(frame);
    for (auto& page : pager->threePageList) page = pager->makePage();
    return pager;
}

std::shared_ptr<DashboardView> ThreePageDashBoard::makePage() {
    auto page = DashboardView::initWithFrame({0, 0, frame().width(), frame().height()});
    page->delegate = std::static_pointer_cast<ThreePageDashBoard>(shared_from_this());
    // Still empty for the pages made in initWithFrame, as the pager's own controller can only be
    // set afterwards; layoutSubviews hands it on.
    page->parentViewController = parentViewController;
    addSubview(page);
    return page;
}

ThreePageDashBoard::Move ThreePageDashBoard::detectMove(fnd::Date start) {
    const Move move = PageTrio::detectMove(isThreePage, start,
                                           {leftStartDate, leftEndDate, rightStartDate, rightEndDate},
                                           kStampKey, kFreshMinutes);
    // The pages are turned before showData touches them, so index 1 already means the new period.
    // The callback supplies a page when turn asks for one.
    PageTrio::turn(threePageList, move, [this] { return makePage(); });
    return move;
}

void ThreePageDashBoard::showData(fnd::Date s, fnd::Date e, fnd::Date p, fnd::Date n) {
    // Reads the date fields of the previous call, so it has to precede the assignments below.
    const Move move = detectMove(s);
    // After a one-period move the middle page is the former neighbour and already shows these
    // days.
    if (move == Move::None) threePageList[1]->makeDashboard(s, e);
    mainStartDate = s;
    mainEndDate = e;
    leftStartDate = p;
    // The neighbours meet the shown period without a gap: for 1 to 31 May the left page ends on 30
    // April and the right one starts on 1 June.
    leftEndDate = DateHelper::addDay(s, -1);
    rightStartDate = DateHelper::addDay(e, 1);
    rightEndDate = n;
    setNeedsLayout();
    layoutIfNeeded();
    // In single-page mode the side pages are not built and the stamp stays as it was.
    if (!isThreePage) return;
    if (move != Move::Forward) {
        threePageList[0]->makeDashboard(leftStartDate, leftEndDate);
        PageTrio::setStamp(kStampKey);
    }
    if (move != Move::Back) {
        threePageList[2]->makeDashboard(rightStartDate, rightEndDate);
        PageTrio::setStamp(kStampKey);
    }
}

void ThreePageDashBoard::reload() {
    for (const auto& page : threePageList) page->reload();
}

void ThreePageDashBoard::didSelectMemoMessage(DashboardView& view) {
    if (auto d = delegate.lock()) d->didSelectThreePageDashBoardMemoMessage(view);
}

void ThreePageDashBoard::didTabBtnRepeatSetting(DashboardView& view) {
    if (auto d = delegate.lock()) d->didSelectThreePageDashBoardRepeatSetting(view);
}

void ThreePageDashBoard::layoutSubviews() {
    const double w = bounds().width(), h = bounds().height();
    for (std::size_t k = 0; k < threePageList.size(); ++k) {
        auto& page = threePageList[k];
        page->setFrame({(static_cast<double>(k) - 1) * w, 0, w, h});
        // A change of isThreePage shows in the pages' visibility only at the next layout, which
        // showData forces.
        page->setHidden(k != 1 && !isThreePage);
        page->parentViewController = parentViewController;
        page->myTableView->setShowsVerticalScrollIndicator(false);
        page->myTableView->setShowsHorizontalScrollIndicator(false);
    }
}
