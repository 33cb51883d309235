/*
 * Shows one parent row's budgets for one period and moves between periods. replaceData stores the
 * parent, period type and day; appearing, turning a page and picking a month each lead to reload.
 * There the pager turns the day into start and end dates, the repository supplies the rows,
 * calcBudgetData finishes and splits them, and the table receives both lists. dayCalcInt and
 * dpType are the state that the queries and the opened screens share. A tapped row comes back
 * through didSelectRowBudgetTable, which chooses the screen to push.
 */
#include "budgets/BudgetSubViewCon.h"

#include "budgets/BudgetInputViewController.h"
#include "budgets/BudgetScreenSupport.h"
#include "budgets/BudgetValueViewController.h"
#include "screenkit/controls/HMonthView.h"
#include "foundation/Config.h"
#include "foundation/DateHelper.h"
#include "foundation/PeriodSettings.h"
#include "foundation/Util.h"
#include "screenkit/theme/AppTheme.h"
#include "screenkit/theme/UtilViews.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "storage/Budget.h"
#include "storage/BudgetAmount.h"
#include "storage/BudgetRepository.h"
#include "storage/CommonData.h"
#include "screenkit/base/Navigator.h"

namespace Support = BudgetScreenSupport;

namespace {

constexpr double kSubPeriodBarHeight = 40;

}  // namespace

std::shared_ptr<BudgetSubViewCon> BudgetSubViewCon::initBudgetSubViewCon() {
    return std::make_shared<BudgetSubViewCon>();
}

BudgetSubViewCon::BudgetSubViewCon() {
    budgetRepository = std::make_shared<BudgetRepository>();
}

// Only stores the values. The rows on screen change at the next reload, which viewWillAppear runs,
// so a call made before the screen is pushed needs no further step.
void BudgetSubViewCon::replaceData(const BudgetModel& parent, int pDpType, int day, int pInOutType,
                                   int budgetScreenType_) {
    parentBudget = parent;
    cateKeyStr = parent.key;
    dpType = pDpType;
    dayCalcInt = day;
    inOutType = pInOutType;
    budgetScreenType = budgetScreenType_;
    if (budgetTableView_) budgetTableView_->budgetScreenType = budgetScreenType;
}

void BudgetSubViewCon::viewDidLoad() {
    BaseViewController::viewDidLoad();
    auto self = std::static_pointer_cast<BudgetSubViewCon>(shared_from_this());
    view()->setBackgroundColor(AppTheme::background());
    scrollPoint = BasicScrollView::kCentrePage;
    basicScrollView_ = BasicScrollView::initBasicScrollView2({}, 1);
    basicScrollView_->delegate = self;
    view()->addSubview(basicScrollView_);
    budgetTableView_ = BudgetTableView::initBudgetTableView(budgetScreenType);
    budgetTableView_->delegate = self;
    basicScrollView_->scrollSubView()->addSubview(budgetTableView_);
    periodView_ = std::make_shared<PeriodView>(ui::Rect{0, 0, view()->bounds().width(), 40});
    periodView_->lineBottom()->setHidden(false);
    periodView_->setClipsToBounds(true);
    periodView_->delegate = self;
    view()->addSubview(periodView_);
}

void BudgetSubViewCon::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    const double w = view()->bounds().width();
    const double h = ContentHeightWithTabBar();
    periodView_->setFrame({0, 0, w, kSubPeriodBarHeight});
    basicScrollView_->setFrame({0, kSubPeriodBarHeight, w, h - kSubPeriodBarHeight});
    // The table sits inside the pager's scrolled content, so its x must follow the page the pager
    // rests on: with w 390 and scrollPoint 1 it starts at 390.
    budgetTableView_->setFrame({w * scrollPoint, 0, w, h - kSubPeriodBarHeight});
}

void BudgetSubViewCon::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    setTitle(parentBudget.name);
    reload();
    showTabbar();
    isShowAd = true;
}

void BudgetSubViewCon::viewWillTransitionToSize(ui::Size size,
                                                ui::TransitionCoordinator& coordinator) {
    BaseViewController::viewWillTransitionToSize(size, coordinator);
    if (Util::isAppStateBackground()) return;
    if (monthView_) monthView_->close();
    reload();
}

void BudgetSubViewCon::reload() {
    // The pager, table and period bar are created in viewDidLoad; going on before that would
    // dereference null pointers.
    if (!isViewLoaded()) return;
    // The start day is set before the replace call, and the dates are read only after it, so that
    // they belong to the new day and period type.
    basicScrollView_->dpStartDay = mb::PeriodSettings::shared().appStartDay;
    basicScrollView_->replaceBasicScrollViewData(dayCalcInt, dpType);
    const auto start = basicScrollView_->startDate, end = basicScrollView_->endDate;
    std::vector<BudgetModel> rows;
    // Without both dates no query runs, and the table is then given two empty lists. Account rows
    // are queried by the date range, category rows by day and period type.
    if (start && end) {
        if (parentBudget.transfer == mb::BudgetTarget::Account ||
            parentBudget.transfer == mb::BudgetTarget::AccountGroup)
            rows = budgetRepository->listAssetTransferBudgetWithData(inOutType, dpType, cateKeyStr,
                                                                     *start, *end);
        else
            rows = budgetRepository->listCategoryBudgetWithData(inOutType, dayCalcInt, dpType,
                                                                cateKeyStr);
    }
    const int withAmount = calcBudgetData(std::move(rows));
    // A share of -1 stands for no today marker; the table makes room for one only from 0 upwards.
    // It stays -1 when no row has an amount of its own, even if sub-budgets add up to a total.
    const float share =
        withAmount > 0 && start && end ? Util::percentToday(dpType, *start, *end) : -1.0f;
    budgetTableView_->setPercentToDay(share);
    budgetTableView_->replaceDataOfBudget(dpBudgetArray_, noBudgetArray_,
                                          Support::kPageCategoryType, inOutType);
    periodView_->setMonthText(basicScrollView_->getStringDateStartEnd());
    // A page turn may have changed scrollPoint, so the layout pass has to run again to move the
    // table onto that page.
    view()->setNeedsLayout();
    view()->layoutIfNeeded();
}

int BudgetSubViewCon::calcBudgetData(std::vector<BudgetModel> rows) {
    dpBudgetArray_.clear();
    noBudgetArray_.clear();
    int withAmount = 0;
    for (auto& m : rows) {
        double b = 0;
        if (m.budget()) {
            auto amount = m.budgetAmount();
            b = amount ? amount->amount() : 0;
            if (b != 0) ++withAmount;
        }
        const bool subRow = m.transfer != mb::BudgetTarget::AccountGroup && m.status == 2;
        // A row without an amount of its own falls back to the sum of its sub-budgets, except a
        // status 2 row that is not an account group. With no record and a sub-budget sum of 200
        // the row shows 200, yet withAmount does not count it.
        if (b == 0 && !subRow) b = m.subCateBudgetMoneyTotal;
        // The gauge is worked out after the fallback, so percent, rest and width all rest on the
        // same figure that is stored in budgetMoney.
        const auto gauge = Util::budgetPercentString(b, m.cateMoney);
        m.budgetMoney = b;
        m.percent = gauge.percent;
        m.leftMoney = gauge.leftMoney;
        m.gageWidth = static_cast<float>(gauge.gageWidth);
        m.percentStr = gauge.perStr;
        m.screenDoType = inOutType;
        // A row with sub-categories goes into the first list even when its amount is 0.
        if (m.countSubCate > 0 || BudgetModel::isBudetAmountSetting(m))
            dpBudgetArray_.push_back(std::move(m));
        else
            noBudgetArray_.push_back(std::move(m));
    }
    return withAmount;
}

// A null screen or a missing navigation controller makes this a no-op, so callers may pass a
// factory's result on unchecked.
void BudgetSubViewCon::push(const std::shared_ptr<ui::ViewController>& screen) {
    auto nav = navigationController();
    if (screen && nav) nav->pushViewController(screen, true);
}

void BudgetSubViewCon::didSelectRowBudgetTable(BudgetTableView&, bool isGraph,
                                               const BudgetModel& m) {
    // An edit tap opens the amounts by period when a budget record exists, otherwise amount entry
    // with day 0, which starts a new budget.
    if (!isGraph) {
        if (auto budget = m.budget()) {
            budgetValueViewCon_ = BudgetValueViewController::make(m, inOutType, dayCalcInt, dpType,
                                                                  budget->totalTypeInt());
            push(budgetValueViewCon_);
        } else {
            push(BudgetInputViewController::make(Support::kActionOnePeriod, m, inOutType, 0,
                                                 dpType));
        }
        return;
    }
    auto& charts = Navigator::current();
    switch (m.transfer) {
        case mb::BudgetTarget::Category: {
            // The row may name a category the store no longer finds; the tap then does nothing.
            if (!CommonData::categoryByUid(m.key)) return;
            // The chart opens on the pager's display date, and on dayCalcInt only while the pager
            // has none.
            const int display = basicScrollView_->displayDate
                                    ? DateHelper::intDefault(*basicScrollView_->displayDate)
                                    : dayCalcInt;
            if (auto chart = charts.makeBudgetChart(inOutType, m, display, dpType, 0, Support::kChartCategory)) {
                push(chart);
            } else if (m.budget()) {
                // Until the chart screen is installed, its edit path.
                budgetValueViewCon_ = BudgetValueViewController::make(
                    m, inOutType, dayCalcInt, dpType, Support::totalTypeOf(m));
                push(budgetValueViewCon_);
            }
            return;
        }
        case mb::BudgetTarget::Account: {
            if (CommonData::assetByUid(m.key)) push(Navigator::current().makeAccountDetail(m.key, 0, 0));
            return;
        }
        // A null chart falls back to the amounts by period; with no budget record either, the tap
        // has no effect.
        case mb::BudgetTarget::AccountGroup:
            if (auto chart = charts.makeBudgetGroupChart(m.key, dayCalcInt, dpType, inOutType, m)) {
                push(chart);
            } else if (m.budget()) {
                budgetValueViewCon_ = BudgetValueViewController::make(
                    m, inOutType, dayCalcInt, dpType, Support::totalTypeOf(m));
                push(budgetValueViewCon_);
            }
            return;
        default:
            return;
    }
}

// Both values must be stored before reload, which queries by the day and whose layout pass places
// the table by scrollPoint.
void BudgetSubViewCon::didMovePageBasicScrollView(int day, int pPoint) {
    dayCalcInt = day;
    scrollPoint = pPoint;
    reload();
}

// Tag 0 steps one period back and tag 1 one forward; other tags are ignored. The day is not
// touched here but in didMovePageBasicScrollView.
void BudgetSubViewCon::didSelectPeriod(PeriodView&, int tagNum) {
    if (tagNum == 0)
        basicScrollView_->scrollBtnAction(-1);
    else if (tagNum == 1)
        basicScrollView_->scrollBtnAction(1);
}

void BudgetSubViewCon::didSelectPeriodViewCenter(PeriodView&) {
    if (!monthView_) {
        // This controller owns the picker, so a strong capture in the picker's callback would keep
        // both alive.
        std::weak_ptr<BudgetSubViewCon> weak =
            std::static_pointer_cast<BudgetSubViewCon>(shared_from_this());
        monthView_ = HMonthView::initWithKMonthViewFrame(
            {15, 40, view()->bounds().width() - 30, 200}, view(), [weak](int yearMonth) {
                if (auto s = weak.lock()) s->didSelectMonth(yearMonth);
            });
    }
    const auto shown = basicScrollView_->displayDate.value_or(fnd::Date::now());
    monthView_->show(DateHelper::year(shown), DateHelper::month(shown));
}

void BudgetSubViewCon::didSelectMonth(int yearMonth) {
    // Appends day 01 to the yyyyMM number: 202403 becomes 20240301.
    dayCalcInt = yearMonth * 100 + 1;
    reload();
}
