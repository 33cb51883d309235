/*
 * Shows how much of each budget is used in one period and leads from a row to the screen that fits
 * it. The period type, day and direction are shared state, set by settingValues or reloadCateView.
 * A reload turns them into a date range, and buildRows fills two arrays from the store: the total
 * row for section 0 and the sorted budget rows for section 1. The table callbacks then read those
 * arrays and percentToDay without going back to the store for the row list. A tap leads to
 * sub-budgets, amounts by period, the chart or amount entry, depending on what the row has.
 */
#include "budgets/BudgetMainView.h"

#include <algorithm>

#include "budgets/BudgetCell.h"
#include "budgets/BudgetEditViewController.h"
#include "budgets/BudgetInputViewController.h"
#include "budgets/BudgetScreenSupport.h"
#include "budgets/BudgetSubViewCon.h"
#include "budgets/BudgetTableView.h"
#include "budgets/BudgetValueViewController.h"
#include "screenkit/controls/NSStringAwesome.h"
#include "foundation/Config.h"
#include "foundation/DateHelper.h"
#include "foundation/DelegateSettings.h"
#include "foundation/EasyDate.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/PeriodSettings.h"
#include "foundation/Util.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "storage/Budget.h"
#include "storage/RecordSums.h"
#include "storage/BudgetAmount.h"
#include "storage/BudgetRepository.h"
#include "storage/CategoryRepository.h"
#include "storage/CommonData.h"
#include "storage/InOutComeRepository.h"
#include "screenkit/base/Navigator.h"

namespace Support = BudgetScreenSupport;

namespace {

constexpr const char* kMainCellId = "BudgetCellMain";
constexpr double kMainNoHeight = 0.01;
constexpr uint32_t kGlyphChevronRight = 61524;
// Sort offsets: budgeted categories, budgeted groups, then the rows with
// use and no budget, categories before groups.
constexpr int kOrderBudgetedGroup = 70000;
// The offsets form bands: with an order of 3, a budgeted category stays at 3, a budgeted group
// gets 70003, an unbudgeted category 800003 and an unbudgeted group 900003. The bands stay apart
// only while the orders are smaller than the gaps, so budgeted categories need orders below 70000.
// Account rows are not groups and share the category bands.
constexpr int kOrderUnbudgetedCategory = 800000;
constexpr int kOrderUnbudgetedGroup = 900000;

}  // namespace

BudgetMainView::BudgetMainView() {
    // The repositories are made here and not in viewDidLoad, so the data can be reloaded before
    // the view exists.
    budgetRepository = std::make_shared<BudgetRepository>();
    categoryRepository = std::make_shared<CategoryRepository>();
    inOutComeRepository = std::make_shared<InOutComeRepository>();
    isShowAd = false;
}

void BudgetMainView::settingDefaultValue() {
    settingValues(DateHelper::intDefault(fnd::Date::now()));
}

// Sets the period without reloading; the caller or the onSettingValues listener has to start that.
// dpType comes first because the display date is worked out from it.
void BudgetMainView::settingValues(int day) {
    dpType = mb::PeriodSettings::shared().appPeriodType;
    dayCalcInt = EasyDate(day, dpType).intDisplayDate;
    inOutType = 1;
    if (onSettingValues) onSettingValues(dpType, dayCalcInt, inOutType);
}

// Takes the day as given, whereas settingValues first converts it to the display date of its
// period.
void BudgetMainView::reloadCateView(int type, int dayInt, int pInOut) {
    dpType = type;
    dayCalcInt = dayInt;
    inOutType = pInOut;
    reloadViewController();
}

void BudgetMainView::setBtnMoney(double cateInNum, double cateOutNum) {
    // A sum of zero becomes an empty string, not a formatted 0.
    inMoneyStr = cateInNum != 0 ? Support::money(0, cateInNum) : std::string();
    outMoneyStr = cateOutNum != 0 ? Support::money(0, cateOutNum) : std::string();
}

// With the texts "Budget" and "Month" this gives "Budget (Month)". Long languages get the period
// word alone, and an unknown period type gets the plain budget text.
std::string BudgetMainView::totalTitle(int type) {
    const std::string budget = NSStringLocalized::localizedXml("budget_detail_budget");
    const std::string word = Support::periodWord(type);
    if (word.empty()) return budget;
    if (Config::IsLongLanguage()) return word;
    return budget + fnd::format(" (%@)", word);
}

std::optional<BudgetMainView::Period> BudgetMainView::period() const {
    const EasyDate p(dayCalcInt, dpType);
    // All three dates are needed, so one missing date means no period. The reload then leaves both
    // sections without rows.
    if (!p.startDate || !p.endDate || !p.displayDate) return std::nullopt;
    return Period{*p.startDate, *p.endDate, *p.displayDate};
}

// Reads the map that buildRows fills, so it is meaningful only after that step. A uid that is not
// in the map counts as amount 0.
double BudgetMainView::amountInForce(const BudgetModel& m) const {
    auto found = amountsInForce_.find(m.budgetAmountUid);
    return found == amountsInForce_.end() ? 0 : found->second;
}

// An amount of 0 does not count as a budget by itself, but sub-budgets do. The total's amount is
// not loaded into the map by buildRows, which is why callers check for section 0 first.
bool BudgetMainView::hasBudget(const BudgetModel& m) const {
    return amountInForce(m) != 0 || !m.subBudgetAmountList.empty();
}

void BudgetMainView::reloadViewController() {
    const auto started = fnd::Date::now();
    // Both arrays are emptied before the period is checked, so an invalid period shows no rows
    // instead of those of the previous one. The table may not exist yet, in which case the rows
    // wait for it.
    budgetArray_.clear();
    totalBudgetArray_.clear();
    if (auto p = period()) buildRows(*p);
    if (budgetTableView_) {
        budgetTableView_->setContentOffset({0, 0}, false);
        budgetTableView_->reloadData();
    }
    fnd::Log::debug("budgets", fnd::format("BudgetMainView reload executionTime = %f",
                                           fnd::Date::now().timeIntervalSinceDate(started)));
}

void BudgetMainView::buildRows(const Period& p) {
    percentToDay = Util::percentToday(dpType, p.start, p.end);
    const auto totals = RecordSums(*inOutComeRepository).getInOutSumMoneyByDateForCategory(p.start, p.end, {});
    // Index 0 holds the income and index 1 the expense; a shorter result counts as 0.
    const double income = totals.size() > 0 ? totals[0] : 0;
    const double expense = totals.size() > 1 ? totals[1] : 0;
    setBtnMoney(income, expense);
    sumBudgetMoney = 0;

    double budgetedUse = 0;
    auto rows = budgetRepository->listBudgetWithData(inOutType, dpType, false, p.start, p.end);
    // One read of the rows' amounts instead of one per row.
    amountsInForce_.clear();
    // Rows without a budget have an empty uid and are left out of the query.
    std::vector<std::string> budgetUids;
    for (const auto& row : rows)
        if (!row.budgetUid.empty()) budgetUids.push_back(row.budgetUid);
    // Keyed by the amount's uid, not the budget's, because a budget can have several amounts over
    // time. The row's budgetAmountUid picks the right one.
    for (const auto& amount : budgetRepository->listBudgetAmountWithBudgetUids(budgetUids))
        amountsInForce_[amount->uid()] = amount->amount();
    for (auto& row : rows) {
        // A budgeted row is kept even when nothing was used, while a row with neither budget nor
        // use is dropped. This has to run after the map is filled, since hasBudget reads it.
        const bool budgeted = hasBudget(row);
        if (budgeted)
            budgetedUse += row.cateMoney;
        else if (row.cateMoney == 0)
            continue;
        const bool subCategory =
            row.transfer == mb::BudgetTarget::Category && (row.status == 2 || row.status == 3);
        if (!subCategory) {
            const double own = amountInForce(row);
            // A parent's own amount wins over the sum of its sub-budgets. With sub-budgets of 100
            // and 50, an own amount of 200 gives 200, and no own amount gives 150.
            const double b = own != 0 ? own : row.subCateBudgetMoneyTotal;
            sumBudgetMoney += b;
            const auto gauge = Util::budgetPercentString(b, row.cateMoney);
            row.percent = gauge.percent;
            row.percentStr = gauge.perStr;
            row.leftMoney = gauge.leftMoney;
            row.gageWidth = static_cast<float>(gauge.gageWidth);
            row.budgetMoney = b;
            row.screenDoType = inOutType;
            const bool group = row.transfer == mb::BudgetTarget::AccountGroup;
            if (group)
                row.order += budgeted ? kOrderBudgetedGroup : kOrderUnbudgetedGroup;
            else if (!budgeted)
                row.order += kOrderUnbudgetedCategory;
        }
        // The row is moved out here, so nothing after this line may read it.
        budgetArray_.push_back(std::move(row));
    }
    // The stable sort keeps rows with equal order in the sequence the store returned them.
    std::stable_sort(budgetArray_.begin(), budgetArray_.end(),
                     [](const BudgetModel& a, const BudgetModel& b) { return a.order < b.order; });

    BudgetModel total(*budgetRepository);
    auto totalAmount = budgetRepository->budgetAmountTotalWithData(inOutType, dayCalcInt, dpType);
    // Without a total budget, the total compares the summed budgets with the use of budgeted rows.
    // With one, it compares that amount with everything used in the direction. Say food has a
    // budget of 300 with 120 used, and taxis have none with 50 used: the total is 120 of 300, but
    // with a total budget of 1000 it is 170 of 1000.
    double budget = sumBudgetMoney, use = budgetedUse;
    if (totalAmount && totalAmount->amount() != 0) {
        budget = totalAmount->amount();
        use = mb::RecordKind::fromCode(inOutType).isIncome() ? income : expense;
    }
    const auto gauge = Util::budgetPercentString(budget, use);
    total.cateMoney = use;
    total.budgetMoney = budget;
    total.percent = gauge.percent;
    total.leftMoney = gauge.leftMoney;
    total.percentStr = gauge.perStr;
    total.gageWidth = static_cast<float>(gauge.gageWidth);
    total.name = totalTitle(dpType);
    if (totalAmount) {
        total.budgetAmountUid = totalAmount->uid();
        // The budget's uid is taken over only if the store still finds that budget undeleted,
        // while the amount's uid is set either way.
        if (budgetRepository->budgetNotDeleteWithUid(totalAmount->budgetUid()))
            total.budgetUid = totalAmount->budgetUid();
    }
    // BudgetInputViewController relies on this flag to write the amount to the total and not to a
    // category.
    total.isTotal = true;
    total.screenDoType = inOutType;
    totalBudgetArray_.push_back(std::move(total));
}

void BudgetMainView::viewDidLoad() {
    BaseViewController::viewDidLoad();
    isShowAd = false;
    view()->setBackgroundColor(AppTheme::background());
    budgetTableView_ =
        std::make_shared<ui::TableView>(view()->bounds(), ui::TableViewStyle::Grouped);
    budgetTableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    budgetTableView_->setContentInset({0, 0, 20, 0});
    budgetTableView_->setBackgroundColor(ui::Color::clear());
    budgetTableView_->setCellLayoutMarginsFollowReadableWidth(false);
    auto self = std::static_pointer_cast<BudgetMainView>(shared_from_this());
    budgetTableView_->setDataSource(self);
    budgetTableView_->setDelegate(self);
    // The table belongs to the screen and keeps the factory, so the factory holds the screen
    // weakly. If the screen is gone, the cell gets width 0.
    std::weak_ptr<BudgetMainView> weak = self;
    budgetTableView_->registerCellFactory(kMainCellId, [weak](const std::string& id) {
        auto cell = std::make_shared<BudgetCell>(ui::TableViewCellStyle::Value1, id);
        auto s = weak.lock();
        cell->setFrame({0, 0, s ? s->view()->bounds().width() : 0, kRowHeight});
        // fillCell places the left label below the gauge's frame, so a new cell is sized and laid
        // out before it is handed over.
        cell->layoutIfNeeded();
        return cell;
    });
    view()->addSubview(budgetTableView_);
}

void BudgetMainView::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    showTabbar();
    // Pushed on its own, nothing drives it: it reads the store each time.
    if (!parentViewController() || !dynamic_cast<BaseViewController*>(parentViewController().get()))
        reloadViewController();
}

void BudgetMainView::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    budgetTableView_->setFrame(view()->bounds());
}

void BudgetMainView::showNativeAdd(const std::shared_ptr<ui::View>& ad) {
    // A view passed before the table exists is dropped, not kept for later.
    if (!budgetTableView_ || !ad) return;
    ad->setBackgroundColor(ui::Color::white(0.98));
    budgetTableView_->setTableFooterView(ad);
}

int BudgetMainView::numberOfRowsInSection(ui::TableView&, int section) {
    return static_cast<int>(section == 0 ? totalBudgetArray_.size() : budgetArray_.size());
}

// The pointer leads into one of the row arrays and is valid until the next reload clears them.
// Copy the model if it must live longer. A row outside the array gives null.
const BudgetModel* BudgetMainView::modelAt(ui::IndexPath path) const {
    const auto& rows = path.section == 0 ? totalBudgetArray_ : budgetArray_;
    if (path.row < 0 || static_cast<size_t>(path.row) >= rows.size()) return nullptr;
    return &rows[static_cast<size_t>(path.row)];
}

std::optional<double> BudgetMainView::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
    const BudgetModel* m = modelAt(path);
    // Rows without a budget show a name and one amount but no gauge, so they are lower. The total
    // row keeps the full height even without a budget.
    if (path.section == 1 && m && !hasBudget(*m)) return kPlainRowHeight;
    return kRowHeight;
}

std::optional<double> BudgetMainView::heightForHeaderInSection(ui::TableView&, int section) {
    // A negative percentToDay means there is no today marker to make room for.
    // viewForHeaderInSection repeats this choice for its frame, so change both together.
    if (section == 0) return percentToDay >= 0 ? kHeaderWithToday : kHeaderPlain;
    return kMainNoHeight;
}

std::optional<double> BudgetMainView::heightForFooterInSection(ui::TableView&, int) {
    return kFooterHeight;
}

std::shared_ptr<ui::View> BudgetMainView::viewForFooterInSection(ui::TableView&, int) {
    auto footer = std::make_shared<ui::View>();
    footer->setBackgroundColor(ui::Color::clear());
    return footer;
}

std::shared_ptr<ui::View> BudgetMainView::viewForHeaderInSection(ui::TableView& table,
                                                                 int section) {
    auto header = std::make_shared<ui::View>();
    if (section != 0) return header;
    const double w = view()->bounds().width();
    const double h = percentToDay >= 0 ? kHeaderWithToday : kHeaderPlain;
    header->setFrame({0, 0, w, h});
    header->setBackgroundColor(AppTheme::base());

    auto title = std::make_shared<ui::Label>(ui::Rect{23, 21, 120, 15});
    title->setFont(AppTheme::fontM(12));
    title->setTextColor(AppTheme::textLight());
    title->setAdjustsFontSizeToFitWidth(true);
    title->setMinimumScaleFactor(0.5);
    const std::string word = Support::periodWord(dpType);
    title->setText(fnd::format("%@(%@)", NSStringLocalized::localizedXml("left_budget"), word));
    header->addSubview(title);

    auto settings = std::make_shared<ui::Button>();
    settings->setTitle(NSStringLocalized::localizedXml("config2_list4"));
    settings->titleLabel()->setFont(AppTheme::fontM(14));
    settings->titleLabel()->setAdjustsFontSizeToFitWidth(true);
    settings->titleLabel()->setMinimumScaleFactor(0.5);
    settings->setTitleColor(AppTheme::textMedium());
    settings->setBackgroundColor(AppTheme::background());
    settings->layer().cornerRadius = 5;
    settings->setTitleEdgeInsets({0, 10, 0, 22});
    const double fit = settings->sizeThatFits({1000, 34}).width;
    // The added 32 matches the title insets of 10 and 22. A fitted width of 80 gives 112, while
    // 120 would give 152 and is capped at 140, where the title may shrink to half its size.
    const double bw = std::min(fit + 32, 140.0);
    settings->setFrame({w - 17 - bw, 21, bw, 34});
    // Wide enough for the glyph at its size (a narrower label would clip it).
    auto chevron = std::make_shared<ui::Label>(ui::Rect{bw - 15, 13, 8, 8});
    chevron->setText(NSStringAwesome::awesomeIcon(kGlyphChevronRight));
    chevron->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 8));
    chevron->setTextColor(AppTheme::textMedium());
    // The glyph lies on top of the button, and without this it could catch taps meant for the
    // button.
    chevron->setUserInteractionEnabled(false);
    settings->addSubview(chevron);
    std::weak_ptr<BudgetMainView> weak =
        std::static_pointer_cast<BudgetMainView>(shared_from_this());
    settings->addAction(
        [weak](ui::Control&) {
            if (auto s = weak.lock()) s->didTabBtnAddBudget();
        },
        ui::ControlEvents::TouchUpInside);
    header->addSubview(settings);

    auto left = std::make_shared<ui::Label>(ui::Rect{23, title->frame().maxY() + 10, 200, 29});
    left->setFont(AppTheme::fontR(24));
    left->setTextColor(AppTheme::reversal());
    left->setText(totalBudgetArray_.empty() ? std::string()
                                            : Support::money(0, totalBudgetArray_[0].leftMoney));
    header->addSubview(left);

    if (percentToDay >= 0) {
        const double t = BudgetTitleWidth();
        // Maps the percentage onto the stretch that starts 10 after the title column and ends 20
        // before the right edge. With a title width of 90 and a view width of 375, the stretch
        // starts at 100 and is 255 long, so 40 percent lands at 202.
        const double x = t + 10 + percentToDay * (w - (t + 10) - 20) / 100;
        placeTodayMarker(*header, x, kHeaderWithToday, table.bounds().width() - 5);
    }
    return header;
}

std::shared_ptr<ui::TableViewCell> BudgetMainView::cellForRowAtIndexPath(ui::TableView& table,
                                                                         ui::IndexPath path) {
    // The cast holds because the factory registered under this id makes BudgetCell objects.
    auto cell = std::static_pointer_cast<BudgetCell>(table.dequeueReusableCell(kMainCellId, path));
    if (const BudgetModel* m = modelAt(path)) fillCell(*cell, *m, path);
    cell->setNeedsLayout();
    return cell;
}

void BudgetMainView::fillCell(BudgetCell& cell, const BudgetModel& m, ui::IndexPath path) {
    const double w = budgetTableView_->bounds().width();
    cell.budgetCellType = BudgetCell::kGauge;
    cell.budgetModel = m;
    cell.lineBottom()->setHidden(false);
    // Cells are reused, so visibility is set both ways for each row; otherwise a line or gauge
    // from an earlier row would remain. The top line belongs to the first row of section 1.
    cell.lineTop()->setHidden(!(path.section == 1 && path.row == 0));
    cell.dpTitleLabel()->setText(m.name);
    cell.dpBudgetLabel()->setText(Support::money(0, m.budgetMoney));
    cell.dpLeftLabel()->setText(m.leftMoneyStr());
    cell.dpSpendLabel()->setText(Support::money(2, m.cateMoney));
    cell.spendColor = mb::RecordKind::fromCode(inOutType).isExpense() ? AppTheme::colorOutMoney() : AppTheme::colorInMoney();
    cell.dpSpendLabel()->setTextColor(*cell.spendColor);
    cell.dpPercentLabel()->setText(m.percentStr);
    cell.dpGageMiddle()->setFrame({0, 0, m.gageWidth, BudgetCell::kTrackHeight});
    cell.dpGageMiddle()->setHidden(false);
    const bool shown = path.section == 0 || hasBudget(m);
    for (const auto& v : {cell.dpBudgetLabel(), cell.dpSpendLabel()}) v->setHidden(!shown);
    cell.gageBase()->setHidden(!shown);
    cell.dpLeftLabel()->setHidden(false);
    if (shown) {
        cell.dpLeftLabel()->setFrame({w - 110, cell.gageBase()->frame().maxY() + 4, 90, 17});
    } else {
        cell.dpGageMiddle()->setHidden(true);
        // Without a budget there is nothing left to show, so the left label carries the used
        // amount, on the height of the name. This must follow the general settings above, which
        // gave the label another text and showed the gauge.
        cell.dpLeftLabel()->setText(Support::money(2, m.cateMoney));
        cell.dpLeftLabel()->setFrame({w - 120, 15, 100, 17});
    }
    cell.placeTodayLine(percentToDay);
}

void BudgetMainView::push(const std::shared_ptr<ui::ViewController>& screen) {
    auto nav = navigationController();
    // Does nothing when the screen is null or this view is not inside a navigation controller.
    if (screen && nav) nav->pushViewController(screen, true);
}

void BudgetMainView::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, true);
    const BudgetModel* found = modelAt(path);
    // Uncategorised records and balance adjustments are listed for their use, but a tap on them
    // opens nothing.
    if (!found || found->key == Support::kUncategorised ||
        found->key == Support::kBalanceAdjustment)
        return;
    // A copy, because the found pointer would dangle if a reload rebuilt the arrays while the next
    // screen is being set up.
    const BudgetModel m = *found;
    const int direction = inOutType;
    auto amountEntry = [&] {
        // Day 0 makes the entry screen start without an amount and save one that holds from the
        // beginning. The lambda captures by reference, so it must not outlive this method.
        return BudgetInputViewController::make(Support::kActionOnePeriod, m, direction, 0, dpType);
    };
    if (path.section == 0) {
        if (m.budgetAmount()) {
            budgetValueViewCon_ =
                BudgetValueViewController::make(m, direction, dayCalcInt, dpType, 1);
            push(budgetValueViewCon_);
        } else {
            push(amountEntry());
        }
        return;
    }
    const bool subCategories = mb::DelegateSettings::shared().isUseSubCategory;
    // One sub-entry is enough to open the page. For a category the sub-category setting must also
    // be on, while accounts and account groups do not depend on it.
    const bool opensPage =
        m.countSubCate >= 1 &&
        ((subCategories && m.transfer == mb::BudgetTarget::Category) ||
         m.transfer == mb::BudgetTarget::Account || m.transfer == mb::BudgetTarget::AccountGroup);
    if (opensPage) {
        auto page = BudgetSubViewCon::initBudgetSubViewCon();
        page->view()->setFrame({0, 0, view()->bounds().width(), ContentHeightNoNavigation()});
        page->setIsOnlyEdit(false);
        page->replaceData(m, dpType, dayCalcInt, direction, 0);
        budgetSubViewCon_ = page;
        push(page);
        return;
    }
    if (m.budgetAmount()) {
        const auto p = period();
        // The chart gets the period's display date, or the raw day when the period cannot be
        // worked out.
        const int display = p ? DateHelper::intDefault(p->display) : dayCalcInt;
        // The list must hold at least two entries for the chart with sub-categories; a single
        // entry still gives the plain category chart.
        const int type = CommonData::getSubCategoryByParentId(m.key, true).size() > 1
                             ? Support::kChartCategoryWithSubs
                             : Support::kChartCategory;
        if (auto chart = Navigator::current().makeBudgetChart(direction, m, display, dpType, 12, type)) {
            budgetChartViewCon_ = chart;
            push(budgetChartViewCon_);
        } else {
            // Until the chart screen is installed, its edit path: the amounts
            // by period.
            budgetValueViewCon_ = BudgetValueViewController::make(m, direction, dayCalcInt, dpType,
                                                                  Support::totalTypeOf(m));
            push(budgetValueViewCon_);
        }
        return;
    }
    // What remains is a row with use but no budget and no page of its own, so the tap offers to
    // create the budget.
    push(amountEntry());
}

void BudgetMainView::didTabBtnAddBudget() {
    auto settings = std::make_shared<BudgetEditViewController>();
    // The period, direction and simple mode are handed over before the push, so the settings
    // screen has them when it first appears.
    settings->replaceData(true, dpType, dayCalcInt, inOutType);
    settings->setIsShowRightButton(false);
    push(settings);
}
