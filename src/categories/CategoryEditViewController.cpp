/*
 * Lists the main categories of one direction, either for editing or for choosing the target of a
 * move. changeCateType must be called before the screen appears, since the title, rows and
 * controls follow from it. Each appearance reads the sub-category setting and rebuilds dpArray_,
 * the row cache that the table callbacks index. Deleting and reordering change that cache and save
 * through the repository, then tell the table or read the list again. In move mode a tap only
 * marks a row and reports it to the delegate, which does the move.
 */
#include "categories/CategoryEditViewController.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "categories/CategoryAddViewController.h"
#include "categories/CategoryEditCell.h"
#include "categories/CategoryScreenCodes.h"
#include "categories/CategoryScreenSupport.h"
#include "categories/SubCateEditViewController.h"
#include "screenkit/controls/ViewGlobal.h"
#include "foundation/Config.h"
#include "foundation/DelegateSettings.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/Util.h"
#include "screenkit/theme/AppTheme.h"
#include "screenkit/theme/UtilViews.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "storage/CategoryMO.h"
#include "storage/CategoryRepository.h"
#include "storage/Etc.h"
#include "storage/EtcRepository.h"
#include "storage/StoreCodes.h"
#include "storage/RecordKind.h"

namespace {

namespace CategoryAddCode = mb::categories::CategoryAddCode;
namespace CategoryEditMode = mb::categories::CategoryEditMode;
using mb::categories::kRowHeight;

constexpr const char* kCellId = "Cell";
constexpr int kStatisticsTab = 1;

// A list text without what stands at its ends but letters, digits and
// commas: "(lunch), snacks!" reads "lunch), snacks".
std::string trimToWords(const std::string& text) {
    // Works on byte offsets but steps by whole code points, so a multi-byte character is never
    // cut. Emoji and spaces at the ends go too, while those in the middle stay.
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const int32_t n = static_cast<int32_t>(text.size());
    auto keeps = [](UChar32 c) { return u_isalnum(c) || c == ','; };
    int32_t start = 0;
    while (start < n) {
        int32_t next = start;
        UChar32 c;
        // Moves next past one character; start follows only if that character is dropped.
        // Ill-formed bytes give a negative value, which counts as no letter, so they are dropped
        // as well.
        U8_NEXT(bytes, next, n, c);
        if (keeps(c)) break;
        start = next;
    }
    int32_t end = n;
    // Stops at start, so a text with nothing to keep, such as "...", ends as an empty string.
    while (end > start) {
        int32_t prev = end;
        UChar32 c;
        U8_PREV(bytes, 0, prev, c);
        if (keeps(c)) break;
        end = prev;
    }
    return text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
}

// "Lunch" and "Snacks" give "Lunch, Snacks"; no sub-categories give an empty text.
std::string joinNames(const CategoryRepository::Categories& subs) {
    std::string joined;
    for (const auto& sub : subs)
        joined = joined.empty() ? sub->Name() : fnd::format("%@, %@", joined, sub->Name());
    return trimToWords(joined);
}

bool isSubCategoryOn() {
    return mb::DelegateSettings::shared().isUseSubCategory;
}

}  // namespace

CategoryEditViewController::CategoryEditViewController() {
    categoryRepository = std::make_shared<CategoryRepository>();
    etcRepository = std::make_shared<EtcRepository>();
    isEdit = true;
}

// Direction 1 stands for expense and 0 for income, as moveSubCate() passes them. Nothing is
// reloaded here, so a list already on screen would keep its old rows.
void CategoryEditViewController::changeCateType(int direction, int mode) {
    inOutType = direction;
    categoryEditType = mode;
}

bool CategoryEditViewController::isMoveMode() const {
    return categoryEditType == CategoryEditMode::Move;
}

void CategoryEditViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    auto self = std::static_pointer_cast<CategoryEditViewController>(shared_from_this());
    tableSubView_ = ViewGlobal().viewTableViewPlain(self);
    tableSubView_->setContentInset({20, 0, 20, 0});
    // cellForRowAtIndexPath casts each dequeued cell without a check, so this id must produce a
    // CategoryEditCell.
    tableSubView_->registerCellFactory(kCellId, [](const std::string& id) {
        return std::make_shared<CategoryEditCell>(ui::TableViewCellStyle::Subtitle, id);
    });
    view()->addSubview(tableSubView_);

    topBar_ = std::make_shared<ui::View>();
    topLabel_ = std::make_shared<ui::Label>();
    switch_ = std::make_shared<ui::Switch>();
    std::weak_ptr<CategoryEditViewController> weak = self;
    switch_->addAction(
        [weak](ui::Control&) {
            if (auto s = weak.lock()) s->changeSwitch();
        },
        ui::ControlEvents::ValueChanged);
    topBarLine_ = std::make_shared<ui::View>();
    topBarLine_->setUserInteractionEnabled(false);
    topBar_->addSubview(topLabel_);
    topBar_->addSubview(switch_);
    topBar_->addSubview(topBarLine_);
    view()->addSubview(topBar_);
}

void CategoryEditViewController::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    const double width = view()->bounds().width();
    topBar_->setFrame({0, 0, width, kTopBarHeight});
    topLabel_->setFrame({20, 0, width - 40, kTopBarHeight});
    switch_->setFrame({width - 15 - ui::Switch::kSize.width,
                       (kTopBarHeight - ui::Switch::kSize.height) / 2, 0, 0});
    topBarLine_->setFrame({0, kTopBarHeight - 0.5, width, 0.5});
    tableSubView_->setFrame({0, kTableTop, width, ContentHeight() - kTableTop});

    const bool move = isMoveMode();
    topBar_->setBackgroundColor(move ? AppTheme::headerSelectedActive() : AppTheme::base());
    topLabel_->setFont(move ? AppTheme::fontR(14) : AppTheme::fontR(16));
    topLabel_->setTextColor(move ? AppTheme::white() : AppTheme::reversal());
    switch_->setOnTintColor(AppTheme::active());
    switch_->setHidden(move);
    topBarLine_->setBackgroundColor(AppTheme::BorderMain());
    topBarLine_->setHidden(move);
    view()->bringSubviewToFront(topBar_);
}

void CategoryEditViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    // Has to come before setEditing below, since the constructor starts every list in editing
    // state.
    if (isMoveMode()) isEdit = false;
    if (auto nav = navigationController()) AppTheme::NavigationEditMode(nav, isMoveMode() ? 1 : 0);
    hideTabbar();
    tableSubView_->setEditing(isEdit, false);
    // The list stays in editing state outside move mode, and a table ignores taps on rows while
    // editing unless this is set.
    tableSubView_->setAllowsSelectionDuringEditing(true);
    reloadViewController();
    isShowAd = true;
    if (isMoveMode()) {
        hideLineTop();
    } else {
        showLineTop();
    }
}

void CategoryEditViewController::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    CategoryScreenSupport::cloudSync(this);
    if (auto d = delegate.lock()) d->didCloseCategoryEditViewController(*this);
    hideLineTop();
}

void CategoryEditViewController::viewWillTransitionToSize(ui::Size size,
                                                          ui::TransitionCoordinator& coordinator) {
    BaseViewController::viewWillTransitionToSize(size, coordinator);
    if (Util::isAppStateBackground()) return;
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    // The width of the sub-category text is worked out from the table's width when a cell is
    // filled, so a new size needs the rows reloaded and not just laid out again.
    coordinator.animateAlongsideTransition([weak] {
        if (auto s = std::static_pointer_cast<CategoryEditViewController>(weak.lock()))
            s->tableSubView_->reloadData();
    });
}

void CategoryEditViewController::reloadViewController() {
    // Before the view loads there is no label, switch or table to fill; viewWillAppear calls this
    // again later.
    if (!isViewLoaded()) return;
    // The stored setting is copied to the shared flag before the switch and the rows use it. A
    // missing row counts as off, and only "1" as on.
    auto row = etcRepository->getUseSubCategory();
    mb::DelegateSettings::shared().isUseSubCategory = row && row->Data() == "1";
    topLabel_->setText(NSStringLocalized::localizedXml(isMoveMode() ? "choose_category_to_move"
                                                                    : "config2_list3"));
    if (!isMoveMode()) switch_->setOn(isSubCategoryOn());
    switch_->setAccessibilityLabel(NSStringLocalized::localizedXml("config2_list3"));
    setTitle(mb::RecordKind::fromCode(inOutType).isExpense() ? Config::appTextExpenses() : Config::appTextIncome());
    // Must come before reloadData, because the table fills its cells from dpArray_.
    categorySetting();
    tableSubView_->reloadData();
    if (!isMoveMode()) {
        std::weak_ptr<CategoryEditViewController> weak =
            std::static_pointer_cast<CategoryEditViewController>(shared_from_this());
        ViewGlobal().setNaviRightBtnPlus(
            [weak](ui::Control&) {
                if (auto s = weak.lock()) s->goAddCategory();
            },
            shared_from_this());
        if (auto item = navigationItem()->rightBarButtonItem())
            if (auto button = item->customView())
                button->setAccessibilityLabel(NSStringLocalized::localizedXml("config_add_button"));
    }
}

void CategoryEditViewController::categorySetting() {
    dpArray_.clear();
    for (const auto& category : categoryRepository->getMainCategoryByInOutType(inOutType, false)) {
        // A category cannot become its own parent, so the one being moved is not offered.
        if (isMoveMode() && category->uid() == movingCategoryUid) continue;
        const auto subs = categoryRepository->subCategoryByPuid(category->uid());
        Row row;
        row.category = category;
        row.subCount = static_cast<int>(subs.size());
        row.subNames = joinNames(subs);
        row.name = category->Name();
        // "Food" with two sub-categories is shown as "Food(2)". The name for accessibility is
        // taken from the category itself, without the count.
        if (row.subCount > 0) row.name += fnd::format("(%d)", row.subCount);
        row.order = category->Order();
        dpArray_.push_back(std::move(row));
    }
}

void CategoryEditViewController::changeSwitch() {
    const bool on = switch_->isOn();
    // The store is written first because reloadViewController() below reads the setting back and
    // sets the shared flag from it.
    etcRepository->updateUseSubCategory(on);
    mb::DelegateSettings::shared().isUseSubCategory = on;
    if (auto tabs = tabBarController()) {
        const auto& tabList = tabs->viewControllers();
        // The tab at index 1 goes back to its root, so screens pushed there under the old setting
        // do not stay open. Fewer tabs, or one that is no navigation controller, are skipped.
        if (tabList.size() > kStatisticsTab)
            if (auto stats = std::dynamic_pointer_cast<ui::NavigationController>(
                    tabList[static_cast<size_t>(kStatisticsTab)]))
                stats->popToRootViewControllerAnimated(false);
    }
    reloadViewController();
}

void CategoryEditViewController::goAddCategory() {
    auto nav = navigationController();
    if (!nav) return;
    nav->pushViewController(
        CategoryAddViewController::initCateAddViewCon(
            mb::RecordKind::fromCode(inOutType).isExpense() ? CategoryAddCode::AddExpense : CategoryAddCode::AddIncome, nullptr),
        true);
}

// With sub-categories on, a category opens its list of sub-categories; with them off, it goes
// straight to the rename form. Both the pen and a row tap come through here.
void CategoryEditViewController::goEidtCategory(const std::shared_ptr<CategoryMO>& category) {
    auto nav = navigationController();
    if (!nav || !category) return;
    if (isSubCategoryOn()) {
        auto list = std::make_shared<SubCateEditViewController>();
        list->setCategoryParent(category);
        nav->pushViewController(list, true);
        return;
    }
    nav->pushViewController(
        CategoryAddViewController::initCateAddViewCon(CategoryAddCode::Rename, category), true);
}

void CategoryEditViewController::didTabBtnEdit(ui::Control& sender) {
    // Climbs from the button to the cell around it and takes the category from there, so no row
    // index is needed that a move or delete could have shifted.
    for (ui::View* v = sender.superview().get(); v; v = v->superview().get())
        if (auto cell = dynamic_cast<CategoryEditCell*>(v)) {
            goEidtCategory(cell->category);
            return;
        }
}

int CategoryEditViewController::numberOfRowsInSection(ui::TableView&, int) {
    return arrayCount();
}

std::optional<double> CategoryEditViewController::heightForRowAtIndexPath(ui::TableView&,
                                                                          ui::IndexPath) {
    return kRowHeight;
}

std::shared_ptr<ui::TableViewCell> CategoryEditViewController::cellForRowAtIndexPath(
    ui::TableView& tableView, ui::IndexPath indexPath) {
    // Cells are reused, so each field is set for every row, also to false or empty; otherwise a
    // row could show the check or names of another.
    auto cell = std::static_pointer_cast<CategoryEditCell>(
        tableView.dequeueReusableCell(kCellId, indexPath));
    const Row& row = dpArray_[static_cast<size_t>(indexPath.row)];
    cell->category = row.category;
    cell->categoryName()->setText(row.name);
    const bool editing = tableView.isEditing();
    // While editing, the text starts further right to leave room for the delete control.
    cell->textStart = editing ? 53 : 20;
    cell->twoLines = row.subCount != 0 && isSubCategoryOn() && !isMoveMode();
    // For a table 320 points wide this gives 320 - 30 - 53 - 35 = 202 while editing and 320 - 30 -
    // 20 - 40 = 230 otherwise.
    cell->subTextWidth =
        tableView.bounds().width() - 30 - cell->textStart - (editing ? 35 : 40);
    cell->subCategoryNames()->setText(cell->twoLines ? row.subNames : std::string());
    // Only the first row draws a top line; below it, the bottom line of the row above does that
    // work.
    cell->lineTop()->setHidden(indexPath.row != 0);
    cell->lineBottom()->setHidden(false);
    cell->isCheck = isMoveMode() && !selectedCategoryUid.empty() &&
                    selectedCategoryUid == row.category->uid();
    cell->btnEdit()->setHidden(isMoveMode());
    cell->btnEdit()->setAccessibilityLabel(fnd::format(
        "%@ %@", NSStringLocalized::localizedXml("assets_button_modify"), row.category->Name()));
    std::weak_ptr<CategoryEditViewController> weak =
        std::static_pointer_cast<CategoryEditViewController>(shared_from_this());
    cell->onEdit = [weak](ui::Control& sender) {
        if (auto s = weak.lock()) s->didTabBtnEdit(sender);
    };
    cell->setNeedsLayout();
    return cell;
}

void CategoryEditViewController::commitEditingStyle(ui::TableView&,
                                                    ui::TableViewCellEditingStyle style,
                                                    ui::IndexPath indexPath) {
    if (style != ui::TableViewCellEditingStyle::Delete || isMoveMode()) return;
    if (indexPath.row < 0 || indexPath.row >= arrayCount()) return;
    deleteRow(indexPath.row);
}

// The category goes with its live sub-categories (none are listed while
// sub-categories are off), in one save; records keep their uids.
void CategoryEditViewController::deleteRow(int index) {
    auto category = dpArray_[static_cast<size_t>(index)].category;
    CategoryRepository::Categories rows{category};
    category->setIsDel(mb::IsDel::Deleted);
    if (category->Status() != mb::CategoryStatus::Sub)
        for (const auto& sub : categoryRepository->subCategoryByPuid(category->uid())) {
            sub->setIsDel(mb::IsDel::Deleted);
            rows.push_back(sub);
        }
    // The cache is still untouched at this point, so after a refused save the list is simply read
    // again.
    if (!categoryRepository->updateCategories(rows, false)) {
        CategoryScreenSupport::showSaveFailed();
        reloadViewController();
        return;
    }
    // The cache must shrink before the table removes the row, because the table then asks for the
    // row count and expects one less.
    dpArray_.erase(dpArray_.begin() + index);
    tableSubView_->deleteRowsAtIndexPaths({{0, index}}, ui::TableViewRowAnimation::Fade);
    CategoryScreenSupport::storeChanged(this);
}

void CategoryEditViewController::moveRowAtIndexPath(ui::TableView&, ui::IndexPath from,
                                                    ui::IndexPath to) {
    if (from.row != to.row && from.row >= 0 && from.row < arrayCount() && to.row >= 0 &&
        to.row < arrayCount()) {
        // The target index counts positions after the removal, so it needs no correction: in A B C
        // D, moving 0 to 2 leaves B C D and then gives B C A D.
        Row moved = dpArray_[static_cast<size_t>(from.row)];
        dpArray_.erase(dpArray_.begin() + from.row);
        dpArray_.insert(dpArray_.begin() + to.row, std::move(moved));
        renumber();
    }
    // The table finishes its own move first; then the list is read again.
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    // Runs also when the row was dropped where it came from, and after a refused save it replaces
    // the order shown with what the repository returns.
    fnd::RunLoop::main().async([weak] {
        if (auto s = std::static_pointer_cast<CategoryEditViewController>(weak.lock()))
            s->reloadViewController();
    });
}

// Order 1 … n in list order, in one save; the other direction, the
// sub-category lists and deleted rows keep their numbers.
void CategoryEditViewController::renumber() {
    CategoryRepository::Categories rows;
    int order = 0;
    for (auto& row : dpArray_) {
        // The cached number and the category's own are set together, so both agree until the next
        // reload. The first row gets 1.
        row.order = ++order;
        row.category->setOrder(order);
        rows.push_back(row.category);
    }
    if (!categoryRepository->updateCategories(rows, false)) CategoryScreenSupport::showSaveFailed();
}

void CategoryEditViewController::didSelectRowAtIndexPath(ui::TableView& tableView,
                                                         ui::IndexPath indexPath) {
    if (indexPath.row < 0 || indexPath.row >= arrayCount()) return;
    auto category = dpArray_[static_cast<size_t>(indexPath.row)].category;
    if (!isMoveMode()) {
        tableView.deselectRowAtIndexPath(indexPath, true);
        goEidtCategory(category);
        return;
    }
    // Set before the reload, since the cells compare against it to draw the check. The delegate
    // then asks for confirmation, and on no it clears this uid and reloads the table.
    selectedCategoryUid = category->uid();
    tableView.reloadData();
    if (auto d = delegate.lock()) d->didSelectCategory(*this, category);
}
