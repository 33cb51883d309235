/*
 * Lists category sums in a table and, for kTypePie, puts a web page with a chart above them as the
 * table's header. replaceArray takes new data, hides the chart and, after a short delay, reloads
 * the page and the table; when the page has loaded, didFinishNavigation passes the rows to its
 * script and then reveals the chart. For other types there is no web view, and the first element
 * serves as the section header instead of a row, which shifts every row index by one.
 */
#include "statistics/CateTableView.h"

#include <algorithm>
#include <cmath>

#include "foundation/Config.h"
#include "screenkit/theme/AppTheme.h"
#include "screenkit/theme/UtilViews.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Label.h"
#include "statistics/CateTableCell.h"
#include "statistics/PieChartData.h"

namespace {

constexpr const char* kCateTableViewTag = "CateTableView";
constexpr double kBottomInset = 20;
constexpr double kPieHeaderHeight = 10;
constexpr double kParentHeaderHeight = 44;
constexpr double kChartMinHeight = 170;
constexpr double kHairline = 0.5;
constexpr int kColorCycle = 11;

}  // namespace

// Creation takes two steps because build hands out self(), which needs a shared owner and so
// cannot run in the constructor. A view made without this function has no table.
std::shared_ptr<CateTableView> CateTableView::init(int type) {
    auto view = std::make_shared<CateTableView>(type);
    view->build();
    return view;
}

CateTableView::CateTableView(int type) : cateType_(type) {}

std::shared_ptr<CateTableView> CateTableView::self() {
    return std::static_pointer_cast<CateTableView>(shared_from_this());
}

std::string CateTableView::pieURL() {
    const std::string path = fnd::Bundle::mainBundle().pathForResource("pie", "html", "highCharts/chart");
    // An empty result means the page is not in the bundle. The exact string matters, as
    // decidePolicyForNavigationAction compares against it.
    return path.empty() ? std::string() : "file://" + path;
}

void CateTableView::build() {
    tableSubView_ = std::make_shared<ui::TableView>(ui::Rect{}, ui::TableViewStyle::Plain);
    tableSubView_->setDataSource(self());
    tableSubView_->setDelegate(self());
    tableSubView_->setCellLayoutMarginsFollowReadableWidth(false);
    tableSubView_->setAllowsSelectionDuringEditing(true);
    tableSubView_->setBackgroundColor(ui::Color::clear());
    tableSubView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableSubView_->setContentInset({0, 0, kBottomInset, 0});
    addSubview(tableSubView_);
    // Everything below exists for the pie type alone, so chartWebView_ and viewHeaderChart_ stay
    // null for the others.
    if (cateType_ != kTypePie) return;

    viewHeaderChart_ = std::make_shared<ui::View>();
    chartWebView_ = std::make_shared<ui::WebView>();
    chartWebView_->setBackgroundColor(ui::Color::clear());
    // Set before the load at the end, so that the policy check and the finish callback also cover
    // the first page load.
    chartWebView_->setNavigationDelegate(self());
    chartWebView_->setAccessibilityIdentifier("pieChart");
    viewHeaderChart_->addSubview(chartWebView_);
    for (int tag : {kTopLineTag, kBottomLineTag}) {
        auto line = std::make_shared<ui::View>();
        line->setTag(tag);
        viewHeaderChart_->addSubview(line);
    }
    tableSubView_->setTableHeaderView(viewHeaderChart_);
    const std::string url = pieURL();
    // The second argument is the page's folder with its slash: a/chart/pie.html gives a/chart/.
    // With an empty url rfind finds nothing, adding 1 wraps to 0, and the folder is empty too.
    chartWebView_->loadFileURL(url, url.substr(0, url.rfind('/') + 1));
}

void CateTableView::layoutSubviews() {
    setBackgroundColor(AppTheme::background());
    tableSubView_->setFrame(bounds());
    if (cateType_ != kTypePie) return;
    viewHeaderChart_->setBackgroundColor(AppTheme::base());
    const double w = tableSubView_->frame().width();
    // Half the content height less 20, but at least 170: a height of 700 gives 330, while 360
    // would give 160 and is raised to 170.
    const double h =
        std::max(kChartMinHeight, std::trunc(ContentHeightWithTabBar() * 0.5 - 20));
    // The header is assigned again when its size changes, so that the table takes over the new
    // height; the test spares passes where nothing changed.
    if (viewHeaderChart_->frame().size != ui::Size{w, h}) {
        viewHeaderChart_->setFrame({0, 0, w, h});
        tableSubView_->setTableHeaderView(viewHeaderChart_);
    }
    for (const auto& sub : viewHeaderChart_->subviews()) {
        if (sub->tag() == kTopLineTag) sub->setFrame({0, 0, w, kHairline});
        if (sub->tag() == kBottomLineTag) sub->setFrame({0, h - kHairline, w, kHairline});
        if (sub->tag() == kTopLineTag || sub->tag() == kBottomLineTag)
            sub->setBackgroundColor(AppTheme::BorderMain());
    }
    chartWebView_->setBackgroundColor(ui::Color::clear());
    chartWebView_->setFrame({0, 0, w, h});
}

void CateTableView::replaceArray(std::vector<SumCategoryAsset> elements, double tMoney) {
    scrollToTopTableView();
    // The total comes from the caller and is not checked against the rows; the percentages are
    // shares of this number.
    totalMoney_ = tMoney;
    dpArray_ = std::move(elements);
    arrayCount_ = static_cast<int>(dpArray_.size());
    // Hides the chart of the old data until the page has been reloaded and drawn again.
    if (chartWebView_) chartWebView_->setHidden(true);
    std::weak_ptr<CateTableView> weak = self();
    // The block reads the members when it runs, so after two quick calls both blocks show the
    // newest data. It does nothing if the view is gone by then.
    fnd::RunLoop::main().after(kReplaceDelay, [weak] {
        auto s = weak.lock();
        if (!s) return;
        if (s->cateType_ == kTypePie) s->chartWebView_->reload();
        // Rows bring a hidden table back; an empty list leaves its visibility as it was.
        if (s->arrayCount_ != 0) s->tableSubView_->setHidden(false);
        s->tableSubView_->reloadData();
    });
}

void CateTableView::scrollToTopTableView() {
    tableSubView_->setContentOffset({0, 0}, false);
}

void CateTableView::showChartView() {
    if (chartWebView_) chartWebView_->setHidden(false);
}

int CateTableView::percentOf(double money, double base) {
    // Negative money and a zero base both give 0. Otherwise the share is rounded, so 2 of 3 gives
    // 67, and the finite test below guards the cast to int, which is undefined for infinity or
    // NaN.
    if (money < 0 || base == 0) return 0;
    const double percent = std::round(money / base * 100);
    return std::isfinite(percent) ? static_cast<int>(percent) : 0;
}

// ---- table

int CateTableView::numberOfRowsInSection(ui::TableView&, int) {
    // For the other types the first element is shown by viewForHeaderInSection, so 5 elements make
    // 4 rows, and the clamp keeps an empty list at 0.
    return cateType_ == kTypePie ? arrayCount_ : std::max(0, arrayCount_ - 1);
}

std::optional<double> CateTableView::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) {
    return CateTableCell::kRowHeight;
}

std::optional<double> CateTableView::heightForHeaderInSection(ui::TableView&, int) {
    return cateType_ == kTypePie ? kPieHeaderHeight : kParentHeaderHeight;
}

std::optional<double> CateTableView::heightForFooterInSection(ui::TableView&, int) {
    // This is the smallest positive normal double, not a negative number: the footer takes no
    // visible space, yet its height is not zero.
    return std::numeric_limits<double>::min();
}

std::shared_ptr<ui::View> CateTableView::viewForHeaderInSection(ui::TableView& tableView, int) {
    auto header = std::make_shared<ui::View>();
    if (cateType_ == kTypePie) {
        header->setBackgroundColor(ui::Color::clear());
        return header;
    }
    const double w = tableView.frame().width();
    header->setFrame({0, 0, w, kParentHeaderHeight});
    header->setBackgroundColor(AppTheme::background());
    auto name = std::make_shared<ui::Label>(ui::Rect{25, 10, w - 25 - 135, 30});
    name->setFont(AppTheme::fontR(14));
    name->setTextColor(AppTheme::textMedium());
    auto money = std::make_shared<ui::Label>(ui::Rect{w - 135, 10, 115, 30});
    money->setFont(AppTheme::fontR(14));
    // A large total shrinks before it is cut.
    money->setAdjustsFontSizeToFitWidth(true);
    money->setMinimumScaleFactor(0.5);
    money->setTextColor(AppTheme::textStrong());
    money->setTextAlignment(ui::TextAlignment::Right);
    if (!dpArray_.empty()) {
        name->setText(dpArray_.front().name);
        // A zero total leaves the amount blank instead of showing a formatted zero.
        if (dpArray_.front().money != 0) money->setText(dpArray_.front().moneyStr);
    }
    // The line fills the last half point of the header: 44 - 0.5 = 43.5.
    auto line = std::make_shared<ui::View>(ui::Rect{0, 43.5, w, kHairline});
    line->setBackgroundColor(AppTheme::BorderMain());
    header->addSubview(name);
    header->addSubview(money);
    header->addSubview(line);
    return header;
}

std::shared_ptr<ui::TableViewCell> CateTableView::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                        ui::IndexPath indexPath) {
    auto cell = std::dynamic_pointer_cast<CateTableCell>(
        tableView.dequeueReusableCell(CateTableCell::kReuseIdentifier));
    if (!cell) cell = std::make_shared<CateTableCell>();
    const int r = indexPath.row;
    const std::size_t index = static_cast<std::size_t>(cateType_ == kTypePie ? r : r + 1);
    // replaceArray swaps the data before the delayed reload, so the table may still ask for a row
    // of a longer, older list.
    if (index >= dpArray_.size()) return cell;
    const SumCategoryAsset& element = dpArray_[index];
    // Hidden flags are set for each row because a reused cell keeps its earlier ones. The top line
    // is for the first pie row; the other types have the header's line there.
    cell->lineTop->setHidden(!(cateType_ == kTypePie && r == 0));
    cell->lineBottom->setHidden(false);
    cell->lblPercent->setHidden(false);
    cell->tLabel->setHidden(false);
    cell->moneyLabel->setHidden(false);
    cell->moneyLabel->setTextColor(AppTheme::textStrong());
    cell->tLabel->setText(element.name);
    cell->moneyLabel->setText(element.moneyStr);
    // The colour follows the visible row, not the element index, and repeats after 11 rows: row 11
    // looks like row 0.
    cell->colorBgLblPercent = Util::colorByIndex(r % kColorCycle);
    cell->lblPercent->setText(fnd::format("%d%s", percentOf(element.money, totalMoney_), "%"));
    cell->setNeedsLayout();
    return cell;
}

void CateTableView::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
    const int r = indexPath.row;
    const int i = cateType_ == kTypePie ? r : r + 1;
    // Also covers a tap on a row that the newest data no longer has.
    if (i < 0 || i >= static_cast<int>(dpArray_.size())) return;
    auto owner = delegate.lock();
    if (!owner) return;
    const SumCategoryAsset& element = dpArray_[static_cast<std::size_t>(i)];
    // The element's TRANSFER value picks the callback. Both get the visible row r, which for types
    // other than pie is one less than the element's index.
    if (element.TRANSFER == kAssetGroupRow)
        owner->didSelectAssetGroupCateTableView(*this, element.uid, r);
    else
        owner->didSelectedCateTableViewRow(element.uid, r);
}

// ---- web view

ui::NavigationActionPolicy CateTableView::decidePolicyForNavigationAction(
    ui::WebView&, const ui::NavigationAction& action) {
    // The chart's page is the only one this view shows.
    const std::string pie = pieURL();
    // Needs an exact match, so links and even the same page with a query are cancelled. If the
    // page is missing, everything is cancelled.
    return !pie.empty() && action.url == pie ? ui::NavigationActionPolicy::Allow
                                             : ui::NavigationActionPolicy::Cancel;
}

void CateTableView::didFinishNavigation(ui::WebView& webView) {
    if (cateType_ != kTypePie) return;
    // Runs after each load, the first one from build included, and draws whatever rows are stored
    // at that moment. The page keeps no data across a reload, so the script has to be sent again
    // each time.
    const std::string script = PieChartData::callText(dpArray_, PieChartData::currentLook());
    std::weak_ptr<CateTableView> weak = self();
    webView.evaluateJavaScript(script, [weak](std::optional<std::string>,
                                              std::optional<std::string> error) {
        // After a script error the chart is not revealed, so it stays hidden if replaceArray hid
        // it; the table works without it.
        if (error) {
            fnd::Log::info(kCateTableViewTag, "drawChart: " + *error);
            return;
        }
        // The reveal waits a little after the script returns, and is dropped if the view is gone
        // by then.
        fnd::RunLoop::main().after(kShowChartDelay, [weak] {
            if (auto s = weak.lock()) s->showChartView();
        });
    });
}

void CateTableView::didFailNavigation(ui::WebView&, const std::string& error) {
    // A failed load is just logged; the script is not sent, and the table keeps its rows.
    fnd::Log::info(kCateTableViewTag, "3. didFailNavigation: " + error);
}
