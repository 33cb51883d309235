/*
 * Lists the budgets of one period for either income or expense, each as a section header that
 * opens its budget or unfolds its sub-budgets as rows. The direction, the period type, the day and
 * the unfolded section are shared state: most controls change one of them and then call
 * reloadViewController. That method hands the day and period type to the pager, lays out the views
 * and calls reload, which queries with the start and end dates held by the pager. The pager
 * therefore has to be updated before the lists are read. A period arrow only moves the pager, and
 * the new day comes back through didMovePageBasicScrollView.
 */
#include "budgets/BudgetEditViewController.h"

#include <algorithm>
#include <cmath>

#include "budgets/BudgetInputViewController.h"
#include "budgets/BudgetScreenSupport.h"
#include "budgets/BudgetValueViewController.h"
#include "screenkit/controls/CommonButton.h"
#include "screenkit/controls/ControlLines.h"
#include "screenkit/controls/HActionSheet.h"
#include "screenkit/controls/HMonthView.h"
#include "screenkit/controls/ViewGlobal.h"
#include "foundation/Config.h"
#include "foundation/DateHelper.h"
#include "foundation/DelegateSettings.h"
#include "foundation/EasyDate.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/PeriodSettings.h"
#include "foundation/Util.h"
#include "screenkit/theme/AppTheme.h"
#include "screenkit/theme/UtilViews.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "storage/CommonData.h"
#include "storage/Budget.h"
#include "storage/BudgetAmount.h"
#include "storage/BudgetRepository.h"

namespace Support = BudgetScreenSupport;

namespace {

constexpr const char* kEditCellId = "Cell";
// For this period type reloadViewController keeps the dates the pager already holds instead of
// setting them from dayCalcInt.
constexpr int kUserPeriod = 237491;
constexpr double kDirectionHeight = 44;
constexpr double kPeriodBarHeight = 40;

}  // namespace

// ---- the row

BudgetEditCell::BudgetEditCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
    // Only structure and alignment are set here. Fonts and colours wait for layoutSubviews, so a
    // reused cell takes on the current theme.
    budgetName_ = std::make_shared<ui::Label>();
    budgetName_->setTextAlignment(ui::TextAlignment::Left);
    addSubview(budgetName_);
    budgetMoney_ = std::make_shared<ui::Label>();
    budgetMoney_->setTextAlignment(ui::TextAlignment::Right);
    budgetMoney_->setAdjustsFontSizeToFitWidth(true);
    budgetMoney_->setMinimumScaleFactor(0.7);
    addSubview(budgetMoney_);
    lineTop_ = ControlLines::makeLine();
    lineBottom_ = ControlLines::makeLine();
    lineTop_->setHidden(true);
    addSubview(lineTop_);
    addSubview(lineBottom_);
    // Replaces the default selection background with a plain view that layoutSubviews can colour.
    setSelectedBackgroundView(std::make_shared<ui::View>());
}

// Runs on every layout pass, so fonts, colours and frames follow both theme and width.
// cellForRowAtIndexPath requests a pass for each cell it fills.
void BudgetEditCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const double w = bounds().width(), h = bounds().height();
    setBackgroundColor(AppTheme::background());
    selectedBackgroundView()->setBackgroundColor(AppTheme::highlightWhite());
    budgetName_->setFont(AppTheme::fontR(14));
    budgetMoney_->setFont(AppTheme::fontM(14));
    budgetName_->setTextColor(AppTheme::textStrong());
    budgetMoney_->setTextColor(AppTheme::textStrong());
    // The amount takes a third of the width and ends 20 points from the right edge; the name fills
    // the space from nameX up to it. At width 360 the amount spans 220 to 340 and the name stops
    // at 220.
    budgetMoney_->setFrame({w * 2 / 3 - 20, 0, w / 3, h});
    budgetName_->setFrame({nameX, 0, w * 2 / 3 - 20 - nameX, h});
    ControlLines::hairLine(*lineTop_, {0, 0, w, 0.5});
    ControlLines::hairLine(*lineBottom_, {0, h - 0.5, w, 0.5});
}

// ---- the screen

BudgetEditViewController::BudgetEditViewController() {
    budgetRepository = std::make_shared<BudgetRepository>();
    // The period type has to be set before the next line, which uses it to turn today into the day
    // that represents the current period.
    dpType = mb::PeriodSettings::shared().appPeriodType;
    dayCalcInt = EasyDate(DateHelper::intDefault(fnd::Date::now()), dpType).intDisplayDate;
    incomeStr = NSStringLocalized::localizedXml("main_title_btn5");
    outcomeStr = NSStringLocalized::localizedXml("main_title_btn6");
}

// Only stores the values; they become visible at the next reloadViewController, which
// viewWillAppear runs. inOut must be 0 or 1, because layoutViews also uses it as a page index.
void BudgetEditViewController::replaceData(bool simple, int pDpType, int dayCalInt, int inOut) {
    isSimple = simple;
    dpType = pDpType;
    dayCalcInt = dayCalInt;
    inOutType = inOut;
}

// A budget with its own amount record shows that amount, even when it is 0. Only when there is no
// record does the total of its sub-budgets stand in.
std::string BudgetEditViewController::headerMoney(const BudgetModel& m) {
    auto amount = m.budgetAmount();
    return Support::money(0, amount ? amount->amount() : m.subCateBudgetMoneyTotal);
}

void BudgetEditViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle(NSStringLocalized::localizedXml("config2_list4"));
    // shared_from_this needs the controller to be owned by a shared_ptr already, so this wiring
    // belongs here and not in the constructor. The button actions hold the weak pointer: a strong
    // one would form a cycle from controller to button to action and back.
    auto self = std::static_pointer_cast<BudgetEditViewController>(shared_from_this());
    std::weak_ptr<BudgetEditViewController> weak = self;
    view()->setBackgroundColor(AppTheme::background());

    periodView_ = std::make_shared<PeriodView>();
    periodView_->delegate = self;
    view()->addSubview(periodView_);

    auto makeDirection = [&](int tag, auto action) {
        auto button = std::make_shared<ui::Button>();
        button->setTag(tag);
        button->titleLabel()->setFont(ui::Font::systemFont(14));
        button->titleLabel()->setAdjustsFontSizeToFitWidth(true);
        button->titleLabel()->setMinimumScaleFactor(0.8);
        button->setBackgroundColor(AppTheme::header());
        button->addAction(
            [weak, action](ui::Control&) {
                if (auto s = weak.lock()) action(*s);
            },
            ui::ControlEvents::TouchUpInside);
        view()->addSubview(button);
        return button;
    };
    inBtn_ = makeDirection(1, [](BudgetEditViewController& s) { s.plusBtnSelect(); });
    outBtn_ = makeDirection(2, [](BudgetEditViewController& s) { s.minusBtnSelect(); });
    underline_ = std::make_shared<ui::View>();
    view()->addSubview(underline_);
    viewBtnShadowLine_ = std::make_shared<ui::View>();
    view()->addSubview(viewBtnShadowLine_);

    // The pager gets no parent here, because layoutViews decides whether it sits in the main view
    // or inside directionScroll_.
    basicScrollView_ = BasicScrollView::initBasicScrollView2({}, 1);
    basicScrollView_->delegate = self;
    directionScroll_ = std::make_shared<ui::ScrollView>();
    directionScroll_->setPagingEnabled(true);
    directionScroll_->setBounces(true);
    directionScroll_->setScrollsToTop(false);
    directionScroll_->setDelegate(self);
    view()->addSubview(directionScroll_);

    tableSubView_ = ViewGlobal().viewTableViewPlain(self);
    // The identifier must be the one cellForRowAtIndexPath dequeues, since that method casts the
    // cell to BudgetEditCell without a check.
    tableSubView_->registerCellFactory(kEditCellId, [](const std::string& id) {
        return std::make_shared<BudgetEditCell>(ui::TableViewCellStyle::Subtitle, id);
    });
    basicScrollView_->scrollSubView()->addSubview(tableSubView_);
}

void BudgetEditViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    hideLineTop();
    showTabbar();
    // Reloading on each appearance picks up amounts changed on the screens pushed from here.
    reloadViewController();
}

void BudgetEditViewController::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    layoutViews();
}

void BudgetEditViewController::viewWillTransitionToSize(ui::Size size,
                                                        ui::TransitionCoordinator& coordinator) {
    BaseViewController::viewWillTransitionToSize(size, coordinator);
    if (Util::isAppStateBackground()) return;
    // The month picker gets its width from the view when it is created, so it is closed rather
    // than left open across a size change.
    if (monthView_) monthView_->close();
    periodView_->hideCalendar();
    // Section headers are built with fixed frames taken from the table's width, so they have to be
    // built again to fit a new one.
    tableSubView_->reloadData();
}

// Places everything by hand from the current mode and direction. It can run repeatedly, as a
// parent is changed only when it differs from the wanted one.
void BudgetEditViewController::layoutViews() {
    const double w = view()->bounds().width();
    const double h = ContentHeightWithTabBar();
    periodView_->setFrame({0, 0, w, kPeriodBarHeight});
    inBtn_->setFrame({0, kPeriodBarHeight, w / 2, kDirectionHeight});
    outBtn_->setFrame({w / 2, kPeriodBarHeight, w / 2, kDirectionHeight});
    // The underline copies its position from the chosen button, so both buttons need their frames
    // first.
    const auto& chosen = mb::RecordKind::fromCode(inOutType).isIncome() ? inBtn_ : outBtn_;
    underline_->setFrame({chosen->frame().x(), chosen->frame().maxY() - 3, w / 2, 3});
    underline_->setBackgroundColor(AppTheme::tabLine());
    viewBtnShadowLine_->setFrame({0, kPeriodBarHeight + kDirectionHeight, w, 0.5});
    viewBtnShadowLine_->setBackgroundColor(AppTheme::BorderMain());
    for (const auto& v : {inBtn_, outBtn_}) v->setHidden(isSimple);
    underline_->setHidden(isSimple);
    viewBtnShadowLine_->setHidden(isSimple);
    periodView_->lineBottom()->setHidden(!isSimple);

    // The content starts below the bars that are visible: at 40 in simple mode, otherwise at 40 +
    // 44 + 0.5 = 84.5.
    const double top = isSimple ? kPeriodBarHeight : kPeriodBarHeight + kDirectionHeight + 0.5;
    const ui::Rect area{0, top, w, h - top};
    // There are two ways to swipe. Here a sideways swipe changes the period, so the pager sits
    // directly in the view; in the other branch it switches between income and expense, so the
    // pager sits inside a scroll view two pages wide.
    if (isMoveScrollDay || isSimple) {
        directionScroll_->setHidden(true);
        if (basicScrollView_->superview().get() != view().get())
            view()->addSubview(basicScrollView_);
        basicScrollView_->setFrame(area);
    } else {
        directionScroll_->setHidden(false);
        directionScroll_->setFrame(area);
        directionScroll_->setContentSize({2 * w, area.height()});
        // The direction doubles as the page index. With width 360 and inOutType 1 the offset is
        // 360, and the pager is placed at the same x below, so it always fills the visible page.
        directionScroll_->setContentOffset({w * inOutType, 0});
        if (basicScrollView_->superview().get() != directionScroll_.get())
            directionScroll_->addSubview(basicScrollView_);
        basicScrollView_->setFrame({w * inOutType, 0, w, area.height()});
    }
    // Only one of the two nested scroll views may react to a sideways swipe, so the pager's own
    // scrolling is off while directionScroll_ hosts it.
    basicScrollView_->scrollSubView()->setScrollEnabled(isMoveScrollDay || isSimple);
    basicScrollView_->layoutIfNeeded();
    // The table is a single view moved to the pager's current page: at width 360 and scrollPoint 2
    // its x is 720.
    tableSubView_->setFrame({w * scrollPoint, 0, w, area.height()});
}

// The common refresh after a change of day, period type or direction. The order matters: pager
// dates first, then the swipe setting that layoutViews branches on, then the layout, then the
// data. Before the view is loaded none of the controls exist, so it returns at once.
void BudgetEditViewController::reloadViewController() {
    if (!isViewLoaded()) return;
    if (dpType == kUserPeriod) {
        periodView_->setMonthText(basicScrollView_->getStringDateStartEnd());
    } else {
        basicScrollView_->enableScroll = true;
        basicScrollView_->dpStartDay = mb::PeriodSettings::shared().appStartDay;
        basicScrollView_->replaceBasicScrollViewData(dayCalcInt, dpType);
        periodView_->hidePeriod();
        // Read after the replace call, because the text comes from the pager and must describe the
        // new period.
        periodView_->setMonthText(basicScrollView_->getStringDateStartEnd());
    }
    // Read again on each refresh, so a changed setting takes effect when the user returns to this
    // screen.
    isMoveScrollDay = mb::DelegateSettings::shared().scrollMoveType != 0;
    if (monthView_) monthView_->close();
    directionButtons();
    layoutViews();
    reload();
    // The button's label names the current period type, so it is set again on each refresh. A type
    // not listed in the switch leaves the label empty.
    if (isShowRightButton) {
        std::string text;
        auto& bundle = fnd::Bundle::mainBundle();
        switch (dpType) {
            case 0:
                text = NSStringLocalized::localizedXml("search_period_all");
                break;
            case Support::kYear:
                text = bundle.localizedString("Y", "");
                break;
            case Support::kMonth:
                text = bundle.localizedString("M", "");
                break;
            case Support::kWeek:
                text = bundle.localizedString("W", "");
                break;
            case kUserPeriod:
                text = bundle.localizedString("P", "");
                break;
            default:
                break;
        }
        std::weak_ptr<BudgetEditViewController> weak =
            std::static_pointer_cast<BudgetEditViewController>(shared_from_this());
        ViewGlobal().setNaviRightBtnBoarderText(
            text,
            [weak](ui::Control&) {
                if (auto s = weak.lock()) s->newRightBtn();
            },
            shared_from_this(), true);
    }
}

void BudgetEditViewController::directionButtons() {
    inBtn_->setTitle(fnd::format("%@ %@", incomeStr, std::string()));
    outBtn_->setTitle(fnd::format("%@ %@", outcomeStr, std::string()));
    inBtn_->setTitleColor(mb::RecordKind::fromCode(inOutType).isIncome() ? AppTheme::headerIcon() : AppTheme::tabText());
    outBtn_->setTitleColor(mb::RecordKind::fromCode(inOutType).isExpense() ? AppTheme::headerIcon() : AppTheme::tabText());
}

// Fetches the sections and the rows of the unfolded section again. Both lists are cleared first,
// so a pager without a start or end date gives an empty table rather than stale data.
void BudgetEditViewController::reload() {
    const auto started = fnd::Date::now();
    dpArray_.clear();
    assetCategoryBudgetListByGroup_.clear();
    const auto start = basicScrollView_->startDate, end = basicScrollView_->endDate;
    if (start && end) {
        dpArray_ = budgetRepository->listBudgetWithData(inOutType, dpType, true, *start, *end);
        // Raises the order of account groups so that they sort behind the entries with an order
        // below the offset. The list is fetched anew on each reload, so the offset never adds up;
        // the stable sort keeps the repository's order among equals.
        for (auto& m : dpArray_)
            if (m.transfer == mb::BudgetTarget::AccountGroup) m.order += kGroupOrderOffset;
        std::stable_sort(
            dpArray_.begin(), dpArray_.end(),
            [](const BudgetModel& a, const BudgetModel& b) { return a.order < b.order; });
        // selectedOpen is an index into the sorted list, so it can be used only after the sort.
        // The list may have become shorter since the tap: with index 5 and four budgets, no rows
        // are loaded.
        if (selectedOpen >= 0 && static_cast<size_t>(selectedOpen) < dpArray_.size()) {
            const BudgetModel& section = dpArray_[static_cast<size_t>(selectedOpen)];
            // Categories unfold only while sub-categories are switched on; other targets need
            // nothing but sub-entries. The category query works from the day and period type, the
            // other one from the pager's dates.
            if (section.transfer == mb::BudgetTarget::Category && section.countSubCate > 0 &&
                mb::DelegateSettings::shared().isUseSubCategory)
                assetCategoryBudgetListByGroup_ = budgetRepository->listCategoryBudgetWithData(
                    inOutType, dayCalcInt, dpType, section.key);
            else if (section.transfer != mb::BudgetTarget::Category && section.countSubCate > 0)
                assetCategoryBudgetListByGroup_ = budgetRepository->listAssetTransferBudgetWithData(
                    inOutType, dpType, section.key, *start, *end);
        }
    }
    tableSubView_->reloadData();
    // Scrolling needs an existing row. If section 3 is unfolded and header 1 was tapped last,
    // section 1 has no rows and the table stays where it is.
    if (selectedHeader != -1 && selectedOpen != -1 &&
        numberOfRowsInSection(*tableSubView_, selectedHeader) > 0)
        tableSubView_->scrollToRowAtIndexPath({selectedHeader, 0},
                                              ui::TableViewScrollPosition::Middle, true);
    fnd::Log::debug("budgets", fnd::format("BudgetEditViewController executionTime = %f",
                                           fnd::Date::now().timeIntervalSinceDate(started)));
}

int BudgetEditViewController::numberOfSectionsInTableView(ui::TableView&) {
    return static_cast<int>(dpArray_.size());
}

// At most one section is unfolded, so a single row list serves the whole table and the other
// sections are headers only.
int BudgetEditViewController::numberOfRowsInSection(ui::TableView&, int section) {
    return section == selectedOpen ? static_cast<int>(assetCategoryBudgetListByGroup_.size()) : 0;
}

std::shared_ptr<ui::View> BudgetEditViewController::viewForHeaderInSection(ui::TableView& table,
                                                                           int section) {
    const double w = table.bounds().width();
    const BudgetModel& m = dpArray_[static_cast<size_t>(section)];
    auto header = std::make_shared<ui::View>(ui::Rect{0, 0, w, kRowHeight});
    header->setBackgroundColor(AppTheme::base());
    // The button covers the whole header beneath the labels, whose interaction is switched off so
    // that taps reach it. It captures the section number, which stays right because reloadData
    // follows each change of the list.
    auto button = std::make_shared<CommonButton>();
    button->setFrame(header->bounds());
    button->setTag(section);
    button->setCustomHighliteBgColor(AppTheme::highlightWhite());
    button->setAccessibilityLabel(m.name);
    std::weak_ptr<BudgetEditViewController> weak =
        std::static_pointer_cast<BudgetEditViewController>(shared_from_this());
    // Decides both what a tap does, unfold or open, and whether the header shows one line or two.
    const bool hasRows = m.countSubCate >= 1;
    button->addAction(
        [weak, section, hasRows](ui::Control&) {
            auto s = weak.lock();
            if (!s) return;
            if (hasRows)
                s->touchHeaderSubCategory(section);
            else
                s->touchHeader(section);
        },
        ui::ControlEvents::TouchUpInside);
    header->addSubview(button);
    auto line = std::make_shared<ui::View>(ui::Rect{0, kRowHeight - 0.5, w, 0.5});
    line->setBackgroundColor(AppTheme::BorderMain());
    header->addSubview(line);

    auto amount = std::make_shared<ui::Label>();
    amount->setFont(AppTheme::fontM(14));
    amount->setTextColor(AppTheme::textStrong());
    amount->setTextAlignment(ui::TextAlignment::Right);
    amount->setAdjustsFontSizeToFitWidth(true);
    amount->setMinimumScaleFactor(0.7);
    amount->setText(headerMoney(m));
    // The amount gets its natural width up to 100 points; a longer text shrinks to fit, down to
    // 0.7 of its size. The name takes what remains: at width 360 with an amount of 80, the amount
    // starts at 260 and the name runs from 25 to 230, a gap of 30.
    const double aw = std::min(amount->sizeThatFits({1000, kRowHeight}).width, 100.0);
    amount->setFrame({w - 20 - aw, 0, aw, kRowHeight});
    amount->setUserInteractionEnabled(false);
    header->addSubview(amount);

    auto name = std::make_shared<ui::Label>();
    name->setFont(AppTheme::fontR(14));
    name->setTextColor(AppTheme::reversal());
    name->setText(m.name);
    name->setUserInteractionEnabled(false);
    const double nw = w - aw - 75;
    if (hasRows) {
        name->setFrame({25, 9, nw, 17});
        auto sub = std::make_shared<ui::Label>(ui::Rect{25, 26, nw, 15});
        sub->setFont(AppTheme::fontM(12));
        sub->setTextColor(AppTheme::textLight());
        sub->setText(m.subCateName);
        sub->setUserInteractionEnabled(false);
        header->addSubview(sub);
    } else {
        name->setFrame({25, 0, nw, kRowHeight});
    }
    header->addSubview(name);
    return header;
}

std::shared_ptr<ui::TableViewCell> BudgetEditViewController::cellForRowAtIndexPath(
    ui::TableView& table, ui::IndexPath path) {
    auto cell =
        std::static_pointer_cast<BudgetEditCell>(table.dequeueReusableCell(kEditCellId, path));
    // The row alone is enough as an index, because only the unfolded section has rows.
    const BudgetModel& m = assetCategoryBudgetListByGroup_[static_cast<size_t>(path.row)];
    auto amount = m.budgetAmount();
    // A row without an amount record stays blank, unlike a header, which falls back to the
    // sub-budget total.
    cell->budgetMoney()->setText(amount ? Support::money(0, amount->amount()) : std::string());
    // A row that has sub-entries of its own stands for the whole group, so the "all" text in
    // brackets sets it apart from the single sub-budgets.
    cell->budgetName()->setText(
        m.countSubCate > 0
            ? m.name + fnd::format(" (%@)", NSStringLocalized::localizedXml("search_period_all"))
            : m.name);
    cell->lineBottom()->setHidden(false);
    cell->setNeedsLayout();
    return cell;
}

// A budget that already exists leads to its values; an entry without one goes to the input screen,
// so that a budget can be entered. Without a navigation controller nothing happens.
void BudgetEditViewController::open(const BudgetModel& m) {
    auto nav = navigationController();
    if (!nav) return;
    if (auto budget = m.budget()) {
        budgetValueViewCon_ = BudgetValueViewController::make(m, inOutType, dayCalcInt, dpType,
                                                              budget->totalTypeInt());
        nav->pushViewController(budgetValueViewCon_, true);
        return;
    }
    nav->pushViewController(
        BudgetInputViewController::make(Support::kActionOnePeriod, m, inOutType, 0, dpType), true);
}

void BudgetEditViewController::touchHeader(int section) {
    selectedHeader = section;
    std::weak_ptr<BudgetEditViewController> weak =
        std::static_pointer_cast<BudgetEditViewController>(shared_from_this());
    // The list can be reloaded during the delay, so the index is captured and checked again on
    // arrival. A captured reference to the model could dangle.
    fnd::RunLoop::main().after(kOpenDelay, [weak, section] {
        auto s = weak.lock();
        if (s && section >= 0 && static_cast<size_t>(section) < s->dpArray_.size())
            s->open(s->dpArray_[static_cast<size_t>(section)]);
    });
}

void BudgetEditViewController::touchHeaderSubCategory(int section) {
    assetCategoryBudgetListByGroup_.clear();
    // A second tap on the unfolded section folds it: with 2 open, tapping 2 gives -1 and tapping 4
    // gives 4. selectedHeader follows, so reload scrolls to a newly opened section and skips
    // scrolling after a fold.
    selectedOpen = selectedOpen == section ? -1 : section;
    selectedHeader = selectedOpen;
    std::weak_ptr<BudgetEditViewController> weak =
        std::static_pointer_cast<BudgetEditViewController>(shared_from_this());
    fnd::RunLoop::main().after(kOpenDelay, [weak] {
        if (auto s = weak.lock()) s->reload();
    });
}

void BudgetEditViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, true);
    // touchHeaderSubCategory empties the row list before its delayed reload, so a tap can still
    // hit a row on screen that has no data behind it.
    if (path.section != selectedOpen || path.row < 0 ||
        static_cast<size_t>(path.row) >= assetCategoryBudgetListByGroup_.size())
        return;
    open(assetCategoryBudgetListByGroup_[static_cast<size_t>(path.row)]);
}

void BudgetEditViewController::plusBtnSelect() {
    // The unfolded index belongs to the other direction's list, so it is dropped before switching
    // to income, page 0.
    selectedOpen = -1;
    inOutType = 0;
    std::weak_ptr<BudgetEditViewController> weak =
        std::static_pointer_cast<BudgetEditViewController>(shared_from_this());
    fnd::RunLoop::main().after(kDirectionDelay, [weak] {
        if (auto s = weak.lock()) s->reloadViewController();
    });
}

// The counterpart of plusBtnSelect for expense, page 1.
void BudgetEditViewController::minusBtnSelect() {
    selectedOpen = -1;
    inOutType = 1;
    std::weak_ptr<BudgetEditViewController> weak =
        std::static_pointer_cast<BudgetEditViewController>(shared_from_this());
    fnd::RunLoop::main().after(kDirectionDelay, [weak] {
        if (auto s = weak.lock()) s->reloadViewController();
    });
}

void BudgetEditViewController::scrollViewWillBeginDragging(ui::ScrollView&) {
    dragging_ = true;
}

void BudgetEditViewController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
    // Other scroll views can report to this delegate too, and only a swipe on directionScroll_ may
    // change the direction.
    if (&scrollView != directionScroll_.get() || isMoveScrollDay) return;
    dragging_ = false;
    const double w = scrollView.frame().width();
    if (w <= 0) return;
    // Rounds the offset to the nearest page. At width 360 an offset of 170 gives floor(-10 / 360)
    // + 1 = 0, and 200 gives floor(20 / 360) + 1 = 1.
    const int page = static_cast<int>(std::floor((scrollView.contentOffset().x - w / 2) / w)) + 1;
    // The page becomes inOutType, so only 0 and 1 pass. Settling on the same page changes nothing
    // and keeps the unfolded section.
    if (page == inOutType || page < 0 || page > 1) return;
    inOutType = page;
    selectedOpen = -1;
    selectedHeader = -1;
    reloadViewController();
}

// Lets the user choose week, month or year. The ad view is hidden while the sheet is open and
// comes back through the close action.
void BudgetEditViewController::newRightBtn() {
    admobViewHide(true);
    std::weak_ptr<BudgetEditViewController> weak =
        std::static_pointer_cast<BudgetEditViewController>(shared_from_this());
    auto sheet = std::make_shared<HActionSheet>(HActionSheet::kTypeStandard, [weak](int row) {
        auto s = weak.lock();
        if (!s || row < 0 || row > 2) return;
        // The order must match the names from Util::arrayDateType, as the chosen row is used
        // directly as an index. The day is kept, so the new period is worked out from the same
        // day.
        static constexpr int kTypes[] = {Support::kWeek, Support::kMonth, Support::kYear};
        s->dpType = kTypes[row];
        s->reloadViewController();
    });
    sheet->arrayNames = Util::arrayDateType();
    // The reverse of the row mapping above; a type the sheet does not offer gives -1, meaning no
    // row is marked.
    const int selected = dpType == Support::kWeek    ? 0
                         : dpType == Support::kMonth ? 1
                         : dpType == Support::kYear  ? 2
                                                     : -1;
    sheet->settingSelectedIndex(selected);
    sheet->setCloseAction([weak] {
        if (auto s = weak.lock()) s->admobViewHide(false);
    });
    presentViewController(sheet, false);
}

void BudgetEditViewController::didSelectPeriod(PeriodView&, int tagNum) {
    if (tagNum == 2) return;
    // Tag 0 becomes a step of -1 and tag 1 a step of +1; tag 2 was dropped above.
    basicScrollView_->scrollBtnAction(tagNum == 0 ? -1 : tagNum);
}

void BudgetEditViewController::didSelectPeriodViewCenter(PeriodView&) {
    // The picker returns a year and month, so it is offered for monthly periods only.
    if (dpType == Support::kMonth) showKMonth();
}

void BudgetEditViewController::showKMonth() {
    // Built on first use and then kept; later calls only show it again at the month on display.
    if (!monthView_) {
        std::weak_ptr<BudgetEditViewController> weak =
            std::static_pointer_cast<BudgetEditViewController>(shared_from_this());
        monthView_ = HMonthView::initWithKMonthViewFrame(
            {15, 40, view()->bounds().width() - 30, 200}, view(), [weak](int yearMonth) {
                auto s = weak.lock();
                if (!s) return;
                // Turns the picked month into the day number of its first day: 201703 becomes
                // 20170301.
                s->dayCalcInt = yearMonth * 100 + 1;
                s->reloadViewController();
            });
    }
    const auto shown = basicScrollView_->displayDate.value_or(fnd::Date::now());
    monthView_->show(DateHelper::year(shown), DateHelper::month(shown));
}

void BudgetEditViewController::didSelectCaledar(PeriodView&) {
    reloadViewController();
}

void BudgetEditViewController::didMovePageBasicScrollView(int day, int pPoint) {
    // Must be stored before the reload, because layoutViews uses it to put the table on the page
    // the pager has moved to.
    scrollPoint = pPoint;
    dayCalcInt = day;
    reloadViewController();
}
