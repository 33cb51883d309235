/*
 * Builds one day's page from two stacked tables and fills them from the repositories. A reload
 * gathers the records and a possible carry-over row, hands them to the record list, then reads
 * income, expense and row count back from the sections that list has made. The memo table lies one
 * page width to the right until memo mode slides it in. Taps in either table go to the delegate,
 * except the memo row, which switches the page to memo mode.
 */
#include "records/DayTxView.h"

#include "foundation/DateHelper.h"
#include "foundation/EasyDate.h"
#include "foundation/PeriodSettings.h"
#include "screenkit/theme/AppTheme.h"
#include "search/CommonFilter.h"
#include "storage/Memo.h"
#include "storage/RecordSums.h"

namespace {

constexpr double kSlide = 0.2;
constexpr int kMonthPeriod = 6;
constexpr int kCarryoverYears = 100;

}  // namespace

std::shared_ptr<DayTxView> DayTxView::initWithFrame(const ui::Rect& frame) {
    auto view = std::make_shared<DayTxView>();
    view->setFrame(frame);
    // setUp needs shared_from_this, which works only once a shared_ptr owns the view, so it can't
    // run in a constructor. The frame is set first because both tables take their size from
    // bounds.
    view->setUp();
    return view;
}

void DayTxView::setUp() {
    auto self = std::static_pointer_cast<DayTxView>(shared_from_this());
    txTableView = TxTableView::initWithFrame(bounds(), TxTableView::kTypeRecordsTab);
    txTableView->delegate = self;
    txTableView->isHiddenDayHeader = true;
    addSubview(txTableView);
    memoTableView = MemoTableView::init();
    memoTableView->setFrame(bounds());
    memoTableView->setTag(kMemoTableTag);
    memoTableView->isOneDay = true;
    memoTableView->delegate = self;
    memoTableView->setHidden(true);
    addSubview(memoTableView);
}

void DayTxView::reload(fnd::Date day, int openType) {
    dpDate = day;
    dayInOutComeViewOpenType = openType;
    auto records = inOutComeRepository_.getListByDate(day, day);
    const bool filter = CommonFilter::isFilter();
    if (filter) records = CommonFilter::getArrayInOutFilter(records);
    TxTableView::Entries entries(records.begin(), records.end());
    const int key = DateHelper::intDefault(day);
    const EasyDate period(key, kMonthPeriod, true, mb::PeriodSettings::shared().appStartDay);
    // The carry-over row belongs to the first day of a month period: with a start day of 25, the
    // 25th gets it and the 26th doesn't. A filtered list goes without it.
    if (!filter && period.intStartDate == key) {
        RecordSums sums(inOutComeRepository_);
        const double carried =
            sums.getAmountCarryover(DateHelper::addYear(fnd::Date::now(), -kCarryoverYears), day);
        if (auto row = sums.makeCarryoverDic(day, carried)) entries.emplace_back(*row);
    }
    memoList = memoRepository_.listWithStartEndDate(day, day);
    txTableView->showData(entries, memoList, 0);
    dayIncome = dayOutcome = 0;
    rowCount = 0;
    // The totals come from the list's own sections, so this must follow showData, and they agree
    // with what the list shows.
    for (const auto& section : txTableView->arrayGroupInOutCome) {
        dayIncome += section.inAmount;
        dayOutcome += section.outAmount;
        for (const auto& row : section.arrayRowData)
            if (row.type != TxTableViewRowModel::kMemo) ++rowCount;
    }
    memoTableView->reload(day, day, nullptr);
    setNeedsLayout();
}

// Moves the table to match isMemoShow but doesn't flip the flag; the caller sets it first. At a
// width of 375 the table slides to x 0 when shown and to x 375 when not. It is unhidden beforehand
// so the slide can be seen, and the next layout hides it again if memo mode is off.
void DayTxView::memoShowHide() {
    const double w = frame().width(), h = frame().height();
    const bool shown = isMemoShow;
    memoTableView->setHidden(false);
    ui::View::animate(kSlide, [this, w, h, shown] {
        memoTableView->setFrame({shown ? 0 : w, 0, w, h});
    });
    if (auto d = delegate.lock()) d->didChangeMemoShow(isMemoShow);
}

void DayTxView::layoutMemoTableView() {
    const double w = frame().width(), h = frame().height();
    memoTableView->setBackgroundColor(AppTheme::background());
    memoTableView->setFrame({isMemoShow ? 0 : w, 0, w, h});
    memoTableView->setHidden(!isMemoShow);
    bringSubviewToFront(memoTableView);
}

void DayTxView::layoutSubviews() {
    txTableView->setFrame(bounds());
    txTableView->setBackgroundColor(ui::Color::clear());
    layoutMemoTableView();
}

void DayTxView::didSelectRowTxTableView(const std::shared_ptr<InOutCome>& record) {
    if (auto d = delegate.lock()) d->didSelectDayInOutCome(*this, record);
}

void DayTxView::didSelectMemoListTxTableView(fnd::Date) {
    isMemoShow = true;
    memoShowHide();
}

void DayTxView::didSelectRowMemoTableView(const std::shared_ptr<Memo>& memo) {
    if (auto d = delegate.lock()) d->didSelectMemoRow(memo);
}
