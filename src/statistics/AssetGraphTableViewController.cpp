/*
 * Draws one group's moved amounts per period as a chart and lists the shares of the selected
 * period in a table inside a sideways pager. viewDidLoad builds the views, and the first
 * appearance loads the data through reloadViewController, which runs showTable before showChart
 * because the table step settles selectedDayInt. Chart taps, pager moves and chart shifts come
 * back as delegate calls that update selectedDayInt, scrollPoint or dayCalcInt and refresh the
 * parts that depend on them. With a user period the dates come from the header and the chart is
 * neither filled nor given any height.
 */
#include "statistics/AssetGraphTableViewController.h"

#include <cmath>

#include "screenkit/controls/ViewGlobal.h"
#include "foundation/Config.h"
#include "foundation/DateHelper.h"
#include "foundation/LocalizedText.h"
#include "foundation/PeriodSettings.h"
#include "foundation/PeriodType.h"
#include "foundation/Util.h"
#include "screenkit/theme/AppTheme.h"
#include "screenkit/theme/UtilViews.h"
#include "platform/foundation/Format.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "search/CommonFilter.h"
#include "statistics/CateTableCell.h"
#include "storage/Asset.h"
#include "storage/AssetGroup.h"
#include "storage/Budget.h"
#include "storage/BudgetAmount.h"
#include "storage/BudgetRepository.h"
#include "storage/CommonData.h"
#include "storage/RecordSeries.h"
#include "storage/RecordSums.h"
#include "screenkit/base/Navigator.h"
#include "storage/CalcCurrency.h"

namespace {

using LocalizedText::text;
// Target codes for the budget lookups in showChart, which asks for the group's own budget first
// and falls back to its accounts.
constexpr int kTargetAccount = 1;
constexpr int kTargetGroup = 3;
constexpr int kMoveOut = 3, kMoveIn = 4;
constexpr int kSumMoved = 2;
constexpr int kCreditCardGroup = 2;
constexpr double kTableBottomInset = 20;

}  // namespace

std::shared_ptr<AssetGraphTableViewController> AssetGraphTableViewController::initViewController(
    const std::string& groupID, int pdayCalcInt, int pDpType, int pColor, int pInOutType,
    bool pIsBudget) {
    return std::make_shared<AssetGraphTableViewController>(groupID, pdayCalcInt, pDpType, pColor,
                                                           pInOutType, pIsBudget);
}

AssetGraphTableViewController::AssetGraphTableViewController(const std::string& g, int day,
                                                             int type, int colour, int direction,
                                                             bool budget)
    : groupID(g),
      dayCalcInt(day),
      dpType(type),
      trendColorInt(colour),
      inOutType(direction),
      isBudget(budget) {}

// Needs a shared owner, so it works from viewDidLoad on but not in the constructor;
// initViewController creates the object that way.
std::shared_ptr<AssetGraphTableViewController> AssetGraphTableViewController::self() {
    return std::static_pointer_cast<AssetGraphTableViewController>(shared_from_this());
}

bool AssetGraphTableViewController::isUserPeriod() const {
    return dpType == mb::PeriodType::UserRange;
}

void AssetGraphTableViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    // Marks the data as stale so that the first viewWillAppear loads it; this method itself only
    // builds views.
    reloadMark_.set();
    view()->setBackgroundColor(AppTheme::background());
    pageType = 1;
    scrollPoint = BasicScrollView::kCentrePage;
    auto group = CommonData::getAssetGroupPk(groupID);
    setTitle(group ? group->AssetGroupName() : std::string());
    // The controller owns these views, so they get a weak reference back to it; a shared one could
    // keep both sides alive for good.
    std::weak_ptr<AssetGraphTableViewController> weak = self();
    const double W = view()->bounds().width();
    periodView = std::make_shared<PeriodView>(ui::Rect{0, 0, W, kBarHeight});
    periodView->delegate = weak;
    // Dates of a user period that were set before the view loads reach the header here.
    if (isUserPeriod() && startDate && endDate) periodView->showPeriod(*startDate, *endDate);
    view()->addSubview(periodView);
    if (isBudget) {
        topSummaryView = TopSummaryView::initNewTopSummaryView();
        topSummaryView->aTitleLabel->setText(text("budget_detail_budget"));
        topSummaryView->bTitleLabel->setText(text("budget_use_amount"));
        topSummaryView->cTitleLabel->setText(text("budget_left_amount"));
        if (topSummaryView->lintTop) topSummaryView->lintTop->setHidden(false);
        view()->addSubview(topSummaryView);
    }
    chartView = std::make_shared<ChartBudgetView>(ui::Rect{0, 0, W, Config::TrendScrollHeight()});
    chartView->delegate = weak;
    chartView->graphColor(trendColorInt);
    chartView->setHidden(isUserPeriod());
    view()->addSubview(chartView);
    basicScrollView = BasicScrollView::initBasicScrollView2({0, 0, W, 1}, 1);
    basicScrollView->delegate = weak;
    basicScrollView->dpStartDay = mb::PeriodSettings::shared().appStartDay;
    // The start-day check is switched off for a group with the kCreditCardGroup status. A group
    // that cannot be found keeps the check on.
    basicScrollView->isCheckStartDay = !(group && group->Status() == kCreditCardGroup);
    basicScrollView->replaceBasicScrollViewData(dayCalcInt, dpType);
    view()->addSubview(basicScrollView);
    myTableView = std::make_shared<ui::TableView>(ui::Rect{}, ui::TableViewStyle::Plain);
    myTableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    myTableView->setCellLayoutMarginsFollowReadableWidth(false);
    myTableView->setBackgroundColor(ui::Color::clear());
    myTableView->setContentInset({0, 0, kTableBottomInset, 0});
    myTableView->setDataSource(weak);
    myTableView->setDelegate(weak);
    // The table sits inside the pager's scrolled content, so its frame is in that content's
    // coordinates and has to follow scrollPoint.
    basicScrollView->scrollSubView()->addSubview(myTableView);
    if (isBudget) {
        ViewGlobal().setNaviRightEdit(
            false,
            [weak](ui::Control&) {
                // A tap that arrives after the controller is gone does nothing.
                if (auto s = weak.lock()) s->goBudetEdit();
            },
            shared_from_this());
    }
}

void AssetGraphTableViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    showTabbar();
    if (reloadMark_.isSet()) {
        // Cleared before the reload, so a mark set while the reload runs is kept for the next
        // appearance.
        reloadMark_.clear();
        reloadViewController();
    }
    // Runs on every appearance, reload or not, because the filter is read from shared state that
    // can change while this screen is covered.
    assetFilterMode();
}

void AssetGraphTableViewController::assetFilterMode() {
    const bool filtered = CommonFilter::isCategoryTabAssetFilter();
    viewFilterTextHidden(!filtered);
    periodView->setBackgroundColor(filtered ? AppTheme::base() : AppTheme::header());
}

void AssetGraphTableViewController::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    // The row stays selected while the detail screen is open, and its highlight fades once this
    // screen is back.
    if (auto path = myTableView->indexPathForSelectedRow())
        myTableView->deselectRowAtIndexPath(*path, true);
}

void AssetGraphTableViewController::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    const double W = view()->bounds().width();
    // Only a user period shows its header: its dates are picked there.
    periodView->setFrame({0, 0, W, isUserPeriod() ? kBarHeight : 0});
    periodView->setHidden(!isUserPeriod());
    // The views are stacked from the top, with y carrying the bottom edge of the last one. A part
    // that is not wanted gets height 0, so the next one moves up: a user period gives the header
    // 40 and the chart 0, other periods the reverse with the chart's full height.
    double y = periodView->frame().maxY();
    if (topSummaryView) {
        topSummaryView->setFrame({0, y, W, TopSummaryView::kHeight});
        y = topSummaryView->frame().maxY();
    }
    chartView->setFrame({0, y, W, isUserPeriod() ? 0 : Config::TrendScrollHeight()});
    y = chartView->frame().maxY();
    // Clamped at zero, since the parts above can take more than the available height on a small
    // screen.
    const double h = std::max(0.0, ContentHeightWithTabBar() - y);
    basicScrollView->setFrame({0, y, W, h});
    // Puts the table on the page the pager shows: with W at 390 and scrollPoint at 1, its x is
    // 390.
    myTableView->setFrame({W * scrollPoint, 0, W, h});
}

void AssetGraphTableViewController::reloadViewController() {
    // Before the view loads there is no pager, table or chart to fill; the mark set in viewDidLoad
    // brings the data in later.
    if (!isViewLoaded()) return;
    // The pager has to move before showTable, which takes its dates from it. A selectedDayInt of 0
    // means no day has been chosen yet, and the pager then keeps the position from viewDidLoad.
    if (selectedDayInt != 0 && !isUserPeriod())
        basicScrollView->replaceBasicScrollViewData(selectedDayInt, dpType);
    showTable();
    if (!isUserPeriod()) showChart();
}

std::vector<std::shared_ptr<Asset>> AssetGraphTableViewController::groupAccounts() const {
    std::vector<std::shared_ptr<Asset>> out;
    // Keeps the accounts whose group is this one. The result can be empty, a case showChart has to
    // treat separately.
    for (auto& a : CommonData::getAssetTransferList())
        if (a && a->groupUid() == groupID) out.push_back(a);
    return out;
}

void AssetGraphTableViewController::showChart() {
    // arrayBarData gets one entry per period, in the order of arrayPeriod, and so does arrayData
    // in budget mode. The chart matches them by index, so no period may be skipped, even when its
    // sum is missing.
    arrayData.clear();
    arrayBarData.clear();
    chartView->selectedDayInt = selectedDayInt;
    // A day number that cannot be turned into a date falls back to today.
    const auto day = DateHelper::dateFromInt(dayCalcInt).value_or(fnd::Date::now());
    arrayPeriod = Util::createChartPeriods(day, pageType, dpType,
                                           mb::PeriodSettings::shared().appStartDay, true);
    const auto accounts = groupAccounts();
    // Anything that is not income counts as money moved out.
    const int moveType = mb::RecordKind::fromCode(inOutType).isIncome() ? kMoveIn : kMoveOut;
    RecordSums records;
    BudgetRepository budgets;
    for (const auto& p : arrayPeriod) {
        // No transfer-expense account in the group: nothing moved (an empty
        // filter would count every such account).
        double moved = 0;
        if (!accounts.empty())
            if (auto sum = records.sumTransAmount("amount", accounts, moveType, p.startDate,
                                                  p.endDate, "", kSumMoved))
                moved = sum->sum;
        arrayBarData.push_back(moved);
        // Without a budget arrayData stays empty, and the other graph call below does not use it.
        if (!isBudget) continue;
        double amount = 0;
        if (auto a = budgets.budgetAmountPastLatelyWithData(kTargetGroup, groupID, inOutType,
                                                            p.intDisplayDate, dpType, 0))
            amount = a->amount();
        // A group amount of 0, whether stored or missing, is replaced by the sum of its accounts'
        // budgets. With no group budget and accounts at 300 and 200, the line shows 500; with a
        // group budget of 400, the accounts are not asked.
        if (amount == 0)
            for (const auto& account : accounts)
                if (auto a = budgets.budgetAmountPastLatelyWithData(
                        kTargetAccount, account->uid(), inOutType, p.intDisplayDate, dpType, 0))
                    amount += a->amount();
        arrayData.push_back(amount);
    }
    if (isBudget)
        chartView->budgetGraph(arrayData, arrayBarData, arrayPeriod);
    else
        chartView->transGraph(arrayBarData, std::nullopt, arrayPeriod);
}

void AssetGraphTableViewController::showTable() {
    // The pager decides the dates of ordinary periods. A user period keeps the ones set from the
    // header, so they must be in place before this call.
    if (!isUserPeriod()) {
        startDate = basicScrollView->startDate;
        endDate = basicScrollView->endDate;
    }
    // The first load selects the starting day. showChart and the row taps read this value
    // afterwards, so it has to be set here at the latest.
    if (selectedDayInt == 0) selectedDayInt = dayCalcInt;
    dpArray = RecordSeries().getAssetTransferByDayAndGroup(startDate, endDate, groupID,
                                                                 inOutType, dpType);
    // The total covers exactly the rows listed, and it must be complete before reloadData, because
    // percentText divides by it for every cell.
    totalMoney = 0;
    for (const auto& r : dpArray) totalMoney += r.money;
    myTableView->reloadData();
    if (!isUserPeriod()) periodView->setMonthText(basicScrollView->getStringDateStartEnd());
}

std::string AssetGraphTableViewController::percentText(const AssetTransfer& row) const {
    // The share is cut, not rounded: 379 of 1000 gives 37, and three equal rows show 33 each, so a
    // column need not add up to 100. A total of 0 gives 0 rather than a division by zero.
    const int share = totalMoney == 0 ? 0 : static_cast<int>(row.money / totalMoney * 100);
    return fnd::format("%d%@", share, std::string("%"));
}

int AssetGraphTableViewController::numberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(dpArray.size());
}

std::optional<double> AssetGraphTableViewController::heightForRowAtIndexPath(ui::TableView&,
                                                                            ui::IndexPath) {
    return kRowHeight;
}

std::shared_ptr<ui::TableViewCell> AssetGraphTableViewController::cellForRowAtIndexPath(
    ui::TableView& tableView, ui::IndexPath indexPath) {
    auto cell = std::dynamic_pointer_cast<CateTableCell>(
        tableView.dequeueReusableCell(CateTableCell::kReuseIdentifier));
    if (!cell) cell = std::make_shared<CateTableCell>();
    const auto r = static_cast<std::size_t>(indexPath.row);
    // A row outside the data returns the cell without filling it. A negative row becomes a huge
    // number in the unsigned cast and is caught by the same test.
    if (r >= dpArray.size()) return cell;
    const AssetTransfer& row = dpArray[r];
    cell->tLabel->setText(row.name);
    cell->moneyLabel->setText(row.moneyStr);
    cell->moneyLabel->setTextColor(mb::RecordKind::fromCode(inOutType).isExpense() ? AppTheme::colorOutMoney()
                                                  : AppTheme::colorInMoney());
    // The badge takes this colour in the cell's layoutSubviews, which is why setNeedsLayout
    // follows below.
    cell->colorBgLblPercent = Util::colorByIndex(indexPath.row);
    cell->lblPercent->setText(percentText(row));
    // Set for every row, not just the first, since a reused cell keeps the state of the row it
    // showed before.
    cell->lineTop->setHidden(indexPath.row != 0);
    cell->lineBottom->setHidden(false);
    cell->setNeedsLayout();
    return cell;
}

void AssetGraphTableViewController::didSelectRowAtIndexPath(ui::TableView&,
                                                            ui::IndexPath indexPath) {
    const auto r = static_cast<std::size_t>(indexPath.row);
    if (r >= dpArray.size()) return;
    // Opens the tapped account at the selected day, not at dayCalcInt, so the detail screen
    // matches the period in the table.
    auto screen = Navigator::current().makeAccountDetail(dpArray[r].key, selectedDayInt, dpType);
    if (auto nav = navigationController(); nav && screen) nav->pushViewController(screen, true);
}

void AssetGraphTableViewController::didSelectPointOfChart(ChartBudgetView&, int dayInt) {
    selectedDayInt = dayInt;
    // The table is not refreshed here; that happens in didMovePageBasicScrollView when the pager
    // reports its new page.
    basicScrollView->moveScrollByDayInt(dayInt);
}

void AssetGraphTableViewController::didMovePageBasicScrollView(int day, int pPoint) {
    // The new page is stored first and applied by the layout pass requested at the end, which
    // moves the table onto it. The chart is just told the new day, so the sums and budgets of all
    // periods are not queried again.
    scrollPoint = pPoint;
    selectedDayInt = day;
    showTable();
    chartView->changePresentDayDic(day);
    view()->setNeedsLayout();
}

void AssetGraphTableViewController::moveLeftRightOfChart(ChartBudgetView&, int dayInt, int page) {
    // Moving dayCalcInt shifts the whole range of periods that showChart creates. The same day
    // becomes the selection, so the pager and the table follow the chart to its new range.
    dayCalcInt = dayInt;
    selectedDayInt = dayInt;
    pageType = page;
    reloadViewController();
}

void AssetGraphTableViewController::didShowChart(ChartBudgetView&, int, double budgetAmount,
                                                 double amount) {
    if (!isBudget || !topSummaryView) return;
    // The budget of the selected period, as the category chart shows it: the
    // row's own amount is that of the period the row was read for.
    const double budget = budgetAmount;
    auto money = [](double value) { return CalcCurrency::showMoneyByCurrecy(0, value, nullptr); };
    // The third figure goes negative when more was used than planned: a budget of 500 with 620
    // used leaves -120.
    topSummaryView->settingBudgetMoneyStr(money(budget), money(amount), money(budget - amount));
}

std::vector<std::string> AssetGraphTableViewController::summaryTexts() const {
    // Outside budget mode there is no summary, and the list is empty rather than three blank
    // texts.
    if (!topSummaryView) return {};
    return {topSummaryView->lblInMoney->text(), topSummaryView->lblOutMoney->text(),
            topSummaryView->lblSum->text()};
}

void AssetGraphTableViewController::didSelectPeriod(PeriodView&, int tagNum) {
    // The arrows step the pager one page back or forward; other tags are ignored.
    if (tagNum == PeriodView::kLeftTag) basicScrollView->scrollBtnAction(-1);
    if (tagNum == PeriodView::kRightTag) basicScrollView->scrollBtnAction(1);
}

void AssetGraphTableViewController::didSelectCaledar(PeriodView& header) {
    // These dates last only for a user period, because showTable overwrites them from the pager
    // for the other types.
    startDate = header.startDate;
    endDate = header.endDate;
    reloadViewController();
}

void AssetGraphTableViewController::goBudetEdit() {
    // A group without a budget record has nothing to edit.
    auto budget = budgetModel.budget();
    if (!isBudget || !budget) return;
    // The budget screen starts from dayCalcInt, the day the chart is built around, even when
    // another period is selected.
    auto amounts = Navigator::current().makeBudgetAmounts(budgetModel, inOutType, dayCalcInt, dpType,
                                                          budget->totalTypeInt());
    if (auto nav = navigationController(); nav && amounts) nav->pushViewController(amounts, true);
}
