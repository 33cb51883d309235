/*
 * Lists budget rows in two sections, the first normally with gauges, the second as plain lines.
 * The owner creates the list through initBudgetTableView, sets the today share and passes both row
 * lists to replaceDataOfBudget, whose reloadData makes the table ask back for counts, heights,
 * headers and cells. isPlainRow settles row height and cell kind alike, and modelAt checks the
 * paths used to look up rows. A tap goes to the delegate with a flag that tells chart from edit.
 */
#include "budgets/BudgetTableView.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "budgets/BudgetCell.h"
#include "budgets/BudgetScreenSupport.h"
#include "foundation/Config.h"
#include "foundation/DelegateSettings.h"
#include "screenkit/theme/AppTheme.h"
#include "screenkit/theme/UtilViews.h"
#include "storage/BudgetAmount.h"
#include "storage/RecordKind.h"

namespace {

constexpr const char* kListGaugeCell = "BudgetCell";
constexpr const char* kListPlainCell = "BudgetCellEditing";
// The smallest height a table takes for a header or footer that shows nothing.
constexpr double kListNoHeight = 0.01;

}  // namespace

// x is the marker's centre. The badge ends at bottom and the caret hangs below it; maxLeft limits
// only the badge's left edge, so the caret still points at x. With x 200 and a badge 40 wide, the
// badge spans 180 to 220 unless the limit applies.
void placeTodayMarker(ui::View& header, double x, double bottom, double maxLeft) {
    auto caret = Util::viewCaretDown();
    const ui::Rect c = caret->frame();
    caret->setFrame({x - c.width() / 2, bottom, c.width(), c.height()});
    header.addSubview(caret);
    auto badge = Util::viewToDay();
    const ui::Rect b = badge->frame();
    badge->setFrame(
        {std::min(x - b.width() / 2, maxLeft), bottom - b.height(), b.width(), b.height()});
    header.addSubview(badge);
}

// The table's data source and delegate are set from a shared pointer to the list, which does not
// exist yet inside the constructor. A list built by the constructor alone would have neither.
std::shared_ptr<BudgetTableView> BudgetTableView::initBudgetTableView(int screenType) {
    auto list = std::make_shared<BudgetTableView>(screenType);
    list->tableSubView_->setDataSource(list);
    list->tableSubView_->setDelegate(list);
    return list;
}

BudgetTableView::BudgetTableView(int screenType)
    : ui::View(ui::Rect{0, 0, 0, 336}), budgetScreenType(screenType) {
    tableSubView_ = std::make_shared<ui::TableView>(bounds(), ui::TableViewStyle::Grouped);
    tableSubView_->setBackgroundColor(ui::Color::clear());
    tableSubView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableSubView_->setAllowsSelectionDuringEditing(true);
    tableSubView_->setCellLayoutMarginsFollowReadableWidth(false);
    tableSubView_->setContentInset({0, 0, 20, 0});
    // The factory holds a plain pointer to the list, so it must not run once the list is gone; a
    // shared pointer would make the list, its table and the factory own each other.
    auto make = [this](const std::string& id) {
        auto cell = std::make_shared<BudgetCell>(ui::TableViewCellStyle::Value1, id);
        // Laid out once at the list's width before it is filled.
        cell->setFrame({0, 0, bounds().width(), kGaugeRowHeight});
        cell->layoutIfNeeded();
        return cell;
    };
    tableSubView_->registerCellFactory(kListGaugeCell, make);
    // Both kinds are built alike but have separate identifiers, so a plain row does not reuse a
    // cell that was filled with a gauge, whose parts fillPlain would not all reset.
    tableSubView_->registerCellFactory(kListPlainCell, make);
    addSubview(tableSubView_);
}

void BudgetTableView::layoutSubviews() {
    ui::View::layoutSubviews();
    tableSubView_->setFrame(bounds());
}

void BudgetTableView::replaceDataOfBudget(std::vector<BudgetModel> budget,
                                          std::vector<BudgetModel> noBudget, int categoryType,
                                          int inOutType) {
    // Both lists must be in place before reloadData, because the table's callbacks read them.
    dpBudgetArray_ = std::move(budget);
    noBudgetArray_ = std::move(noBudget);
    categoryType_ = categoryType;
    inOutType_ = inOutType;
    tableSubView_->reloadData();
}

int BudgetTableView::numberOfRowsInSection(ui::TableView&, int section) {
    return static_cast<int>(section == 0 ? dpBudgetArray_.size() : noBudgetArray_.size());
}

// Answers null for a row outside its list. The pointer leads into the stored vector and is good
// only until the next replaceDataOfBudget.
const BudgetModel* BudgetTableView::modelAt(ui::IndexPath path) const {
    const auto& rows = path.section == 0 ? dpBudgetArray_ : noBudgetArray_;
    if (path.row < 0 || static_cast<size_t>(path.row) >= rows.size()) return nullptr;
    return &rows[static_cast<size_t>(path.row)];
}

bool BudgetTableView::isPlainRow(ui::IndexPath path) const {
    if (path.section != 0) return true;
    const BudgetModel* m = modelAt(path);
    // A lone first-section row without a budget record is plain too. With two or more rows there,
    // each keeps its gauge, record or not.
    return dpBudgetArray_.size() == 1 && m && !m->budget();
}

std::optional<double> BudgetTableView::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
    return isPlainRow(path) ? kPlainRowHeight : kGaugeRowHeight;
}

std::shared_ptr<ui::TableViewCell> BudgetTableView::cellForRowAtIndexPath(ui::TableView& table,
                                                                          ui::IndexPath path) {
    const bool plain = isPlainRow(path);
    auto cell = std::static_pointer_cast<BudgetCell>(
        table.dequeueReusableCell(plain ? kListPlainCell : kListGaugeCell, path));
    cell->budgetCellType = plain ? BudgetCell::kPlain : BudgetCell::kGauge;
    const BudgetModel* m = modelAt(path);
    if (plain)
        fillPlain(*cell, m);
    else if (m)
        fillGauge(*cell, *m);
    // A reused cell still has the arrangement of its earlier row, so it must be laid out again
    // with the new content.
    cell->setNeedsLayout();
    return cell;
}

void BudgetTableView::fillGauge(BudgetCell& cell, const BudgetModel& m) {
    cell.budgetModel = m;
    cell.lineBottom()->setHidden(false);
    cell.textLabel()->setText("");
    cell.dpTitleLabel()->setHidden(false);
    cell.dpTitleLabel()->setText(m.name);
    const std::string budgetText = BudgetScreenSupport::money(0, m.budgetMoney);
    cell.dpBudgetLabel()->setText(budgetText);
    cell.dpBudgetLabel()->setHidden(budgetText.empty());
    cell.dpLeftLabel()->setText(m.leftMoneyStr());
    cell.dpSpendLabel()->setText(BudgetScreenSupport::money(2, m.cateMoney));
    cell.dpPercentLabel()->setText(m.percentStr);
    // The fraction is dropped and a fill under one point is hidden: 57.8 draws 57, while 0.9
    // becomes 0 and shows no fill.
    const double width = std::trunc(m.gageWidth);
    if (width >= 1) {
        for (const auto& v : {cell.gageBase(), cell.dpGageMiddle()}) v->setHidden(false);
        for (const auto& l : {cell.dpBudgetLabel(), cell.dpPercentLabel(), cell.dpSpendLabel()})
            l->setHidden(false);
        cell.dpGageMiddle()->setFrame({0, 0, width, BudgetCell::kFillHeight});
    } else {
        cell.dpGageMiddle()->setHidden(true);
    }
    const ui::Rect track = cell.gageBase()->frame();
    cell.dpLeftLabel()->setHidden(false);
    // Sits 4 points below the gauge track and ends 20 points from the list's right edge: at width
    // 390 it runs from 280 to 370.
    cell.dpLeftLabel()->setFrame({bounds().width() - 110, track.maxY() + 4, 90, 17});
    // Red needs both an expense list and money colour setting 0; any other combination is blue.
    const bool redMoney = mb::RecordKind::fromCode(inOutType_).isExpense() && mb::DelegateSettings::shared().moneyColor == 0;
    cell.dpSpendLabel()->setTextColor(redMoney ? AppTheme::red() : AppTheme::blue());
    cell.placeTodayLine(percentToDay_);
}

void BudgetTableView::fillPlain(BudgetCell& cell, const BudgetModel* m) {
    cell.lineBottom()->setHidden(false);
    cell.dpTitleLabel()->setHidden(true);
    cell.textLabel()->setText(m ? m->name : std::string());
    cell.dpBudgetLabel()->setText("");
    std::string left;
    if (m) {
        auto amount = m->budgetAmount();
        // A row whose own amount is not 0 shows its budget with the currency symbol; otherwise it
        // shows the amount used, without the symbol.
        left = amount && amount->amount() != 0 ? BudgetScreenSupport::money(0, m->budgetMoney)
                                               : BudgetScreenSupport::money(2, m->cateMoney);
    }
    // Only the exact text "0" is blanked, so an unused row shows no figure.
    cell.dpLeftLabel()->setText(left == "0" ? std::string() : left);
    cell.dpLeftLabel()->setHidden(false);
    cell.budgetModel = m ? std::optional<BudgetModel>(*m) : std::nullopt;
}

std::optional<double> BudgetTableView::heightForHeaderInSection(ui::TableView&, int section) {
    // A negative share leaves just the height for the hairline; from 0 upwards the header is tall
    // enough for the today marker.
    if (section == 0) return percentToDay_ >= 0 ? kMarkerHeaderHeight : kHairHeaderHeight;
    return kListNoHeight;
}

std::optional<double> BudgetTableView::heightForFooterInSection(ui::TableView&, int) {
    return kListNoHeight;
}

std::shared_ptr<ui::View> BudgetTableView::viewForHeaderInSection(ui::TableView& table,
                                                                  int section) {
    const double w = table.bounds().width();
    auto header = std::make_shared<ui::View>();
    header->setBackgroundColor(AppTheme::base());
    if (section != 0) return header;
    header->setFrame({0, 0, w, percentToDay_ >= 0 ? kMarkerHeaderHeight : kHairHeaderHeight});
    auto hair = std::make_shared<ui::View>(ui::Rect{0, 0, w, 0.5});
    hair->setBackgroundColor(AppTheme::BorderMain());
    header->addSubview(hair);
    if (percentToDay_ >= 0) {
        const double t = BudgetTitleWidth();
        // The share is a percentage of the gauge's span, which starts 10 points after the title
        // column and stops 20 before the right edge. With t 100, w 390 and a share of 50, x is 110
        // + 50 * 260 / 100 = 240.
        const double x = t + 10 + percentToDay_ * (w - (t + 10) - 20) / 100;
        placeTodayMarker(*header, x, kMarkerHeaderHeight, w - 5);
        // The caret is placed at the header's lower edge and reaches beyond it, so clipping would
        // cut it off.
        header->setClipsToBounds(false);
    }
    return header;
}

std::shared_ptr<ui::View> BudgetTableView::viewForFooterInSection(ui::TableView&, int) {
    return std::make_shared<ui::View>();
}

void BudgetTableView::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, true);
    const BudgetModel* m = modelAt(path);
    if (!m) return;
    // This is the opposite of isPlainRow: gauge rows ask for the chart, plain rows for editing. A
    // lone first-section row without a budget therefore leads to amount entry.
    const bool isGraph = path.section == 0 && (m->budget() || dpBudgetArray_.size() > 1);
    // The delegate is held weakly, so a tap after its owner has gone is dropped.
    if (auto d = delegate.lock()) d->didSelectRowBudgetTable(*this, isGraph, *m);
}
