/*
 * Builds month or week sums as preformatted entries and serves them to a table. showView picks the
 * table for the mode, sets the date range and fills monthList or weekList, which the table
 * callbacks then read. In month mode weekList holds the weeks of the one expanded month, whose
 * display day is kept in user defaults under kSelectedMonthKey. A header tap in the records tab
 * therefore stores the new choice first, and selectSection then rebuilds weekList and reloads.
 */
#include "screenkit/lists/WeekMonthSumView.h"

#include <algorithm>

#include "screenkit/controls/ViewGlobal.h"
#include "foundation/Config.h"
#include "foundation/DateHelper.h"
#include "foundation/EasyDate.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/PeriodSettings.h"
#include "foundation/Util.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "screenkit/lists/PeriodSumAmountCell.h"
#include "screenkit/lists/PeriodSumAmountHeaderView.h"
#include "search/CommonFilter.h"
#include "storage/CalcCurrency.h"
#include "storage/RecordSums.h"
#include "storage/RecordKind.h"

namespace {

constexpr const char* kWeekMonthSumViewTag = "WeekMonthSumView";
constexpr double kExpandDelay = 0.2;
constexpr double kScrollDelay = 0.0001;
constexpr double kReportDelay = 0.1;
constexpr double kRowHeight = 52;

int startDay() { return mb::PeriodSettings::shared().appStartDay; }

std::string money(double v) { return CalcCurrency::showMoneyByCurrecy(0, v, nullptr); }

// Month entries, today's month and the stored month are compared as plain ints, so they all have
// to come from this conversion with the same start day.
int displayDay(int day, int dpType) { return EasyDate(day, dpType, true, startDay()).intDisplayDate; }

std::string total(const std::string& amount) {
    return NSStringLocalized::localizedXml("assets_summary_text4") + " " + amount;
}

}  // namespace

// Views must be created here: showView and layoutSubviews use the no-data views without a null
// check. The table itself does not exist until the first showView, so the expand and collapse
// methods need that call first.
std::shared_ptr<WeekMonthSumView> WeekMonthSumView::initWithFrame(const ui::Rect& frame) {
    auto view = std::make_shared<WeekMonthSumView>();
    view->setFrame(frame);
    view->setBackgroundColor(ui::Color::clear());
    view->noDataImg = ViewGlobal::noDataImage();
    view->noDataLabel = ViewGlobal::noDataLabel();
    view->addSubview(view->noDataImg);
    view->addSubview(view->noDataLabel);
    return view;
}

void WeekMonthSumView::addTableView(int type) {
    // dpType still holds the previous mode at this point, which is why showView calls this before
    // assigning the new type. The table style is fixed at construction, so a change of mode needs
    // a new table.
    if (myTableView && type == dpType) return;
    if (myTableView) myTableView->removeFromSuperview();
    myTableView = std::make_shared<ui::TableView>(
        bounds(), type == kMonthMode ? ui::TableViewStyle::Grouped : ui::TableViewStyle::Plain);
    myTableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    myTableView->setBackgroundColor(ui::Color::clear());
    myTableView->setScrollsToTop(false);
    myTableView->setCellLayoutMarginsFollowReadableWidth(false);
    myTableView->setEstimatedRowHeight(0);
    myTableView->setContentInset({0, 0, 40 * ScreenRatio() + 30, 0});
    // shared_from_this needs the view to be owned by a shared_ptr already, so this cannot run from
    // a constructor.
    auto self = std::static_pointer_cast<WeekMonthSumView>(shared_from_this());
    myTableView->setDataSource(self);
    myTableView->setDelegate(self);
    // Index 0 puts the table beneath the no-data views, which were added earlier.
    insertSubview(myTableView, 0);
}

void WeekMonthSumView::showView(int day, int type, int kind, std::vector<InOutMoney> daySums) {
    addTableView(type);
    intDay = day;
    dpType = type;
    inOutType = kind;
    daySums_ = std::move(daySums);
    // The owner has to set isStatistics before calling showView, because the source of the sums
    // and the effect of a header tap follow this copy until the next call.
    isRecordsTab_ = !isStatistics;
    // Month mode relies on this call for the range behind isToMonth_; week mode sets the range
    // again in showInOutWeekWeek.
    settingStartEndDate(day);
    if (type == kWeekMode) showInOutWeekWeek(day);
    else if (type == kMonthMode) showInOutWeekMonth();
    const bool empty = type == kWeekMode ? weekList.empty() : monthList.empty();
    noDataImg->setHidden(!empty);
    noDataLabel->setHidden(!empty);
    bringSubviewToFront(noDataImg);
    bringSubviewToFront(noDataLabel);
}

// Widens the month period of the day to whole weeks. The day is split as yyyyMMdd: 20240315 gives
// year 2024 and month 3. If that period runs from 1 to 31 March and weeks start on Monday,
// startDate becomes 26 February and endDate stays 31 March, the Sunday of the last week.
void WeekMonthSumView::settingStartEndDate(int day) {
    const auto period = Util::getArrayDateByYearMonth(day / 10000, day / 100 % 100, startDay(), true);
    if (period.size() < 2) {
        // Without both ends of the period, startDate and endDate keep the values they had.
        fnd::Log::debug(kWeekMonthSumViewTag, fnd::format("%d %d", day / 10000, day / 100 % 100));
        return;
    }
    startDate = DateHelper::beginningOfAppWeek(period[0]);
    endDate = DateHelper::addDay(DateHelper::beginningOfAppWeek(period[1]), 6);
}

std::pair<double, double> WeekMonthSumView::sumOf(fnd::Date first, fnd::Date last) {
    if (isRecordsTab_) {
        const int from = DateHelper::intDefault(first), to = DateHelper::intDefault(last);
        double in = 0, out = 0;
        for (const auto& d : daySums_) {
            // Both ends are inclusive. Numbers in yyyyMMdd form sort like the dates themselves, so
            // comparing ints is enough.
            if (d.intStartDate < from || d.intStartDate > to) continue;
            in += d.inmoney;
            out += d.outmoney;
        }
        return {in, out};
    }
    CommonFilter::IdList ids;
    // The general filter takes precedence over the category tab's account filter; with neither
    // active, an empty id list is passed on.
    if (CommonFilter::isFilter()) ids = CommonFilter::getArraySelectedAsset();
    else if (CommonFilter::isCategoryTabAssetFilter()) ids = CommonFilter::getArraySelectAssetIdCategoryTab();
    const auto sums = RecordSums(repository_).getInOutSumMoneyByDateForCategory(
        first, last, ids ? *ids : std::vector<std::string>{});
    // Income comes first and expense second; an absent element counts as 0.
    return {sums.size() > 0 ? sums[0] : 0, sums.size() > 1 ? sums[1] : 0};
}

void WeekMonthSumView::showInOutWeekMonth() {
    const auto started = fnd::Date::now();
    isToMonth_ = false;
    allInTotal = allOutTotal = allTotal = 0;
    // Set before the reload, since viewForHeaderInSection uses it to find the current month's
    // header.
    currentDisplayMonth_ = displayDay(DateHelper::intDefault(fnd::Date::now()), kMonthMode);
    monthList.clear();
    for (const auto& period : Util::getArrayDateByYear(intDay / 10000, startDay(), true)) {
        if (period.size() < 2) continue;
        const auto [in, out] = sumOf(period[0], period[1]);
        InOutSimple entry;
        entry.inmoney = in;
        entry.outmoney = out;
        entry.intStartDate = DateHelper::intDefault(period[0]);
        entry.startDate = period[0];
        // This display day is the month's identity: it is stored on a tap and compared when the
        // table asks for row counts.
        entry.intDpDate = displayDay(entry.intStartDate, dpType);
        if (auto shown = DateHelper::dateFromInt(entry.intDpDate))
            entry.strDate = DateHelper::localStringWithFormat(*shown, "MMM");
        entry.strDatePeriod = fnd::format("%@ ~ %@", DateHelper::localStringWithFormat(period[0], "M.d"),
                                          DateHelper::localStringWithFormat(period[1], "M.d"));
        entry.inmoneyStr = money(in);
        entry.outmoneyStr = money(out);
        allInTotal += in;
        allOutTotal += out;
        // Dividing by 100 leaves yyyyMM. With today's display day at 20240501, a June entry
        // (202406 against 202405) is listed only if it has an amount or isShowNoData is set, while
        // months up to May are listed even when empty. A dropped month has zero sums, so the
        // totals above still match the list.
        if (isShowNoData || currentDisplayMonth_ / 100 >= entry.intDpDate / 100 || in != 0 || out != 0)
            monthList.push_back(std::move(entry));
    }
    allTotal = allInTotal - allOutTotal;
    // Section numbers index the reversed list, so this has to happen before the reload.
    std::reverse(monthList.begin(), monthList.end());
    isToMonth_ = startDate && endDate && DateHelper::isBetweenDate(fnd::Date::now(), *startDate, *endDate);
    myTableView->reloadData();
    myTableView->setScrollsToTop(true);
    fnd::Log::debug(kWeekMonthSumViewTag, fnd::format("showInOutWeekMonth executionTime3 = %f",
                                      fnd::Date::now().timeIntervalSinceDate(started)));
}

// Fills weekList for week mode and also for an expanded month. In the second case the date range,
// the totals and isToMonth_ are replaced by those of the expanded month, while monthList is left
// alone.
void WeekMonthSumView::showInOutWeekWeek(int day) {
    isToMonth_ = false;
    allInTotal = allOutTotal = allTotal = 0;
    weekList.clear();
    settingStartEndDate(day);
    if (!startDate || !endDate) return;
    isToMonth_ = DateHelper::isBetweenDate(fnd::Date::now(), *startDate, *endDate);
    // endDate is the last day of the last week, so comparing week starts with it covers that week
    // too. For 26 February to 31 March 2024 the starts are 26 February and 4, 11, 18 and 25 March;
    // 1 April ends the loop.
    for (fnd::Date w = *startDate; w < *endDate; w = DateHelper::addDay(w, 7)) {
        const auto week = Util::getStartEndDate(w, kWeekMode, startDay(), true);
        if (week.size() < 2) continue;
        const auto [in, out] = sumOf(week[0], week[1]);
        InOutSimple entry;
        entry.inmoney = in;
        entry.outmoney = out;
        // The week's first day identifies the row: it marks the current week and is reported to
        // the delegate on a tap.
        entry.intStartDate = DateHelper::intDefault(w);
        entry.strDate = fnd::format("%@ ~ %@", DateHelper::localStringWithFormat(w, "M. d."),
                                    DateHelper::localStringWithFormat(DateHelper::addDay(w, 6), "M. d."));
        entry.inmoneyStr = money(in);
        entry.outmoneyStr = money(out);
        allInTotal += in;
        allOutTotal += out;
        weekList.push_back(std::move(entry));
    }
    allTotal = allInTotal - allOutTotal;
    std::reverse(weekList.begin(), weekList.end());
    myTableView->reloadData();
    myTableView->setScrollsToTop(true);
}

// ---- selected month ---------------------------------------------------------

int WeekMonthSumView::storedSelectedMonth() const {
    int month = static_cast<int>(fnd::UserDefaults::standardUserDefaults().integerForKey(kSelectedMonthKey));
    // With weekly app periods the stored value is mapped to its month's display day, the form
    // intDpDate has. The test for a positive value keeps 0 and kNoneSelected (-1) out of the date
    // conversion.
    if (mb::PeriodSettings::shared().appPeriodType == kWeekMode && month > 0)
        month = displayDay(month, kMonthMode);
    return month;
}

void WeekMonthSumView::selectedMonthShow() {
    if (!isRecordsTab_ || dpType != kMonthMode) return;
    const auto month = fnd::UserDefaults::standardUserDefaults().integerForKey(kSelectedMonthKey);
    fnd::UserDefaults::standardUserDefaults().setInteger(month, kSelectedMonthKey);
    // The value is passed on unconverted, as selectSection does its own mapping; a stored
    // kNoneSelected only reloads the table.
    selectSection(static_cast<int>(month));
}

// The stored month is kept, so a later selectedMonthShow can expand it again. Until then its
// section has no rows because weekList is empty.
void WeekMonthSumView::selectedMonthHide() {
    weekList.clear();
    myTableView->reloadData();
}

void WeekMonthSumView::sectionSelect(int section) {
    if (section < 0 || section >= static_cast<int>(monthList.size())) return;
    if (auto header = myTableView->headerViewForSection(section)) header->setBackgroundColor(AppTheme::highlightWhite());
    std::weak_ptr<WeekMonthSumView> weak = std::static_pointer_cast<WeekMonthSumView>(shared_from_this());
    const InOutSimple& entry = monthList[static_cast<std::size_t>(section)];
    if (isRecordsTab_) {
        const int m = entry.intDpDate;
        // A tap on the expanded month collapses it. If 20240301 is stored, tapping that month
        // stores -1, which matches no section; tapping 20240401 stores that instead.
        const int selected = m == storedSelectedMonth() ? kNoneSelected : m;
        // Stored before the delayed call, because numberOfRowsInSection reads this value during
        // the reload.
        fnd::UserDefaults::standardUserDefaults().setInteger(selected, kSelectedMonthKey);
        // The weak pointer lets the view go away during the delay without being used afterwards.
        fnd::RunLoop::main().after(kExpandDelay, [weak, selected] {
            if (auto s = weak.lock()) s->selectSection(selected);
        });
        return;
    }
    // Copied to locals because entry refers into monthList, which may be rebuilt before the
    // delayed call runs.
    const int type = dpType, shown = displayDay(entry.intStartDate, dpType);
    fnd::RunLoop::main().after(kReportDelay, [weak, type, shown] {
        auto s = weak.lock();
        if (!s) return;
        if (auto d = s->delegate.lock()) d->didSelectedWeekMonthSumView(type, shown, 0);
    });
}

void WeekMonthSumView::selectSection(int month) {
    // weekList may still hold the old weeks, but no section equals kNoneSelected, so the reload
    // shows every month collapsed.
    if (month == kNoneSelected) {
        myTableView->reloadData();
        return;
    }
    // Must come before the loop, which needs the new weekList to tell whether there is a row to
    // scroll to.
    showInOutWeekWeek(month);
    const int wanted = mb::PeriodSettings::shared().appPeriodType == kWeekMode && month > 0
                           ? displayDay(month, kMonthMode)
                           : month;
    for (std::size_t s = 0; s < monthList.size(); ++s) {
        if (monthList[s].intDpDate != wanted || weekList.empty()) continue;
        std::weak_ptr<WeekMonthSumView> weak = std::static_pointer_cast<WeekMonthSumView>(shared_from_this());
        const int section = static_cast<int>(s);
        // Scrolling waits for a later run loop turn, after the reload. The section and its rows
        // are checked again there, since the lists can change in between and scrolling needs an
        // existing row.
        fnd::RunLoop::main().after(kScrollDelay, [weak, section] {
            auto v = weak.lock();
            if (!v || section >= v->myTableView->numberOfSections()) return;
            if (v->myTableView->numberOfRowsInSection(section) == 0) return;
            if (!v->myTableView->cellForRowAtIndexPath({section, 0})) return;
            v->myTableView->scrollToRowAtIndexPath({section, 0}, ui::TableViewScrollPosition::Middle, false);
        });
        return;
    }
}

// ---- table ------------------------------------------------------------------

bool WeekMonthSumView::holdsTotal(bool isToDay, std::size_t index) const {
    // Chooses the one entry whose net amount carries the summary wording: the one marked as
    // current if the date range contains today, otherwise the top one.
    return isToMonth_ ? isToDay : index == 0;
}

int WeekMonthSumView::numberOfSectionsInTableView(ui::TableView&) {
    return dpType == kMonthMode ? static_cast<int>(monthList.size()) : 1;
}

int WeekMonthSumView::numberOfRowsInSection(ui::TableView&, int section) {
    if (dpType == kWeekMode) return section == 0 ? static_cast<int>(weekList.size()) : 0;
    if (section < 0 || section >= static_cast<int>(monthList.size())) return 0;
    // All sections share one weekList, so only the stored month may report its size; any other
    // month has to answer 0 or it would show the same weeks.
    return monthList[static_cast<std::size_t>(section)].intDpDate == storedSelectedMonth()
               ? static_cast<int>(weekList.size())
               : 0;
}

std::optional<double> WeekMonthSumView::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) {
    return kRowHeight;
}

std::optional<double> WeekMonthSumView::heightForHeaderInSection(ui::TableView&, int) {
    return dpType == kMonthMode ? PeriodSumAmountHeaderView::kHeight : 0.01;
}

// A grouped UIKit table takes 0 as a request for its default footer height, so a tiny value is
// used for no visible footer.
std::optional<double> WeekMonthSumView::heightForFooterInSection(ui::TableView&, int) { return 0.01; }

std::shared_ptr<ui::View> WeekMonthSumView::viewForHeaderInSection(ui::TableView& table, int section) {
    if (dpType != kMonthMode || section < 0 || section >= static_cast<int>(monthList.size()))
        return nullptr;
    const InOutSimple& entry = monthList[static_cast<std::size_t>(section)];
    // A new header is built on each request, so the button below gets its tap action exactly once.
    auto header = std::make_shared<PeriodSumAmountHeaderView>(
        ui::Rect{0, 0, table.frame().width(), PeriodSumAmountHeaderView::kHeight});
    header->bottomLeftLabel->setHidden(true);
    header->lineTop->setHidden(section != 0);
    header->lineBottom->setHidden(false);
    header->periodTopLabel->setText(entry.strDate);
    header->periodBottomLabel->setText(entry.strDatePeriod);
    header->expensesSumLabel->setText(entry.outmoneyStr);
    header->expensesSumLabel->setTextColor(AppTheme::colorOutMoney());
    header->incomeSumLabel->setText(entry.inmoneyStr);
    header->incomeSumLabel->setTextColor(AppTheme::colorInMoney());
    header->incomeSumLabel->setHidden(false);
    const auto kind = mb::RecordKind::fromCode(inOutType);
    // With a single kind in statistics, the expenses label shows whichever amount was asked for,
    // in that amount's colour, and the income label is hidden. The net amount below still uses
    // both.
    if (isStatistics && kind.isIncomeOrExpense()) {
        header->incomeSumLabel->setHidden(true);
        header->expensesSumLabel->setText(kind.isIncome() ? entry.inmoneyStr : entry.outmoneyStr);
        header->expensesSumLabel->setTextColor(kind.isIncome() ? AppTheme::colorInMoney()
                                                               : AppTheme::colorOutMoney());
    }
    // Within the current year the header whose yyyyMM matches today's is marked, such as 202405
    // for 20240501. For another year the top header is marked, and only in the records tab.
    if (intDay / 10000 == currentDisplayMonth_ / 10000)
        header->isToDay = entry.intDpDate / 100 == currentDisplayMonth_ / 100;
    else
        header->isToDay = section == 0 && isRecordsTab_;
    const std::string net = money(entry.inmoney - entry.outmoney);
    header->bottomRightLabel->setText(
        holdsTotal(header->isToDay, static_cast<std::size_t>(section)) ? total(net) : net);
    header->secBtn->setTag(section);
    header->secBtn->setCustomValue(std::to_string(entry.intDpDate));
    std::weak_ptr<WeekMonthSumView> weak = std::static_pointer_cast<WeekMonthSumView>(shared_from_this());
    // The index is captured by value, and sectionSelect checks its range in case the list has
    // become shorter.
    header->secBtn->addAction(
        [weak, section](ui::Control&) {
            if (auto s = weak.lock()) s->sectionSelect(section);
        },
        ui::ControlEvents::TouchUpInside);
    return header;
}

std::shared_ptr<ui::TableViewCell> WeekMonthSumView::cellForRowAtIndexPath(ui::TableView& table,
                                                                         ui::IndexPath path) {
    auto cell = std::dynamic_pointer_cast<PeriodSumAmountCell>(
        table.dequeueReusableCell(PeriodSumAmountCell::kReuseIdentifier));
    if (!cell) cell = std::make_shared<PeriodSumAmountCell>();
    // A row beyond the list gets the cell as it is, without new content.
    if (path.row < 0 || path.row >= static_cast<int>(weekList.size())) return cell;
    const InOutSimple& entry = weekList[static_cast<std::size_t>(path.row)];
    cell->bottomLeftLabel->setHidden(true);
    cell->lineTop->setHidden(path.row != 0);
    cell->lineBottom->setHidden(false);
    cell->periodTopLabel->setText(entry.strDate);
    cell->isToDay = entry.intStartDate ==
                    DateHelper::intDefault(DateHelper::beginningOfAppWeek(fnd::Date::now()));
    cell->expensesSumLabel->setText(entry.outmoneyStr);
    cell->expensesSumLabel->setTextColor(AppTheme::colorOutMoney());
    cell->incomeSumLabel->setText(entry.inmoneyStr);
    cell->incomeSumLabel->setTextColor(AppTheme::colorInMoney());
    const std::string net = money(entry.inmoney - entry.outmoney);
    // Cells are reused, so both branches set the same properties; one left out would keep the look
    // of the cell's previous row. Only week mode uses the summary wording here, as in month mode
    // the header carries it.
    if (dpType == kWeekMode) {
        cell->periodTopLabelLeftPadding = 15;
        cell->customBgColor = AppTheme::base();
        cell->periodBottomLabel->setText("");
        cell->bottomRightLabel->setText(
            holdsTotal(cell->isToDay, static_cast<std::size_t>(path.row)) ? total(net) : net);
    } else {
        cell->periodTopLabelLeftPadding = Config::IS_IPHONE_5() ? 24 : 54;
        cell->customBgColor.reset();
        cell->periodBottomLabel->setText(entry.strDatePeriod);
        cell->bottomRightLabel->setText(net);
    }
    cell->setNeedsLayout();
    return cell;
}

void WeekMonthSumView::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, true);
    if (path.row < 0 || path.row >= static_cast<int>(weekList.size())) return;
    const int first = weekList[static_cast<std::size_t>(path.row)].intStartDate;
    // Rows are weeks in both modes, so kWeekMode is reported either way. The display day follows
    // the app's own period type, and the week's first day goes along separately.
    const int shown = EasyDate(first, mb::PeriodSettings::shared().appPeriodType).intDisplayDate;
    if (auto d = delegate.lock()) d->didSelectedWeekMonthSumView(kWeekMode, shown, first);
}

void WeekMonthSumView::layoutSubviews() {
    // A layout pass can come before the first showView, when there is no table yet.
    if (myTableView) myTableView->setFrame(bounds());
    const double w = bounds().width(), h = bounds().height();
    const auto img = noDataImg->frame();
    noDataImg->setFrame({(w - img.width()) / 2, h * 0.25, img.width(), img.height()});
    // Sized before its frame is read, since centring needs the width of the current text. The
    // image has to be placed first too, as the label hangs 17 points below it.
    noDataLabel->sizeToFit();
    const auto l = noDataLabel->frame();
    noDataLabel->setFrame({(w - l.width()) / 2, noDataImg->frame().maxY() + 17, l.width(), l.height()});
}
