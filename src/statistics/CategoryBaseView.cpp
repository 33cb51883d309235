/*
 * Drives a statistics screen that shows one of three pages under a period header and an
 * income/expense button pair. Handlers for segments, direction, period sheet, month picker, pager
 * and account filter change shared state (statsTabType in the settings, dpType, dayCalcInt,
 * inOutType, the stored filter) and then run reloadViewController, at once or after a short delay.
 * That reload refreshes the period, attaches the shown page, has it load, reads its sums back into
 * the button captions and requests a layout pass. Pages sit either in basicScrollView, which pages
 * through periods, or in myScroll, which pages between the two directions, depending on
 * scrollMoveType. The view must be loaded before a reload has any effect.
 */
#include "statistics/CategoryBaseView.h"

#include <cmath>

#include "screenkit/controls/HActionSheet.h"
#include "screenkit/controls/HMonthView.h"
#include "screenkit/controls/HSegment.h"
#include "screenkit/controls/ViewGlobal.h"
#include "foundation/Config.h"
#include "foundation/DateHelper.h"
#include "foundation/DelegateSettings.h"
#include "foundation/EasyDate.h"
#include "foundation/LocalizedText.h"
#include "foundation/PeriodSettings.h"
#include "foundation/PeriodType.h"
#include "foundation/Util.h"
#include "screenkit/theme/AppTheme.h"
#include "screenkit/theme/CustomNavigationController.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/BarItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "search/CommonFilter.h"
#include "statistics/CategoryGraphView.h"
#include "statistics/StatisticsPage.h"
#include "storage/CommonData.h"
#include "statistics/StatisticsPlaceholderPage.h"
#include "screenkit/base/Navigator.h"

namespace PT = mb::PeriodType;
using LocalizedText::bundleText;
using LocalizedText::text;

namespace {

constexpr const char* kCategoryBaseViewTag = "CategoryBaseView";
constexpr double kButtonTop = CategoryBaseView::kHeaderHeight;
constexpr double kButtonsBottom = CategoryBaseView::kHeaderHeight + CategoryBaseView::kButtonHeight;
constexpr double kHairline = 0.5;
constexpr double kSheetDelay = 0.2;
constexpr double kSegmentDelay = 0.01;
constexpr double kStartDelay = 0.1;
constexpr double kResizeDelay = 0.3;
// Matches the two values of inOutType, 0 and 1, which serve directly as page numbers in myScroll.
constexpr int kDirectionPageCount = 2;
constexpr int kWholeDirection = 84;

// Today as the integer day form that dayCalcInt uses.
int today() {
    return DateHelper::intDefault(fnd::Date::now());
}

}  // namespace

CategoryBaseView::CategoryBaseView() = default;

// Needs a shared_ptr that already owns this object, so it cannot be used in the constructor;
// viewDidLoad is the first place here that calls it.
std::shared_ptr<CategoryBaseView> CategoryBaseView::self() {
    return std::static_pointer_cast<CategoryBaseView>(shared_from_this());
}

// Read from the shared settings on each call rather than kept in this object, so a change of the
// setting changes which page shownPageController returns.
int CategoryBaseView::statsTabType() {
    return mb::DelegateSettings::shared().statsTabType;
}

// ---- building

void CategoryBaseView::viewDidLoad() {
    isShowAd = false;
    BaseViewController::viewDidLoad();
    // Zero means that no day was set yet. If a day was set before the view loaded, that day stays,
    // together with the type and direction that go with it.
    if (dayCalcInt == 0) {
        dpType = mb::PeriodSettings::shared().appPeriodType;
        dayCalcInt = EasyDate(today(), dpType).intDisplayDate;
        inOutType = 1;
    }
    isLoading = false;
    // The controls built below are held by this object and keep their handlers, so a strong
    // pointer in a handler would form a cycle and neither side would be freed.
    std::weak_ptr<CategoryBaseView> weak = self();

    segmentedControl = std::make_shared<HSegment>(
        std::vector<std::string>{text("assets_button_stats"), text("budget_detail_budget"),
                                 text("inout_edit_lable5")},
        [weak](int index) {
            if (auto s = weak.lock()) s->selectedSegment(index);
        });

    periodView = std::make_shared<PeriodView>(ui::Rect{0, 0, view()->bounds().width(), kHeaderHeight});
    periodView->delegate = weak;
    view()->addSubview(periodView);
    // Takes the action as a member function pointer, so both buttons share one setup; the handler
    // does nothing once this object is gone.
    auto makeButton = [&](int tag, void (CategoryBaseView::*action)()) {
        auto button = std::make_shared<ui::Button>();
        button->setTag(tag);
        button->titleLabel()->setFont(AppTheme::fontM(14));
        button->titleLabel()->setAdjustsFontSizeToFitWidth(true);
        button->titleLabel()->setMinimumScaleFactor(0.8);
        button->addTarget(
            weak, [weak, action](ui::Control&) {
                if (auto s = weak.lock()) ((*s).*action)();
            },
            ui::ControlEvents::TouchUpInside);
        view()->addSubview(button);
        return button;
    };
    inBtn = makeButton(kInButtonTag, &CategoryBaseView::plusBtnSelect);
    outBtn = makeButton(kOutButtonTag, &CategoryBaseView::minusBtnSelect);
    inOutTabSelectLine = std::make_shared<ui::View>();
    inOutTabBottomLine = std::make_shared<ui::View>();
    view()->addSubview(inOutTabSelectLine);
    view()->addSubview(inOutTabBottomLine);

    // The page view is laid out at this pager position until didMovePageBasicScrollView reports
    // another one.
    scrollPoint = BasicScrollView::kCentrePage;
    basicScrollView = BasicScrollView::initBasicScrollView2({0, kButtonsBottom, view()->bounds().width(), 1}, 1);
    basicScrollView->delegate = weak;
    view()->addSubview(basicScrollView);
    myScroll = std::make_shared<ui::ScrollView>();
    myScroll->setPagingEnabled(true);
    myScroll->setShowsHorizontalScrollIndicator(false);
    myScroll->setShowsVerticalScrollIndicator(false);
    myScroll->setBounces(true);
    myScroll->setScrollsToTop(false);
    myScroll->setDelegate(weak);

    segmentedControl->setSelectIndex(statsTabType());
    navigationItem()->setLeftBarButtonItems({ui::BarButtonItem::withCustomView(segmentedControl)});
    // Pages come last because makePage hands them this controller and calls settingDefaultValue,
    // by which time the controls above exist.
    makePages();
    // Makes the first viewWillAppear do the full reload; later appearances skip it unless the mark
    // is set again.
    reloadMark_.set();
}

// Builds the page for a segment, adds it as a child and loads its view before any StatisticsPage
// call reaches it. An unknown segment, a null page from the navigator or a page that does not
// implement StatisticsPage ends up as a placeholder, so the result is not null.
std::shared_ptr<BaseViewController> CategoryBaseView::makePage(int segment) {
    std::shared_ptr<BaseViewController> page;
    auto& screens = Navigator::current();
    if (segment == kSegmentCategory) page = std::make_shared<CategoryGraphView>();
    if (segment == kSegmentBudget) page = screens.makeBudgetStatisticsPage();
    if (segment == kSegmentNoteText) page = screens.makeNoteTextPage();
    if (!page || !dynamic_cast<StatisticsPage*>(page.get())) {
        fnd::Log::debug(kCategoryBaseViewTag, fnd::format("segment %d shows a placeholder", segment));
        page = std::make_shared<StatisticsPlaceholderPage>(
            segment == kSegmentBudget ? text("budget_detail_budget") : text("inout_edit_lable5"));
    }
    addChildViewController(page);
    page->view();  // loads it
    // Used without a null check: either the test above passed or the page is the placeholder,
    // which therefore has to implement StatisticsPage.
    auto* contract = dynamic_cast<StatisticsPage*>(page.get());
    contract->setCategoryBaseView(self());
    contract->settingDefaultValue();
    return page;
}

void CategoryBaseView::makePages() {
    cateGraphView = makePage(kSegmentCategory);
    budgetMainView = makePage(kSegmentBudget);
    payeeView = makePage(kSegmentNoteText);
}

// Returns null for an index outside the three segments, and also before the pages are built, so
// callers have to check.
std::shared_ptr<BaseViewController> CategoryBaseView::shownPageController() const {
    switch (statsTabType()) {
        case kSegmentCategory:
            return cateGraphView;
        case kSegmentBudget:
            return budgetMainView;
        case kSegmentNoteText:
            return payeeView;
        default:
            return nullptr;
    }
}

// The cast also accepts a null controller and then gives null, so one check covers both a missing
// page and a page without the contract.
StatisticsPage* CategoryBaseView::shownPage() const {
    return dynamic_cast<StatisticsPage*>(shownPageController().get());
}

// ---- appearing

void CategoryBaseView::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    // A full reload is needed only while the mark is set. Otherwise the page keeps its content,
    // and just its table's scroll-to-top flag is switched back on.
    if (reloadMark_.isSet()) {
        reloadViewController();
        reloadMark_.clear();
    } else if (auto* page = shownPage()) {
        if (auto table = page->pageTableView()) table->setScrollsToTop(true);
    }
    showTabbar();
    setNewRightBtn(dpType);
    assetFilterMode();
    hideLineTop();
}

void CategoryBaseView::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    // Clears a row selection left on any of the three pages, with animation, so coming back from a
    // detail screen shows the list unmarked. The casts skip pages that are null.
    for (const auto& page : {cateGraphView, budgetMainView, payeeView})
        if (auto* contract = dynamic_cast<StatisticsPage*>(page.get()))
            if (auto table = contract->pageTableView())
                if (auto selected = table->indexPathForSelectedRow())
                    table->deselectRowAtIndexPath(*selected, true);
}

void CategoryBaseView::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    // The counterpart of assetFilterMode, which shows the button again from viewWillAppear.
    btnFilterEditHidde(true);
}

void CategoryBaseView::viewWillTransitionToSize(ui::Size size, ui::TransitionCoordinator& coordinator) {
    BaseViewController::viewWillTransitionToSize(size, coordinator);
    periodView->hideCalendar();
    if (monthPicker) monthPicker->close();
    std::weak_ptr<CategoryBaseView> weak = self();
    // The budget page alone is reloaded after 0.3 s, while the category page goes through a full
    // reload queued on the main loop. The note text page gets no reload, only the usual layout.
    if (statsTabType() == kSegmentBudget) {
        fnd::RunLoop::main().after(kResizeDelay, [weak] {
            if (auto s = weak.lock())
                if (auto* page = dynamic_cast<StatisticsPage*>(s->budgetMainView.get())) page->reloadPage();
        });
    } else if (statsTabType() == kSegmentCategory) {
        delayedReload(0);
    }
}

// Queues a reload on the main loop. Calls are not merged, so two quick taps give two reloads, each
// using the state at the time it runs.
void CategoryBaseView::delayedReload(double seconds) {
    std::weak_ptr<CategoryBaseView> weak = self();
    fnd::RunLoop::main().after(seconds, [weak] {
        if (auto s = weak.lock()) s->reloadViewController();
    });
}

// ---- refresh

std::optional<fnd::Date> CategoryBaseView::periodStart() const {
    if (dpType == PT::UserRange) return userStart_;
    return basicScrollView ? basicScrollView->startDate : std::nullopt;
}

std::optional<fnd::Date> CategoryBaseView::periodEnd() const {
    if (dpType == PT::UserRange) return userEnd_;
    return basicScrollView ? basicScrollView->endDate : std::nullopt;
}

// Must run before the page loads, since periodStart and periodEnd answer from what is set here. In
// a user range only local copies of the picked dates are swapped: a start of 20 March with an end
// of 5 March is saved as 5 to 20 March. The pager is left untouched in that case.
void CategoryBaseView::refreshPeriod() {
    if (dpType == PT::UserRange) {
        // The first user period is the pager's current one; a start picked
        // after the end is summed from the earlier day to the later one.
        std::optional<fnd::Date> start = periodView->startDate ? periodView->startDate : basicScrollView->startDate;
        std::optional<fnd::Date> end = periodView->endDate ? periodView->endDate : basicScrollView->endDate;
        if (start && end && *end < *start) std::swap(start, end);
        userStart_ = start;
        userEnd_ = end;
        if (start && end) periodView->showPeriod(*start, *end);
        return;
    }
    basicScrollView->enableScroll = true;
    // The start day has to be in place before replaceBasicScrollViewData works out the period, and
    // the header text is read only after that.
    basicScrollView->dpStartDay = mb::PeriodSettings::shared().appStartDay;
    basicScrollView->replaceBasicScrollViewData(dayCalcInt, dpType);
    periodView->hidePeriod();
    periodView->setMonthText(basicScrollView->getStringDateStartEnd());
}

void CategoryBaseView::placePages() {
    auto page = shownPageController();
    isMoveScrollDay = mb::DelegateSettings::shared().scrollMoveType != 0;
    // Detaches the pages that are not shown; they stay alive as members and child controllers and
    // are attached again when their segment is chosen.
    for (const auto& other : {cateGraphView, budgetMainView, payeeView})
        if (other && other != page) other->view()->removeFromSuperview();
    if (isMoveScrollDay) {
        myScroll->removeFromSuperview();
        basicScrollView->setHidden(false);
        basicScrollView->scrollSubView()->setScrollEnabled(true);
        if (page) basicScrollView->scrollSubView()->addSubview(page->view());
    } else {
        // The pager is hidden but not removed, because its dates still supply the period in this
        // mode.
        basicScrollView->scrollSubView()->setScrollEnabled(false);
        basicScrollView->setHidden(true);
        if (!myScroll->superview()) view()->addSubview(myScroll);
        if (page) myScroll->addSubview(page->view());
    }
}

void CategoryBaseView::showPage() {
    auto* page = shownPage();
    if (!page) return;
    int type = dpType;
    // The budget page is never asked for a user range; it gets the app's own period type instead,
    // while dpType itself stays as it is.
    if (statsTabType() == kSegmentBudget && type == PT::UserRange)
        type = mb::PeriodSettings::shared().appPeriodType;
    page->reloadCateView(type, dayCalcInt, inOutType);
}

// Reads the sums from the shown page, so it has to follow showPage or the buttons would carry the
// previous period's amounts. Without a page the amounts are blank.
void CategoryBaseView::setCaptions() {
    auto* page = shownPage();
    const std::string in = page ? page->inMoneyStr() : std::string();
    const std::string out = page ? page->outMoneyStr() : std::string();
    inBtn->setTitle(fnd::format("%s %s", Config::appTextIncome(), in));
    outBtn->setTitle(fnd::format("%s %s", Config::appTextExpenses(), out));
}

// The order matters: the period first, then the page's place, then its data, then the captions
// taken from that data. Does nothing before the view is loaded; viewDidLoad sets the reload mark
// for that case.
void CategoryBaseView::reloadViewController() {
    if (!isViewLoaded()) return;
    refreshPeriod();
    placePages();
    showPage();
    setCaptions();
    setNewRightBtn(dpType);
    // An open month picker was built for the period shown before, so it is closed, and both
    // pointers to it are dropped to release it.
    if (monthPicker) {
        monthPicker->close();
        monthPicker.reset();
        kMonthView.reset();
    }
    // placePages may have switched between the two scroll views, and frames are set only in
    // viewDidLayoutSubviews.
    view()->setNeedsLayout();
}

void CategoryBaseView::startView() {
    for (const auto& page : {cateGraphView, budgetMainView, payeeView})
        if (auto* contract = dynamic_cast<StatisticsPage*>(page.get())) contract->settingDefaultValue();
    delayedReload(kStartDelay);
}

void CategoryBaseView::budgetViewShowByDay(int day) {
    // Asking for the view loads it, which runs viewDidLoad and builds the pages. The day is then
    // given to the budget page before selectedSegment queues the reload, so that reload already
    // finds it.
    if (!isViewLoaded()) view();
    if (!budgetMainView) budgetMainView = makePage(kSegmentBudget);
    if (auto* page = dynamic_cast<StatisticsPage*>(budgetMainView.get())) {
        page->setCategoryBaseView(self());
        page->settingValues(day);
    }
    selectedSegment(kSegmentBudget);
}

// ---- layout

void CategoryBaseView::layoutDirection() {
    const double w = view()->bounds().width();
    const bool income = mb::RecordKind::fromCode(inOutType).isIncome();
    inBtn->setTitleColor(income ? AppTheme::headerIcon() : AppTheme::tabText());
    outBtn->setTitleColor(income ? AppTheme::tabText() : AppTheme::headerIcon());
    // The underline covers the left half for income and the right half otherwise: at width 400 it
    // starts at 0 or at 200.
    const double x = income ? 0 : w / 2;
    inOutTabSelectLine->setFrame({x, kButtonsBottom - kSelectLineHeight, w / 2, kSelectLineHeight});
    inOutTabSelectLine->setBackgroundColor(AppTheme::tabLine());
}

void CategoryBaseView::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    const double w = view()->bounds().width();
    // Held at 0 so that a content area shorter than the header and buttons does not give a
    // negative height.
    const double h = std::max(0.0, ContentHeightAboveTabBar() - kButtonsBottom);
    AppTheme::layoutHSegment(*segmentedControl, kSegmentRightWidth, *this);
    const bool filtered = CommonFilter::isCategoryTabAssetFilter();
    // With an account filter on, the category segment gets a clear header, in step with
    // assetFilterMode, which removes the bar's tint.
    const ui::Color headerColor =
        filtered && statsTabType() == kSegmentCategory ? ui::Color::clear() : AppTheme::header();
    periodView->setFrame({0, 0, w, kHeaderHeight});
    periodView->setBackgroundColor(headerColor);
    inBtn->setFrame({0, kButtonTop, w / 2, kButtonHeight});
    outBtn->setFrame({w / 2, kButtonTop, w / 2, kButtonHeight});
    inBtn->setBackgroundColor(headerColor);
    outBtn->setBackgroundColor(headerColor);
    layoutDirection();
    inOutTabBottomLine->setFrame({0, kButtonsBottom - kHairline, w, kHairline});
    inOutTabBottomLine->setBackgroundColor(AppTheme::BorderMain());

    // The page's x is a whole number of widths. At width 400, pager position 1 puts it at 400; in
    // direction mode inOutType 0 gives 0 and 1 gives 400, which is also the content offset set
    // below.
    const ui::Rect pageFrame = isMoveScrollDay ? ui::Rect{w * scrollPoint, 0, w, h}
                                               : ui::Rect{w * inOutType, 0, w, h};
    if (isMoveScrollDay) {
        basicScrollView->setFrame({0, kButtonsBottom, w, h});
    } else {
        myScroll->setFrame({0, kButtonsBottom, w, h});
        myScroll->setContentSize({w * kDirectionPageCount, h});
        // Left alone during a drag, since a layout pass would otherwise pull the content back to
        // the current direction under the finger.
        if (!isScrolling_) myScroll->setContentOffset({w * inOutType, 0});
        basicScrollView->setFrame({w * inOutType, kButtonsBottom, w, h});
    }
    // Detached pages get the frame too, so they already have the right size when placePages
    // attaches them.
    for (const auto& p : {cateGraphView, budgetMainView, payeeView}) {
        if (!p) continue;
        p->view()->setFrame(pageFrame);
        p->view()->setNeedsLayout();
        p->view()->layoutIfNeeded();
    }
}

// ---- segments, direction

void CategoryBaseView::selectedSegment(int index) {
    // The budget segment offers no user range, so the type falls back to month here, before the
    // title button and the reload read it. Going back to another segment does not restore the
    // range.
    if (index == kSegmentBudget && dpType == PT::UserRange) dpType = PT::Month;
    mb::DelegateSettings::shared().statsTabType = index;
    auto page = shownPageController();
    for (const auto& other : {cateGraphView, budgetMainView, payeeView}) {
        if (!other) continue;
        if (other != page) other->view()->removeFromSuperview();
        // Leaves the scroll-to-top flag on for the shown page's table alone, so the tables do not
        // compete for it; myScroll has it off for the same reason.
        if (auto* contract = dynamic_cast<StatisticsPage*>(other.get()))
            if (auto table = contract->pageTableView()) table->setScrollsToTop(other == page);
    }
    setNewRightBtn(dpType);
    segmentedControl->setSelectIndex(index);
    AppTheme::layoutHSegment(*segmentedControl, kSegmentRightWidth, *this);
    // Also stored in the user defaults as text, next to the in-memory setting that
    // shownPageController reads.
    Util::setUserDefaultStandard(kStatsTabTypeKey, fnd::DefaultsValue(std::to_string(index)));
    delayedReload(kSegmentDelay);
}

void CategoryBaseView::plusBtnSelect() {
    inOutType = 0;
    // Moves the underline and colours at once; the page's data follows with the queued reload.
    layoutDirection();
    delayedReload(kSegmentDelay);
}

void CategoryBaseView::minusBtnSelect() {
    inOutType = 1;
    layoutDirection();
    delayedReload(kSegmentDelay);
}

void CategoryBaseView::scrollViewWillBeginDragging(ui::ScrollView&) {
    isScrolling_ = true;
}

void CategoryBaseView::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
    isScrolling_ = false;
    // Only myScroll's pages stand for directions; another scroll view ending its motion just
    // clears the flag.
    if (&scrollView != myScroll.get()) return;
    const double w = view()->bounds().width();
    if (w <= 0) return;
    // Rounds the offset to the nearest page. At width 400, offset 0 gives floor(-0.5) + 1 = 0,
    // offset 199 still gives 0, and offset 200 gives floor(0) + 1 = 1.
    const int page = static_cast<int>(std::floor((scrollView.contentOffset().x - w / 2) / w)) + 1;
    // A swipe that settles on the same page causes no reload, and a page number outside 0 and 1 is
    // ignored.
    if (page != inOutType && page >= 0 && page < kDirectionPageCount) {
        inOutType = page;
        reloadViewController();
    }
}

// ---- period sheet

void CategoryBaseView::setNewRightBtn(int periodType) {
    // Stays empty for a period type that is not listed below.
    std::string title;
    switch (periodType) {
        case PT::Whole:
            title = text("search_period_all");
            break;
        case PT::Year:
            title = bundleText("Y");
            break;
        case PT::Month:
            title = bundleText("M");
            break;
        case PT::Week:
            title = bundleText("W");
            break;
        case PT::UserRange:
            title = bundleText("P");
            break;
        default:
            break;
    }
    std::weak_ptr<CategoryBaseView> weak = self();
    ViewGlobal().setNaviRightBtnBoarderText(
        title,
        [weak](ui::Control&) {
            if (auto s = weak.lock()) s->newRightBtn();
        },
        self(), true);
}

// The order here is a contract with periodSheetChosen and periodSheetMarkedRow, which work with
// bare row numbers. They count on arrayDateType giving three rows: week, month and year.
std::vector<std::string> CategoryBaseView::periodSheetRows() const {
    std::vector<std::string> rows = Util::arrayDateType();
    if (statsTabType() != kSegmentBudget) rows.push_back(text("period_user_title"));
    rows.push_back(bundleText("List"));
    rows.push_back(bundleText("Trend"));
    return rows;
}

int CategoryBaseView::periodSheetMarkedRow() const {
    switch (dpType) {
        case PT::Week:
            return 0;
        case PT::Month:
            return 1;
        case PT::Year:
            return 2;
        case PT::UserRange:
            return 3;
        default:
            // Stands for no marked row, as with the whole period, which has no row in this sheet.
            return -1;
    }
}

void CategoryBaseView::newRightBtn() {
    std::weak_ptr<CategoryBaseView> weak = self();
    hActionSheet = std::make_shared<HActionSheet>(HActionSheet::kTypeStandard, [weak](int row) {
        if (auto s = weak.lock()) s->periodSheetChosen(row);
    });
    hActionSheet->arrayNames = periodSheetRows();
    hActionSheet->settingSelectedIndex(periodSheetMarkedRow());
    presentViewController(hActionSheet, false);
}

void CategoryBaseView::periodSheetChosen(int row) {
    const bool budget = statsTabType() == kSegmentBudget;
    // Without the user range row, the rows after it move up by one: list and trend are 3 and 4 for
    // the budget segment, 4 and 5 elsewhere. A row added to periodSheetRows has to be matched
    // here.
    const int listRow = budget ? 3 : 4;
    const int trendRow = budget ? 4 : 5;
    std::weak_ptr<CategoryBaseView> weak = self();
    if (row == 0) {
        // Going from a month that contains the present moment to weeks jumps to today's week; for
        // another month the week is taken from the day already stored.
        if (dpType == PT::Month && basicScrollView->startDate && basicScrollView->endDate) {
            // Both ends are the first instants of their days, so on the
            // period's last day today is not "inside".
            const fnd::Date now = fnd::Date::now();
            if (*basicScrollView->startDate < now && now < *basicScrollView->endDate) dayCalcInt = today();
        }
        dpType = PT::Week;
        reloadViewController();
    } else if (row == 1) {
        dpType = PT::Month;
        reloadViewController();
    } else if (row == 2) {
        dpType = PT::Year;
        reloadViewController();
    } else if (row == 3 && !budget) {
        dpType = PT::UserRange;
        reloadViewController();
    } else if (row == listRow) {
        // Waits 0.2 s because the sheet is itself presented by this controller and needs time to
        // go before another screen is presented. The state is read when the timer fires, not when
        // the row is tapped.
        fnd::RunLoop::main().after(kSheetDelay, [weak] {
            auto s = weak.lock();
            if (!s) return;
            PeriodSumsOpening request;
            // A week's day is turned into the display day of its month, while the type passed on
            // stays week. A user range is passed on as month.
            request.dayCalcInt = s->dpType == PT::Week ? EasyDate(s->dayCalcInt, PT::Month).intDisplayDate
                                                       : s->dayCalcInt;
            request.dpType = s->dpType == PT::UserRange ? PT::Month : s->dpType;
            // The choice made in the list comes back through didSelectRowTypeViewController, which
            // replaces both type and day and reloads.
            request.didSelect = [weak](int type, int day) {
                if (auto t = weak.lock()) t->didSelectRowTypeViewController(type, day, 0);
            };
            if (auto screen = Navigator::current().makePeriodSumList(request))
                s->presentViewController(getModalNavi(screen), true);
        });
    } else if (row == trendRow) {
        fnd::RunLoop::main().after(kSheetDelay, [weak] {
            auto s = weak.lock();
            if (!s) return;
            DrillDownOpening request;
            request.initType = 1;
            request.dayCalcInt = s->dayCalcInt;
            request.inOutType = s->inOutType;
            request.periodType = s->dpType == PT::UserRange ? PT::Month : s->dpType;
            request.categoryType = kWholeDirection;
            if (auto screen = Navigator::current().makeDrillDown(request))
                s->presentViewController(getModalNavi(screen), true);
        });
    }
}

void CategoryBaseView::didSelectRowTypeViewController(int periodType, int day, int /*selectDayInt*/) {
    dpType = periodType;
    dayCalcInt = day;
    reloadViewController();
}

// ---- header and pager

void CategoryBaseView::didMovePageBasicScrollView(int day, int pPoint) {
    // The position is saved because viewDidLayoutSubviews places the page there; without it the
    // page would lie beside the visible part of the pager.
    scrollPoint = pPoint;
    dayCalcInt = day;
    reloadViewController();
}

void CategoryBaseView::didSelectPeriod(PeriodView&, int tagNum) {
    // Only asks the pager to move; dayCalcInt changes when the pager reports its new day to
    // didMovePageBasicScrollView.
    if (tagNum == PeriodView::kLeftTag) basicScrollView->scrollBtnAction(-1);
    if (tagNum == PeriodView::kRightTag) basicScrollView->scrollBtnAction(1);
}

void CategoryBaseView::didSelectPeriodViewCenter(PeriodView&) {
    // The picker yields a year and month only, so it opens just for the month type.
    if (dpType != PT::Month) return;
    std::weak_ptr<CategoryBaseView> weak = self();
    monthPicker = HMonthView::initWithKMonthViewFrame({15, 40, view()->bounds().width() - 30, 200}, view(),
                                                      [weak](int yearMonth) {
                                                          if (auto s = weak.lock()) s->didSelectMonth(yearMonth);
                                                      });
    kMonthView = monthPicker;
    // Opens on the month the pager displays, or on the current one when the pager has no date yet.
    const fnd::Date shown = basicScrollView->displayDate.value_or(fnd::Date::now());
    monthPicker->show(DateHelper::year(shown), DateHelper::month(shown));
}

void CategoryBaseView::didSelectMonth(int yearMonth) {
    // Appends day 1 to the year and month: 202403 becomes 202403 * 100 + 1 = 20240301.
    dayCalcInt = yearMonth * 100 + 1;
    reloadViewController();
}

void CategoryBaseView::didSelectCaledar(PeriodView&) {
    // The picked dates are not passed along; refreshPeriod reads them from periodView when the
    // type is the user range.
    reloadViewController();
}

// ---- account filter

void CategoryBaseView::didSelectFilter(const std::vector<std::string>& assetIds,
                                       const std::string& assetNames) {
    // Stored first, because assetFilterMode and the layout pass both ask CommonFilter whether a
    // filter is on.
    CommonFilter::setFilterCategoryTab(std::make_shared<CommonFilter::Ids>(assetIds));
    showBottomFilterText(assetNames, "", false);
    assetFilterMode();
    reloadViewController();
}

void CategoryBaseView::closeAssetFilter() {
    // The filter has to be gone before assetFilterMode runs, or the bar would stay in its filtered
    // look.
    CommonFilter::removeFilterCateogyTab();
    assetFilterMode();
    reloadViewController();
}

// Brings the navigation bar in line with the stored filter and can be called repeatedly, as
// viewWillAppear does on every appearance. With no filter it puts the segmented control back on
// the left and restores the tint.
void CategoryBaseView::assetFilterMode() {
    btnFilterEditHidde(false);
    // The bar is null while this screen is outside a navigation controller; the tint is then
    // skipped and the rest still applies.
    auto bar = navigationController() ? navigationController()->navigationBar() : nullptr;
    if (CommonFilter::isCategoryTabAssetFilter()) {
        viewFilterTextHidden(false);
        if (bar) bar->setBarTintColor(std::nullopt);
    } else {
        navigationItem()->setLeftBarButtonItems({ui::BarButtonItem::withCustomView(segmentedControl)});
        viewFilterTextHidden(true);
        if (bar) bar->setBarTintColor(AppTheme::header());
    }
    // The header and button colours also depend on the filter and are set in
    // viewDidLayoutSubviews.
    view()->setNeedsLayout();
}
