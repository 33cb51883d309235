/*
 * Drives a modal list of weeks, months or years with their income and expense, from which one
 * period is picked and handed back. The switch, the pager, the month picker and the appearance of
 * the screen all end in reloadViewController, which redraws from dpType and dayCalcInt;
 * viewDidLayoutSubviews then places what that type shows. Weeks and months are drawn by a sum view
 * inside the pager, while years come from getDataYear and fill a plain table outside it. A tap in
 * either list goes through pick, which calls the delegate and closes the screen. The views are
 * created in viewDidLoad, so a reload before that does nothing.
 */
#include "statistics/DayTypeViewController.h"

#include <algorithm>
#include <chrono>

#include "screenkit/controls/PeriodSumAmountTableViewCell.h"
#include "foundation/Config.h"
#include "foundation/DateHelper.h"
#include "foundation/EasyDate.h"
#include "foundation/LocalizedText.h"
#include "foundation/PeriodSettings.h"
#include "foundation/PeriodType.h"
#include "foundation/Util.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/store/Context.h"
#include "platform/store/FetchRequest.h"
#include "platform/ui/BarItem.h"
#include "platform/ui/NavigationController.h"
#include "screenkit/controls/HMonthView.h"
#include "screenkit/controls/HSegment.h"
#include "screenkit/controls/TopSummaryView.h"
#include "screenkit/controls/ViewGlobal.h"
#include "screenkit/theme/AppTheme.h"
#include "search/CommonFilter.h"
#include "storage/CalcCurrency.h"
#include "storage/InOutCome.h"
#include "storage/InOutComeRepository.h"
#include "storage/RecordSeries.h"
#include "storage/RecordSums.h"
#include "storage/LiveRows.h"

namespace {

namespace PT = mb::PeriodType;
using LocalizedText::text;

constexpr const char* kDayTypeTag = "DayTypeViewController";

int appStartDay() { return mb::PeriodSettings::shared().appStartDay; }

// The first live record dated on or after the day; none when there is none.
std::optional<fnd::Date> nextRecordDate(InOutComeRepository& records, fnd::Date from) {
    store::FetchRequest request(
        InOutCome::kEntityName,
        mb::liveRows() && store::Predicate::compare(InOutCome::Key::Date, store::Predicate::Op::GreaterEqual, from));
    // Ascending order with a limit of one makes the fetched row the earliest match, without
    // loading the later ones.
    request.sortDescriptors = {{InOutCome::Key::Date, true}};
    request.fetchLimit = 1;
    store::Context* context = records.getContext();
    // A missing context or a failed fetch gives the same empty result as having no later record,
    // so getDataYear ends its list there and keeps the rows gathered so far.
    if (!context) return std::nullopt;
    auto rows = context->fetch(request);
    if (!rows || rows->empty()) return std::nullopt;
    auto first = std::dynamic_pointer_cast<InOutCome>(rows->front());
    return first ? first->Date() : std::nullopt;
}

}  // namespace

DayTypeViewController::DayTypeViewController() { inOutComeRepository = std::make_shared<InOutComeRepository>(); }

// Needs the controller to be owned by a shared_ptr already, so it cannot be called from the
// constructor; viewDidLoad is the first user.
std::shared_ptr<DayTypeViewController> DayTypeViewController::self() {
    return std::static_pointer_cast<DayTypeViewController>(shared_from_this());
}

std::vector<std::string> DayTypeViewController::yearAccounts() {
    CommonFilter::IdList ids;
    if (CommonFilter::isFilter())
        ids = CommonFilter::getArraySelectedAsset();
    else if (CommonFilter::isCategoryTabAssetFilter())
        ids = CommonFilter::getArraySelectAssetIdCategoryTab();
    // No active filter and a filter that yields no list both come out as an empty vector, which
    // getDataYear takes as no limit on accounts.
    return ids ? *ids : std::vector<std::string>{};
}

// Walks the years from oldest to newest because the running total has to build up in that order,
// and turns the list round at the end. The date range and the jumps over empty years look at the
// records of all accounts; the account limit applies to the sums alone, so a year with records
// only in other accounts is dropped at the zero check.
std::vector<InOutMoney> DayTypeViewController::getDataYear(const std::vector<std::string>& accountUids) {
    const auto began = std::chrono::steady_clock::now();
    InOutComeRepository records;
    const DateSpan span = RecordSeries(records).firstLastDateWithAssetUid();
    // The margins allow for years that do not start on 1 January. A first record on 15 January
    // 2020 goes back to December 2019 and then one year more, so the walk starts at 2018; a last
    // record on 10 December 2023 moves on to January 2024 and ends the walk at 2025.
    const int firstYear = DateHelper::year(DateHelper::addMonth(span.minDate, -1)) - 1;
    const int lastYear = DateHelper::year(DateHelper::addMonth(span.maxDate, 1)) + 1;
    const int startDay = appStartDay();
    std::vector<InOutMoney> rows;
    double cumulative = 0;
    for (int y = firstYear; y <= lastYear; ++y) {
        const auto months = Util::getArrayDateByYear(y, startDay, true);
        // The year's range runs from the start of its first month to the end of its last, so
        // twelve months are required, with a start in the first and both dates in the last, before
        // they are indexed.
        if (months.size() < 12 || months.front().empty() || months.back().size() < 2) continue;
        const fnd::Date start = months.front()[0], end = months.back()[1];
        // Years without a record are passed over in one step, so that a
        // stray record far from the others costs one query, not one per
        // year between them.
        const auto next = nextRecordDate(records, start);
        // With nothing dated on or after this year's start, the later years are empty too.
        if (!next) break;
        // Comparing with the day after the end keeps a record entered at any hour of the last day
        // inside the year.
        if (*next >= DateHelper::addDay(end, 1)) {
            const int jump = DateHelper::year(*next) - 1;
            // The loop's own increment follows the continue, hence the extra minus one. At y =
            // 2001 with the next record in 2010, jump is 2009 and y becomes 2008, so the next pass
            // tries 2009. The calendar year before the record's is tried first because the record
            // may belong to a period year that began then. When jump is not ahead of y, the loop
            // simply steps on by one, so it cannot go back and repeat a year.
            if (jump > y) y = jump - 1;
            continue;
        }
        const std::vector<double> sums = RecordSums(records).getInOutSumMoneyByDateForCategory(start, end, accountUids);
        // Index 0 is income and index 1 expense; a short or empty result counts as zero.
        const double in = sums.size() > 0 ? sums[0] : 0;
        const double out = sums.size() > 1 ? sums[1] : 0;
        // Tests both sums rather than their difference, so a year with 500 in and 500 out is still
        // listed with a net of 0.
        if (in == 0 && out == 0) continue;
        cumulative += in - out;
        InOutMoney row;
        row.inmoney = in;
        row.outmoney = out;
        // The table later rebuilds the year from this day number, both for its label and for the
        // picked day.
        row.intStartDate = DateHelper::intDefault(start);
        row.startDate = start;
        row.endDate = end;
        row.inmoneyStr = CalcCurrency::showMoneyByCurrecy(0, in, nullptr);
        row.outmoneyStr = CalcCurrency::showMoneyByCurrecy(0, out, nullptr);
        row.sumMoneyStr = CalcCurrency::showMoneyByCurrecy(0, in - out, nullptr);
        row.cumulativeAmount = cumulative;
        row.cumulativeAmountStr = CalcCurrency::showMoneyByCurrecy(0, cumulative, nullptr);
        // A year with sums is listed even when its running total is 0.
        rows.push_back(std::move(row));
    }
    std::reverse(rows.begin(), rows.end());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    fnd::Log::debug(kDayTypeTag, fnd::format("getDataYear executionTime = %f", seconds));
    return rows;
}

void DayTypeViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(AppTheme::background());
    if (auto nav = navigationController()) AppTheme::NavigationThemeMode(nav);
    // Zero means the caller left the value unset. The type has to be settled first, since the
    // default day below is worked out for that type.
    if (dpType == 0) dpType = PT::Month;
    if (dayCalcInt == 0)
        dayCalcInt = DateHelper::intDefault(Util::dateByAppStartDay(fnd::Date::now(), appStartDay(), dpType, true));
    // The controller owns these views and they hold its callbacks, so the callbacks keep a weak
    // pointer; a strong one would form a cycle and keep both alive.
    std::weak_ptr<DayTypeViewController> weak = self();
    ViewGlobal().setNaviRightClose(
        [weak](ui::Control&) {
            if (auto s = weak.lock()) s->closeModalView();
        },
        shared_from_this());
    const double W = view()->bounds().width();
    periodView = std::make_shared<PeriodView>(ui::Rect{0, 0, W, kBarHeight});
    periodView->delegate = weak;
    view()->addSubview(periodView);
    scrollPoint = BasicScrollView::kCentrePage;
    // The height of 1 is a placeholder; viewDidLayoutSubviews gives the pager and the sum view
    // inside it their real frames.
    basicScrollView = BasicScrollView::initBasicScrollView2({0, kBarHeight, W, 1}, 1);
    basicScrollView->delegate = weak;
    basicScrollView->scrollSubView()->setScrollsToTop(false);
    view()->addSubview(basicScrollView);
    weekMonthSumView = WeekMonthSumView::initWithFrame({});
    weekMonthSumView->delegate = weak;
    weekMonthSumView->isStatistics = true;
    basicScrollView->scrollSubView()->addSubview(weekMonthSumView);
    yearTable = ViewGlobal().viewTableViewPlain(shared_from_this());
    yearTable->setDataSource(weak);
    yearTable->setDelegate(weak);
    yearTable->setHidden(true);
    // The year table is added to the main view and not to the pager, because the year list has no
    // pages and the pager is hidden while it shows.
    view()->addSubview(yearTable);
    segmentedControl = std::make_shared<HSegment>(
        std::vector<std::string>{text("main_option_text3"), text("main_option_text4"),
                                 LocalizedText::bundleText("Annually")},
        [weak](int index) {
            if (auto s = weak.lock()) s->segmentChosen(index);
        });
    segmentedControl->setSelectIndex(dpType == PT::Week ? 0 : dpType == PT::Month ? 1 : dpType == PT::Year ? 2 : 0);
    navigationItem()->setLeftBarButtonItems({ui::BarButtonItem::withCustomView(segmentedControl)});
    topSummaryView = TopSummaryView::initNewTopSummaryView();
    if (topSummaryView->lineBottom) topSummaryView->lineBottom->setHidden(false);
    view()->addSubview(topSummaryView);
}

void DayTypeViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    reloadViewController();
}

void DayTypeViewController::reloadViewController() {
    if (!isViewLoaded()) return;
    // Any reload closes an open month picker, which is also how choosing a month dismisses it.
    // Only this reference is dropped; monthPicker keeps the object for the next opening.
    if (kMonthView) {
        kMonthView->removeFromSuperview();
        kMonthView.reset();
    }
    // Both lists start hidden and the branch for the current type reveals its own, so switching
    // types cannot leave the previous list on screen.
    weekMonthSumView->setHidden(true);
    yearTable->setHidden(true);
    if (periodView->lineBottom()) periodView->lineBottom()->setHidden(true);
    periodView->hideLeftRightButton(false);
    // Read afresh on each reload and set before the branches below load the pager.
    basicScrollView->dpStartDay = appStartDay();
    if (dpType == PT::Week) {
        // The pager moves one level above the listed unit: a page is a month when weeks are listed
        // and a year when months are. The sum view is then given the pager's own day, read after
        // the pager has taken the new one.
        basicScrollView->replaceBasicScrollViewData(dayCalcInt, PT::Month);
        weekMonthSumView->showView(basicScrollView->dayCalcInt, PT::Week, {});
        weekMonthSumView->setHidden(false);
        // Without both dates the bar keeps the text it had.
        if (weekMonthSumView->startDate && weekMonthSumView->endDate)
            periodView->setMonthText(
                DateHelper::stringFromStartEnd(*weekMonthSumView->startDate, *weekMonthSumView->endDate));
    } else if (dpType == PT::Month) {
        basicScrollView->replaceBasicScrollViewData(dayCalcInt, PT::Year);
        weekMonthSumView->isShowNoData = true;
        weekMonthSumView->showView(basicScrollView->dayCalcInt, PT::Month, {});
        weekMonthSumView->setHidden(false);
        periodView->setMonthText(basicScrollView->getStringDateStartEnd());
    } else {
        // All years are in one list, so there is nothing to page through and the arrows are
        // hidden; the bar shows the years of the first and last record instead, such as 2019 ~
        // 2024.
        periodView->hideLeftRightButton(true);
        basicScrollView->replaceBasicScrollViewData(dayCalcInt, PT::UserRange);
        const DateSpan span = RecordSeries().firstLastDateWithAssetUid();
        periodView->setMonthText(fnd::format("%@ ~ %@", DateHelper::localStringWithFormat(span.minDate, "y"),
                                             DateHelper::localStringWithFormat(span.maxDate, "y")));
        if (periodView->lineBottom()) periodView->lineBottom()->setHidden(false);
        yearRows = getDataYear(yearAccounts());
        yearTable->reloadData();
        yearTable->setHidden(false);
    }
    // The year branch does not refresh the sum view, so its totals there do not describe the year
    // list; viewDidLayoutSubviews hides the summary in that case.
    topSummaryView->settingMoneyStr(CalcCurrency::showMoneyByCurrecy(2, weekMonthSumView->allInTotal, nullptr),
                                    CalcCurrency::showMoneyByCurrecy(2, weekMonthSumView->allOutTotal, nullptr),
                                    CalcCurrency::showMoneyByCurrecy(2, weekMonthSumView->allTotal, nullptr));
    // Layout depends on dpType and scrollPoint as well as on the screen size, so a change of
    // either needs a new pass even when the bounds stay the same.
    view()->setNeedsLayout();
}

void DayTypeViewController::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    const double W = view()->bounds().width();
    AppTheme::layoutHSegment(*segmentedControl, 45, *this);
    periodView->setFrame({0, 0, W, kBarHeight});
    periodView->setBackgroundColor(AppTheme::header());
    topSummaryView->setFrame({0, kBarHeight, W, TopSummaryView::kHeight});
    if (dpType == PT::Year) {
        topSummaryView->setHidden(true);
        basicScrollView->setHidden(true);
        // The year list takes the room of both the summary and the pager. Clamping at 0 avoids a
        // negative height when the content area is lower than the bar: 30 less 40 gives 0.
        yearTable->setFrame({0, kBarHeight, W, std::max(0.0, ContentHeightWithAdArea() - kBarHeight)});
        return;
    }
    topSummaryView->setHidden(false);
    basicScrollView->setHidden(false);
    const double top = topSummaryView->frame().maxY();
    const double h = std::max(0.0, ContentHeightWithAdArea() - kBarHeight - TopSummaryView::kHeight);
    basicScrollView->setFrame({0, top, W, h});
    // The sum view is a single view moved to the visible page, not one per page. With a width of
    // 390 and scrollPoint 20 it sits at x = 7800.
    weekMonthSumView->setFrame({W * scrollPoint, 0, W, h});
}

void DayTypeViewController::closeModalView() { dismissViewControllerAnimated(true); }

// The common end of both lists. The delegate is optional and is called before the dismissal
// starts.
void DayTypeViewController::pick(int type, int day, int selected) {
    if (delegate) delegate(type, day, selected);
    closeModalView();
}

void DayTypeViewController::segmentChosen(int index) {
    if (index < 0 || index > 2) return;
    // Counts down from Week in steps of 2, so it matches the indexes set in viewDidLoad only while
    // Month lies 2 and Year 4 below Week in PeriodType. The check above keeps other indexes from
    // producing a type outside these three.
    dpType = PT::Week - 2 * index;
    reloadViewController();
}

// Both values must be stored before the reload: the day chooses the content, and the page number
// tells the layout where to put the sum view so that it lands on the page now visible.
void DayTypeViewController::didMovePageBasicScrollView(int day, int pPoint) {
    scrollPoint = pPoint;
    dayCalcInt = day;
    reloadViewController();
}

// The arrows only ask the pager to move; dayCalcInt is not touched here but in
// didMovePageBasicScrollView.
void DayTypeViewController::didSelectPeriod(PeriodView&, int tagNum) {
    if (tagNum == PeriodView::kLeftTag) basicScrollView->scrollBtnAction(-1);
    if (tagNum == PeriodView::kRightTag) basicScrollView->scrollBtnAction(1);
}

// Opens the month picker, which makes sense just for the week list, whose pages are months. The
// picker is built on first use and reused afterwards, opening on the month the pager shows.
void DayTypeViewController::didSelectPeriodViewCenter(PeriodView&) {
    if (dpType != PT::Week) return;
    std::weak_ptr<DayTypeViewController> weak = self();
    if (!monthPicker)
        monthPicker = HMonthView::initWithKMonthViewFrame({15, 40, view()->bounds().width() - 30, 200}, view(),
                                                          [weak](int yearMonth) {
                                                              auto s = weak.lock();
                                                              if (!s) return;
                                                              // Appends day 01 to the picked month: 202405 becomes
                                                              // 20240501.
                                                              s->dayCalcInt = yearMonth * 100 + 1;
                                                              s->reloadViewController();
                                                          });
    kMonthView = monthPicker;
    const fnd::Date shown = basicScrollView->displayDate.value_or(fnd::Date::now());
    monthPicker->show(DateHelper::year(shown), DateHelper::month(shown));
}

// The type reported by the sum view is ignored in favour of the screen's own dpType. A selected
// day of 0 means none: the reference day then falls back to intDay, while the 0 itself is still
// passed on as the selected day.
void DayTypeViewController::didSelectedWeekMonthSumView(int, int intDay, int selectedIntDay) {
    dayCalcInt = selectedIntDay != 0 ? selectedIntDay : intDay;
    pick(dpType, dayCalcInt, selectedIntDay);
}

int DayTypeViewController::numberOfRowsInSection(ui::TableView&, int) {
    // The rows of an earlier year view stay in memory after a switch to weeks or months, so the
    // count is 0 for those types.
    return dpType == PT::Year ? static_cast<int>(yearRows.size()) : 0;
}

std::shared_ptr<ui::TableViewCell> DayTypeViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                               ui::IndexPath indexPath) {
    auto cell = std::dynamic_pointer_cast<PeriodSumAmountTableViewCell>(
        tableView.dequeueReusableCell(PeriodSumAmountTableViewCell::kReuseIdentifier));
    if (!cell) cell = std::make_shared<PeriodSumAmountTableViewCell>(ui::TableViewCellStyle::Value1);
    // An index past the rows gets the cell back without its labels filled, rather than reading
    // beyond the vector.
    if (indexPath.row >= static_cast<int>(yearRows.size())) return cell;
    const InOutMoney& row = yearRows[indexPath.row];
    // Only the first row draws its top line; the others rely on the bottom line of the row above.
    cell->lineTop->setHidden(indexPath.row != 0);
    cell->lineBottom->setHidden(false);
    const EasyDate year(row.intStartDate, PT::Year, true, appStartDay());
    const fnd::Date shown = year.displayDate.value_or(fnd::Date::now());
    cell->periodTopLabel->setText(DateHelper::localStringWithFormat(shown, "y"));
    if (row.startDate && row.endDate)
        cell->periodBottomLabel->setText(fnd::format("%@ ~ %@",
                                                     DateHelper::localStringWithFormat(*row.startDate, "y. M. d."),
                                                     DateHelper::localStringWithFormat(*row.endDate, "y. M. d.")));
    const EasyDate thisYear(DateHelper::intDefault(fnd::Date::now()), PT::Year, true, appStartDay());
    // Both years are taken from the display date that EasyDate works out with the same start day,
    // so the current period year is matched even where it differs from the calendar year.
    cell->isToDay = DateHelper::stringFromDate(shown, "yyyy") ==
                    DateHelper::stringFromDate(thisYear.displayDate.value_or(fnd::Date::now()), "yyyy");
    cell->expensesSumLabel->setText(row.outmoneyStr);
    cell->expensesSumLabel->setTextColor(AppTheme::colorOutMoney());
    cell->incomeSumLabel->setText(row.inmoneyStr);
    cell->incomeSumLabel->setTextColor(AppTheme::colorInMoney());
    cell->bottomLeftLabel->setHidden(true);
    // This is the year's own income less expense, not the running total, which the row also
    // carries.
    cell->bottomRightLabel->setText(fnd::format("%@ %@", text("assets_summary_text4"), row.sumMoneyStr));
    return cell;
}

void DayTypeViewController::didSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (dpType != PT::Year || indexPath.row >= static_cast<int>(yearRows.size())) return;
    // Turns the year's start day into its display day, the same derivation the row's label uses,
    // and hands it back as both reference day and selected day.
    dayCalcInt = EasyDate(yearRows[indexPath.row].intStartDate, PT::Year, true, appStartDay()).intDisplayDate;
    pick(PT::Year, dayCalcInt, dayCalcInt);
}
