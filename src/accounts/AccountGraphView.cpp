/*
 * Charts one account over time and, below the chart, splits the records of the selected period
 * into income, expense, transfers in, transfers out and balance differences. Two dates drive the
 * screen: dayCalcInt places the chart and selectedDayInt names the period in the tables. The pager
 * turns selectedDayInt into a start and end date, makeTableView queries the records between them,
 * and makeAccountGraphBreakdown sorts them into the rows and totals that the table callbacks read.
 * A chart tap moves the pager, and a pager move rebuilds the tables and moves the chart's mark.
 * The account id has to be set before the view loads, because viewDidLoad looks the account up
 * once.
 */
#include "accounts/AccountGraphView.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "screenkit/controls/CommonButton.h"
#include "screenkit/controls/CommonView.h"
#include "screenkit/controls/ViewGlobal.h"
#include "foundation/Config.h"
#include "foundation/DateHelper.h"
#include "foundation/EasyDate.h"
#include "foundation/LocalizedText.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/PeriodSettings.h"
#include "foundation/PeriodType.h"
#include "foundation/RemoteConfigCommon.h"
#include "foundation/Util.h"
#include "screenkit/theme/AppTheme.h"
#include "screenkit/theme/UtilViews.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "storage/Asset.h"
#include "storage/AssetGroup.h"
#include "storage/AssetRepository.h"
#include "storage/CalcCurrency.h"
#include "storage/CategoryModel.h"
#include "storage/CommonData.h"
#include "storage/Currency.h"
#include "storage/CurrencyRepository.h"
#include "storage/CurrencySettings.h"
#include "storage/InOutCome.h"
#include "storage/InOutComeRepository.h"
#include "screenkit/base/Navigator.h"

namespace Style = mb::MoneyStyle;

namespace {

using LocalizedText::text;
using LocalizedText::bundleText;

// The sort is stable, so rows with equal amounts keep the order in which they were built and do
// not swap places between reloads.
void byMoneyDescending(std::vector<AccountGraphRow>& rows) {
    std::stable_sort(rows.begin(), rows.end(),
                     [](const AccountGraphRow& a, const AccountGraphRow& b) { return a.money > b.money; });
}

// Rows by main category: a sub-category's records count under its parent.
std::vector<AccountGraphRow> categoryRows(const std::vector<std::shared_ptr<InOutCome>>& records,
                                          double& total) {
    std::vector<std::string> uids;
    for (const auto& r : records) {
        // The total takes in each record before categories are looked up, so it also holds money
        // whose category gets no row below. The rows may therefore add up to less than the total.
        total += r->amountAccount();
        if (std::find(uids.begin(), uids.end(), r->categoryUid()) == uids.end())
            uids.push_back(r->categoryUid());
    }
    std::vector<AccountGraphRow> rows;
    std::vector<std::string> seen;
    for (const auto& model : CategoryModel::listCategoryWithCategoryUids(uids)) {
        // A model listed twice would count its records twice, so repeats are skipped by uid.
        // Models with status 2 get no row, though their records stay in the total.
        if (model.status == 2 || std::find(seen.begin(), seen.end(), model.uid) != seen.end()) continue;
        seen.push_back(model.uid);
        std::vector<std::string> own{model.uid};
        // Matching goes by the main category's uid plus those of its subs: with 30 booked on the
        // main category and 20 on one of its subs, the row shows 50.
        for (const auto& sub : model.subCategoryListAll) own.push_back(sub.uid);
        AccountGraphRow row{model.uid, model.name, 0, false};
        for (const auto& r : records)
            if (std::find(own.begin(), own.end(), r->categoryUid()) != own.end()) row.money += r->amountAccount();
        rows.push_back(row);
    }
    byMoneyDescending(rows);
    return rows;
}

// Rows by counterpart account, in first-seen order, then by amount.
std::vector<AccountGraphRow> transferRows(const std::vector<std::shared_ptr<InOutCome>>& records,
                                          const std::string& kind, double& total) {
    // Counterparts are gathered from both transfer directions, whatever the kind asked for.
    // Records whose counterpart account can't be found are left out of the rows and of the total.
    std::vector<std::string> counterparts;
    for (const auto& r : records)
        if (CommonData::assetByUid(r->toAssetUid()) &&
            std::find(counterparts.begin(), counterparts.end(), r->toAssetUid()) == counterparts.end())
            counterparts.push_back(r->toAssetUid());
    std::vector<AccountGraphRow> rows;
    for (const auto& uid : counterparts) {
        double sum = 0;
        for (const auto& r : records)
            if (r->toAssetUid() == uid && r->Do_Type() == kind) sum += r->amountAccount();
        // The sign is dropped after adding up, so opposite amounts offset each other first: -50
        // and 20 give 30, not 70. A counterpart with records in the other direction alone sums to
        // 0 and is skipped, which keeps it out of this section.
        sum = std::fabs(sum);
        if (sum <= 0) continue;
        rows.push_back({uid, CommonData::assetByUid(uid)->NicName(), sum, true});
        // Unlike in categoryRows, the total is built from the rows kept, so the rows add up to it.
        total += sum;
    }
    byMoneyDescending(rows);
    return rows;
}

}  // namespace

// Sorts records by their type code: "0" is income, "1" expense, "3" and "4" transfers, "7" and "8"
// balance differences; records with another code are ignored. Both transfer lists come from the
// same records, and transferRows picks the direction by its kind.
AccountGraphBreakdown makeAccountGraphBreakdown(const std::vector<std::shared_ptr<InOutCome>>& records) {
    std::vector<std::shared_ptr<InOutCome>> in, out, moves, diffs;
    for (const auto& r : records) {
        const std::string& k = r->Do_Type();
        if (k == "0") in.push_back(r);
        else if (k == "1") out.push_back(r);
        else if (k == "3" || k == "4") moves.push_back(r);
        else if (k == "7" || k == "8") diffs.push_back(r);
    }
    AccountGraphBreakdown b;
    b.income = categoryRows(in, b.cateInMoney);
    b.expense = categoryRows(out, b.cateOutMoney);
    b.moveOut = transferRows(moves, "3", b.moveOutMoney);
    b.moveIn = transferRows(moves, "4", b.moveInMoney);
    // The difference row depends on there being records, not on their sum: differences of 10 and
    // -10 still give a row showing 0. Its uid "-4" is a fixed marker, not taken from a record.
    if (!diffs.empty()) {
        for (const auto& r : diffs) b.cateDiffMoney += r->amountAccount();
        b.diff.push_back({"-4", text("config_assets_category_name2"), b.cateDiffMoney, false});
    }
    return b;
}

// Sets just the period type and the first chart page. The caller still has to name the account
// through replaceGraphAndData before the view loads.
std::shared_ptr<AccountGraphView> AccountGraphView::initAccountGraphView(int type) {
    auto screen = std::make_shared<AccountGraphView>();
    screen->dpType = type;
    screen->pageType = 1;
    return screen;
}

// Stores the id without looking the account up; viewDidLoad does that. A call after loading
// changes the currency of the table amounts at the next reload, but not the account shown.
void AccountGraphView::replaceGraphAndData(const std::string& assetUid, std::shared_ptr<Currency> currency) {
    dataIdInt = assetUid;
    thisCurrency = std::move(currency);
}

// Needs the screen to be owned by a shared_ptr already, so it can't be used in the constructor,
// where shared_from_this would throw.
std::shared_ptr<AccountGraphView> AccountGraphView::self() {
    return std::static_pointer_cast<AccountGraphView>(shared_from_this());
}

// False as long as assetGroup is null, so the answer is meaningful only after viewDidLoad has
// looked the group up.
bool AccountGraphView::isCreditCard() const {
    return assetGroup && assetGroup->Status() == mb::AssetGroupStatus::CreditCard;
}

int AccountGraphView::startDay() const {
    // atoi gives 0 for empty or non-numeric text, and max lifts that to 1, so the start day is
    // never below 1: "15" gives 15, "" gives 1.
    if (isCreditCard() && asset) return std::max(1, std::atoi(asset->Card_DayFin().c_str()));
    return mb::PeriodSettings::shared().appStartDay;
}

void AccountGraphView::viewDidLoad() {
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(AppTheme::background());
    asset = CommonData::assetByUid(dataIdInt);
    assetGroup = asset ? CommonData::getAssetGroupPk(asset->groupUid()) : nullptr;
    // This has to follow the two lookups above, since startDay and isCreditCard read asset and
    // assetGroup. A day set by the opener is kept; 0 means none was given, and the period holding
    // today is used.
    if (dayCalcInt == 0)
        dayCalcInt = Util::intDateByAppStartDay(fnd::Date::now(), startDay(), dpType, !isCreditCard());
    // The views are owned by the screen, so they are given a weak reference as delegate; a strong
    // one would form a cycle and keep the screen alive.
    std::weak_ptr<AccountGraphView> weak = self();
    periodView = std::make_shared<PeriodView>();
    periodView->delegate = weak;
    view()->addSubview(periodView);
    trendGraphView = std::make_shared<ChartView>();
    trendGraphView->delegate = weak;
    view()->addSubview(trendGraphView);
    basicScrollView = BasicScrollView::initBasicScrollView2({0, 0, view()->bounds().width(), 1}, 1);
    basicScrollView->delegate = weak;
    view()->addSubview(basicScrollView);
    tableSubView = ViewGlobal().viewTableViewPlain(self());
    tableSubView->setDataSource(weak);
    tableSubView->setDelegate(weak);
    // The table lies inside the pager's scrolling content, not on the screen's own view, so its
    // frame is in the pager's coordinates.
    basicScrollView->scrollSubView()->addSubview(tableSubView);
    if (asset) setTitle(asset->NicName());
    baseShowNoDataImage(0, 0);
}

void AccountGraphView::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    // A credit card's periods start on its settlement day, without the
    // weekend rule.
    basicScrollView->dpStartDay = startDay();
    // Both start-day settings must reach the pager before reLoad, because makeTableView takes its
    // query dates from the pager.
    basicScrollView->isCheckStartDay = !isCreditCard();
    showTabbar();
    reLoad();
}

void AccountGraphView::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    const ui::Rect b = view()->bounds();
    double tabBar = 0;
    if (auto tabs = tabBarController(); tabs && !tabs->tabBar()->isHidden())
        tabBar = tabs->tabBar()->frame().height();
    periodView->setFrame({0, 0, b.width(), 40});
    trendGraphView->setFrame({0, 44, b.width(), Config::TrendScrollHeight()});
    const double top = trendGraphView->frame().maxY();
    // What is left under the chart and above a visible tab bar, never negative: a height of 600
    // with the chart ending at 244 and a tab bar of 50 leaves 306.
    const double h = std::max(0.0, b.height() - top - tabBar);
    basicScrollView->setFrame({0, top, b.width(), h});
    // The table is moved to the pager's current page: at page 21 and width 400 its left edge is at
    // 8400. If scrollPoint were out of step with the pager, the table would lie off screen.
    tableSubView->setFrame({b.width() * scrollPoint, 0, b.width(), h});
    if (viewNoData) {
        const ui::Rect f = viewNoData->frame();
        viewNoData->setFrame({(b.width() - f.width()) / 2, top + h * 0.25, f.width(), f.height()});
    }
}

void AccountGraphView::reLoad() {
    drawChart();
    // Zero means no period has been selected yet, so the tables start at the chart's day. Later
    // reloads keep the selection, for instance on coming back from a drill-down.
    if (selectedDayInt == 0) selectedDayInt = dayCalcInt;
    makeTableView(selectedDayInt);
}

void AccountGraphView::drawChart() {
    if (!asset) return;
    auto currency = CurrencyRepository().getCurrencyByAsset(*asset);
    // The chart is drawn in the account's own currency, or the main one if none is found, while
    // table amounts use thisCurrency from the opener.
    trendGraphView->currency = currency ? currency : mb::CurrencySettings::shared().mainCurrency;
    trendGraphView->selectedDayInt = selectedDayInt;
    trendGraphView->dpStartDay = startDay();
    const bool cardChart = RemoteConfigCommon::configValueWithKey(RemoteConfigCommon::kCardAssetChartUpdate)
                               .numberValue() != 0;
    const bool card = assetGroup && (assetGroup->Status() == mb::AssetGroupStatus::CreditCard ||
                                     assetGroup->Status() == mb::AssetGroupStatus::DebitCard);
    // With the remote switch on, credit and debit cards get the card chart. With it off, both use
    // the account chart, and there a credit card alone is marked as a card.
    if (cardChart && card) {
        trendGraphView->isCard = true;
        trendGraphView->CardAssetForChart(asset->uid(), dpType, dayCalcInt, pageType);
    } else {
        trendGraphView->isCard = isCreditCard();
        trendGraphView->AccountForChart(asset->uid(), dpType, dayCalcInt, pageType);
    }
}

void AccountGraphView::makeTableView(int dayInt) {
    // Cleared first, so a missing account or missing dates leave empty tables instead of the
    // previous period's rows.
    breakdown = {};
    selectedDayInt = dayInt;
    // The pager works out startDate and endDate from the day and period type here, so this call
    // has to come before they are read.
    basicScrollView->replaceBasicScrollViewData(dayInt, dpType);
    const auto& start = basicScrollView->startDate;
    const auto& end = basicScrollView->endDate;
    if (asset && start && end) {
        std::vector<std::shared_ptr<Asset>> set{asset};
        // Records of cards linked to the account are counted with its own. The account itself is
        // skipped if the list holds it, so that it is not passed to the query twice.
        for (const auto& card : CommonData::checkCardListByAsset(asset->uid(), true))
            if (card && card->uid() != asset->uid()) set.push_back(card);
        breakdown = makeAccountGraphBreakdown(InOutComeRepository().listInOutCome(set, {}, {}, start, end));
    }
    setPeriodButton();
    tableSubView->reloadData();
    tableSubView->setContentOffset({0, 0});
    // Asks for a layout pass, which puts the table on the page in scrollPoint after a page move.
    view()->setNeedsLayout();
    periodView->setMonthText(basicScrollView->getStringDateStartEnd());
    if (viewNoData) viewNoData->setHidden(!breakdown.empty());
}

void AccountGraphView::setPeriodButton() {
    const std::string title = bundleText(dpType == mb::PeriodType::Week   ? "W"
                                         : dpType == mb::PeriodType::Year ? "Y"
                                                                          : "M");
    std::weak_ptr<AccountGraphView> weak = self();
    ViewGlobal().setNaviRightBtnBoarderText(
        title,
        [weak](ui::Control&) {
            auto s = weak.lock();
            if (!s) return;
            // The screen keeps the sheet in hActionSheet, so the sheet's callback holds the screen
            // weakly too. The order of the names must match the rows periodTypeChosen expects:
            // week, month, year.
            s->hActionSheet = std::make_shared<HActionSheet>(HActionSheet::kTypeStandard, [weak](int row) {
                if (auto g = weak.lock()) g->periodTypeChosen(row);
            });
            s->hActionSheet->arrayNames = {text("main_option_text3"), text("main_option_text4"),
                                           bundleText("Annually")};
            s->hActionSheet->settingSelectedIndex(s->dpType == mb::PeriodType::Week   ? 0
                                                  : s->dpType == mb::PeriodType::Month ? 1
                                                                                       : 2);
            s->presentViewController(s->hActionSheet, false);
        },
        self(), true);
}

void AccountGraphView::periodTypeChosen(int row) {
    if (row < 0 || row > 2) return;
    pageType = 1;
    // Turns the menu row into a period type by steps of two down from Week, so row 1 gives Week -
    // 2 and row 2 gives Week - 4. This rests on the numeric values of the constants; changing them
    // or the menu order breaks the mapping.
    dpType = mb::PeriodType::Week - 2 * row;
    dayCalcInt = EasyDate(DateHelper::intDefault(fnd::Date::now()), dpType, true,
                          mb::PeriodSettings::shared().appStartDay)
                     .intDisplayDate;
    selectedDayInt = dayCalcInt;
    // Page and day go back to the start together: the pager is told of the centre page and the new
    // day before reLoad, so the table and the dates belong to the same page.
    scrollPoint = BasicScrollView::kCentrePage;
    basicScrollView->periodTypeSelected(dpType, scrollPoint, dayCalcInt);
    reLoad();
}

void AccountGraphView::didSelectPointOfChart(ChartView&, int dayInt) {
    // The pager's page report rebuilds the tables.
    selectedDayInt = dayInt;
    basicScrollView->moveScrollByDayInt(dayInt);
}

// Rebuilds the tables for the new page but just moves the chart's mark to that day. dayCalcInt
// stays as it was, so the chart keeps its range.
void AccountGraphView::didMovePageBasicScrollView(int day, int pPoint) {
    scrollPoint = pPoint;
    makeTableView(day);
    trendGraphView->changePresentDayDic(day);
}

void AccountGraphView::moveLeftRightOfChart(int dayInt, int page) {
    // The chart has moved to another range, so the selection moves with it; otherwise the tables
    // would go on showing a period from the range just left.
    dayCalcInt = selectedDayInt = dayInt;
    pageType = page;
    reLoad();
}

void AccountGraphView::didSelectPeriod(PeriodView&, int tagNum) {
    // The arrows turn the pager by one page and set no dates here, so the pager stays the one
    // source of the selected period.
    if (tagNum == PeriodView::kLeftTag) basicScrollView->scrollBtnAction(-1);
    if (tagNum == PeriodView::kRightTag) basicScrollView->scrollBtnAction(1);
}

// Fixes the section order: income, expense, transfers in, transfers out, differences. totalOf, the
// header titles, the colours and drillDownRequest rely on the same numbers. The reference points
// into breakdown, so don't keep a row from it across makeTableView.
const std::vector<AccountGraphRow>& AccountGraphView::rowsOf(int section) const {
    switch (section) {
        case 0: return breakdown.income;
        case 1: return breakdown.expense;
        case 2: return breakdown.moveIn;
        case 3: return breakdown.moveOut;
        default: return breakdown.diff;
    }
}

double AccountGraphView::totalOf(int section) const {
    switch (section) {
        case 0: return breakdown.cateInMoney;
        case 1: return breakdown.cateOutMoney;
        case 2: return breakdown.moveInMoney;
        case 3: return breakdown.moveOutMoney;
        default: return breakdown.cateDiffMoney;
    }
}

int AccountGraphView::numberOfRowsInSection(ui::TableView&, int section) {
    // One flag folds all sections together. The headers look at rowsOf and not at this count, so
    // they stay visible and can be tapped to unfold.
    return sectionToggle == 1 ? 0 : static_cast<int>(rowsOf(section).size());
}

std::optional<double> AccountGraphView::heightForHeaderInSection(ui::TableView&, int section) {
    return rowsOf(section).empty() ? 0 : kHeaderHeight;
}

std::shared_ptr<ui::View> AccountGraphView::viewForHeaderInSection(ui::TableView& tableView, int section) {
    if (rowsOf(section).empty()) return nullptr;
    // The first two entries are null because the income and expense titles come from Config; the
    // choice below never passes them to text.
    static const char* kTitles[] = {nullptr, nullptr, "dotype_4", "dotype_3", "config_assets_category_name2"};
    const std::string title = section == 0   ? Config::appTextIncome()
                              : section == 1 ? Config::appTextExpenses()
                                             : text(kTitles[section]);
    const double w = tableView.frame().width();
    auto header = std::make_shared<CommonButton>(ui::Rect{0, 0, w, kHeaderHeight});
    header->setTitle(title);
    header->setTitleColor(AppTheme::textMedium());
    header->titleLabel()->setFont(AppTheme::fontR(14));
    header->setBackgroundColor(AppTheme::background());
    header->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
    header->setTitleEdgeInsets({11, 20, 0, 0});
    std::weak_ptr<AccountGraphView> weak = self();
    header->addAction(
        [weak](ui::Control&) {
            if (auto s = weak.lock()) {
                s->sectionToggle = s->sectionToggle == 1 ? 0 : 1;
                s->tableSubView->reloadData();
            }
        },
        ui::ControlEvents::TouchUpInside);
    auto amount = std::make_shared<ui::Label>(ui::Rect{w - 135, 18, 115, 17});
    amount->setText(CalcCurrency::showMoneyByCurrecy(Style::SignAndSymbol, totalOf(section), thisCurrency.get()));
    amount->setFont(AppTheme::fontR(14));
    amount->setTextAlignment(ui::TextAlignment::Right);
    amount->setTextColor(section == 0 || section == 2   ? AppTheme::colorInMoney()
                         : section == 1 || section == 3 ? AppTheme::colorOutMoney()
                                                        : AppTheme::textMedium());
    header->addSubview(amount);
    auto line = std::make_shared<ui::View>(ui::Rect{0, kHeaderHeight - 0.5, w, 0.5});
    line->setBackgroundColor(AppTheme::BorderMain());
    header->addSubview(line);
    return header;
}

std::shared_ptr<ui::TableViewCell> AccountGraphView::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                          ui::IndexPath indexPath) {
    auto cell = tableView.dequeueReusableCell("CateTableCell");
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Value1, "CateTableCell");
    const auto& rows = rowsOf(indexPath.section);
    // Guards against an index past the end of the current rows; the cell is then returned without
    // being filled.
    if (indexPath.row >= static_cast<int>(rows.size())) return cell;
    const auto& row = rows[indexPath.row];
    const double total = totalOf(indexPath.section);
    // The share is cut, not rounded: 1 of 3 gives 33, so three equal rows show 33 each and add up
    // to 99. A zero total gives 0 instead of a division by zero.
    const int percent = total == 0 ? 0 : static_cast<int>(row.money / total * 100);
    cell->setBackgroundColor(AppTheme::base());
    cell->textLabel()->setTextColor(AppTheme::reversal());
    cell->textLabel()->setText(fnd::format("%d%% %@", percent, row.name));
    cell->detailTextLabel()->setText(
        CalcCurrency::showMoneyByCurrecy(Style::SignAndSymbol, row.money, thisCurrency.get()));
    // Section 4 must be tested before the parity check, since it is even and would otherwise get
    // the income colour.
    cell->detailTextLabel()->setTextColor(indexPath.section == 4 ? AppTheme::textLight()
                                          : indexPath.section % 2 == 0 ? AppTheme::colorInMoney()
                                                                       : AppTheme::colorOutMoney());
    cell->setSelectionStyle(indexPath.section == 4 ? ui::TableViewCellSelectionStyle::None
                                                   : ui::TableViewCellSelectionStyle::Gray);
    return cell;
}

// Builds the request for a tapped row, or nothing for the differences section, a row out of range
// or a missing account.
std::optional<AccountGraphDrillDown> AccountGraphView::drillDownRequest(int section, int row) const {
    const auto& rows = rowsOf(section);
    if (section > 3 || row < 0 || row >= static_cast<int>(rows.size()) || !asset) return std::nullopt;
    AccountGraphDrillDown request;
    request.pageType = pageType;
    request.selectedDayInt = selectedDayInt;
    // The drill-down's chart starts at the period selected in the tables, not at this chart's own
    // dayCalcInt.
    request.dayCalcInt = selectedDayInt;
    request.periodType = dpType;
    // Rows are sorted by amount, so the colour follows the rank, and ranks past 10 share the last
    // one: row 3 gives 3, row 14 gives 10.
    request.trendColorInt = std::min(row, 10);
    if (section < 2) {
        request.assetUid = asset->uid();
        request.categoryUid = rows[row].uid;
        // For categories the section number doubles as the record type, 0 for income and 1 for
        // expense. The category type then depends on whether the category has subs: 35 with them,
        // 15 without.
        request.inOutType = section;
        request.categoryType =
            CommonData::getSubCategoryByParentId(rows[row].uid, true).empty() ? 15 : 35;
    } else {
        // For transfers the accounts trade places: the tapped counterpart becomes the main account
        // and this one the other side. The type keeps the direction used in the breakdown, 4 for
        // transfers in and 3 for transfers out.
        request.assetUid = rows[row].uid;
        request.toAssetUid = asset->uid();
        request.inOutType = section == 2 ? 4 : 3;
        request.categoryType = 82;
    }
    return request;
}

void AccountGraphView::didSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
    // Done before the request is checked, so a row that opens nothing does not stay highlighted.
    tableView.deselectRowAtIndexPath(indexPath, true);
    const auto request = drillDownRequest(indexPath.section, indexPath.row);
    if (!request) return;
    if (auto screen = Navigator::current().makeAccountDrillDown(*request))
        if (auto nav = navigationController()) nav->pushViewController(screen, true);
}
