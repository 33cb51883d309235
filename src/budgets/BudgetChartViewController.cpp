/*
 * Shows one budget over time: a summary, a chart of budget against used amounts per period, and
 * the records of the selected period in a pageable list. dayCalcInt anchors the chart's periods,
 * while selectedDayInt picks the period the list shows. reloadViewController rebuilds both, the
 * list at once and the chart from a timer. Chart taps move the scroll view, and its page callback
 * reloads the list and tells the chart the new day, which keeps the two in step. All of this needs
 * budgetModel, inOutType, dpType and dayCalcInt to be set before the view appears.
 */
#include "budgets/BudgetChartViewController.h"

#include <chrono>
#include <cmath>
#include <cstdlib>

#include "budgets/BudgetScreenSupport.h"
#include "budgets/BudgetValueViewController.h"
#include "screenkit/base/Navigator.h"
#include "screenkit/base/ShellServices.h"
#include "screenkit/controls/ViewGlobal.h"
#include "screenkit/controls/EntryCodes.h"
#include "foundation/Config.h"
#include "foundation/CurrentUser.h"
#include "foundation/DateHelper.h"
#include "foundation/DelegateSettings.h"
#include "foundation/LocalizedText.h"
#include "foundation/PeriodSettings.h"
#include "foundation/PeriodType.h"
#include "foundation/Util.h"
#include "screenkit/theme/AppTheme.h"
#include "screenkit/theme/CustomNavigationController.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/NavigationController.h"
#include "screenkit/lists/MultiSelectView.h"
#include "storage/Budget.h"
#include "storage/BudgetAmount.h"
#include "storage/CategoryMO.h"
#include "storage/CommonData.h"
#include "storage/InOutComeRepository.h"
#include "storage/RecordSums.h"
#include "storage/MemoRepository.h"

namespace {

namespace Support = BudgetScreenSupport;
namespace Mode = mb::entry::Mode;
using LocalizedText::text;

constexpr int kTargetCategory = 0;
constexpr int kStatsTabBudgets = 1;

}  // namespace

// Starts with the mark cleared; the first load does not need it, since viewDidLoad sets isReload.
BudgetChartViewController::BudgetChartViewController() { reloadMark_.clear(); }

std::shared_ptr<BudgetChartViewController> BudgetChartViewController::self() {
    return std::static_pointer_cast<BudgetChartViewController>(shared_from_this());
}

void BudgetChartViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(AppTheme::background());
    isReload = true;
    // The first list load passes -1 as its scroll day unless a handed-over date replaces it; after
    // each load showTableView sets it to 0.
    daySelectScrollInt = -1;
    // Delegates and callbacks get a weak pointer, because the controller owns these views and
    // strong references back would keep it alive.
    std::weak_ptr<BudgetChartViewController> weak = self();
    const double W = view()->bounds().width();
    periodView = std::make_shared<PeriodView>(ui::Rect{0, 0, W, kBarHeight});
    periodView->delegate = weak;
    view()->addSubview(periodView);
    topSummaryView = TopSummaryView::initNewTopSummaryView();
    topSummaryView->aTitleLabel->setText(text("budget_detail_budget"));
    topSummaryView->bTitleLabel->setText(text("budget_use_amount"));
    topSummaryView->cTitleLabel->setText(text("budget_left_amount"));
    for (auto* l : {&topSummaryView->aTitleLabel, &topSummaryView->bTitleLabel,
                    &topSummaryView->cTitleLabel})
        (*l)->setAdjustsFontSizeToFitWidth(true);
    if (topSummaryView->lintTop) topSummaryView->lintTop->setHidden(false);
    // The views are stacked from the top, each starting where the one above ends, and the scroll
    // view takes what is left. viewDidLayoutSubviews repeats the same stacking, so a change here
    // has to be made there too.
    topSummaryView->setFrame({0, kBarHeight, W, TopSummaryView::kHeight});
    view()->addSubview(topSummaryView);
    const double chartTop = topSummaryView->frame().maxY();
    chartView = std::make_shared<ChartBudgetView>(
        ui::Rect{0, chartTop, W, Config::TrendScrollHeight()});
    chartView->delegate = weak;
    chartView->graphColor(-1);
    view()->addSubview(chartView);
    const double chartBottom = chartView->frame().maxY();
    tableHeight_ = std::floor(ContentHeightWithTabBar() - chartBottom);
    // The page index the list is placed at until didMovePageBasicScrollView reports another one.
    scrollPoint = BasicScrollView::kCentrePage;
    basicScrollView = BasicScrollView::initBasicScrollView2({0, chartBottom, W, tableHeight_}, 1);
    basicScrollView->delegate = weak;
    view()->addSubview(basicScrollView);
}

void BudgetChartViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    baseRegistNotificationMultiSelectView();
    std::weak_ptr<BudgetChartViewController> weak = self();
    multiSelectObserver_.observe(weak, "ShowMultiSelectView", [weak](const fnd::Notification&) {
        auto s = weak.lock();
        // Acts only when this screen is in a window, on top of its navigation stack, covers itself
        // with nothing and has its list in multi-select mode; otherwise the notification is meant
        // for another screen.
        if (s && s->view()->window() && s->navigationController() &&
            s->navigationController()->topViewController().get() == s.get() &&
            !s->presentedViewController() && s->txTableView && s->txTableView->isModeMultiSelect)
            s->showMultiSelectViewForList();
    });
    if (mb::DelegateSettings::shared().statsTabType == kStatsTabBudgets) {
        ViewGlobal().setNaviRightEdit(
            false,
            [weak](ui::Control&) {
                if (auto s = weak.lock()) s->goBudetEdit();
            },
            shared_from_this());
    }
    // Set again on each appearance and before the reload, so that the scroll view and showChart,
    // which reads the same setting, work with one start day.
    basicScrollView->dpStartDay = mb::PeriodSettings::shared().appStartDay;
    // Coming back from another screen reloads only when a reload is pending or the mark was set
    // meanwhile; otherwise the list and its position stay as they were.
    if (isReload || reloadMark_.isSet()) {
        reloadViewController();
        isReload = false;
    }
    reloadMark_.clear();
    setTitle(budgetModel.name);
    showTabbar();
}

void BudgetChartViewController::reloadViewController() {
    // The views used below exist only after viewDidLoad, so an earlier call does nothing. The load
    // is not lost, as viewDidLoad sets isReload.
    if (!isViewLoaded()) return;
    auto& shell = ShellServices::current();
    // A date handed over by the shell becomes the day the list scrolls to. It is cleared once
    // read, so that later reloads do not jump there again.
    if (const std::string handed = shell.cashbookDate(); !handed.empty()) {
        daySelectScrollInt = std::atoi(handed.c_str());
        shell.setCashbookDate("");
    }
    isReload = true;
    // A selected day of 0 means that none has been chosen yet, so the chart's anchor day is used.
    basicScrollView->replaceBasicScrollViewData(selectedDayInt ? selectedDayInt : dayCalcInt,
                                                dpType);
    // Drops a chart still waiting from an earlier reload, so that two reloads in quick succession
    // draw it once.
    if (chartTimer_) chartTimer_->invalidate();
    std::weak_ptr<BudgetChartViewController> weak = self();
    // The list shows first; the chart follows.
    chartTimer_ = fnd::RunLoop::main().after(kShowChartDelay, [weak] {
        if (auto s = weak.lock()) s->showChart();
    });
    // Runs after the scroll view has been given its new data, because the list takes its start and
    // end dates from there.
    showTableView();
}

// The budget's own category comes first, followed by its sub-categories when its Status is 0. The
// result is empty when the key no longer resolves, and showChart has to treat that case
// separately. showTableView builds its own category list by a different rule.
std::vector<std::shared_ptr<CategoryMO>> BudgetChartViewController::summedCategories() const {
    std::vector<std::shared_ptr<CategoryMO>> out;
    auto key = CommonData::categoryByUid(budgetModel.key);
    if (!key) return out;
    out.push_back(key);
    if (key->Status() == 0)
        for (auto& sub : CommonData::getSubCategoryByParentId(key->uid(), true)) out.push_back(sub);
    return out;
}

// Fills three parallel arrays, one entry per period: the periods, the budget amounts and the used
// amounts. Index i must mean the same period in each, so every pass of the loop adds exactly one
// budget and one used value.
void BudgetChartViewController::showChart() {
    const auto started = std::chrono::steady_clock::now();
    arrayPeriod.clear();
    arrayData.clear();
    arrayBarData.clear();
    chartView->selectedDayInt = selectedDayInt;
    // An anchor day that cannot be turned into a date falls back to today.
    const auto day = DateHelper::dateFromInt(dayCalcInt).value_or(fnd::Date::now());
    arrayPeriod = Util::createChartPeriods(day, pageType, dpType,
                                           mb::PeriodSettings::shared().appStartDay, true);
    const auto categories = summedCategories();
    auto budget = budgetModel.budget();
    const int totalType = budget ? budget->totalTypeInt() : 0;
    RecordSums records;
    BudgetRepository budgets;
    // The record query takes its types as text, so the budget's type code is passed as a list with
    // one string.
    const std::vector<std::string> direction{std::to_string(inOutType)};
    for (const auto& p : arrayPeriod) {
        // A budget whose category is gone has nothing used: an empty
        // category list would sum every record.
        arrayBarData.push_back(categories.empty()
                                   ? 0
                                   : records.getAmountSum("amount", {}, categories, direction,
                                                          p.startDate, p.endDate));
        double amount = 0;
        // Looks up the budget amount that applies at the period's display day, so each period can
        // have its own.
        if (auto a = budgets.budgetAmountPastLatelyWithData(kTargetCategory, budgetModel.key,
                                                            inOutType, p.intDisplayDate, dpType,
                                                            totalType))
            amount = a->amount();
        // A category with no amount of its own may be budgeted through its sub-categories. With an
        // own amount of 0 and sub-budgets totalling 300, the chart shows 300; if that lookup finds
        // nothing, it stays 0.
        if (amount == 0) {
            if (auto sub = budgets.budgetModelWithData(inOutType, p.intDisplayDate, dpType,
                                                       budgetModel.key, budgetModel.key))
                amount = sub->subCateBudgetMoneyTotal;
        }
        arrayData.push_back(amount);
    }
    chartView->budgetGraph(arrayData, arrayBarData, arrayPeriod);
    isReload = false;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    fnd::Log::debug("budget", fnd::format("BudgetChartView showChart executionTime = %f", seconds));
}

void BudgetChartViewController::showTableView() {
    // From here on a day is always selected, so later reloads stay on the period shown instead of
    // going back to the anchor through the 0 case.
    if (selectedDayInt == 0) selectedDayInt = dayCalcInt;
    fromDate = basicScrollView->startDate;
    toDate = basicScrollView->endDate;
    InOutComeRepository::Records rows;
    auto key = CommonData::categoryByUid(budgetModel.key);
    // Without a category or without both dates no query runs and the list is filled with no rows,
    // which also removes those of the period shown before.
    if (key && fromDate && toDate) {
        std::vector<std::shared_ptr<CategoryMO>> categories{key};
        // Sub-categories are included if the screen was opened for that or the setting is on. Only
        // the first case also widens the record types from the budget's own to both "0" and "1".
        const bool withSubs = categoryType == Support::kChartCategoryWithSubs ||
                              mb::DelegateSettings::shared().isUseSubCategory;
        if (withSubs)
            for (auto& sub : CommonData::getSubCategoryByParentId(key->uid(), true))
                categories.push_back(sub);
        const std::vector<std::string> doTypes =
            categoryType == Support::kChartCategoryWithSubs
                ? std::vector<std::string>{"0", "1"}
                : std::vector<std::string>{std::to_string(inOutType)};
        rows = InOutComeRepository().listInOutCome({}, doTypes, categories, fromDate, toDate);
    }
    // The list is created on the first load and reused after that. It lives inside the scroll
    // view's content, so it moves along with the pages.
    if (!txTableView) {
        txTableView = TxTableView::initWithFrame({0, 0, view()->bounds().width(), tableHeight_},
                                                 TxTableView::kTypeBudget);
        txTableView->setBackgroundColor(ui::Color::clear());
        txTableView->delegate = self();
        txTableView->myTableView->setScrollsToTop(true);
        basicScrollView->scrollSubView()->addSubview(txTableView);
    }
    txTableView->arrayMemo = fromDate && toDate
                                 ? MemoRepository().listWithStartEndDate(*fromDate, *toDate)
                                 : TxTableView::Memos{};
    // A month that starts on day 1 lies within one calendar month, so year and month are left out.
    // With a start day of 25 a period spans two months and they stay visible.
    txTableView->isHiddenYearMonth =
        dpType == mb::PeriodType::Month && mb::PeriodSettings::shared().appStartDay == 1;
    TxTableView::Entries entries(rows.begin(), rows.end());
    txTableView->replaceArray(std::move(entries), TxTableView::kTypeBudget, daySelectScrollInt);
    // The scroll day serves one load only; paging to another period must not use it again.
    daySelectScrollInt = 0;
    periodView->setMonthText(basicScrollView->getStringDateStartEnd());
    // The layout moves the list to the page given by scrollPoint, so it has to run after each page
    // change.
    view()->setNeedsLayout();
}

void BudgetChartViewController::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    const double W = view()->bounds().width();
    periodView->setFrame({0, 0, W, kBarHeight});
    topSummaryView->setFrame({0, kBarHeight, W, TopSummaryView::kHeight});
    chartView->setFrame({0, topSummaryView->frame().maxY(), W, Config::TrendScrollHeight()});
    const double y = chartView->frame().maxY();
    // Keeps the height from going negative when the parts above already fill the screen.
    const double h = std::max(0.0, ContentHeightWithTabBar() - y);
    basicScrollView->setFrame({0, y, W, h});
    if (txTableView) {
        // The refresh control is offered only to a logged-in user, and not during multi-select.
        txTableView->myTableView->setIsShowRefreshControl(CurrentUser::isLogin() &&
                                                          !txTableView->isModeMultiSelect);
        // The single list view is moved to the current page instead of there being one per page:
        // with W 390 and page 3 it sits at x 1170.
        txTableView->setFrame({W * scrollPoint, 0, W, h});
    }
    // The content is 40 pages wide, so it has to follow each change of W or the page offsets no
    // longer fit. The height of 0 leaves no vertical scrolling to this view.
    basicScrollView->scrollSubView()->setContentSize({W * 40, 0});
}

void BudgetChartViewController::didSelectPointOfChart(ChartBudgetView&, int dayInt) {
    // The list is not loaded here; that happens in didMovePageBasicScrollView once the scroll view
    // has moved.
    selectedDayInt = dayInt;
    basicScrollView->moveScrollByDayInt(dayInt);
}

void BudgetChartViewController::didMovePageBasicScrollView(int day, int pPoint) {
    // Page and day are stored before showTableView, whose layout request places the list by
    // scrollPoint. dayCalcInt stays untouched, so the chart keeps its periods and only learns the
    // new day.
    scrollPoint = pPoint;
    selectedDayInt = day;
    showTableView();
    chartView->changePresentDayDic(day);
}

void BudgetChartViewController::didSelectPeriod(PeriodView&, int tagNum) {
    if (tagNum == PeriodView::kLeftTag) basicScrollView->scrollBtnAction(-1);
    if (tagNum == PeriodView::kRightTag) basicScrollView->scrollBtnAction(1);
}

void BudgetChartViewController::moveLeftRightOfChart(ChartBudgetView&, int dayInt, int page) {
    // Paging the chart moves the anchor as well as the selection, because a new range of periods
    // has to be built. pageType goes into createChartPeriods, so all three are set before the
    // reload.
    dayCalcInt = dayInt;
    selectedDayInt = dayInt;
    pageType = page;
    reloadViewController();
}

void BudgetChartViewController::didShowChart(ChartBudgetView&, int, double budgetAmount,
                                             double amount) {
    double left = budgetAmount - amount;
    // Earning beyond an income budget reads as a positive rest.
    if (mb::RecordKind::fromCode(inOutType).isIncome() && left < 0) left = std::fabs(left);
    topSummaryView->settingBudgetMoneyStr(Support::money(0, budgetAmount), Support::money(0, amount),
                                          Support::money(0, left));
}

std::vector<std::string> BudgetChartViewController::summaryTexts() const {
    return {topSummaryView->lblInMoney->text(), topSummaryView->lblOutMoney->text(),
            topSummaryView->lblSum->text()};
}

// Reads the budget row again from storage instead of using budgetModel, and opens the value screen
// with it. A row matches when its key is the same and its transfer is 0.
void BudgetChartViewController::goBudetEdit() {
    std::optional<BudgetModel> row;
    BudgetRepository budgets;
    auto matches = [this](const BudgetModel& m) {
        return m.key == budgetModel.key && m.transfer == 0;
    };
    // Status 2 is searched among the budgets listed under its category; other rows come from the
    // main list for the dates on show. If these dates are not set, no row is found and nothing
    // opens.
    if (budgetModel.status == 2) {
        auto key = CommonData::getCategoryByCategoryId(budgetModel.key);
        const std::string parent = key ? key->uid() : std::string();
        for (auto& m : budgets.listCategoryBudgetWithData(inOutType, dayCalcInt, dpType, parent))
            if (matches(m)) { row = m; break; }
    } else if (fromDate && toDate) {
        for (auto& m : budgets.listBudgetWithData(inOutType, dpType, false, *fromDate, *toDate))
            if (matches(m)) { row = m; break; }
    }
    // No row for the key (the category went away) or no budget record (a
    // parent budgeted through its sub-categories only): nothing to edit.
    if (!row) return;
    auto budget = row->budget();
    if (!budget) return;
    // The total type comes from the budget record just read, so the edit screen gets the stored
    // one.
    const int totalType = budget->totalTypeInt();
    if (auto nav = navigationController())
        nav->pushViewController(
            BudgetValueViewController::make(*row, inOutType, dayCalcInt, dpType, totalType), true);
}

void BudgetChartViewController::didSelectRowTxTableView(const std::shared_ptr<InOutCome>& record) {
    // Rows without a record, or with the uid "-100", do not open anything.
    if (!record || record->uid() == "-100") return;
    moneyInputViewCon = Navigator::current().makeEntry({Mode::Show, mb::RecordKind::Income, 0, record});
    // No entry screen may come back from the navigator, in which case nothing is pushed.
    if (!moneyInputViewCon) return;
    if (auto nav = navigationController()) nav->pushViewController(moneyInputViewCon, true);
}

void BudgetChartViewController::didSelectHeaderTxTableView(fnd::Date date) {
    EntryOpening opening{Mode::NewExpense, mb::RecordKind::Expense, 0, nullptr};
    // The tapped header's day becomes the date of the new record.
    opening.date = date;
    moneyInputViewCon = Navigator::current().makeEntry(opening);
    if (!moneyInputViewCon) return;
    if (auto nav = navigationController()) nav->pushViewController(moneyInputViewCon, true);
}

void BudgetChartViewController::didSelectMemoListTxTableView(fnd::Date date) {
    auto memos = Navigator::current().makeMemoList(date, dpType);
    // Pushed only when there are both a navigation controller and a memo list.
    if (auto nav = navigationController(); nav && memos) nav->pushViewController(memos, true);
}

void BudgetChartViewController::showMultiSelectViewForList() { MultiSelectView::presentOverList(*this, txTableView); }
