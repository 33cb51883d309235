/*
 * Shows a budget's amounts in a table and lets the user page through them, open one for entry or
 * delete the budget. Everything visible is rebuilt by reloadViewController from dayCalcInt and
 * dpType, both when the screen appears and when a period arrow moves dayCalcInt. The rebuild fills
 * two parallel lists, and the table callbacks then read the rows from them. Deleting runs from
 * deleteBudget through confirmDelete to leave, which picks the screen to return to.
 */
#include "budgets/BudgetValueViewController.h"

#include <algorithm>

#include "budgets/BudgetEditViewController.h"
#include "budgets/BudgetInputViewController.h"
#include "budgets/BudgetScreenSupport.h"
#include "budgets/BudgetValueCell.h"
#include "screenkit/controls/CommonView.h"
#include "screenkit/controls/NSStringAwesome.h"
#include "screenkit/controls/ViewGlobal.h"
#include "foundation/Config.h"
#include "foundation/DateHelper.h"
#include "foundation/DelegateSettings.h"
#include "foundation/EasyDate.h"
#include "foundation/NSStringLocalized.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/foundation/Format.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "storage/BudgetAmount.h"
#include "storage/BudgetRepository.h"
#include "screenkit/base/Navigator.h"

namespace Support = BudgetScreenSupport;

namespace {

constexpr uint32_t kGlyphValueHelp = 0xF872;
constexpr uint32_t kGlyphValueTrash = 0xF1F8;
// Two reuse ids keep the default row and the period rows in separate pools, although both are
// BudgetValueCell.
constexpr const char* kValueDefaultCell = "BudgetEditCell";
constexpr const char* kValuePeriodCell = "BudgetEditCell2";

}  // namespace

// The controller has to be owned by a shared_ptr, because viewDidLoad, reloadViewController and
// deleteBudget call shared_from_this.
std::shared_ptr<BudgetValueViewController> BudgetValueViewController::make(const BudgetModel& model,
                                                                           int pInOutType,
                                                                           int dayInt, int p_dpType,
                                                                           int totalType_) {
    return std::make_shared<BudgetValueViewController>(model, pInOutType, dayInt, p_dpType,
                                                       totalType_);
}

BudgetValueViewController::BudgetValueViewController(const BudgetModel& model, int pInOutType,
                                                     int dayInt, int p_dpType, int totalType_)
    : budgetModel(model),
      inOutType(pInOutType),
      dayCalcInt(dayInt),
      dpType(p_dpType),
      totalType(totalType_) {
    budgetRepository = std::make_shared<BudgetRepository>();
}

void BudgetValueViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    // The delegates are wired here and not in the constructor, where shared_from_this has no owner
    // to refer to yet.
    auto self = std::static_pointer_cast<BudgetValueViewController>(shared_from_this());
    view()->setBackgroundColor(AppTheme::background());
    periodView_ = std::make_shared<PeriodView>(ui::Rect{0, 0, view()->bounds().width(), 40});
    periodView_->delegate = self;
    view()->addSubview(periodView_);
    // Starts with an empty frame; viewDidLayoutSubviews gives it its size.
    myTableView_ = std::make_shared<ui::TableView>(ui::Rect{}, ui::TableViewStyle::Grouped);
    myTableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    myTableView_->setBackgroundColor(ui::Color::clear());
    myTableView_->setContentInset({0, 0, 20, 0});
    myTableView_->setDataSource(self);
    myTableView_->setDelegate(self);
    for (const char* id : {kValueDefaultCell, kValuePeriodCell})
        myTableView_->registerCellFactory(id, [](const std::string& reuse) {
            return std::make_shared<BudgetValueCell>(ui::TableViewCellStyle::Subtitle, reuse);
        });
    view()->addSubview(myTableView_);
    // Taken once at load. Year and month pages compare their rows with this date, while for weeks
    // isToDay reads the clock itself. Without a display date the current moment stands in.
    if (dpType == Support::kWeek) {
        toDayDate_ = fnd::Date::now();
    } else {
        const EasyDate today(DateHelper::intDefault(fnd::Date::now()), dpType);
        toDayDate_ = today.displayDate.value_or(fnd::Date::now());
    }
    // Built once, and set again as the table's header on each reload.
    helpView_ = makeHelpView(view()->bounds().width());
}

// Measures the text before fixing the height, so that the longer variant with the subcategory
// sentence still fits. The caller gets a view already sized to the given width.
std::shared_ptr<ui::View> BudgetValueViewController::makeHelpView(double width) {
    auto help = std::make_shared<ui::View>();
    help->setBackgroundColor(AppTheme::base());
    auto circle = std::make_shared<ui::Label>(ui::Rect{20, 20, 55, 55});
    circle->setText(NSStringAwesome::awesomeIcon(kGlyphValueHelp));
    circle->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 23));
    circle->setTextColor(AppTheme::active());
    circle->setTextAlignment(ui::TextAlignment::Center);
    // Half of the 55 side, which turns the square label into a circle.
    circle->layer().cornerRadius = 27.5;
    circle->layer().borderWidth = 0.5;
    circle->layer().borderColor = AppTheme::active();
    help->addSubview(circle);
    std::string text = NSStringLocalized::localizedXml("budget_monthly_help");
    if (mb::DelegateSettings::shared().isUseSubCategory)
        text += " " + NSStringLocalized::localizedXml("budget_monthly_help_sub_rule");
    auto label = std::make_shared<ui::Label>();
    label->setFont(AppTheme::fontR(13));
    label->setTextColor(AppTheme::textMedium());
    label->setNumberOfLines(0);
    label->setText(text);
    // The text starts at 95, that is 20 margin, 55 circle and 20 gap, and leaves 20 on the right:
    // a width of 375 gives 260.
    const double textWidth = width - 95 - 20;
    // Font, text and the unlimited line count must be set before this call, as the measured height
    // depends on them. The 10000 leaves the height practically unbounded.
    const double textHeight = label->sizeThatFits({textWidth, 10000}).height;
    label->setFrame({95, 10, textWidth, textHeight});
    help->addSubview(label);
    // 95 is the least height that gives the circle 20 above and below. A text 40 high gives 95
    // with the label at y = 27.5; one 120 high gives 140 with the label at y = 10.
    const double h = std::max(textHeight + 20, 95.0);
    help->setFrame({0, 0, width, h});
    label->setFrame({95, (h - textHeight) / 2, textWidth, textHeight});
    auto line = std::make_shared<ui::View>(ui::Rect{0, h - 0.5, width, 0.5});
    line->setBackgroundColor(AppTheme::BorderMain());
    help->addSubview(line);
    return help;
}

void BudgetValueViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    // Reloading on each appearance picks up amounts changed on an entry screen opened from here.
    reloadViewController();
    showTabbar();
    isShowAd = true;
}

void BudgetValueViewController::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    const double w = view()->bounds().width();
    periodView_->setFrame({0, 0, w, 40});
    myTableView_->setFrame({0, 40, w, ContentHeightWithTabBar() - 40});
}

// Needs the views made in viewDidLoad. The order matters: dates are gathered oldest first, paired
// with their amounts, then reversed, and only then do the table and the period title read them.
void BudgetValueViewController::reloadViewController() {
    auto self = std::static_pointer_cast<BudgetValueViewController>(shared_from_this());
    auto trash = std::make_shared<ui::Button>(ui::ButtonType::System);
    trash->setTitle(NSStringAwesome::awesomeIcon(kGlyphValueTrash));
    trash->titleLabel()->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 19));
    trash->setAccessibilityLabel(NSStringLocalized::localizedXml("delete_text"));
    // The button's closure holds the controller weakly, so the button does not keep its own screen
    // alive.
    std::weak_ptr<BudgetValueViewController> weak = self;
    ViewGlobal().addAwesomeBtnInNavi2(
        {trash},
        [weak](ui::Control&) {
            if (auto s = weak.lock()) s->deleteBudget();
        },
        self, false);

    BudgetRepository& store = *budgetRepository;
    const std::string& key = budgetModel.key;
    // May come back null, in which case the default row shows a zero amount.
    budgetDefaultAmount = store.budgetAmountDefault(budgetModel.transfer, key, inOutType,
                                                    dayCalcInt, dpType, totalType);
    const auto reference = DateHelper::dateFromInt(dayCalcInt).value_or(fnd::Date::now());
    // Becomes the oldest period of the page, leaving the reference in seventh place for years and
    // weeks. A reference in 2024 starts at 2018 and ends at 2029; months start at 1 January of the
    // reference year.
    fnd::Date date = reference;
    if (dpType == Support::kYear)
        date = DateHelper::addYear(reference, -6);
    else if (dpType == Support::kMonth)
        date = DateHelper::makeDateByInt(DateHelper::year(reference), 1, 1);
    else
        date = DateHelper::addDay(DateHelper::beginningOfAppWeek(reference), -42);

    // Both lists are appended to below, so without clearing them a second reload would add another
    // twelve periods.
    arrayBudgetDate_.clear();
    arrayBudgetDefault_.clear();
    std::vector<int> days;
    // days and arrayBudgetDate_ grow in step, which lets the amounts be matched to their dates by
    // index.
    for (int i = 0; i < kPeriods; ++i) {
        arrayBudgetDate_.push_back(date);
        days.push_back(DateHelper::intDefault(date));
        if (dpType == Support::kYear)
            date = DateHelper::addYear(date, 1);
        else if (dpType == Support::kMonth)
            date = DateHelper::addMonth(date, 1);
        else
            date = DateHelper::addDay(date, 7);
    }
    const auto amounts = store.budgetAmountsPastLately(budgetModel.transfer, key, inOutType, days,
                                                       dpType, totalType);
    // Relies on the store answering in the order of days, with no more entries than days. A null
    // entry becomes a zero amount and its row stays.
    for (size_t i = 0; i < amounts.size(); ++i)
        arrayBudgetDefault_.emplace_back(
            arrayBudgetDate_[i], Support::money(0, amounts[i] ? amounts[i]->amount() : 0.0));
    // Both lists are reversed together to keep equal indexes on the same period, and only after
    // the pairing above.
    std::reverse(arrayBudgetDate_.begin(), arrayBudgetDate_.end());
    std::reverse(arrayBudgetDefault_.begin(), arrayBudgetDefault_.end());

    myTableView_->setTableHeaderView(helpView_);
    myTableView_->reloadData();
    setTitle(budgetModel.name);

    // After the reversal back() is the earliest period and front() the latest. A month page needs
    // only one year in its title, as its dates run from January to December.
    const fnd::Date first = arrayBudgetDate_.back(), last = arrayBudgetDate_.front();
    std::string header;
    if (dpType == Support::kYear)
        header = fnd::format("%@ ~ %@", DateHelper::localStringWithFormat(first, "y"),
                             DateHelper::localStringWithFormat(last, "y"));
    else if (dpType == Support::kMonth)
        header = DateHelper::localStringWithFormat(first, "y");
    else
        header = fnd::format(
            "%@ ~ %@", DateHelper::localStringWithFormat(first, "yyyy M. d."),
            DateHelper::localStringWithFormat(DateHelper::addDay(last, 7), "yyyy M. d."));
    periodView_->setMonthText(header);
}

// Adds 6 days to a week's start to name its last day: a week starting on 3 June reads as 3 to 9
// June.
std::string BudgetValueViewController::periodText(fnd::Date date) const {
    if (dpType == Support::kYear) return DateHelper::localStringWithFormat(date, "yyyy");
    if (dpType == Support::kMonth) return DateHelper::localStringWithFormat(date, "MMM");
    return fnd::format("%@ ~ %@", DateHelper::localStringWithFormat(date, "M. d."),
                       DateHelper::localStringWithFormat(DateHelper::addDay(date, 6), "M. d."));
}

bool BudgetValueViewController::isToDay(fnd::Date date) const {
    if (dpType == Support::kYear) return DateHelper::year(toDayDate_) == DateHelper::year(date);
    // The month alone is not enough: the same month on another year's page would be marked too.
    if (dpType == Support::kMonth)
        return DateHelper::year(toDayDate_) == DateHelper::year(date) &&
               DateHelper::month(toDayDate_) == DateHelper::month(date);
    // Rebuilt from year, month and day so that a time of day in date does not shift the week. The
    // range is half open: the start counts, while the moment seven days later belongs to the next
    // week.
    const fnd::Date start = DateHelper::makeDateByInt(
        DateHelper::year(date), DateHelper::month(date), DateHelper::day(date));
    const fnd::Date end = DateHelper::addDay(start, 7);
    const fnd::Date now = fnd::Date::now();
    return !(now < start) && now < end;
}

int BudgetValueViewController::numberOfRowsInSection(ui::TableView&, int section) {
    // Counts the list that the cell and tap callbacks index by row, which keeps their unchecked
    // access in range.
    return section == 0 ? 1 : static_cast<int>(arrayBudgetDefault_.size());
}

std::optional<double> BudgetValueViewController::heightForRowAtIndexPath(ui::TableView&,
                                                                         ui::IndexPath path) {
    return path.section == 0 ? kDefaultRowHeight : kPeriodRowHeight;
}

std::shared_ptr<ui::TableViewCell> BudgetValueViewController::cellForRowAtIndexPath(
    ui::TableView& table, ui::IndexPath path) {
    const bool def = path.section == 0;
    // The cast holds because the factories registered for both ids make BudgetValueCell.
    auto cell = std::static_pointer_cast<BudgetValueCell>(
        table.dequeueReusableCell(def ? kValueDefaultCell : kValuePeriodCell, path));
    cell->isDefault = def;
    cell->lineBottom()->setHidden(false);
    if (def) {
        // Cells are reused, so each branch sets the flag anew and leaves no mark from an earlier
        // use.
        cell->isToDay = false;
        cell->aTitleLabel()->setText(
            NSStringLocalized::localizedXml("config2_list4_budget_default"));
        cell->cTitleLabel()->setText(
            Support::money(0, budgetDefaultAmount ? budgetDefaultAmount->amount() : 0.0));
    } else {
        const auto& [date, text] = arrayBudgetDefault_[static_cast<size_t>(path.row)];
        // The box must hold what periodText returns; a week needs the widest one, as it shows two
        // dates.
        cell->periodWidth = dpType == Support::kYear ? 65 : dpType == Support::kMonth ? 56 : 100;
        cell->isToDay = isToDay(date);
        cell->aTitleLabel()->setText(periodText(date));
        cell->cTitleLabel()->setText(text);
    }
    // The flags and width set above are read only in layoutSubviews, so a reused cell would keep
    // its old look without this.
    cell->setNeedsLayout();
    return cell;
}

void BudgetValueViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, true);
    auto nav = navigationController();
    if (!nav) return;
    // The default row passes the page's reference day, whereas a period row passes the start date
    // of its own period.
    if (path.section == 0) {
        nav->pushViewController(
            BudgetInputViewController::make(Support::kActionDefault, budgetModel, inOutType,
                                            dayCalcInt, dpType),
            true);
        return;
    }
    const fnd::Date date = arrayBudgetDefault_[static_cast<size_t>(path.row)].first;
    nav->pushViewController(
        BudgetInputViewController::make(Support::kActionOnePeriod, budgetModel, inOutType,
                                        DateHelper::intDefault(date), dpType),
        true);
}

// Tag 0 goes back and any other tag forward. Each step equals twelve periods, so pages join
// without gap or overlap: from 2024, showing 2018 to 2029, one step leads to 2036, showing 2030 to
// 2041. Weeks move 84 days, 12 times 7.
void BudgetValueViewController::didSelectPeriod(PeriodView&, int tagNum) {
    const int step = tagNum == 0 ? -1 : 1;
    const auto reference = DateHelper::dateFromInt(dayCalcInt).value_or(fnd::Date::now());
    fnd::Date moved = reference;
    if (dpType == Support::kYear)
        moved = DateHelper::addYear(reference, 12 * step);
    else if (dpType == Support::kMonth)
        moved = DateHelper::addYear(reference, step);
    else
        moved = DateHelper::addDay(reference, 84 * step);
    dayCalcInt = DateHelper::intDefault(moved);
    reloadViewController();
}

// Returns as soon as the alert is shown; the work happens in its callback. Only answer 1 deletes,
// and a refused delete reports the failure and stays on this screen.
void BudgetValueViewController::deleteBudget() {
    std::weak_ptr<BudgetValueViewController> weak =
        std::static_pointer_cast<BudgetValueViewController>(shared_from_this());
    CommonView::ShowNewAlert(shared_from_this(), NSStringLocalized::localizedXml("popup_message8"),
                             NSStringLocalized::localizedXml("no_text"),
                             NSStringLocalized::localizedXml("yes_text"), [weak](int answer) {
                                 // The locked pointer keeps the controller alive through the
                                 // delete and leave, and a screen already gone makes the answer do
                                 // nothing.
                                 auto s = weak.lock();
                                 if (!s || answer != 1) return;
                                 if (!s->confirmDelete()) {
                                     Support::showSaveFailed();
                                     return;
                                 }
                                 s->leave();
                             });
}

bool BudgetValueViewController::confirmDelete() {
    // A model without a budget record has nothing to delete and still counts as success. The
    // change notice goes out only when no delete was refused.
    if (auto budget = budgetModel.budget())
        if (!budgetRepository->deleteBudget(budget)) return false;
    Support::storeChanged(this);
    return true;
}

// Chooses where to land by what lies below this screen. With root, chart, this it passes over the
// chart to the root; with an edit screen directly below it returns there; otherwise it goes to the
// root.
void BudgetValueViewController::leave() {
    auto nav = navigationController();
    if (!nav) return;
    const auto stack = nav->viewControllers();
    auto me =
        std::find_if(stack.begin(), stack.end(), [this](const auto& c) { return c.get() == this; });
    // Ruling out the first position makes me - 1 valid, and the further check on me - 1 does the
    // same for me - 2.
    if (me != stack.end() && me != stack.begin()) {
        auto below = *(me - 1);
        if (Navigator::current().isBudgetChart(*below) && me - 1 != stack.begin()) {
            nav->popToViewController(*(me - 2), true);
            return;
        }
        if (std::dynamic_pointer_cast<BudgetEditViewController>(below)) {
            nav->popToViewController(below, true);
            return;
        }
    }
    nav->popToRootViewControllerAnimated(true);
}
