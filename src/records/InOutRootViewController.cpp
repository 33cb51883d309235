/*
 * Drives the records tab: it keeps the open sub-tab and the shown period, and fills the matching
 * page. Tab taps, period moves and store changes lead to reloadViewController, which derives
 * periodType from tabAction, has basicScrollView work out the dates around dayCalcInt, and loads
 * the open page from them. viewDidLayoutSubviews stacks the bars and leaves the remaining space to
 * the horizontal scroll view. That view pages through sub-tabs or through periods, as
 * isMoveScrollDay says, so viewWillAppear reads this mode before it builds the pages.
 */
#include "records/InOutRootViewController.h"


#include <algorithm>
#include <cmath>
#include <iterator>

#include "screenkit/base/ShellServices.h"
#include "screenkit/controls/HMonthView.h"
#include "screenkit/controls/NSStringAwesome.h"
#include "foundation/Config.h"
#include "foundation/CurrentUser.h"
#include "foundation/DateHelper.h"
#include "foundation/DelegateSettings.h"
#include "foundation/EasyDate.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/PeriodSettings.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "records/TxEntryRowSink.h"
#include "search/CommonFilter.h"
#include "storage/CalcCurrency.h"
#include "storage/RecordSums.h"
#include "storage/CommonData.h"
#include "storage/CurrencySettings.h"
#include "storage/InOutCome.h"
#include "storage/InOutComeRepository.h"
#include "storage/MemoRepository.h"
#include "storage/StoreChange.h"
#include "storage/StoreStack.h"
#include "storage/RecordKind.h"
#include "screenkit/base/Navigator.h"

namespace {

constexpr const char* kInOutRootViewControllerTag = "InOutRoot";
constexpr double kTabChangeDelay = 0.0005;
constexpr double kPopupDelay = 0.01;
constexpr double kSettleDelay = 0.2;
constexpr int kWeekPeriod = 8;
constexpr int kMonthPeriod = 6;
constexpr int kYearPeriod = 4;

int today() { return DateHelper::intDefault(fnd::Date::now()); }

// Gives the day number that dayCalcInt holds for the period around a day. The result depends on
// the period type, so callers settle periodType first.
int displayDayOf(int day, int dpType) {
    return EasyDate(day, dpType, true, mb::PeriodSettings::shared().appStartDay).intDisplayDate;
}

}  // namespace

InOutRootViewController::InOutRootViewController() = default;

// The notification center is shared and outlives this controller, so the registrations collected
// in tokens_ have to be taken back here.
InOutRootViewController::~InOutRootViewController() {
    for (auto t : tokens_) fnd::NotificationCenter::defaultCenter().removeObserver(t);
}

// Wraps a handler that needs no payload and keeps its token for the destructor. Observers that
// read the notification itself register directly and must add their own token.
void InOutRootViewController::observe(const char* name, std::function<void()> handler) {
    tokens_.push_back(fnd::NotificationCenter::defaultCenter().addObserver(
        name, [handler = std::move(handler)](const fnd::Notification&) { handler(); }));
}

// ---- building -------------------------------------------------------------

void InOutRootViewController::viewDidLoad() {
    // The handlers hold a weak pointer, because the center keeps them until the destructor removes
    // them. A strong one would keep the controller alive and that destructor would not run.
    auto self = std::static_pointer_cast<InOutRootViewController>(shared_from_this());
    std::weak_ptr<InOutRootViewController> weak = self;
    auto on = [&](const char* name, void (InOutRootViewController::*method)()) {
        observe(name, [weak, method] {
            if (auto s = weak.lock()) ((*s).*method)();
        });
    };
    on("widgetsearch", &InOutRootViewController::searchViewControl);
    on("widgetentry", &InOutRootViewController::inputViewControl);
    on("widgetinentry", &InOutRootViewController::inputInControl);
    on("widgetquickadd", &InOutRootViewController::favBtnSelected);
    on("widgetpaste", &InOutRootViewController::smsInputViewControl);
    on("widgetsaveapaste", &InOutRootViewController::smsSaveAutoSaveViewControl);
    // A change stored elsewhere (a sync, a recurring record, a card payment)
    // shows on the open tab; a hidden tab reads it when it next appears.
    observe(StoreChange::kNotification, [weak] {
        if (auto s = weak.lock()) s->reloadSoonIfShown();
    });
    on("UserNotVerifiedEmail", &InOutRootViewController::userNotVerifiedEmail);
    on("inOutRootCheckStart", &InOutRootViewController::checkStart);
    on("ShowMainBanner", &InOutRootViewController::showMainBanner);
    // Registered without observe because the handler needs the notification's object.
    tokens_.push_back(fnd::NotificationCenter::defaultCenter().addObserver(
        "AppTrackingAuth", [weak](const fnd::Notification& note) {
            // Only the records root on screen presents the explanation.
            auto s = weak.lock();
            if (!s || !s->isViewLoaded() || !s->view()->window()) return;
            // The pointer form of any_cast yields null when the object holds no int, and the
            // variant then falls back to 0 instead of throwing.
            const int* variant = std::any_cast<int>(&note.object);
            Navigator::current().explainTracking(*s, variant ? *variant : 0);
        }));
    observe("ShowMultiSelectView", [weak] {
        auto s = weak.lock();
        // The view must be in a window, on top of its navigation stack and with nothing presented
        // over it; otherwise the selection would open behind another screen.
        if (s && s->view()->window() && s->navigationController() &&
            s->navigationController()->topViewController().get() == s.get() &&
            !s->presentedViewController())
            s->showMultiSelectViewForList();
    });
    observe("ShowCloudSyncButton", [weak] {
        // Whether the sync bar shows is decided in viewDidLayoutSubviews, so asking for a layout
        // pass is enough.
        if (auto s = weak.lock()) s->view()->setNeedsLayout();
    });
    // The sync engine asks for the sync screen with an ad here.
    tokens_.push_back(fnd::NotificationCenter::defaultCenter().addObserver(
        "ShowSyncAdViewController", [weak](const fnd::Notification& note) {
            if (auto s = weak.lock()) s->showSyncAdViewController(note);
        }));
    observe(ui::Application::kDidEnterBackgroundNotification, [weak] {
        if (auto s = weak.lock()) s->selectedMonth_.flush();
    });

    inOutComeRepository = std::make_shared<InOutComeRepository>();
    memoRepository = std::make_shared<MemoRepository>();
    BaseViewController::viewDidLoad();
    setTitle(NSStringLocalized::localizedXml("main_title"));
    isFirst = true;
    // The first daily list is asked to go to today; loadDayPage clears the request once it has
    // used it.
    daySelectScrollInt = today();
    scrollPoint = BasicScrollView::kCentrePage;
    plusBtnWidth = Config::IS_IPHONE_5() ? 44 : 50;

    // Fills arrayTabData1, which the tab bar takes its names from just below.
    loadSelectTabData();
    selectTabView = std::make_shared<TxTabView>();
    selectTabView->setUserInteractionEnabled(true);
    selectTabView->arrayNames = arrayTabData1;
    view()->addSubview(selectTabView);

    periodView = std::make_shared<PeriodView>(ui::Rect{0, 0, view()->bounds().width(), kPeriodBarHeight});
    periodView->delegate = self;
    view()->addSubview(periodView);

    topSummaryView = TopSummaryView::initNewTopSummaryView();
    topSummaryView->setFrame({0, kPeriodBarHeight + kHeightSelectTab, view()->bounds().width(),
                              TopSummaryView::kHeight});
    topSummaryView->lineBottom->setHidden(false);
    view()->addSubview(topSummaryView);

    myScrollView = std::make_shared<ui::ScrollView>();
    myScrollView->setBackgroundColor(ui::Color::clear());
    myScrollView->setPagingEnabled(true);
    myScrollView->setShowsHorizontalScrollIndicator(false);
    myScrollView->setScrollsToTop(false);
    myScrollView->setDelegate(self);
    // Inserted at the bottom of the view stack so that the bars added before it stay in front of
    // the pages.
    view()->insertSubview(myScrollView, 0);

    // Serves as the source of the period's dates and title, not as a visible pager: its own scroll
    // view is hidden and cannot be dragged. Period arrows and swipes move it through
    // scrollBtnAction.
    basicScrollView = std::make_shared<BasicScrollView>(ui::Rect{0, 0, view()->bounds().width(), 1});
    basicScrollView->delegate = self;
    basicScrollView->scrollSubView()->setHidden(true);
    basicScrollView->scrollSubView()->setScrollEnabled(false);
    basicScrollView->scrollSubView()->setScrollsToTop(false);
    view()->addSubview(basicScrollView);

    cloudSyncView = CloudSyncView::make();
    cloudSyncView->setHidden(true);
    view()->addSubview(cloudSyncView);

    makeFloatingButtons();
    if (mb::PeriodSettings::shared().appPeriodType == kWeekPeriod)
        fnd::Log::debug(kInOutRootViewControllerTag, "week periods in use");
}

// The start screen setting swaps the first two tabs: a value of 1 gives calendar, day, month,
// summary, memo. The first name matters beyond its position, since it becomes tabAction when no
// tab is chosen yet and again in reload.
void InOutRootViewController::loadSelectTabData() {
    const bool calendarFirst = mb::DelegateSettings::shared().startScreenTabType == 1;
    tabText1 = calendarFirst ? "calendar" : "day";
    tabText2 = calendarFirst ? "day" : "calendar";
    arrayTabData1 = {tabText1, tabText2, "month", "summary", "memo"};
    arrayTabData2 = {tabText1, tabText2, "month"};
}

void InOutRootViewController::layoutSelectTab() {
    // The names are rebuilt on every layout pass, so a changed start screen or filter shows
    // without recreating the bar. An active filter leaves out summary and memo.
    loadSelectTabData();
    selectTabView->arrayNames = CommonFilter::isFilter() ? arrayTabData2 : arrayTabData1;
    selectTabView->setNeedsLayout();
}

// The calendar has a month period and the month tab a year period whatever the setting says; the
// other tabs follow the user's period type. Run it after changing tabAction and before
// displayDayOf.
void InOutRootViewController::periodTypeByTabAction() {
    if (tabAction == "calendar")
        periodType = kMonthPeriod;
    else if (tabAction == "month")
        periodType = kYearPeriod;
    else
        periodType = mb::PeriodSettings::shared().appPeriodType;
}

// When swipes move between periods, every tab's page lies at scrollPoint and visibility alone
// tells them apart. Otherwise the tab's position counts: month is index 2, so x is 780 at a width
// of 390. A name not in the list gives the list's size, one page past the end, as summary and memo
// do under a filter, where both get 3.
double InOutRootViewController::pageIndexOf(const std::string& tab) const {
    if (isMoveScrollDay) return scrollPoint;
    const auto& names = selectTabView->arrayNames;
    auto found = std::find(names.begin(), names.end(), tab);
    return static_cast<double>(found - names.begin());
}

void InOutRootViewController::settingView() {
    const double w = myScrollView->frame().width();
    // A first height for new pages, from the summary bar to the tab bar; viewDidLayoutSubviews
    // later sets the height that remains below the banners.
    const double h = ContentHeightAboveTabBar() - (topSummaryView->frame().maxY() + 1);
    if (!threePageTxTableView) {
        threePageTxTableView = ThreePageTxTableView::initWithFrame(
            {pageIndexOf("day") * w, 0, w, h}, TxTableView::kTypeRecordsTab, plusBtnWidth + 20);
        threePageTxTableView->delegate =
            std::static_pointer_cast<InOutRootViewController>(shared_from_this());
        myScrollView->addSubview(threePageTxTableView);
    }
    settingCalendarViews(w, h);
    settingSummaryMemoPages(w, h);
    std::weak_ptr<InOutRootViewController> weak =
        std::static_pointer_cast<InOutRootViewController>(shared_from_this());
    // Each action sets tabAction before didSelectTab, which reads it. Capturing the bare name
    // pointer works because the names are string literals and live as long as the program.
    auto select = [weak](const char* name) {
        return [weak, name] {
            if (auto s = weak.lock()) {
                s->tabAction = name;
                s->didSelectTab();
            }
        };
    };
    selectTabView->addDayAction(select("day"));
    selectTabView->addCalendarAction(select("calendar"));
    selectTabView->addMonthAction(select("month"));
    selectTabView->addSummaryAction(select("summary"));
    selectTabView->addMemoAction(select("memo"));
}

// Sizes the content for the swipe mode: a fixed number of period pages, or one page per tab name.
// Layout calls it after selectTabByAction because it reads selectIndex, and max keeps a negative
// index from scrolling left of the first page.
void InOutRootViewController::settingMyScrollView() {
    const double w = view()->bounds().width();
    if (isMoveScrollDay) {
        myScrollView->setContentSize({w * BasicScrollView::kPageCount, myScrollView->frame().height()});
        myScrollView->setContentOffset({scrollPoint * w, 0});
    } else {
        const double pages = static_cast<double>(selectTabView->arrayNames.size());
        myScrollView->setContentSize({w * pages, myScrollView->frame().height()});
        myScrollView->setContentOffset({std::max(0, selectTabView->selectIndex) * w, 0});
    }
}

// ---- appearing ------------------------------------------------------------

void InOutRootViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    hideLineTop();
    baseRegistNotificationMultiSelectView();
    topNaviBarSegment();
    // Read again on each appearance, so a changed setting takes effect on return. It must come
    // before settingView, whose new pages are placed by pageIndexOf.
    isMoveScrollDay = mb::DelegateSettings::shared().scrollMoveType != 0;
    showTabbar();
    if (CommonFilter::isFilter()) viewFilterTextHidden(false);
    settingView();
    addSmsCountOfButtonSmsPaste();
    presentDayInOutComeViewAgain();
}

void InOutRootViewController::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    // Reads the data afresh on every appearance, which also picks up store changes that
    // reloadSoonIfShown skipped while the view was out of its window.
    reloadViewController();
    if (isFirst) {
        isFirst = false;
        return;
    }
    // No server pop-up is shown here, so the unfinished start-up chain
    // moves on by one step.
    fnd::RunLoop::main().after(kPopupDelay, [] {
        // Goes through the notification that viewDidLoad ties to checkStart, so the delayed block
        // needs no reference to this controller.
        fnd::NotificationCenter::defaultCenter().post("inOutRootCheckStart");
    });
}

void InOutRootViewController::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    selectedMonth_.flush();
    viewFilterTextHidden(true);
    putAwayDayInOutComeView();
}

// Replays both appearance steps by hand, so everything they do happens again: pages are checked,
// data is reloaded and, after the first appearance, the start-up check is posted.
void InOutRootViewController::changeTheme() {
    viewWillAppear(false);
    viewDidAppear(false);
}

// ---- layout ---------------------------------------------------------------

void InOutRootViewController::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    const double w = view()->bounds().width();
    // Must come first, since the default for an empty tabAction is taken from the names it sets.
    layoutSelectTab();
    view()->setBackgroundColor(AppTheme::background());
    if (tabAction.empty() && !selectTabView->arrayNames.empty())
        tabAction = selectTabView->arrayNames.front();
    selectTabView->setFrame({0, kPeriodBarHeight, w, kHeightSelectTab});
    selectTabView->selectTabByAction(tabAction);
    periodView->setFrame({0, 0, w, kPeriodBarHeight});
    topSummaryView->setFrame({0, kPeriodBarHeight + kHeightSelectTab, w, TopSummaryView::kHeight});
    topSummaryView->setNeedsLayout();

    // top is the running lower edge of the stacked bars. A bar that shows is placed at top and
    // then adds its height, so with top at 150 a bar 40 high puts the next one at 190; a hidden
    // bar takes no space.
    double top = topSummaryView->isHidden() ? selectTabView->frame().maxY()
                                            : topSummaryView->frame().maxY();
    const bool bannerShown =
        noticeMainBanner && isShowServerStopBanner && (tabAction == "day" || tabAction == "calendar");
    if (noticeMainBanner) {
        noticeMainBanner->setHidden(!bannerShown);
        if (bannerShown) {
            noticeMainBanner->setFrame({0, top, w, noticeMainBanner->sizeThatFits({w, 0}).height});
            top += noticeMainBanner->frame().height();
        }
    }
    if (cloudSyncView) {
        const bool shown = CurrentUser::isLogin() && (tabAction == "day" || tabAction == "calendar");
        cloudSyncView->setHidden(!shown);
        if (shown) {
            cloudSyncView->setFrame({0, top, w, CloudSyncView::barHeight()});
            cloudSyncView->setNeedsLayout();
            top += cloudSyncView->frame().height();
        }
    }
    if (serviceStopBanner) {
        const bool shown = isShowServerStopBanner && (tabAction == "day" || tabAction == "calendar");
        serviceStopBanner->setHidden(!shown);
        if (shown) {
            serviceStopBanner->setFrame({0, top, w, serviceStopBanner->frame().height()});
            serviceStopBanner->layoutIfNeeded();
            top += serviceStopBanner->frame().height();
        }
    }
    // The pages get what is left above the tab bar. This frame has to be set before the calls
    // below, which take the button position and the page heights from it.
    myScrollView->setFrame({0, top, w, ContentHeightAboveTabBar() - top});
    layoutFloatingButtons(myScrollView->frame().maxY());
    settingMyScrollView();
    if (threePageTxTableView)
        threePageTxTableView->setFrame(
            {pageIndexOf("day") * w, 0, w, myScrollView->frame().height()});
    layoutCalendarViews(top);
    layoutSummaryMemoPages(w, myScrollView->frame().height());
    setFrameBottomTextView();
    layoutFilter();
}

// Updates the bars ahead of the delayed reload. The new period has to be in place before its title
// is read.
void InOutRootViewController::layoutBasicScrollPeriodView() {
    topSummaryView->setHidden(tabAction == "memo");
    basicScrollView->replaceBasicScrollViewData(dayCalcInt, periodType);
    periodView->setMonthText(basicScrollView->getStringDateStartEnd());
}

// ---- sub-tabs -------------------------------------------------------------

void InOutRootViewController::didSelectTab() {
    const auto now = fnd::Date::now();
    // With week periods in use, a shown period that contains the present moment is re-anchored on
    // today for the new tab. In a week from 29 April to 5 May, opening the calendar on 2 May thus
    // leads to May, where the old day number could still point to April. The dates compared are
    // still those of the tab being left.
    if (mb::PeriodSettings::shared().appPeriodType == kWeekPeriod && basicScrollView->startDate &&
        basicScrollView->endDate && now > *basicScrollView->startDate &&
        now < *basicScrollView->endDate) {
        periodTypeByTabAction();
        dayCalcInt = displayDayOf(today(), periodType);
    }
    periodTypeByTabAction();
    layoutBasicScrollPeriodView();
    layoutSelectTab();
    std::weak_ptr<InOutRootViewController> weak =
        std::static_pointer_cast<InOutRootViewController>(shared_from_this());
    // The reload runs in a later turn of the run loop, after the tap has been handled. The weak
    // pointer covers a controller released in between.
    fnd::RunLoop::main().after(kTabChangeDelay, [weak] {
        if (auto s = weak.lock()) {
            s->view()->setNeedsLayout();
            s->reloadViewController();
        }
    });
}

// ---- reload ---------------------------------------------------------------

void InOutRootViewController::reloadSoonIfShown() {
    // Further changes return here while a reload is waiting, so a burst of them costs one reload.
    if (storeReloadQueued_) return;
    storeReloadQueued_ = true;
    std::weak_ptr<InOutRootViewController> weak =
        std::static_pointer_cast<InOutRootViewController>(shared_from_this());
    // One reload for the changes of one turn of the run loop.
    fnd::RunLoop::main().async([weak] {
        auto s = weak.lock();
        if (!s) return;
        // Cleared before the reload, so that a change posted during it can queue another one. It
        // is cleared for a view out of its window too, or later changes would be ignored.
        s->storeReloadQueued_ = false;
        if (s->isViewLoaded() && s->view()->window()) s->reloadViewController();
    });
}

void InOutRootViewController::reloadViewController() {
    if (!isViewLoaded()) return;
    const auto started = fnd::Date::now();
    if (tabAction.empty() && !selectTabView->arrayNames.empty())
        tabAction = selectTabView->arrayNames.front();
    periodTypeByTabAction();

    // A date handed over by the shell wins over the current period: it picks the period and the
    // day to scroll to. It is emptied after use so that the next reload does not jump back to it.
    const std::string handed = ShellServices::current().cashbookDate();
    if (!handed.empty()) {
        daySelectScrollInt = std::atoi(handed.c_str());
        dayCalcInt = displayDayOf(daySelectScrollInt, periodType);
        ShellServices::current().setCashbookDate("");
    } else if (dayCalcInt == 0) {
        // Zero means that no period has been chosen yet; otherwise the current one is kept across
        // reloads.
        dayCalcInt = displayDayOf(today(), periodType);
    }

    // The start day has to be set before the dates are replaced, because the period's limits are
    // worked out in that call.
    basicScrollView->dpStartDay = mb::PeriodSettings::shared().appStartDay;
    basicScrollView->replaceBasicScrollViewData(dayCalcInt, periodType);

    const auto& delegateSettings = mb::DelegateSettings::shared();
    // Buttons and summary are first put in their common state and the branches below change what
    // differs, so nothing carries over from the tab shown before.
    buttonInput->setHidden(false);
    // The setting is text; atoi gives 0 for "0" and for text without a leading number, and both
    // hide the button.
    buttonInputSms->setHidden(std::atoi(delegateSettings.smsPasteBtnShow.c_str()) == 0);
    buttonAddMemo->setHidden(true);
    topSummaryView->setHidden(false);
    if (threePageTxTableView) threePageTxTableView->setHidden(tabAction != "day");
    if (threePageCalendarTxView) threePageCalendarTxView->setHidden(tabAction != "calendar");
    if (threePageWeekMonthSumView) threePageWeekMonthSumView->setHidden(tabAction != "month");
    if (tabAction == "day") {
        threePageTxTableView->isThreePage = isMoveScrollDay;
        // The memo button appears on the start tab alone: the daily list when the start screen
        // type is 0, the calendar when it is 1, and in both cases if the setting allows it.
        buttonAddMemo->setHidden(!(delegateSettings.startScreenTabType == 0 &&
                                   delegateSettings.appShowTxMemoButton));
    } else if (tabAction == "calendar") {
        buttonAddMemo->setHidden(!(delegateSettings.startScreenTabType == 1 &&
                                   delegateSettings.appShowTxMemoButton));
    } else if (tabAction == "memo") {
        topSummaryView->setHidden(true);
        buttonAddMemo->setHidden(false);
        buttonInput->setHidden(true);
        buttonInputSms->setHidden(true);
    }
    periodView->setMonthText(basicScrollView->getStringDateStartEnd());

    // Stays empty unless the daily list or calendar is open without a filter and carrying over is
    // switched on. A filtered sum would not match a balance carried from all records.
    ThreeCarryover carry;
    const bool dayOrCalendar = tabAction == "day" || tabAction == "calendar";
    if (!CommonFilter::isFilter() && dayOrCalendar && delegateSettings.nextMonth == "1" &&
        basicScrollView->preStartDate && basicScrollView->startDate && basicScrollView->nextStartDate)
        carry = RecordSums(*inOutComeRepository).threeMonthCarryover(
            *basicScrollView->preStartDate, *basicScrollView->startDate, *basicScrollView->nextStartDate);
    if (dayOrCalendar) selectedMonth_.set(dayCalcInt);
    if (tabAction == "day") loadDayPage(carry);
    else if (tabAction == "calendar") loadCalendarPage(carry);
    else if (tabAction == "month") {
        selectedMonth_.flush();  // the sums page reads it
        loadSumsPage();
    }
    else if (tabAction != "memo") showSummaryTotals({}, carry.carryoverCurrent);
    // Called for every tab, because it also hides the summary and memo pages when another one is
    // open.
    showSummaryMemoPage();

    // Brings the open tab's page into view, or the current period's page when swipes move between
    // periods.
    myScrollView->setContentOffset({pageIndexOf(tabAction) * view()->bounds().width(), 0});
    fnd::Log::debug(kInOutRootViewControllerTag, "reloadViewController executionTime = " +
                              std::to_string(fnd::Date::now().timeIntervalSinceDate(started)));
    finishLoading();
    view()->setNeedsLayout();
}

// The daily list: each page's period's records, newest first, then the
// carry-over rows. Without a filter every page reads its own period (at most
// the entries a list places), and only the pages the pager fills now.
void InOutRootViewController::loadDayPage(const ThreeCarryover& carry) {
    // Without all four dates nothing is loaded and the totals stay as they were.
    auto& b = *basicScrollView;
    if (!b.startDate || !b.endDate || !b.preStartDate || !b.nextEndDate) return;
    // The page's list, its placed rows' look-ups and the totals lock the
    // file once.
    const auto batch = inOutComeRepository->readBatch();
    // When swipes move between periods, the range covers the neighbours too: with May shown by
    // calendar month, it runs from the start of April to the end of June.
    const fnd::Date from = isMoveScrollDay ? *b.preStartDate : *b.startDate;
    const fnd::Date to = isMoveScrollDay ? *b.nextEndDate : *b.endDate;
    std::vector<std::shared_ptr<InOutCome>> records;
    const bool filter = CommonFilter::isFilter();
    if (filter)
        records = CommonFilter::getArrayInOutFilter(inOutComeRepository->getListByDate(from, to));
    const auto memos = memoRepository->listWithStartEndDate(from, to);

    // Holds either filtered records or carry-over rows, because reloadViewController computes no
    // carry-over under a filter. Unfiltered records are not in it; the pages fetch those through
    // the reader below.
    TxTableView::Entries entries(records.begin(), records.end());
    for (const auto* row : {&carry.carryoverCurrent, &carry.carryoverPre, &carry.carryoverNext})
        if (*row) entries.emplace_back(**row);
    ThreePageTxTableView::PageReader read;
    if (!filter)
        read = [this](fnd::Date first, fnd::Date last, TxTableView::Entries& entries) {
            // Room for a full page at once: growing would move every row.
            entries.reserve(TxTableView::kMaxEntries);
            TxEntryRowSink rows(entries);
            inOutComeRepository->getListRowsByDate(first, last, TxTableView::kMaxEntries, rows);
            rows.finish();
        };
    ThreePageTxTableView::PageMark mark;
    // Under a filter the reader, mark and added functions stay empty, and the pager has just the
    // entries given to it.
    if (!filter) mark = [this] { return inOutComeRepository->listMark(); };
    ThreePageTxTableView::PageAdded added;
    if (!filter)
        added = [](const store::Connection::FileMark& held, const store::Connection::FileMark& now) {
            // Without an open store there is no record of changes to ask, and the empty result
            // says that the additions are unknown.
            StoreStack* stack = StoreStack::shared();
            return stack ? stack->recordChanges().addedBetween(held, now) : std::nullopt;
        };
    threePageTxTableView->showData(*b.startDate, *b.endDate, *b.preStartDate, *b.nextEndDate,
                                   entries, memos, daySelectScrollInt, read, mark, added);
    // The requested day is used up by this load, so a later reload does not ask the list to go to
    // it again.
    daySelectScrollInt = -1;
    // Has to follow showData, since the listed totals are read from the table that it fills.
    showSummaryTotals(filter ? records : std::vector<std::shared_ptr<InOutCome>>{},
                      carry.carryoverCurrent,
                      filter ? std::nullopt : threePageTxTableView->mainTxTableView()->listedTotals());
}

// The shown period's income, expense and total. With a filter they come
// from the filtered records; otherwise from the daily list when it holds
// the whole period, else from one statement over the period that classes
// records as the list counts them.
void InOutRootViewController::showSummaryTotals(
    const std::vector<std::shared_ptr<InOutCome>>& records, const std::optional<CarryoverRow>& current,
    const std::optional<InOutTotal>& listed) {
    auto& b = *basicScrollView;
    InOutTotal totals;
    if (b.startDate && b.endDate) {
        if (CommonFilter::isFilter()) {
            const double from = b.startDate->timeIntervalSince1970();
            // The upper limit is the day after the end date and is itself excluded. For an end
            // date of 31 May at midnight, a record at 23:30 that day counts and one at 00:00 on 1
            // June does not.
            const double to = DateHelper::addDay(*b.endDate, 1).timeIntervalSince1970();
            std::vector<std::shared_ptr<InOutCome>> inPeriod;
            // In period swipe mode the records span three periods, so those of the neighbours are
            // dropped here.
            for (const auto& r : records) {
                const double t = r->Date().value_or(fnd::Date()).timeIntervalSince1970();
                if (t >= from && t < to) inPeriod.push_back(r);
            }
            // Callers without records of their own pass an empty list, and the period is then read
            // and filtered here. On the daily list an empty result means that nothing matched, so
            // a second read is skipped.
            if (records.empty() && tabAction != "day") {
                auto all = CommonFilter::getArrayInOutFilter(
                    inOutComeRepository->getListByDate(*b.startDate, *b.endDate));
                inPeriod = std::move(all);
            }
            totals = CommonData::inOutSumWithTx(inPeriod);
        } else if (listed) {
            totals = *listed;
        } else {
            // The previous result is passed in with the period and then replaced by the new one.
            periodTotals_ = RecordSums(*inOutComeRepository).periodTotals(*b.startDate, *b.endDate, periodTotals_);
            totals = periodTotals_->totals;
        }
    }
    // The carry-over joins one side according to its kind, whichever source the totals came from.
    // An income row of "500" turns 2000 in and 800 out into 2500 and 800, so the total shown
    // becomes 1700.
    if (current) {
        const double amount = std::atof(current->amount.c_str());
        if (mb::RecordKind::of(current->doType).isIncome()) totals.inTotal += amount;
        else totals.outTotal += amount;
    }
    showTotals(totals);
}

void InOutRootViewController::showTotals(const InOutTotal& totals) {
    summaryTotals = totals;
    topSummaryView->settingMoneyStr(CalcCurrency::showMoneyByCurrecy(2, totals.inTotal, nullptr),
                                    CalcCurrency::showMoneyByCurrecy(2, totals.outTotal, nullptr),
                                    CalcCurrency::showMoneyByCurrecy(2, totals.inTotal - totals.outTotal, nullptr));
}

// ---- period navigation ----------------------------------------------------

void InOutRootViewController::didSelectPeriod(PeriodView&, int tagNum) {
    // Moving to another period drops a pending scroll day, which belonged to the old one.
    daySelectScrollInt = 0;
    if (tagNum == PeriodView::kLeftTag) basicScrollView->scrollBtnAction(-1);
    if (tagNum == PeriodView::kRightTag) basicScrollView->scrollBtnAction(1);
}

// The day and page are stored first, since the steps after them read both: the dates come from
// dayCalcInt and, in period swipe mode, the page positions from scrollPoint.
void InOutRootViewController::didMovePageBasicScrollView(int day, int pPoint) {
    dayCalcInt = day;
    scrollPoint = pPoint;
    daySelectScrollInt = 0;
    layoutBasicScrollPeriodView();
    view()->setNeedsLayout();
    reloadViewController();
}

// Opens the month picker where jumping by month fits: on tabs with a month period, and on the
// summary with week periods. A daily list in weeks does not open it, nor does the month tab.
void InOutRootViewController::didSelectPeriodViewCenter(PeriodView&) {
    if ((periodType == kMonthPeriod && tabAction != "month") ||
        (periodType == kWeekPeriod && (tabAction == "calendar" || tabAction == "summary")))
        showKMonth();
}

void InOutRootViewController::showKMonth() {
    std::weak_ptr<InOutRootViewController> weak =
        std::static_pointer_cast<InOutRootViewController>(shared_from_this());
    // The picker is built on first use and then reused. Its callback holds a weak pointer because
    // the controller owns the picker, and a strong one would form a cycle.
    if (!monthPicker)
        monthPicker = HMonthView::initWithKMonthViewFrame(
            {15, 40, view()->bounds().width() - 30, 200}, view(), [weak](int yearMonth) {
                if (auto s = weak.lock()) s->didSelectMonth(yearMonth);
            });
    kMonthView = monthPicker;
    const fnd::Date shown = basicScrollView->displayDate.value_or(fnd::Date::now());
    monthPicker->show(DateHelper::year(shown), DateHelper::month(shown));
}

void InOutRootViewController::didSelectMonth(int yearMonth) {
    // Appends day 01 to the year and month: 202405 becomes 20240501.
    dayCalcInt = yearMonth * 100 + 1;
    reloadViewController();
}

// Returns to the first tab, today's period and the centre page. The tab is set before the period
// type, and the type before the display day that depends on it.
void InOutRootViewController::reload() {
    if (!isViewLoaded()) return;
    if (!selectTabView->arrayNames.empty()) tabAction = selectTabView->arrayNames.front();
    periodTypeByTabAction();
    dayCalcInt = displayDayOf(today(), periodType);
    daySelectScrollInt = today();
    scrollPoint = BasicScrollView::kCentrePage;
    if (dayInOutComeView) {
        dayInOutComeView->isShowed = false;
        // Dismisses just the day sheet; another presented screen is left alone.
        if (presentedViewController() == dayInOutComeView) dismissViewControllerAnimated(false);
    }
    reloadViewController();
}

// ---- swipes ---------------------------------------------------------------

void InOutRootViewController::scrollViewWillBeginDragging(ui::ScrollView&) {
    // Hides the list's scroll indicator during a sideways drag; scrollViewDidEndDragging shows it
    // again.
    if (threePageTxTableView) threePageTxTableView->showScrollIndicator(false);
}

void InOutRootViewController::scrollViewDidEndDragging(ui::ScrollView&, bool) {
    if (threePageTxTableView) threePageTxTableView->showScrollIndicator(true);
}

void InOutRootViewController::scrollViewWillEndDragging(ui::ScrollView& scrollView, ui::Point,
                                                        ui::Point& target) {
    const double w = scrollView.frame().width();
    if (w <= 0) return;
    // Rounds the expected resting place to the nearest page: a target of 780 at a width of 390
    // gives 2.5, cut to 2. The check above keeps a zero width out of the division.
    const int page = static_cast<int>(target.x / w + 0.5);
    if (page == scrollPoint) return;
    std::weak_ptr<InOutRootViewController> weak =
        std::static_pointer_cast<InOutRootViewController>(shared_from_this());
    // Waits for the swipe to settle before changing tab or period. The width is read again inside,
    // as the frame may have changed during the delay.
    fnd::RunLoop::main().after(kSettleDelay, [weak, page] {
        auto s = weak.lock();
        if (!s) return;
        const double width = s->myScrollView->frame().width();
        s->myScrollView->setContentOffset({page * width, 0});
        s->movePage(page * width);
    });
}

void InOutRootViewController::movePage(double x) {
    const double w = myScrollView->frame().width();
    if (w <= 0) return;
    if (!isMoveScrollDay) {
        const double n = static_cast<double>(selectTabView->arrayNames.size());
        // At a page's resting offset this yields the page's index: with five tabs, a width of 390
        // and x at 780, (780 - 78) / 390 is 1.8, floored to 1, plus 1 is 2. At x 0 the quotient is
        // -0.2, and floor gives -1 where a plain cast would give 0 and select the second tab.
        selectTabView->actionBySelectTabIndex(static_cast<int>(std::floor((x - w / n) / w)) + 1);
        return;
    }
    const int page = static_cast<int>((x + w / 2) / w);
    // Just the direction counts, so a swipe moves by one period however many pages it crossed.
    if (page != scrollPoint) basicScrollView->scrollBtnAction(page < scrollPoint ? -1 : 1);
}
