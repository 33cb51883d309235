/*
 * Runs the drill-down screen: a period bar, a trend chart and a pager that carries one of three
 * tables. reloadViewController is the centre; it positions the pager, schedules the chart and
 * calls showTableView, which takes the dates from the pager and chooses between record list, month
 * table and share table. Gestures on the chart, pager, period bar and segment change the shared
 * day, period type and page position, then refresh what depends on them. In a user period the
 * dates come from the opener or the period bar, paging is off and no chart is scheduled. The
 * opener has to set the subject's fields before the screen loads.
 */
#include "statistics/CategorySubViewController.h"

#include "storage/RecordKind.h"

#include <cmath>
#include <cstdlib>

#include "screenkit/base/Navigator.h"
#include "screenkit/controls/EntryCodes.h"
#include "foundation/Config.h"
#include "foundation/CurrentUser.h"
#include "foundation/DateHelper.h"
#include "foundation/DelegateSettings.h"
#include "foundation/EasyDate.h"
#include "foundation/LocalizedText.h"
#include "foundation/PeriodSettings.h"
#include "foundation/PeriodType.h"
#include "foundation/RemoteConfigCommon.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/BarItem.h"
#include "platform/ui/NavigationController.h"
#include "screenkit/lists/MultiSelectView.h"
#include "screenkit/base/ShellServices.h"
#include "screenkit/controls/HSegment.h"
#include "screenkit/controls/ViewGlobal.h"
#include "screenkit/theme/AppTheme.h"
#include "screenkit/theme/CustomNavigationController.h"
#include "search/CommonFilter.h"
#include "storage/Asset.h"
#include "storage/AssetGroup.h"
#include "storage/AssetRepository.h"
#include "storage/CalcCurrency.h"
#include "storage/CategoryMO.h"
#include "storage/CategoryModel.h"
#include "storage/CategoryRepository.h"
#include "storage/CommonData.h"
#include "storage/MemoRepository.h"

namespace {

namespace Kinds = CategorySubRecords;
namespace PT = mb::PeriodType;
namespace Mode = mb::entry::Mode;
using LocalizedText::text;

// A list row with this uid is not opened as a record.
constexpr const char* kCarryOverUid = "-100";
constexpr int kListTypeSwitchDefault = 1;

}  // namespace

// The first load is driven by isReload, which viewDidLoad sets, so the change mark can start
// clear.
CategorySubViewController::CategorySubViewController(bool modal) : isModal_(modal) { reloadMark_.clear(); }

std::shared_ptr<CategorySubViewController> CategorySubViewController::self() {
    return std::static_pointer_cast<CategorySubViewController>(shared_from_this());
}

bool CategorySubViewController::isUserPeriod() const { return periodType == PT::UserRange; }

// With sub-categories switched off in the settings, the same subject falls through to the plain
// record list.
bool CategorySubViewController::usesShareTable() const {
    return categoryType == Kinds::kCategoryWithSubs && mb::DelegateSettings::shared().isUseSubCategory;
}

// A snapshot of the current fields. In a paged period showTableView refreshes fromDate and toDate
// first, so a subject built before that step would carry the previous page's dates.
CategorySubRecords::Subject CategorySubViewController::subject() const {
    CategorySubRecords::Subject s;
    s.categoryType = categoryType;
    s.inOutType = inOutType;
    s.categoryUid = categoryUid;
    s.payeeStr = payeeStr;
    s.assetUid = assetUid;
    s.toAssetUid = toAssetUid;
    s.fromDate = fromDate;
    s.toDate = toDate;
    return s;
}

int CategorySubViewController::startDay() const {
    const int appDay = mb::PeriodSettings::shared().appStartDay;
    auto account = CommonData::assetByUid(assetUid);
    if (!account) return appDay;
    auto group = CommonData::getAssetGroupPk(account->groupUid());
    // A credit card account runs on its own closing day instead of the app's start day. The day is
    // stored as text: "15" gives 15, while empty or non-numeric text gives 0 from atoi and is
    // raised to 1.
    if (group && group->Status() == mb::AssetGroupStatus::CreditCard)
        return std::max(1, std::atoi(account->Card_DayFin().c_str()));
    return appDay;
}

// Depends on tableY, which viewDidLoad sets before it first asks for the height. The clamp avoids
// a negative height when the bar and chart need more room than there is.
double CategorySubViewController::pageHeight() const {
    const double h = categoryType == Kinds::kTotal ? ContentHeightWithAdArea() : ContentHeightWithTabBar();
    return std::max(0.0, h - tableY);
}

void CategorySubViewController::viewDidLoad() {
    isShowAd = !isModal_;
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(AppTheme::background());
    // Makes the first viewWillAppear load the data, as nothing is fetched here.
    isReload = true;
    daySelectScrollInt = -1;
    chartY = 40;
    std::weak_ptr<CategorySubViewController> weak = self();
    if (isModal_) {
        if (auto nav = navigationController()) AppTheme::NavigationThemeMode(nav);
        ViewGlobal().setNaviRightClose(
            [weak](ui::Control&) {
                if (auto s = weak.lock()) s->closeModalView();
            },
            shared_from_this());
    }
    // A user period has no chart, so the pager starts directly under the bar; otherwise the
    // chart's height is reserved between them.
    if (isUserPeriod()) {
        tableY = kBarHeight;
        chartY = 0;
    } else {
        tableY = Config::TrendScrollHeight() + kBarHeight;
    }
    const double W = view()->bounds().width();
    periodView = std::make_shared<PeriodView>(ui::Rect{0, 0, W, kBarHeight});
    periodView->delegate = weak;
    // The bar can show a user period at once only if the opener has already set both dates.
    if (isUserPeriod() && fromDate && toDate) periodView->showPeriod(*fromDate, *toDate);
    if (periodView->lineBottom()) periodView->lineBottom()->setHidden(false);
    view()->addSubview(periodView);
    scrollPoint = BasicScrollView::kCentrePage;
    basicScrollView = BasicScrollView::initBasicScrollView2({0, tableY, W, pageHeight()}, 1);
    basicScrollView->delegate = weak;
    view()->addSubview(basicScrollView);
}

void CategorySubViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    baseRegistNotificationMultiSelectView();
    std::weak_ptr<CategorySubViewController> weak = self();
    multiSelectObserver_.observe(weak, "ShowMultiSelectView", [weak](const fnd::Notification&) {
        // The notification is not addressed to one screen, so these tests let it through only for
        // the screen that is in a window, on top of its stack, not covered by a presented screen
        // and already in multi-select mode.
        auto s = weak.lock();
        if (s && s->view()->window() && s->navigationController() &&
            s->navigationController()->topViewController().get() == s.get() && !s->presentedViewController() &&
            s->txTableView && s->txTableView->isModeMultiSelect)
            s->showMultiSelectViewForList();
    });
    // An inOutType of -1 means the opener gave no direction. It is taken from the category before
    // the reload, because both the fetch and the chart use it.
    if (inOutType == -1)
        if (auto category = CommonData::categoryByUid(categoryUid)) inOutType = category->doType();
    if (isUserPeriod()) {
        basicScrollView->enableScroll = false;
    } else {
        // The pager needs the start day before the reload below, which reads the period's start
        // and end from it.
        basicScrollView->dpStartDay = startDay();
    }
    // In a paged period isReload stays true until showChart has run, so leaving before the chart
    // appears causes another full reload on return.
    if (isReload || reloadMark_.isSet()) {
        reloadViewController();
        if (isUserPeriod()) isReload = false;
    }
    // Cleared after the reload and not before, because reloadViewController reads the mark to
    // decide whether the parent screen needs refreshing too.
    reloadMark_.clear();
    if (isModal_) {
        buildSegment();
    } else {
        if (categoryType == Kinds::kNoteText) {
            setTitle(payeeStr);
        } else if (categoryType == Kinds::kTransfers) {
            auto counterpart = CommonData::assetByUid(assetUid);
            setTitle(counterpart ? counterpart->NicName() : std::string());
        } else {
            auto model = CategoryModel::initCategoryUid(categoryUid);
            setTitle(model ? model->name : std::string());
        }
        showTabbar();
        isShowAd = true;
    }
    assetFilterMode();
    view()->setNeedsLayout();
}

void CategorySubViewController::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    // Coming back from a pushed screen leaves the tapped row selected; both tables clear it here.
    if (cateTableView && cateTableView->tableSubView())
        if (auto path = cateTableView->tableSubView()->indexPathForSelectedRow())
            cateTableView->tableSubView()->deselectRowAtIndexPath(*path, true);
    if (txTableView && txTableView->myTableView)
        if (auto path = txTableView->myTableView->indexPathForSelectedRow())
            txTableView->myTableView->deselectRowAtIndexPath(*path, true);
}

void CategorySubViewController::assetFilterMode() {
    const bool on = CommonFilter::isCategoryTabAssetFilter();
    periodView->setBackgroundColor(on ? AppTheme::base() : AppTheme::header());
    viewFilterTextHidden(!on);
}

void CategorySubViewController::closeModalView() {
    showTabbar();
    dismissViewControllerAnimated(true);
}

void CategorySubViewController::reloadViewController() {
    if (!isViewLoaded()) return;
    auto& shell = ShellServices::current();
    // The handed day is taken once and erased, so a later reload, or the parent's reload below,
    // does not scroll to it again.
    if (const std::string handed = shell.cashbookDate(); !handed.empty()) {
        daySelectScrollInt = std::atoi(handed.c_str());
        shell.setCashbookDate("");
    }
    // A record edited in a sub-category's list changes the share table of
    // the drill-down below it.
    if (reloadMark_.isSet())
        if (auto nav = navigationController()) {
            // Applies when this screen sits at index 2 of the stack and its parent at index 1. The
            // parent fails the same test in its own reload, so the call does not go further down.
            const auto stack = nav->viewControllers();
            if (stack.size() > 2 && stack[2].get() == this)
                if (auto parent = std::dynamic_pointer_cast<CategorySubViewController>(stack[1]))
                    parent->reloadViewController();
        }
    isReload = true;
    if (isUserPeriod()) {
        showTableView();
        isReload = false;
    } else {
        // A selected day wins over dayCalcInt, with 0 meaning none. This has to precede
        // showTableView, which copies the pager's resulting dates.
        basicScrollView->replaceBasicScrollViewData(selectedDayInt ? selectedDayInt : dayCalcInt, periodType);
        // Cancelling the waiting timer lets several quick reloads end in a single chart drawing.
        if (chartTimer_) chartTimer_->invalidate();
        std::weak_ptr<CategorySubViewController> weak = self();
        // The list shows first; the chart follows.
        chartTimer_ = fnd::RunLoop::main().after(kShowChartDelay, [weak] {
            if (auto s = weak.lock()) s->showChart();
        });
        showTableView();
    }
    view()->setNeedsLayout();
}

void CategorySubViewController::showTableView() {
    if (selectedDayInt == 0) selectedDayInt = dayCalcInt;
    // For a paged period the pager is the source of the dates; in a user period the fields already
    // hold them and must not be overwritten.
    if (!isUserPeriod()) {
        fromDate = basicScrollView->startDate;
        toDate = basicScrollView->endDate;
    }
    // The order decides: the share table comes first, then the month table for a year of the
    // totals, and the record list serves the remaining subjects and periods. Each of the three
    // methods removes the other two tables from the pager but keeps the objects for reuse.
    if (usesShareTable())
        takeOutDataByDateSubGraph();
    else if (periodType == PT::Year && categoryType == Kinds::kTotal)
        showMonthTable();
    else
        takeOutDataByDate();
    if (!isUserPeriod()) periodView->setMonthText(basicScrollView->getStringDateStartEnd());
}

void CategorySubViewController::takeOutDataByDate() {
    if (cateTableView) cateTableView->removeFromSuperview();
    if (monthTable) monthTable->removeFromSuperview();
    // Transfers get their own list type only while this remote value is 1; otherwise the type
    // depends on whether an account is set.
    const bool listSwitch =
        RemoteConfigCommon::configValueWithKey(RemoteConfigCommon::kTxTableViewErrorFix).numberValue() ==
        kListTypeSwitchDefault;
    int listType = assetUid.empty() ? TxTableView::kTypeBudget : TxTableView::kTypeAccount;
    if (listSwitch && categoryType == Kinds::kTransfers && mb::RecordKind::fromCode(inOutType).isTransfer())
        listType = TxTableView::kTypeAccountTransfer;
    const auto rows = CategorySubRecords::takeOutDataByDate(subject());
    // The list is built once. Later calls pass listType to replaceArray, since the type given at
    // creation may no longer fit.
    if (!txTableView) {
        txTableView = TxTableView::initWithFrame({}, listType);
        txTableView->setBackgroundColor(ui::Color::clear());
        txTableView->delegate = self();
        txTableView->myTableView->setScrollsToTop(true);
    }
    if (!txTableView->superview()) basicScrollView->scrollSubView()->addSubview(txTableView);
    txTableView->asset = assetUid.empty() ? nullptr : CommonData::assetByUid(assetUid);
    txTableView->arrayMemo =
        basicScrollView->startDate && basicScrollView->endDate
            ? MemoRepository().listWithStartEndDate(*basicScrollView->startDate, *basicScrollView->endDate)
            : TxTableView::Memos{};
    // A month period that starts on day 1 stays within one calendar month, so the rows need not
    // repeat year and month. With a start day of 25 a period spans two months and they are shown.
    txTableView->isHiddenYearMonth = periodType == PT::Month && mb::PeriodSettings::shared().appStartDay == 1;
    TxTableView::Entries entries(rows.begin(), rows.end());
    txTableView->replaceArray(std::move(entries), listType, daySelectScrollInt);
    // The scroll target is used up by this one replacement; later ones pass 0.
    daySelectScrollInt = 0;
    view()->setNeedsLayout();
}

void CategorySubViewController::showMonthTable() {
    if (txTableView) txTableView->removeFromSuperview();
    if (cateTableView) cateTableView->removeFromSuperview();
    if (!monthTable) {
        monthTable = WeekMonthSumView::initWithFrame({});
        monthTable->delegate = self();
        monthTable->isStatistics = true;
    }
    if (!monthTable->superview()) basicScrollView->scrollSubView()->addSubview(monthTable);
    // Uses the pager's current date, with dayCalcInt as the fallback while the pager has none.
    const int day = basicScrollView->nowDpDate ? DateHelper::intDefault(*basicScrollView->nowDpDate) : dayCalcInt;
    monthTable->showView(day, WeekMonthSumView::kMonthMode, inOutType, {});
    view()->setNeedsLayout();
}

void CategorySubViewController::takeOutDataByDateSubGraph() {
    const auto records = CategorySubRecords::takeOutDataByDateSubGraph(subject());
    if (txTableView) txTableView->removeFromSuperview();
    if (monthTable) monthTable->removeFromSuperview();
    dpSubArray = CategoryRepository().subCateCalculator(records, categoryUid);
    // The share table shows each row's amount as money text.
    for (auto& row : dpSubArray)
        if (row.moneyStr.empty()) row.moneyStr = CalcCurrency::showMoneyByCurrecy(0, row.money, nullptr);
    if (!cateTableView) {
        cateTableView = CateTableView::init(CateTableView::kTypeParent);
        cateTableView->delegate = self();
        if (cateTableView->tableSubView()) cateTableView->tableSubView()->setScrollsToTop(true);
    }
    if (!cateTableView->superview()) basicScrollView->scrollSubView()->addSubview(cateTableView);
    // The first row's amount serves as the base for the shares, so the order returned by
    // subCateCalculator matters and the array must not be re-sorted before this line. No rows give
    // a base of 0.
    const double total = dpSubArray.empty() ? 0 : dpSubArray.front().money;
    cateTableView->replaceArray(dpSubArray, total);
    view()->setNeedsLayout();
}

void CategorySubViewController::showChart() {
    if (!chartView) {
        chartView = std::make_shared<ChartView>(
            ui::Rect{0, static_cast<double>(chartY), view()->bounds().width(), Config::TrendScrollHeight()});
        chartView->setBackgroundColor(ui::Color::clear());
        chartView->delegate = self();
        view()->addSubview(chartView);
        // The colour is applied once, when the chart is created, so trendColorInt has to be set
        // before the first drawing; the totals chart keeps its own.
        if (categoryType != Kinds::kTotal) chartView->graphColor(trendColorInt);
    }
    // An account that can no longer be found is passed on as an empty uid, as if none had been
    // chosen.
    account_ = assetUid.empty() ? nullptr : CommonData::assetByUid(assetUid);
    chartView->selectedDayInt = selectedDayInt;
    chartView->dpStartDay = startDay();
    const int e = isUserPeriod() ? PT::Month : periodType;
    const std::string accountUid = account_ ? account_->uid() : std::string();
    switch (categoryType) {
        case Kinds::kTotal: chartView->graphTotal(e, inOutType, dayCalcInt, pageType); break;
        case Kinds::kParentOwn:
            chartView->graph2(e, inOutType, dayCalcInt, pageType, categoryUid, accountUid);
            break;
        case Kinds::kTransfers: {
            // For transfers the counterpart account takes the argument place that holds the
            // category in the default call, and the account the user came from takes the account's
            // place.
            auto from = CommonData::assetByUid(toAssetUid);
            chartView->graph(e, inOutType, dayCalcInt, pageType, accountUid, std::nullopt,
                             from ? from->uid() : std::string());
            break;
        }
        default:
            chartView->graph(e, inOutType, dayCalcInt, pageType, categoryUid,
                             categoryType == Kinds::kNoteText ? std::optional<std::string>(payeeStr) : std::nullopt,
                             accountUid);
    }
    // Only now is a paged reload complete, as the list was already filled before the timer fired.
    isReload = false;
    view()->setNeedsLayout();
}

void CategorySubViewController::buildSegment() {
    std::weak_ptr<CategorySubViewController> weak = self();
    // The control is created once, while the selection and layout below run on each appearance,
    // because the period type may have changed meanwhile.
    if (!segmentedControl) {
        segmentedControl = std::make_shared<HSegment>(
            std::vector<std::string>{text("main_option_text3"), text("main_option_text4"),
                                     LocalizedText::bundleText("Annually")},
            [weak](int index) {
                if (auto s = weak.lock()) s->periodTypeChosen(index);
            });
        navigationItem()->setLeftBarButtonItems({ui::BarButtonItem::withCustomView(segmentedControl)});
    }
    // Period types other than week, month and year mark the first segment.
    segmentedControl->setSelectIndex(periodType == PT::Week ? 0 : periodType == PT::Month ? 1
                                                              : periodType == PT::Year  ? 2
                                                                                        : 0);
    AppTheme::layoutHSegment(*segmentedControl, 45, *this);
}

void CategorySubViewController::periodTypeChosen(int index) {
    if (index < 0 || index > 2) return;
    pageType = 1;
    // Rests on the week, month and year codes lying two apart in falling order: index 0 gives
    // Week, index 1 Week - 2 for Month and index 2 Week - 4 for Year. New codes or a new segment
    // order would break this, along with the reverse mapping in buildSegment.
    periodType = PT::Week - 2 * index;
    selectedDayInt = dayCalcInt;
    scrollPoint = BasicScrollView::kCentrePage;
    // The pager returns to its centre page with the new type before the reload asks it for dates.
    basicScrollView->periodTypeSelected(periodType, scrollPoint, dayCalcInt);
    reloadViewController();
}

void CategorySubViewController::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    const double W = view()->bounds().width();
    periodView->setFrame({0, 0, W, kBarHeight});
    if (chartView) chartView->setFrame({0, static_cast<double>(chartY), W, Config::TrendScrollHeight()});
    const double h = pageHeight();
    basicScrollView->setFrame({0, tableY, W, h});
    // The visible table lies on the page the pager stands on: with a width of 400 and scrollPoint
    // 2 it starts at x = 800. A page change therefore has to ask for a new layout, or the table
    // would stay on the page just left.
    const ui::Rect page{W * scrollPoint, 0, W, h};
    if (txTableView) {
        txTableView->myTableView->setIsShowRefreshControl(true);
        txTableView->setFrame(page);
    }
    if (cateTableView) cateTableView->setFrame(page);
    if (monthTable) monthTable->setFrame(page);
    basicScrollView->scrollSubView()->setContentSize({W * kPageCount, 0});
    if (segmentedControl) AppTheme::layoutHSegment(*segmentedControl, 45, *this);
}

// ---- chart, pager and period bar

void CategorySubViewController::didSelectPointOfChart(ChartView&, int dayInt) {
    // The day is stored before the pager moves, and dayCalcInt is left as it is here.
    selectedDayInt = dayInt;
    basicScrollView->moveScrollByDayInt(dayInt);
}

// Both days move together, so the reload places the pager on the new day and not on an earlier
// selection. The chart page is kept for the delayed drawing.
void CategorySubViewController::moveLeftRightOfChart(int dayInt, int page) {
    dayCalcInt = dayInt;
    selectedDayInt = dayInt;
    pageType = page;
    reloadViewController();
}

// Lighter than a full reload: the table is refilled for the new page and an existing chart just
// moves its marked day, without being drawn again.
void CategorySubViewController::didMovePageBasicScrollView(int day, int pPoint) {
    scrollPoint = pPoint;
    dayCalcInt = day;
    selectedDayInt = day;
    showTableView();
    if (chartView) chartView->changePresentDayDic(day);
    view()->setNeedsLayout();
}

void CategorySubViewController::didSelectPeriod(PeriodView&, int tagNum) {
    if (tagNum == PeriodView::kLeftTag) basicScrollView->scrollBtnAction(-1);
    if (tagNum == PeriodView::kRightTag) basicScrollView->scrollBtnAction(1);
}

// The period bar holds the new range, which is copied into the fields that subject() hands to the
// fetch.
void CategorySubViewController::didSelectCaledar(PeriodView& bar) {
    fromDate = bar.startDate;
    toDate = bar.endDate;
    reloadViewController();
}

// Choosing a row of the month table turns the screen itself to that month instead of pushing
// another one. The period type is then no longer Year, so showTableView replaces the month table
// with the record list.
void CategorySubViewController::didSelectedWeekMonthSumView(int, int intDay, int) {
    pageType = 1;
    periodType = PT::Month;
    dayCalcInt = intDay;
    selectedDayInt = intDay;
    if (segmentedControl) segmentedControl->setSelectIndex(1);
    scrollPoint = BasicScrollView::kCentrePage;
    basicScrollView->periodTypeSelected(PT::Month, scrollPoint, intDay);
    reloadViewController();
}

void CategorySubViewController::didSelectedCateTableViewRow(const std::string& uid, int selectedRowIndex) {
    auto child = CategorySubViewController::init(false);
    child->categoryUid = uid;
    // The child opens on the day selected here, so it shows the same period as the row that was
    // tapped.
    child->dayCalcInt = selectedDayInt;
    child->inOutType = inOutType;
    child->periodType = periodType;
    // A paged child works out its dates from its own pager; a user range has to be handed over.
    if (isUserPeriod()) {
        child->fromDate = fromDate;
        child->toDate = toDate;
    }
    auto category = CommonData::categoryByUid(uid);
    // A sub-category lists its own records. Other rows, including a category that cannot be found,
    // open as the main category's own records, so the parent's row does not lead back to the same
    // total.
    const bool sub = category && (category->Status() == 2 || category->Status() == 3);
    child->categoryType = sub ? Kinds::kSubCategory : Kinds::kParentOwn;
    child->trendColorInt = selectedRowIndex;
    if (!assetUid.empty()) child->assetUid = assetUid;
    cateSubViewCon = child;
    if (auto nav = navigationController()) nav->pushViewController(child, true);
}

// ---- the record list

void CategorySubViewController::didSelectRowTxTableView(const std::shared_ptr<InOutCome>& record) {
    // Rows without a stored record behind them end here, before an entry screen is requested.
    if (!record || record->uid() == kCarryOverUid) return;
    moneyInputViewCon = Navigator::current().makeEntry({Mode::Show, mb::RecordKind::Income, 0, record});
    if (!moneyInputViewCon) return;
    if (auto nav = navigationController()) nav->pushViewController(moneyInputViewCon, true);
}

void CategorySubViewController::didSelectHeaderTxTableView(fnd::Date date) {
    EntryOpening opening;
    opening.date = date;
    if (categoryType == Kinds::kTransfers) {
        // A new transfer between the two accounts, in the direction listed.
        opening.mode = Mode::NewExpense;
        opening.kind = mb::RecordKind::TransferChoice;
        auto graphAccount = CommonData::assetByUid(toAssetUid);
        auto counterpart = CommonData::assetByUid(assetUid);
        // toAssetUid is the account the user came from and assetUid the counterpart. With A as the
        // former and B as the latter, a list of incoming transfers opens a new transfer from B to
        // A, and a list of outgoing ones from A to B.
        const bool movedIn = mb::RecordKind::fromCode(inOutType) == mb::RecordKind::TransferIn;
        opening.account = movedIn ? counterpart : graphAccount;
        opening.toAccount = movedIn ? graphAccount : counterpart;
    } else {
        // Directions other than income open a new expense, with the listed category already filled
        // in.
        const bool income = mb::RecordKind::fromCode(inOutType).isIncome();
        opening.mode = income ? Mode::NewIncome : Mode::NewExpense;
        opening.kind = income ? mb::RecordKind::Income : mb::RecordKind::Expense;
        // For a note-text or totals subject without a category uid, the lookup decides what the
        // new entry starts with.
        opening.category = CommonData::categoryByUid(categoryUid);
    }
    moneyInputViewCon = Navigator::current().makeEntry(opening);
    if (!moneyInputViewCon) return;
    if (auto nav = navigationController()) nav->pushViewController(moneyInputViewCon, true);
}

void CategorySubViewController::didSelectMemoListTxTableView(fnd::Date date) {
    auto memos = Navigator::current().makeMemoList(date, periodType);
    if (auto nav = navigationController(); nav && memos) nav->pushViewController(memos, true);
}

void CategorySubViewController::showMultiSelectViewForList() { MultiSelectView::presentOverList(*this, txTableView); }
