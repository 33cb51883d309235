/*
 * Keeps three memo lists in a row and passes each one the date range it should load. showData
 * stores the dates, asks for a layout and reloads the middle list, then the side lists in the
 * swipe mode. A tapped memo goes from the page through the pager to its delegate.
 */
#include "records/ThreePageMemoTableView.h"

#include "foundation/DateHelper.h"

std::shared_ptr<ThreePageMemoTableView> ThreePageMemoTableView::initWithFrame(const ui::Rect& frame) {
    auto pager = std::make_shared<ThreePageMemoTableView>();
    pager->setFrame(frame);
    for (auto& page : pager->threePageList) {
        page = MemoTableView::init();
        // A provisional frame; layoutSubviews gives each page the pager's full width.
        page->setFrame({0, 0, frame.width() / 3, frame.height()});
        page->delegate = pager;
        pager->addSubview(page);
    }
    return pager;
}

void ThreePageMemoTableView::showData(fnd::Date s, fnd::Date e, fnd::Date p, fnd::Date n,
                                      const std::shared_ptr<Memo>&) {
    mainStartDate = s;
    mainEndDate = e;
    leftStartDate = p;
    // For a period of 1 to 31 May the left list ends on 30 April and the right one starts on 1
    // June.
    leftEndDate = DateHelper::addDay(s, -1);
    rightStartDate = DateHelper::addDay(e, 1);
    rightEndDate = n;
    setNeedsLayout();
    threePageList[1]->reload(s, e, nullptr);
    if (!isThreePage) return;
    threePageList[0]->reload(leftStartDate, leftEndDate, nullptr);
    threePageList[2]->reload(rightStartDate, rightEndDate, nullptr);
}

void ThreePageMemoTableView::reload() {
    // Reloads the side pages too, even while they are hidden.
    for (const auto& page : threePageList) page->reload();
}

void ThreePageMemoTableView::didSelectRowMemoTableView(const std::shared_ptr<Memo>& memo) {
    if (auto d = delegate.lock()) d->didSelectThreePageMemoTableView(memo);
}

void ThreePageMemoTableView::layoutSubviews() {
    const double w = bounds().width(), h = bounds().height();
    for (std::size_t k = 0; k < threePageList.size(); ++k) {
        auto& page = threePageList[k];
        page->setFrame({(static_cast<double>(k) - 1) * w, 0, w, h});
        // isThreePage is a plain field, so a change shows at the next layout, which showData
        // requests.
        page->setHidden(k != 1 && !isThreePage);
        page->myTableView->setShowsVerticalScrollIndicator(false);
        page->myTableView->setShowsHorizontalScrollIndicator(false);
    }
}
