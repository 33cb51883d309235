/*
 * Lists the note texts of one period and direction with their counts and totals, and lets the bar
 * above the list choose the sort column. A reload takes the date range from the tab, rebuilds the
 * two header totals, fills exArray from the database and sorts a copy of it in dpArray. The table
 * callbacks and the drill-down read dpArray alone, so it must be final before reloadData. A sort
 * tap reorders dpArray without a new query. viewDidLoad has to come before reloads, sort taps and
 * layout, because they use the table and buttons it creates.
 */
#include "statistics/PayeeView.h"

#include <algorithm>
#include <unordered_map>

#include "foundation/Config.h"
#include "foundation/DateHelper.h"
#include "foundation/EasyDate.h"
#include "foundation/LocalizedText.h"
#include "foundation/PeriodSettings.h"
#include "foundation/PeriodType.h"
#include "platform/foundation/Format.h"
#include "platform/ui/NavigationController.h"
#include "screenkit/controls/CommonButton.h"
#include "screenkit/controls/NSStringAwesome.h"
#include "screenkit/controls/ViewGlobal.h"
#include "screenkit/theme/AppTheme.h"
#include "statistics/CategoryBaseView.h"
#include "statistics/CategorySubViewController.h"
#include "storage/CalcCurrency.h"
#include "storage/CommonData.h"
#include "storage/InOutCome.h"
#include "storage/InOutComeRepository.h"
#include "storage/RecordSums.h"
#include "storage/RecordKind.h"

namespace {

using LocalizedText::text;

constexpr uint32_t kIconCountDown = 0xF886;
constexpr uint32_t kIconCountUp = 0xF163;
constexpr uint32_t kIconDown = 0xF175;
constexpr uint32_t kIconUp = 0xF176;
constexpr const char* kIconFont = "FontAwesome5Pro-Light";
constexpr const char* kReuseIdentifier = "PayeeViewTableCell";

}  // namespace

// Subviews are created and added once here; frames, fonts and colours come from layoutSubviews,
// and the texts and line visibility from cellForRowAtIndexPath.
PayeeViewTableCell::PayeeViewTableCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
    tLabel = std::make_shared<ui::Label>();
    cLabel = std::make_shared<ui::Label>();
    moneyLabel = std::make_shared<ui::Label>();
    for (auto* l : {&tLabel, &cLabel, &moneyLabel}) contentView()->addSubview(*l);
    lineTop = std::make_shared<ui::View>();
    lineBottom = std::make_shared<ui::View>();
    for (auto* l : {&lineTop, &lineBottom}) {
        (*l)->setHidden(true);
        contentView()->addSubview(*l);
    }
    setSelectedBackgroundView(std::make_shared<ui::View>());
}

// Colours and fonts are read from AppTheme on each pass instead of once in the constructor, so a
// cell laid out again takes whatever the theme then returns.
void PayeeViewTableCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const double w = frame().width(), h = PayeeView::kRowHeight;
    setBackgroundColor(AppTheme::base());
    if (selectedBackgroundView()) selectedBackgroundView()->setBackgroundColor(AppTheme::highlightWhite());
    // With w = 375 the text spans 15 to 197 and the count 197 to 265, the same count column as in
    // the sort bar. The amount ends at 360, which leaves a right margin of 15.
    tLabel->setFrame({15, 0, w - PayeeView::kCountWidth - PayeeView::kAmountWidth - 15, h});
    tLabel->setTextAlignment(ui::TextAlignment::Left);
    tLabel->setFont(AppTheme::fontR(14));
    tLabel->setTextColor(AppTheme::reversal());
    cLabel->setFrame({tLabel->frame().maxX(), 0, PayeeView::kCountWidth, h});
    cLabel->setTextAlignment(ui::TextAlignment::Center);
    cLabel->setFont(AppTheme::fontR(14));
    cLabel->setTextColor(AppTheme::textMedium());
    moneyLabel->setFrame({w - PayeeView::kAmountWidth - 15, 0, PayeeView::kAmountWidth, h});
    moneyLabel->setTextAlignment(ui::TextAlignment::Right);
    moneyLabel->setFont(AppTheme::fontM(14));
    moneyLabel->setTextColor(AppTheme::reversal());
    // A long amount shrinks to at most 80% of its size, 14 to 11.2 points, before it is cut off.
    moneyLabel->setAdjustsFontSizeToFitWidth(true);
    moneyLabel->setMinimumScaleFactor(0.8);
    lineTop->setFrame({0, 0, w, 0.5});
    lineBottom->setFrame({0, h - 0.5, w, 0.5});
    lineTop->setBackgroundColor(AppTheme::BorderMain());
    lineBottom->setBackgroundColor(AppTheme::BorderMain());
}

PayeeView::PayeeView() {
    inOutComeRepository = std::make_shared<InOutComeRepository>();
    // 0 stands for "not set". The day is plain today at this point; settingDefaultValue later maps
    // it to the display date of the period type.
    if (dpType == 0) dpType = mb::PeriodSettings::shared().appPeriodType;
    if (dayCalcInt == 0) dayCalcInt = DateHelper::intDefault(fnd::Date::now());
}

// Needs a shared_ptr that already owns the page, so it cannot be called from the constructor.
std::shared_ptr<PayeeView> PayeeView::self() { return std::static_pointer_cast<PayeeView>(shared_from_this()); }

// Bounds are passed on as given, even empty ones; takeOutDataByDate returns before this call when
// either is missing.
std::vector<PayeeGroup> PayeeView::groupByContent(std::optional<fnd::Date> start, std::optional<fnd::Date> end,
                                                  int inOutType) {
    std::vector<PayeeGroup> groups;
    // One row per text: the statement keeps only the records that count in
    // the direction (transfer-in legs never do).
    for (const auto& row : RecordSums().sumByContentCountedAs(start, end, mb::RecordKind::fromCode(inOutType)))
        groups.push_back({row.content, row.count, row.amount});
    return groups;
}

// A column that is neither text nor amount sorts by count.
void PayeeView::sortGroups(std::vector<PayeeGroup>& groups, int column, int toggle) {
    // Toggle 0: texts ascending, counts and amounts largest first.
    const bool first = toggle == 0;
    // Equal keys keep their previous order: after a sort by text, a sort by count leaves texts
    // with the same count in text order. The comparisons must stay strict, since a comparator that
    // returns true for equal elements breaks the sort. Texts compare byte by byte, so "Z" comes
    // before "a".
    std::stable_sort(groups.begin(), groups.end(), [&](const PayeeGroup& a, const PayeeGroup& b) {
        if (column == kSortText) return first ? a.CONTENT < b.CONTENT : a.CONTENT > b.CONTENT;
        if (column == kSortAmount) return first ? a.MONEY > b.MONEY : a.MONEY < b.MONEY;
        return first ? a.COUNT > b.COUNT : a.COUNT < b.COUNT;
    });
}

std::string PayeeView::countText(int count) {
    std::string out = fnd::format("%d", count);
    if (Config::IsKorean()) out += LocalizedText::bundleText("payee_count_counter");
    return out;
}

void PayeeView::viewDidLoad() {
    // Cleared before the base class's viewDidLoad, so that the base already finds it false.
    isShowAd = false;
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(AppTheme::background());
    drawSortingView();
    tableSubView = ViewGlobal().viewTableViewPlain(shared_from_this());
    // The page owns the table, so the table gets only a weak pointer back; a strong one would keep
    // both alive for good.
    std::weak_ptr<PayeeView> weak = self();
    tableSubView->setDataSource(weak);
    tableSubView->setDelegate(weak);
    tableSubView->setBackgroundColor(ui::Color::clear());
    tableSubView->setScrollsToTop(true);
    view()->addSubview(tableSubView);
    baseShowNoDataImage(0, 0);
}

// Sets the starting sort, count with the largest first, before sortingBtnSeleted reads it for the
// titles. Frames are left to viewDidLayoutSubviews.
void PayeeView::drawSortingView() {
    payeeViewType = kSortCount;
    sortToggle = 0;
    sortBackView = std::make_shared<ui::View>();
    view()->addSubview(sortBackView);
    std::weak_ptr<PayeeView> weak = self();
    auto make = [&](int tag, double size) {
        auto b = std::make_shared<CommonButton>();
        b->setTag(tag);
        // The side buttons carry words, which the icon font lacks.
        b->titleLabel()->setFont(tag == kSortCount ? ui::Font::fontWithName(kIconFont, size) : AppTheme::fontR(size));
        b->addAction(
            [weak, tag](ui::Control&) {
                // The button is owned by the page and holds this closure, so the page is captured
                // weakly to avoid an ownership cycle. The tag doubles as the sort column.
                if (auto s = weak.lock()) s->selectedDpSorting(tag);
            },
            ui::ControlEvents::TouchUpInside);
        sortBackView->addSubview(b);
        return b;
    };
    sLeftBtn = make(kSortText, 14);
    sMidBtn = make(kSortCount, 17);
    sRightBtn = make(kSortAmount, 14);
    // Two column dividers and the bar's bottom edge, in that order; viewDidLayoutSubviews
    // addresses them by index 0 to 2.
    for (int i = 0; i < 3; ++i) {
        auto line = std::make_shared<ui::View>();
        sortBackView->addSubview(line);
        sortLines_.push_back(line);
    }
    sortingBtnSeleted();
}

// Redraws the three titles from payeeViewType and sortToggle and changes neither, so it has to run
// after they are updated.
void PayeeView::sortingBtnSeleted() {
    const auto icon = [](uint32_t c) { return NSStringAwesome::awesomeIcon(c); };
    // Toggle 0 shows the down arrow in both side columns, though it means ascending for texts and
    // largest first for amounts.
    const uint32_t arrow = sortToggle == 0 ? kIconDown : kIconUp;
    const auto side = [&](const std::shared_ptr<CommonButton>& b, const std::string& caption) {
        const bool active = payeeViewType == b->tag();
        b->setTitle(active ? fnd::format("%@ %@", caption, icon(arrow)) : caption);
        b->setTitleColor(active ? AppTheme::active() : AppTheme::icon());
    };
    side(sLeftBtn, text("inout_edit_lable5"));
    side(sRightBtn, text("inout_edit_lable4"));
    const bool midActive = payeeViewType == kSortCount;
    // The up icon serves both the inactive button and the active one with toggle 1; the colour
    // tells them apart.
    sMidBtn->setTitle(icon(midActive && sortToggle == 0 ? kIconCountDown : kIconCountUp));
    sMidBtn->setTitleColor(midActive ? AppTheme::active() : AppTheme::icon());
}

// A tap on the current column flips the direction, a tap on another starts that one at toggle 0.
// From the initial count order, tapping count gives smallest first, and tapping amount after that
// gives largest amount first.
void PayeeView::selectedDpSorting(int tag) {
    if (tag == payeeViewType) {
        sortToggle = sortToggle == 0 ? 1 : 0;
    } else {
        payeeViewType = tag;
        sortToggle = 0;
    }
    sortGroups(dpArray, payeeViewType, sortToggle);
    tableSubView->reloadData();
    sortingBtnSeleted();
    view()->setNeedsLayout();
}

void PayeeView::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    ui::Rect f = view()->frame();
    // The page takes the tab's width when the tab is alive and keeps its own otherwise.
    if (auto r = categoryBaseView_.lock()) f.size.width = r->view()->bounds().width();
    view()->setFrame(f);
    const double w = f.width();
    sortBackView->setFrame({0, 0, w, kSortBarHeight});
    sortBackView->setBackgroundColor(AppTheme::base());
    // For w = 375 the columns are 197, 68 and 110 wide, and the dividers start at 196.5 and 264.5,
    // just inside the right edge of their column. Below a width of 178 the left column stays at 0
    // instead of turning negative.
    const double leftWidth = std::max(0.0, w - kCountWidth - kAmountWidth);
    sLeftBtn->setFrame({0, 0, leftWidth, kSortBarHeight});
    sMidBtn->setFrame({leftWidth, 0, kCountWidth, kSortBarHeight});
    sRightBtn->setFrame({leftWidth + kCountWidth, 0, kAmountWidth, kSortBarHeight});
    sortLines_[0]->setFrame({leftWidth - 0.5, 0, 0.5, kSortBarHeight});
    sortLines_[1]->setFrame({leftWidth + kCountWidth - 0.5, 0, 0.5, kSortBarHeight});
    sortLines_[2]->setFrame({0, kSortBarHeight - 0.5, w, 0.5});
    for (auto& l : sortLines_) l->setBackgroundColor(AppTheme::BorderMain());
    tableSubView->setFrame(
        {0, kSortBarHeight, w, std::max(0.0, ContentHeightAboveTabBar() - 84 - kSortBarHeight)});
    tableSubView->setContentInset({0, 0, 20, 0});
    if (viewNoData) {
        const ui::Rect n = viewNoData->frame();
        // Centred across, and a quarter of the way down the space below the 40-point sort bar: a
        // height of 640 gives y = 600 * 0.25 + 40 = 190.
        viewNoData->setFrame({(w - n.width()) / 2, (f.height() - 40) * 0.25 + 40, n.width(), n.height()});
        viewNoData->setHidden(!dpArray.empty());
    }
}

void PayeeView::setCategoryBaseView(const std::shared_ptr<CategoryBaseView>& root) { categoryBaseView_ = root; }

void PayeeView::settingDefaultValue() {
    dpType = mb::PeriodSettings::shared().appPeriodType;
    // Uses dpType, so the period type must be assigned first.
    dayCalcInt = EasyDate(DateHelper::intDefault(fnd::Date::now()), dpType).intDisplayDate;
    inOutType = 1;
    if (auto r = categoryBaseView_.lock()) {
        r->dayCalcInt = dayCalcInt;
        r->dpType = dpType;
        r->inOutType = inOutType;
    }
}

// Only the direction affects the rows here, because the date range is read from the tab. The type
// and day are kept for the drill-down.
void PayeeView::reloadCateView(int type, int dayInt, int inOut) {
    dpType = type;
    dayCalcInt = dayInt;
    inOutType = inOut;
    reloadCateView();
}

void PayeeView::reloadCateView() {
    view()->setHidden(false);
    // Dropping the old range first means that a page whose tab is gone ends with an empty list,
    // not with the previous period's rows.
    startDate.reset();
    endDate.reset();
    if (auto r = categoryBaseView_.lock()) {
        startDate = r->periodStart();
        endDate = r->periodEnd();
    }
    const std::vector<double> totals =
        RecordSums(*inOutComeRepository).getInOutSumMoneyByDateForCategory(startDate, endDate, {});
    // Both directions are totalled whichever one is listed: index 0 is income, index 1 expense,
    // and a missing entry counts as 0.
    const double in = totals.size() > 0 ? totals[0] : 0;
    const double out = totals.size() > 1 ? totals[1] : 0;
    inMoneyStr_ = in != 0 ? CalcCurrency::showMoneyByCurrecy(0, in, nullptr) : std::string();
    outMoneyStr_ = out != 0 ? CalcCurrency::showMoneyByCurrecy(0, out, nullptr) : std::string();
    tableSubView->setContentOffset({0, 0}, false);
    takeOutDataByDate();
    // exArray keeps the query's order while the copy is sorted by the current choice, which
    // therefore survives a change of period.
    dpArray = exArray;
    sortGroups(dpArray, payeeViewType, sortToggle);
    tableSubView->reloadData();
    // The layout pass is what shows or hides viewNoData for the new rows.
    view()->setNeedsLayout();
}

void PayeeView::takeOutDataByDate() {
    exArray.clear();
    if (!startDate || !endDate) return;
    exArray = groupByContent(startDate, endDate, inOutType);
}

int PayeeView::numberOfRowsInSection(ui::TableView&, int) { return static_cast<int>(dpArray.size()); }

std::shared_ptr<ui::TableViewCell> PayeeView::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                   ui::IndexPath indexPath) {
    auto cell = std::dynamic_pointer_cast<PayeeViewTableCell>(tableView.dequeueReusableCell(kReuseIdentifier));
    if (!cell) cell = std::make_shared<PayeeViewTableCell>(ui::TableViewCellStyle::Value1, kReuseIdentifier);
    cell->payeeViewTableCellType = 0;
    // Keeps the index below within dpArray; such a row gets no new texts.
    if (indexPath.row >= static_cast<int>(dpArray.size())) return cell;
    const PayeeGroup& g = dpArray[indexPath.row];
    cell->tLabel->setText(g.CONTENT);
    cell->cLabel->setText(countText(g.COUNT));
    cell->moneyLabel->setText(CalcCurrency::showMoneyByCurrecy(0, g.MONEY, nullptr));
    // Only row 0 draws a top line, since other rows already sit under the bottom line of the row
    // above. It is set for each row because a reused cell may have been row 0 before.
    cell->lineTop->setHidden(indexPath.row != 0);
    cell->lineBottom->setHidden(false);
    return cell;
}

void PayeeView::didSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row >= static_cast<int>(dpArray.size())) return;
    auto root = categoryBaseView_.lock();
    // The drill-down goes onto the tab's navigation controller; without a tab or controller the
    // tap only deselects the row.
    auto nav = root ? root->navigationController() : nullptr;
    if (!nav) return;
    auto drill = CategorySubViewController::init(false);
    drill->payeeStr = dpArray[indexPath.row].CONTENT;
    drill->periodType = dpType;
    drill->inOutType = inOutType;
    drill->dayCalcInt = dayCalcInt;
    drill->categoryType = CategorySubRecords::kNoteText;
    // A user-chosen range is handed over with its explicit bounds; for other types the period type
    // and day set above are passed alone. root is not null here, because nav came from it.
    if (dpType == mb::PeriodType::UserRange) {
        drill->fromDate = root->periodStart();
        drill->toDate = root->periodEnd();
    }
    nav->pushViewController(drill, true);
}
