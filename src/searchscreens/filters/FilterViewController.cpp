/*
 * Lets the user tick accounts, income categories and expense categories for one period, and shows
 * what the ticked items come to in two ring charts, total labels and a grouped list. The trees and
 * ticks live in selection, the date range in the hidden basicScrollView, and the records of that
 * range in period_. A change of period runs buildTrees, takeCurrentTree and reLoad in that order,
 * while a tick on a row or group needs only reLoad. The listener supplies the first period and
 * receives the choice from inOutShow, or just the news of closing from closeModalView.
 */
#include "searchscreens/filters/FilterViewController.h"

#include <algorithm>
#include <chrono>

#include "screenkit/controls/HMonthView.h"
#include "screenkit/controls/NSStringAwesome.h"
#include "screenkit/controls/ViewGlobal.h"
#include "foundation/Config.h"
#include "foundation/DateHelper.h"
#include "foundation/DelegateSettings.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/PeriodSettings.h"
#include "screenkit/theme/AppTheme.h"
#include "screenkit/theme/UtilViews.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/ui/NavigationController.h"
#include "search/FilterTotals.h"
#include "search/FilterTrees.h"
#include "screenkit/lists/FilterCell.h"
#include "searchscreens/filters/RingChartView.h"
#include "storage/CalcCurrency.h"
#include "storage/CurrencySettings.h"
#include "storage/InOutComeRepository.h"
#include "storage/RecordSums.h"

namespace {

constexpr uint32_t kGlyphOpen = 0xF077;
constexpr uint32_t kGlyphClosed = 0xF078;
// Period codes with the same values as those in SearchViewController. dpType arrives from the
// listener in these codes, so a value changed here alone would no longer match.
constexpr int kWeek = 8, kMonth = 6, kYear = 4;

std::string text(const char* key) {
    return NSStringLocalized::localizedXml(key);
}

// Builds a label whose colour is read from the theme once, at creation. Labels that must follow a
// later theme change need their colour set again in viewDidLayoutSubviews.
std::shared_ptr<ui::Label> label(double size, const ui::Color& color,
                                 ui::TextAlignment align = ui::TextAlignment::Left) {
    auto l = std::make_shared<ui::Label>();
    l->setFont(AppTheme::fontR(size));
    l->setTextColor(color);
    l->setTextAlignment(align);
    return l;
}

std::shared_ptr<ui::Button> iconButton(uint32_t glyph, double size) {
    auto b = std::make_shared<ui::Button>();
    b->setTitle(NSStringAwesome::awesomeIcon(glyph));
    b->titleLabel()->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, size));
    b->setTitleColor(AppTheme::icon());
    return b;
}

}  // namespace

FilterViewController::FilterViewController() : repo_(std::make_unique<InOutComeRepository>()) {}

// Defaulted here, where InOutComeRepository is a complete type, because deleting it through a
// unique_ptr needs the full definition.
FilterViewController::~FilterViewController() = default;

// Relies on shared_from_this, so a shared_ptr must already own the controller. That rules out
// calling it from the constructor, and is why delegates and actions are wired in viewDidLoad.
std::shared_ptr<FilterViewController> FilterViewController::self() {
    return std::static_pointer_cast<FilterViewController>(shared_from_this());
}

std::string FilterViewController::money(double value) const {
    return CalcCurrency::showMoneyByCurrecy(value,
                                            mb::CurrencySettings::shared().mainCurrency.get());
}

void FilterViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    // Delegates and button actions get this weak pointer. The controller owns these views, so a
    // strong pointer captured in their actions would form a cycle and keep the controller alive
    // after it is dismissed.
    std::weak_ptr<FilterViewController> weak = self();
    auto& v = *view();
    selection.isAllOpne = false;
    // The screen starts on the accounts tab. This runs once per load, so a later viewWillAppear
    // keeps the tab that was last chosen.
    filterType = FilterTreeSelection::kAccounts;

    periodView = std::make_shared<PeriodView>(ui::Rect{0, 0, 200, 44});
    periodView->periodViewType = PeriodView::kTypeHighlighted;
    periodView->delegate = weak;
    // The pager is never seen: it has no height and is hidden. It serves as the source of
    // startDate, endDate and displayDate for the whole screen, and the arrows of periodView page
    // through it.
    basicScrollView = std::make_shared<BasicScrollView>(ui::Rect{0, 0, v.bounds().width(), 0});
    // The configured first day goes in before viewWillAppear first asks the pager for a date
    // range.
    basicScrollView->dpStartDay = mb::PeriodSettings::shared().appStartDay;
    basicScrollView->delegate = weak;
    basicScrollView->setHidden(true);
    v.addSubview(basicScrollView);

    topView = std::make_shared<ui::View>();
    v.addSubview(topView);
    // Hidden views that only hold the places of the two rings. viewDidLayoutSubviews works out
    // their frames and copies them to the real charts.
    fakeChart1 = std::make_shared<ui::View>();
    fakeChart2 = std::make_shared<ui::View>();
    fakeChart1->setHidden(true);
    fakeChart2->setHidden(true);
    topView->addSubview(fakeChart1);
    topView->addSubview(fakeChart2);
    lblInTitle = label(12, AppTheme::textMedium(), ui::TextAlignment::Center);
    lblOutTitle = label(12, AppTheme::textMedium(), ui::TextAlignment::Center);
    lblSumTitle = label(12, AppTheme::textMedium(), ui::TextAlignment::Center);
    lblInTotal = label(14, AppTheme::textStrong(), ui::TextAlignment::Center);
    lblOutTotal = label(14, AppTheme::textStrong(), ui::TextAlignment::Center);
    lblTotalMoney = label(14, AppTheme::reversal(), ui::TextAlignment::Center);
    lblTotalMoney->setFont(AppTheme::fontM(14));
    lblMoveInTotal = label(12, AppTheme::textLight(), ui::TextAlignment::Center);
    lblMoveOutTotal = label(12, AppTheme::textLight(), ui::TextAlignment::Center);
    lblMoveTotal = label(12, AppTheme::textMedium(), ui::TextAlignment::Center);
    for (auto& l : {lblInTitle, lblOutTitle, lblSumTitle, lblInTotal, lblOutTotal, lblTotalMoney,
                    lblMoveInTotal, lblMoveOutTotal, lblMoveTotal}) {
        l->setAdjustsFontSizeToFitWidth(true);
        l->setMinimumScaleFactor(0.5);
        topView->addSubview(l);
    }
    lblInTitle->setText(Config::appTextIncome());
    lblOutTitle->setText(Config::appTextExpenses());
    lblSumTitle->setText(text("assets_summary_text4"));

    middelView = std::make_shared<ui::View>();
    v.addSubview(middelView);
    viewMiddleLine = std::make_shared<ui::View>();
    middelView->addSubview(viewMiddleLine);
    btnCheckAll = std::make_shared<ui::Button>();
    btnCheckAll->titleLabel()->setFont(
        ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 16));
    btnCheckAll->layer().cornerRadius = 3;
    btnCheckAll->layer().borderWidth = 1;
    btnCheckAll->setAccessibilityLabel(text("select_all"));
    (void)btnCheckAll->addAction([weak](ui::Control&) {
        if (auto s = weak.lock()) s->selectAllRow();
    }, ui::ControlEvents::TouchUpInside);
    middelView->addSubview(btnCheckAll);
    lblSelectAll = label(14, AppTheme::textMedium());
    lblSelectAll->setText(text("select_all"));
    middelView->addSubview(lblSelectAll);
    // The label's side of the bar ticks all as well.
    btnSelectAllRow2 = std::make_shared<ui::Button>();
    btnSelectAllRow2->setAccessibilityLabel(text("select_all"));
    (void)btnSelectAllRow2->addAction([weak](ui::Control&) {
        if (auto s = weak.lock()) s->selectAllRow();
    }, ui::ControlEvents::TouchUpInside);
    middelView->addSubview(btnSelectAllRow2);
    btnAllOpenButton = iconButton(kGlyphClosed, 14);
    (void)btnAllOpenButton->addAction([weak](ui::Control&) {
        if (auto s = weak.lock()) s->btnAllOpen();
    }, ui::ControlEvents::TouchUpInside);
    middelView->addSubview(btnAllOpenButton);
    lblAmountTitle = label(11, AppTheme::textLight(), ui::TextAlignment::Right);
    lblAmountTitle->setText(text("inout_edit_lable4"));
    lblAssetTitle = label(11, AppTheme::textLight(), ui::TextAlignment::Right);
    lblAssetTitle->setText(text("inout_edit_lable2"));
    // Two sets of column titles share this bar: amount and account amount for the category tabs,
    // and the four income, expense and transfer titles for the accounts tab. hiddenViewByType
    // swaps them.
    lblAmountTitle->setHidden(true);
    lblAssetTitle->setHidden(true);
    lblColOut = label(11, AppTheme::colorOutMoney(), ui::TextAlignment::Right);
    lblColIn = label(11, AppTheme::colorInMoney(), ui::TextAlignment::Right);
    lblColMoveOut = label(11, AppTheme::textMedium(), ui::TextAlignment::Right);
    lblColMoveIn = label(11, AppTheme::textMedium(), ui::TextAlignment::Right);
    lblColOut->setText(Config::appTextExpenses());
    lblColIn->setText(Config::appTextIncome());
    lblColMoveOut->setText(text("dotype_3"));
    lblColMoveIn->setText(text("dotype_4"));
    for (auto& l : {lblAmountTitle, lblAssetTitle, lblColOut, lblColIn, lblColMoveOut, lblColMoveIn}) {
        l->setAdjustsFontSizeToFitWidth(true);
        l->setMinimumScaleFactor(0.5);
        middelView->addSubview(l);
    }
    assetDot = std::make_shared<ui::View>();
    assetDot->layer().cornerRadius = 2;
    assetDot->setHidden(true);
    middelView->addSubview(assetDot);

    // The tab strip lies over the chart and column titles of the same
    // texts, so that a tap on a tab's name finds the tab.
    selectTabView = std::make_shared<SelectTabView>();
    selectTabView->delegate = weak;
    // The order of the names fixes the tab indexes: 0 income, 1 expenses, 2 accounts. filterType
    // is used directly as such an index, so the FilterTreeSelection tab constants and the lists in
    // changeTabViewText must keep the same order.
    selectTabView->drawByData(
        {Config::appTextIncome(), Config::appTextExpenses(), text("inout_edit_lable2")}, 0,
        kTabHeight);
    selectTabView->selectTabByIndex(filterType);
    v.addSubview(selectTabView);
    tableViewInCome = std::make_shared<ui::TableView>(ui::Rect{}, ui::TableViewStyle::Plain);
    tableViewInCome->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    // Leaves 55 points of free room below the last row when the list is scrolled to its end.
    tableViewInCome->setContentInset({0, 0, 55, 0});
    tableViewInCome->setDataSource(weak);
    tableViewInCome->setDelegate(weak);
    v.addSubview(tableViewInCome);

    bottomView = std::make_shared<ui::View>();
    v.addSubview(bottomView);
    lblFilterText = label(14, AppTheme::white());
    lblFilterText2 = label(14, AppTheme::white());
    lblFilterText->setFrame({23, 10, 200, 16});
    lblFilterText2->setFrame({23, 27, 200, 16});
    bottomView->addSubview(lblFilterText);
    bottomView->addSubview(lblFilterText2);
    btnShowDetail = std::make_shared<ui::Button>();
    btnShowDetail->setTitle(text("filter_show_detail"));
    btnShowDetail->titleLabel()->setFont(AppTheme::fontM(14));
    btnShowDetail->titleLabel()->setAdjustsFontSizeToFitWidth(true);
    btnShowDetail->titleLabel()->setMinimumScaleFactor(0.5);
    btnShowDetail->setContentEdgeInsets({0, 5, 0, 5});
    btnShowDetail->layer().cornerRadius = 5;
    btnShowDetail->setHidden(true);
    (void)btnShowDetail->addAction([weak](ui::Control&) {
        if (auto s = weak.lock()) s->inOutShow();
    }, ui::ControlEvents::TouchUpInside);
    bottomView->addSubview(btnShowDetail);
    // Comes last because the rings are added to topView and take their first frames from the
    // hidden placeholder views, all of which must exist by now.
    makeCharts();
}

// The placeholders have not been laid out when viewDidLoad calls this, so the frames passed here
// are provisional. viewDidLayoutSubviews gives the rings their real size.
void FilterViewController::makeCharts() {
    circleChart = std::make_shared<RingChartView>(fakeChart1->frame(), 100, 0, true, true,
                                                  AppTheme::colorInMoney());
    circleChart2 = std::make_shared<RingChartView>(fakeChart2->frame(), 100, 0, true, true,
                                                   AppTheme::colorOutMoney());
    for (auto& c : {circleChart, circleChart2}) {
        c->setLineWidth(Config::IS_IPHONE_5() ? 5 : 8);
        topView->addSubview(c);
    }
    circleChart->setStrokeColor(AppTheme::colorInMoney());
    circleChart2->setStrokeColor(AppTheme::colorOutMoney());
}

// The order matters: the listener's day and period type set the pager, the pager's dates decide
// which records buildTrees reads, and reLoad then shows the trees. If the listener is gone, intDay
// and dpType keep the values they had.
void FilterViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    navigationItem()->setTitleView(periodView);
    if (auto l = listener.lock()) {
        intDay = l->filterShownDay();
        dpType = l->filterShownPeriodType();
    }
    basicScrollView->replaceBasicScrollViewData(intDay, dpType);
    buildTrees();
    takeCurrentTree();
    selectTabView->selectTabByIndex(filterType);
    reLoad();
    if (auto nav = navigationController()) AppTheme::NavigationEditMode(nav, 1);
    std::weak_ptr<FilterViewController> weak = self();
    ViewGlobal().setNaviLeftClose([weak](ui::Control&) {
        if (auto s = weak.lock()) s->closeModalView();
    }, self());
}

// Reads the records of the pager's current range into period_, then builds the three trees from
// it. The pager must already stand on the wanted period. The first argument of recordsCategoryTree
// picks the side: 1 for expenses, 0 for income.
void FilterViewController::buildTrees() {
    period_ = repo_->filterForListByDate(basicScrollView->startDate, basicScrollView->endDate);
    selection.arrayOutCategory = FilterTrees::recordsCategoryTree(1, period_, selection);
    selection.arrayInCategory = FilterTrees::recordsCategoryTree(0, period_, selection);
    selection.arrayAsset = FilterTrees::recordsAccountTree(
        *repo_, basicScrollView->startDate, basicScrollView->endDate, period_, selection);
}

// Points selection at the tree of the shown tab. It must follow buildTrees, which replaces the
// trees. Account headers hold only a name and are 30 high; category headers also carry a tick box
// and amounts and are 40.
void FilterViewController::takeCurrentTree() {
    selection.takeTab(filterType);
    headerHeight = filterType == FilterTreeSelection::kAccounts ? 30 : 40;
}

// Recomputes every figure from the current trees and ticks, then redraws. It does not rebuild the
// trees, so after a change of period buildTrees and takeCurrentTree have to run first. The sums
// come before the labels and the list that print them.
void FilterViewController::reLoad() {
    // steady_clock cannot jump when the system time is changed, so the logged duration stays
    // meaningful.
    const auto started = std::chrono::steady_clock::now();
    selection.getCountInOutCategory();
    getSelectedMoneyByAssetCategory2();
    periodTotals();
    getTotalMoney();
    changeTabViewText();
    hiddenViewByType();
    tableViewInCome->reloadData();
    btnCheckAllSetBackImage();
    changePeriodViewText();
    basicScrollView->replaceBasicScrollViewData(intDay, dpType);
    fnd::Log::debug("FilterViewController",
                    fnd::format("filter reLoad executionTime = %f",
                                std::chrono::duration<double>(std::chrono::steady_clock::now() -
                                                              started)
                                    .count()));
    changeFilterText();
}

// Works out what the ticked items come to. The selection's own sums are brought up to date first,
// as selectedTotals takes the selection as its input. Without both pager dates a default Selected
// is used instead of a query.
void FilterViewController::getSelectedMoneyByAssetCategory2() {
    selection.getSelectedMoneyByAssetCategory();
    const auto& pager = *basicScrollView;
    const auto selected = pager.startDate && pager.endDate
                              ? FilterTotals::selectedTotals(*pager.startDate, *pager.endDate, selection)
                              : FilterTotals::Selected{};
    selectedInTotal = selected.inmoney;
    selectedOutTotal = selected.outmoney;
    // Fills in the share of each category that belongs to the ticked accounts, from the records
    // already in period_. Cells and headers print it as assetMoney in the second amount column, so
    // it has to run before the table is reloaded.
    FilterTrees::fillAssetMoney(selection.arrayInCategory, period_, *selection.arraySelectAssetId);
    FilterTrees::fillAssetMoney(selection.arrayOutCategory, period_, *selection.arraySelectAssetId);
}

// Totals of the whole period, whatever is ticked. They are shown while nothing is ticked, and each
// ring is measured against them.
void FilterViewController::periodTotals() {
    const auto sums =
        RecordSums(*repo_).getInOutSumMoneyByDate(basicScrollView->startDate, basicScrollView->endDate);
    inTotal = sums[0];
    outTotal = sums[1];
}

// Chooses between the period totals and the totals of the ticked items. With 1000 income and 400
// expense in the period and nothing ticked, the labels read 1000, 400 and 600. If the ticked items
// come to 200 and 50, they read 200, 50 and 150. The selection's counts and the selected and
// period totals must be current before the call.
void FilterViewController::getTotalMoney() {
    selectedMoveInTotal = selectedMoveOutTotal = 0;
    // The transfer sums are taken from the ticked account rows themselves, whichever tab is shown,
    // and start from zero on each call so that repeated calls do not add up.
    for (const auto& group : selection.arrayAsset)
        for (const auto& a : group->arraySubMenu)
            if (a->isChecked) {
                selectedMoveInTotal += a->moveInMoney;
                selectedMoveOutTotal += a->moveOutMoney;
            }
    showMoveInOutMoney();
    // A ticked account counts even while a category tab is shown. Without this second test the
    // labels would fall back to the period totals there.
    const bool anyTicked =
        selection.countCheckedInTab > 0 || !selection.arraySelectAssetId->empty();
    const double in = anyTicked ? selectedInTotal : inTotal;
    const double out = anyTicked ? selectedOutTotal : outTotal;
    lblInTotal->setText(money(in));
    lblOutTotal->setText(money(out));
    lblTotalMoney->setText(money(in - out));
    if (!circleChart) return;
    // Each ring has its own maximum: the income ring runs up to inTotal and the expense ring up to
    // outTotal, so the two fill independently of each other.
    circleChart->updateChartByCurrent(FilterTotals::chartValue(selectedInTotal, inTotal, anyTicked),
                                      inTotal);
    circleChart2->updateChartByCurrent(
        FilterTotals::chartValue(selectedOutTotal, outTotal, anyTicked), outTotal);
}

// Works from the sums stored by getTotalMoney, so selectTab can call it without adding anything up
// again. The lines are blank only when both sums are zero: 50 in and 50 out still show, with a net
// of 0.
void FilterViewController::showMoveInOutMoney() {
    if (selectedMoveInTotal == 0 && selectedMoveOutTotal == 0) {
        lblMoveInTotal->setText("");
        lblMoveOutTotal->setText("");
        lblMoveTotal->setText("");
    } else {
        lblMoveInTotal->setText(money(selectedMoveInTotal));
        lblMoveOutTotal->setText(money(selectedMoveOutTotal));
        lblMoveTotal->setText(fnd::format("%@ : %@", Config::appTextTransfer(),
                                          money(selectedMoveInTotal - selectedMoveOutTotal)));
    }
    const bool accounts = filterType == FilterTreeSelection::kAccounts;
    for (auto& l : {lblMoveInTotal, lblMoveOutTotal, lblMoveTotal}) l->setHidden(!accounts);
}

void FilterViewController::changeTabViewText() {
    // Listed in tab order, so that index i is also the index of the tab that gets or loses its
    // dot.
    const FilterTreeSelection::IdList lists[] = {selection.arraySelectInMenuId,
                                                 selection.arraySelectOutMenuId,
                                                 selection.arraySelectAssetId};
    for (int i = 0; i < 3; ++i)
        lists[i]->empty() ? selectTabView->hideTabPoint(i) : selectTabView->showTabPoint(i);
}

// Fits the bar to the tab. The account amount column makes sense only on a category tab with at
// least one ticked account, the same condition under which cells and headers print that column.
void FilterViewController::hiddenViewByType() {
    const bool accounts = filterType == FilterTreeSelection::kAccounts;
    for (auto& l : {lblColOut, lblColIn, lblColMoveOut, lblColMoveIn}) l->setHidden(!accounts);
    lblAmountTitle->setHidden(accounts);
    if (accounts)
        lblAssetTitle->setHidden(true);
    else if (!selection.arraySelectAssetId->empty())
        lblAssetTitle->setHidden(false);
    // Account groups have no open button, and without subcategories there are no rows to unfold,
    // so the button for all groups goes in both cases.
    btnAllOpenButton->setHidden(accounts || !mb::DelegateSettings::shared().isUseSubCategory);
    // Reads the state just set above, so the dot and its title appear and vanish together.
    assetDot->setHidden(lblAssetTitle->isHidden());
}

void FilterViewController::btnCheckAllSetBackImage() {
    // The selection acts on its own tab field, so the methods here copy filterType into it before
    // asking for a state or changing ticks. Otherwise the wrong tree could be read or changed.
    selection.tab = filterType;
    Util::layOutCheckBtn(*btnCheckAll, selection.selectAllState());
}

// Names the period after the month it mostly covers. When a month starts after the 20th, the next
// month's name is used: a period from 25 January reads as February, while one from 20 January
// still reads as January. For a year the same step turns a start of 25 December 2023 into 2024.
void FilterViewController::changePeriodViewText() {
    auto& pager = *basicScrollView;
    if ((dpType == kMonth || dpType == kYear) && pager.startDate) {
        const fnd::Date start = *pager.startDate;
        // Moves to the 1st before adding a month, so a start on the 31st cannot run into a shorter
        // month.
        fnd::Date first = DateHelper::makeDateByInt(DateHelper::year(start), DateHelper::month(start), 1);
        if (DateHelper::day(start) > 20) first = DateHelper::addMonth(first, 1);
        periodView->setMonthText(
            DateHelper::localStringWithFormat(first, dpType == kMonth ? "y MMM" : "y"));
    } else if (dpType == kWeek && pager.startDate && pager.endDate) {
        periodView->setMonthText(DateHelper::stringFromStartEnd(*pager.startDate, *pager.endDate));
    }
}

// Writes the choice into the bottom bar: accounts on the first line, income and expense categories
// joined by a comma on the second. With only one of the lines filled, that line is centred at 16
// instead of 8 or 25. It reads the button's frame, so layout has to place the button before
// calling it.
void FilterViewController::changeFilterText() {
    std::string accounts = selection.accountNames(text("filter_asset_all"));
    const std::string in = FilterTreeSelection::getTextCheckCategory(
        selection.arrayInCategory, true, text("filter_category_in_all"));
    const std::string out = FilterTreeSelection::getTextCheckCategory(
        selection.arrayOutCategory, true, text("filter_category_out_all"));
    std::string both = in.empty() ? out : out.empty() ? in : in + fnd::format(",%@", out);
    const bool nothing = selection.arraySelectAssetId->empty() && in.empty() && out.empty();
    // Nothing ticked on the account tree reads as no account line.
    if (selection.arraySelectAssetId->empty()) accounts.clear();
    const double w = view()->bounds().width();
    // Keeps the text clear of the button. On a view 375 wide with a button of 100, this gives 375
    // - 23 - 100 - 25 = 227. The lower limit of 0 prevents a negative width.
    const double width = std::max(0.0, w - 23 - btnShowDetail->frame().width() - 25);
    lblFilterText->setAdjustsFontSizeToFitWidth(false);
    lblFilterText->setText(accounts);
    lblFilterText2->setText(both);
    lblFilterText->setFrame({23, 8, width, 16});
    lblFilterText2->setFrame({23, 25, width, 16});
    if (accounts.empty() != both.empty()) (accounts.empty() ? lblFilterText2 : lblFilterText)->setFrame({23, 16, width, 16});
    // With nothing ticked the first line carries a hint instead. It may use nearly the full width,
    // because the button is hidden in this state.
    if (nothing) {
        lblFilterText->setText(text("filter_empty_desc"));
        lblFilterText->setAdjustsFontSizeToFitWidth(true);
        lblFilterText->setMinimumScaleFactor(0.5);
        lblFilterText->setFrame({23, 16, std::max(0.0, w - 38), 16});
    }
    // Hiding the button also means that inOutShow, which passes on the label texts, is not tapped
    // while the first label holds the hint.
    btnShowDetail->setHidden(nothing);
}

void FilterViewController::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    const ui::Rect b = view()->bounds();
    const double w = b.width();
    // Colours are read from the theme again on each layout pass, not only when the views are made.
    view()->setBackgroundColor(AppTheme::background());
    topView->setBackgroundColor(AppTheme::base());
    middelView->setBackgroundColor(AppTheme::base());
    bottomView->setBackgroundColor(AppTheme::activeFill());
    viewMiddleLine->setBackgroundColor(AppTheme::BorderMain());
    assetDot->setBackgroundColor(AppTheme::active());
    btnShowDetail->setBackgroundColor(AppTheme::white());
    btnShowDetail->setTitleColor(AppTheme::activeFill());
    lblInTotal->setTextColor(AppTheme::textStrong());
    lblOutTotal->setTextColor(AppTheme::textStrong());
    lblTotalMoney->setTextColor(AppTheme::reversal());

    const double topH = Config::IS_IPAD() ? 200 : std::min(140 * ScreenRatio(), 170.0);
    topView->setFrame({0, 0, w, topH});
    const double col = w / 3;
    // Takes the smaller of the column width and the free height, so the ring stays round and
    // leaves room for its two text lines. With a width of 375 and topH of 140, the column is 125
    // and the ring min(105, 90) = 90. The texts then begin at 102 and end at 136, inside the 140.
    const double chart = std::max(0.0, std::min(col - 20, topH - 50));
    fakeChart1->setFrame({(col - chart) / 2, 8, chart, chart});
    fakeChart2->setFrame({col + (col - chart) / 2, 8, chart, chart});
    if (circleChart) {
        circleChart->setFrame(fakeChart1->frame());
        circleChart2->setFrame(fakeChart2->frame());
    }
    const double textY = 8 + chart + 4;
    lblInTitle->setFrame({5, textY, col - 10, 15});
    lblInTotal->setFrame({5, textY + 16, col - 10, 18});
    lblOutTitle->setFrame({col + 5, textY, col - 10, 15});
    lblOutTotal->setFrame({col + 5, textY + 16, col - 10, 18});
    lblSumTitle->setFrame({2 * col + 5, 20, col - 10, 15});
    lblTotalMoney->setFrame({2 * col + 5, 37, col - 10, 18});
    lblMoveInTotal->setFrame({2 * col + 5, 66, col - 10, 15});
    lblMoveOutTotal->setFrame({2 * col + 5, 82, col - 10, 15});
    lblMoveTotal->setFrame({2 * col + 5, 98, col - 10, 15});

    selectTabView->setFrame({0, topH, w, kTabHeight});
    const double middleY = topH + kTabHeight;
    middelView->setFrame({0, middleY, w, kSelectAllHeight});
    viewMiddleLine->setFrame({0, kSelectAllHeight - 0.5, w, 0.5});
    btnCheckAll->setFrame({23, (kSelectAllHeight - 20) / 2, 20, 20});
    lblSelectAll->setFrame({55, 0, 120, kSelectAllHeight});
    btnSelectAllRow2->setFrame({55, 0, 120, kSelectAllHeight});
    btnAllOpenButton->setFrame({w - 44, 0, 40, kSelectAllHeight});
    const double colW = 70 * ScreenRatio();
    // The wider margin leaves room for the open buttons when subcategories are in use.
    // viewForHeaderInSection uses the same margin, column width and gap of 10, so a change has to
    // be made in both for titles and amounts to line up.
    const double amountRight = mb::DelegateSettings::shared().isUseSubCategory ? 45 : 10;
    lblAmountTitle->setFrame({w - amountRight - colW, 0, colW, kSelectAllHeight});
    lblAssetTitle->setFrame({lblAmountTitle->frame().x() - 10 - colW, 0, colW, kSelectAllHeight});
    // The dot is 4 wide and starts 5 after the title, so it fits in the gap of 10 between the two
    // columns.
    assetDot->setFrame({lblAssetTitle->frame().maxX() + 5, 14.5, 4, 4});
    lblColOut->setFrame({w - 20 - colW, 6, colW, 13});
    lblColIn->setFrame({w - 30 - 2 * colW, 6, colW, 13});
    lblColMoveOut->setFrame({w - 20 - colW, 21, colW, 13});
    lblColMoveIn->setFrame({w - 30 - 2 * colW, 21, colW, 13});

    const double bottomH = kBottomHeight + Config::BottomNotchHeight();
    bottomView->setFrame({0, b.height() - bottomH, w, bottomH});
    btnShowDetail->setFrame({w - 23 - 100, 12, 100, 36});
    // The list takes what is left between the bar and the bottom panel. The height is held at 0 or
    // more for very low views.
    tableViewInCome->setFrame(
        {0, middleY + kSelectAllHeight, w, std::max(0.0, b.height() - bottomH - middleY - kSelectAllHeight)});
    // Runs again at the end because the room for the text depends on the view width and the button
    // frame set in this pass.
    changeFilterText();
}

// ---- actions

void FilterViewController::inOutShow() {
    if (auto l = listener.lock()) {
        const int day = basicScrollView->displayDate ? DateHelper::intDefault(*basicScrollView->displayDate)
                                                     : intDay;
        l->filterChosen(selection.arraySelectInMenuId, selection.arraySelectOutMenuId,
                        selection.arraySelectAssetId, selection.arraySelectCategoryAssetId, day,
                        lblFilterText->text(), lblFilterText2->text());
    }
    dismissViewControllerAnimated(true);
}

// Leaves without passing on the ticks; the listener learns only that the screen was closed.
void FilterViewController::closeModalView() {
    if (auto l = listener.lock()) l->filterClosed();
    dismissViewControllerAnimated(true);
}

// Switches all ticks of the current tab, then refreshes the figures that depend on ticks. The
// period has not changed, so the trees, the period totals and the pager are left alone, which
// makes this lighter than reLoad.
void FilterViewController::selectAllRow() {
    selection.tab = filterType;
    selection.selectAllRow();
    // Each tab keeps its own flag. It is read after the selection has acted, so the box shows the
    // new state, and only ticked or empty can occur here.
    bool& flag = filterType == FilterTreeSelection::kIncome     ? selection.isInCheckAll
                 : filterType == FilterTreeSelection::kAccounts ? selection.isAssetCheckAll
                                                                 : selection.isOutCheckAll;
    Util::layOutCheckBtn(*btnCheckAll, flag ? 1 : 0);
    selection.getCountInOutCategory();
    getSelectedMoneyByAssetCategory2();
    changeTabViewText();
    getTotalMoney();
    changeFilterText();
    tableViewInCome->reloadData();
}

void FilterViewController::btnAllOpen() {
    selection.tab = filterType;
    const bool open = selection.btnAllOpen();
    btnAllOpenButton->setTitle(NSStringAwesome::awesomeIcon(open ? kGlyphOpen : kGlyphClosed));
    tableViewInCome->reloadData();
}

// Opens or folds one group. No ticks change, so the totals stay valid and reloading the table is
// enough.
void FilterViewController::selectHeader(const std::string& menuId) {
    selection.tab = filterType;
    selection.selectHeader(menuId);
    tableViewInCome->reloadData();
}

void FilterViewController::selectHeaderCheck(const std::string& menuId) {
    selection.tab = filterType;
    // Account headers carry no tick box, so ticking a whole group applies to the category tabs
    // only.
    if (filterType == FilterTreeSelection::kAccounts) return;
    selection.selectHeaderCheck(menuId);
    reLoad();
}

void FilterViewController::checkNO() {
    selection.tab = filterType;
    selection.checkNO();
    tableViewInCome->reloadData();
}

// Switches tabs on the data already loaded. filterType has to change before the calls below, since
// each of them reads it. Open groups are forgotten and the list returns to the top, because
// neither fits the other tree.
void FilterViewController::selectTab(int index) {
    selection.arrayOpenMenuGroup.clear();
    filterType = index;
    takeCurrentTree();
    showMoveInOutMoney();
    hiddenViewByType();
    tableViewInCome->setContentOffset({0, 0});
    tableViewInCome->reloadData();
    btnCheckAllSetBackImage();
}

void FilterViewController::showKMonth() {
    std::weak_ptr<FilterViewController> weak = self();
    // The picker is made on first use and then kept. Its callback holds the controller weakly, as
    // the controller owns the picker.
    if (!monthPicker)
        monthPicker = HMonthView::initWithKMonthViewFrame(
            {15, 10, view()->bounds().width() - 30, 200}, view(), [weak](int yearMonth) {
                if (auto s = weak.lock()) s->didSelectMonth(yearMonth);
            });
    // Opens on the month on display, falling back to the start of the range and then to a default
    // Date.
    const fnd::Date shown = basicScrollView->displayDate.value_or(
        basicScrollView->startDate.value_or(fnd::Date()));
    monthPicker->show(DateHelper::year(shown), DateHelper::month(shown));
}

void FilterViewController::didSelectMonth(int yearMonth) {
    // Turns a year and month into the day number of its first day: 202403 * 100 + 1 = 20240301.
    intDay = yearMonth * 100 + 1;
    basicScrollView->replaceBasicScrollViewData(intDay, kMonth);
    buildTrees();
    takeCurrentTree();
    reLoad();
}

// ---- table

int FilterViewController::numberOfSectionsInTableView(ui::TableView&) {
    return std::max(1, static_cast<int>(selection.arrayGroup().size()));
}

int FilterViewController::numberOfRowsInSection(ui::TableView&, int section) {
    const MenuTree& rows = selection.arrayGroup();
    if (section >= static_cast<int>(rows.size())) return 0;
    const auto& top = rows[section];
    return selection.isOpen(*top) ? static_cast<int>(top->arraySubMenu.size()) : 0;
}

// Indexes the current tree without a range check. This holds only while the table's counts match
// the tree, so a change of tree, tab or open groups must be followed by reloadData.
std::shared_ptr<ui::TableViewCell> FilterViewController::cellForRowAtIndexPath(
    ui::TableView& tableView, ui::IndexPath indexPath) {
    auto cell = std::dynamic_pointer_cast<FilterCell>(tableView.dequeueReusableCell("UITableViewCell"));
    if (!cell) cell = std::make_shared<FilterCell>("UITableViewCell");
    const auto& top = selection.arrayGroup()[indexPath.section];
    const auto& row = top->arraySubMenu[indexPath.row];
    const bool accounts = filterType == FilterTreeSelection::kAccounts;
    cell->filterCellScreenType = FilterCell::kScreenRecordsFilter;
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->selectMenuData = row;
    cell->filterCellType = accounts ? FilterCell::kTypeAccount : FilterCell::kTypeCategory;
    cell->textLabel()->setText(row->text);
    // A cell may come back from another row, and the amounts below are set only under conditions,
    // so old texts must be cleared first.
    for (auto& l : {cell->lbl1, cell->lbl2, cell->lbl3, cell->lbl4}) l->setText("");
    if (accounts) {
        cell->lineBottom->setHidden(false);
        cell->isCardMoney = row->isCardMoney;
        // An account without any movement in the period stays blank instead of showing four zeros.
        // If one of the amounts is not zero, all four are printed.
        if (row->inMoney != 0 || row->outMoney != 0 || row->moveInMoney != 0 ||
            row->moveOutMoney != 0) {
            cell->lbl1->setText(money(row->inMoney));
            cell->lbl2->setText(money(row->outMoney));
            cell->lbl3->setText(money(row->moveInMoney));
            cell->lbl4->setText(money(row->moveOutMoney));
        }
    } else {
        // On category tabs only the last row of a group gets the line: in a group of three, that
        // is row 2, as 2 + 1 equals the size.
        cell->lineBottom->setHidden(indexPath.row + 1 != static_cast<int>(top->arraySubMenu.size()));
        cell->isCardMoney = false;
        // The first amount is the part that falls on the ticked accounts, and is left blank while
        // no account is ticked. The second is the category's full amount, and is left blank when
        // zero.
        if (!selection.arraySelectAssetId->empty()) cell->lbl1->setText(money(row->assetMoney));
        if (row->money != 0) cell->lbl2->setText(money(row->money));
    }
    cell->setNeedsLayout();
    return cell;
}

std::shared_ptr<ui::View> FilterViewController::viewForHeaderInSection(ui::TableView& tableView,
                                                                        int section) {
    const MenuTree& rows = selection.arrayGroup();
    const double w = tableView.bounds().width();
    auto header = std::make_shared<ui::View>(ui::Rect{0, 0, w, headerHeight});
    if (section >= static_cast<int>(rows.size())) return header;
    const auto top = rows[section];
    const bool accounts = filterType == FilterTreeSelection::kAccounts;
    const bool useSub = mb::DelegateSettings::shared().isUseSubCategory;
    std::weak_ptr<FilterViewController> weak = self();
    // The actions capture the id, not the group, so a tap looks the group up in the selection at
    // that moment and keeps no old tree alive.
    const std::string id = top->menuId;
    auto name = label(12, AppTheme::textMedium());
    name->setText(top->text);
    header->setBackgroundColor(accounts ? AppTheme::background() : AppTheme::base());
    if (accounts) {
        name->setFrame({25, 0, w - 50, headerHeight});
        header->addSubview(name);
        return header;
    }
    // An invisible button makes the header's left part tick the group as the box does. At a height
    // of 40 it stops 50 short of the right edge, clear of the open button that starts 44 from it.
    auto clear = std::make_shared<ui::Button>(ui::Rect{0, 0, w - (headerHeight + 10), headerHeight});
    clear->setAccessibilityLabel(top->text);
    auto box = std::make_shared<ui::Button>(ui::Rect{23, (headerHeight - 20) / 2, 20, 20});
    box->titleLabel()->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 14));
    for (auto& b : {clear, box})
        (void)b->addAction([weak, id](ui::Control&) {
            if (auto s = weak.lock()) s->selectHeaderCheck(id);
        }, ui::ControlEvents::TouchUpInside);
    Util::layOutCheckBtn(*box, selection.headerState(*top, useSub));
    header->addSubview(clear);
    header->addSubview(box);
    name->setFrame({23 + 20 + 12, (headerHeight - 15) / 2, w / 2 - 40, 15});
    header->addSubview(name);
    if (useSub && !top->arraySubMenu.empty()) {
        auto open = iconButton(selection.isOpen(*top) ? kGlyphOpen : kGlyphClosed, 14);
        open->setFrame({w - headerHeight - 4, 0, headerHeight, headerHeight});
        (void)open->addAction([weak, id](ui::Control&) {
            if (auto s = weak.lock()) s->selectHeader(id);
        }, ui::ControlEvents::TouchUpInside);
        header->addSubview(open);
    }
    const double colW = 70 * ScreenRatio();
    const double right = useSub ? 45 : 10;
    const bool anyAccount = !selection.arraySelectAssetId->empty();
    // Only one column is emphasised. As soon as an account is ticked, the full amount turns light
    // and a ticked group's strong colour moves to the account amount beside it.
    auto amount = label(13, top->isChecked && !anyAccount ? AppTheme::textStrong() : AppTheme::textLight(),
                        ui::TextAlignment::Right);
    amount->setAdjustsFontSizeToFitWidth(true);
    amount->setMinimumScaleFactor(0.5);
    amount->setFrame({w - right - colW, 0, colW, headerHeight});
    if (top->money != 0) amount->setText(money(top->money));
    header->addSubview(amount);
    if (anyAccount) {
        auto assetAmount = label(13, top->isChecked ? AppTheme::textStrong() : AppTheme::textLight(),
                                 ui::TextAlignment::Right);
        assetAmount->setAdjustsFontSizeToFitWidth(true);
        assetAmount->setMinimumScaleFactor(0.5);
        assetAmount->setFrame({w - right - 2 * colW - 10, 0, colW, headerHeight});
        if (top->assetMoney != 0) assetAmount->setText(money(top->assetMoney));
        header->addSubview(assetAmount);
    }
    auto line = std::make_shared<ui::View>(ui::Rect{0, headerHeight - 0.5, w, 0.5});
    line->setBackgroundColor(AppTheme::BorderMain());
    line->setTag(4444);
    header->addSubview(line);
    return header;
}

// A tick changes sums, header boxes and tab dots as well as the row, so the whole reLoad follows.
// The trees stay as they are, since the period is the same.
void FilterViewController::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
    selection.tab = filterType;
    selection.selectRows(indexPath.section, indexPath.row);
    tableViewInCome->reloadData();
    reLoad();
}

// ---- tabs, period

void FilterViewController::didSelectTab(SelectTabView&, int selectIndex) {
    selectTab(selectIndex);
}

// The arrows only move the pager one page back or forward. Reading the data for the new page
// belongs to didMovePageBasicScrollView.
void FilterViewController::didSelectPeriod(PeriodView&, int tagNum) {
    if (tagNum == PeriodView::kLeftTag) basicScrollView->scrollBtnAction(-1);
    if (tagNum == PeriodView::kRightTag) basicScrollView->scrollBtnAction(1);
}

void FilterViewController::didSelectPeriodViewCenter(PeriodView&) {
    // The picker offers months, so a tap on the title does nothing in the week and year views.
    if (dpType == kMonth) showKMonth();
}

// The page's day is stored first because reLoad sets the pager from intDay again; an old value
// would send it back to the previous period. The trees are rebuilt as the new range holds other
// records.
void FilterViewController::didMovePageBasicScrollView(int day, int) {
    intDay = day;
    buildTrees();
    takeCurrentTree();
    reLoad();
}
