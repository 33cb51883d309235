/*
 * Runs a table screen, permanently in edit mode, over the children of categoryParent_. dpArray_
 * mirrors the rows: the table reads counts and cells from it, and taps, deletions and drops index
 * into it, so it must change before the table is told. reloadViewController refills it from
 * categoryRepository; this happens at each appearance, after a failed deletion and after a drop.
 * Deletions and drops are saved here, while adding and renaming are left to a pushed
 * CategoryAddViewController, whose result shows when this screen appears again. The parent has to
 * be set before that, or the list stays empty.
 */
#include "categories/SubCateEditViewController.h"

#include "categories/CategoryAddViewController.h"
#include "categories/CategoryEditCell.h"
#include "categories/CategoryScreenCodes.h"
#include "categories/CategoryScreenSupport.h"
#include "screenkit/controls/NSStringAwesome.h"
#include "screenkit/controls/ViewGlobal.h"
#include "foundation/Config.h"
#include "foundation/NSStringLocalized.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "storage/CategoryMO.h"
#include "storage/CategoryRepository.h"
#include "storage/StoreCodes.h"

namespace {

namespace CategoryAddCode = mb::categories::CategoryAddCode;
namespace Glyph = mb::categories::Glyph;
using mb::categories::kRowHeight;

constexpr const char* kCellId = "SubCell";
constexpr double kTableTop = 10;

}  // namespace

// The repository must exist before the first reload, since the load and save paths use it without
// a null check.
SubCateEditViewController::SubCateEditViewController() {
    categoryRepository = std::make_shared<CategoryRepository>();
}

void SubCateEditViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    // shared_from_this() needs an owning shared_ptr, so the table is built here and not in the
    // constructor.
    auto self = std::static_pointer_cast<SubCateEditViewController>(shared_from_this());
    tableSubView_ = ViewGlobal().viewTableViewPlain(self);
    // Registered before the first reload: cellForRowAtIndexPath casts the dequeued cell to
    // CategoryEditCell without checking its type.
    tableSubView_->registerCellFactory(kCellId, [](const std::string& id) {
        return std::make_shared<CategoryEditCell>(ui::TableViewCellStyle::Default, id);
    });
    view()->addSubview(tableSubView_);
    showLineTop();
}

void SubCateEditViewController::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    auto tabs = tabBarController();
    // A tab bar that exists but is hidden takes no room, so it counts as absent.
    const bool tabBarShown = tabs && !tabs->tabBar()->isHidden();
    const double height = tabBarShown ? ContentHeightWithTabBar() : ContentHeight();
    // The top offset is taken off the height as well, so the lower edge stays at the content
    // height: 10 + (600 - 10) = 600.
    tableSubView_->setFrame({0, kTableTop, view()->bounds().width(), height - kTableTop});
}

void SubCateEditViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    hideTabbar();
    showLineTop();
    isEdit = true;
    // Read again at each appearance, so a rename made on the pushed screen shows in the title on
    // return.
    if (categoryParent_) setTitle(categoryParent_->Name());
    tableSubView_->setEditing(true, false);
    // Rows in edit mode would otherwise ignore taps, and didSelectRowAtIndexPath could not open a
    // category.
    tableSubView_->setAllowsSelectionDuringEditing(true);
    reloadViewController();
}

void SubCateEditViewController::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    // moveRowAtIndexPath saves without starting a sync itself; this call hands a new order on when
    // the user leaves or opens another screen.
    CategoryScreenSupport::cloudSync(this);
}

void SubCateEditViewController::reloadViewController() {
    // tableSubView_ is null until viewDidLoad. A reload asked for earlier can be dropped, because
    // viewWillAppear does one anyway.
    if (!isViewLoaded()) return;
    dpArray_ = categoryParent_ ? categoryRepository->subCategoryByPuid(categoryParent_->uid())
                               : std::vector<std::shared_ptr<CategoryMO>>{};
    // Captured weakly so that the button action does not keep the screen alive.
    std::weak_ptr<SubCateEditViewController> weak =
        std::static_pointer_cast<SubCateEditViewController>(shared_from_this());
    // The glyph order matters: didTabNaviRight takes tag 0 for the plus and treats the pen as the
    // other case.
    ViewGlobal().addAwesomeBtnInNavi(
        {NSStringAwesome::awesomeIcon(Glyph::Plus), NSStringAwesome::awesomeIcon(Glyph::Pen)},
        [weak](ui::Control& sender) {
            if (auto s = weak.lock()) s->didTabNaviRight(sender);
        },
        shared_from_this(), false);
    // Same order as the glyphs above, so that the spoken names fit the buttons.
    ViewGlobal().labelRightNaviButtons(shared_from_this(),
                                       {"config_add_button", "assets_button_modify"});
    if (adView) adView->setHidden(false);
    tableSubView_->reloadData();
}

void SubCateEditViewController::didTabNaviRight(ui::Control& sender) {
    auto nav = navigationController();
    if (!nav || !categoryParent_) return;
    // Both codes go with the parent: for a new sub-category it is the one to add under, for Rename
    // it is the category being edited.
    const int code = sender.tag() == 0 ? CategoryAddCode::AddSubCategory : CategoryAddCode::Rename;
    nav->pushViewController(CategoryAddViewController::initCateAddViewCon(code, categoryParent_),
                            true);
}

void SubCateEditViewController::goEidtCategory(const std::shared_ptr<CategoryMO>& category) {
    auto nav = navigationController();
    if (!nav || !category) return;
    nav->pushViewController(
        CategoryAddViewController::initCateAddViewCon(CategoryAddCode::Rename, category), true);
}

// Climbs from the button to the nearest CategoryEditCell, however deeply the button is nested, and
// takes the category from that cell. No row number is kept, so the right category opens even after
// rows above were deleted or moved.
void SubCateEditViewController::didTabBtnEdit(ui::Control& sender) {
    for (ui::View* v = sender.superview().get(); v; v = v->superview().get())
        if (auto cell = dynamic_cast<CategoryEditCell*>(v)) {
            goEidtCategory(cell->category);
            return;
        }
}

int SubCateEditViewController::numberOfRowsInSection(ui::TableView&, int) {
    return subArrayCount();
}

std::optional<double> SubCateEditViewController::heightForRowAtIndexPath(ui::TableView&,
                                                                         ui::IndexPath) {
    return kRowHeight;
}

// Cells are reused, so each property is set again here, including the flags that look constant; a
// value left out would carry over from the row shown before.
std::shared_ptr<ui::TableViewCell> SubCateEditViewController::cellForRowAtIndexPath(
    ui::TableView& tableView, ui::IndexPath indexPath) {
    auto cell = std::static_pointer_cast<CategoryEditCell>(
        tableView.dequeueReusableCell(kCellId, indexPath));
    // Unchecked index: it relies on the table asking for no more rows than numberOfRowsInSection
    // reported.
    const auto& category = dpArray_[static_cast<size_t>(indexPath.row)];
    cell->category = category;
    cell->categoryName()->setText(category->Name());
    cell->textStart = 53;
    // The name starts at 53 and leaves 100 free on the right: in a table 375 wide it gets 222 and
    // ends at 275.
    cell->nameWidth = tableView.bounds().width() - 153;
    cell->twoLines = false;
    cell->isCheck = false;
    // Lower rows are already separated by the bottom line of the row above; a top line there would
    // double it.
    cell->lineTop()->setHidden(indexPath.row != 0);
    cell->lineBottom()->setHidden(false);
    cell->btnEdit()->setHidden(false);
    // The name is part of the label so that a screen reader can tell the rows' edit buttons apart.
    cell->btnEdit()->setAccessibilityLabel(fnd::format(
        "%@ %@", NSStringLocalized::localizedXml("assets_button_modify"), category->Name()));
    std::weak_ptr<SubCateEditViewController> weak =
        std::static_pointer_cast<SubCateEditViewController>(shared_from_this());
    cell->onEdit = [weak](ui::Control& sender) {
        if (auto s = weak.lock()) s->didTabBtnEdit(sender);
    };
    cell->setNeedsLayout();
    return cell;
}

// Deletion only marks the category and saves it. The row leaves the list once the save has
// succeeded; after a failure the list is read from the store again, so the screen shows what is
// really kept.
void SubCateEditViewController::commitEditingStyle(ui::TableView&,
                                                   ui::TableViewCellEditingStyle style,
                                                   ui::IndexPath indexPath) {
    if (style != ui::TableViewCellEditingStyle::Delete) return;
    if (indexPath.row < 0 || indexPath.row >= subArrayCount()) return;
    auto category = dpArray_[static_cast<size_t>(indexPath.row)];
    category->setIsDel(mb::IsDel::Deleted);
    if (!categoryRepository->updateCategory(category, false)) {
        CategoryScreenSupport::showSaveFailed();
        reloadViewController();
        return;
    }
    // The array shrinks first, because the table checks its row count against
    // numberOfRowsInSection while removing the row.
    dpArray_.erase(dpArray_.begin() + indexPath.row);
    tableSubView_->deleteRowsAtIndexPaths({indexPath}, ui::TableViewRowAnimation::Fade);
    CategoryScreenSupport::storeChanged(this);
}

// Every drop, on its own place too, numbers the list 1 … n in one save.
void SubCateEditViewController::moveRowAtIndexPath(ui::TableView&, ui::IndexPath from,
                                                   ui::IndexPath to) {
    // to.row is the index after removal: moving row 0 of A B C D to row 2 gives B C D, then B C A
    // D, numbered 1 to 4. The bounds check keeps both the erase and the insert inside the list.
    if (from.row >= 0 && from.row < subArrayCount() && to.row >= 0 && to.row < subArrayCount()) {
        auto moved = dpArray_[static_cast<size_t>(from.row)];
        dpArray_.erase(dpArray_.begin() + from.row);
        dpArray_.insert(dpArray_.begin() + to.row, moved);
        int order = 0;
        for (const auto& category : dpArray_) category->setOrder(++order);
        if (!categoryRepository->updateCategories(dpArray_, false))
            CategoryScreenSupport::showSaveFailed();
    }
    // The reload waits for a later run-loop turn, as the table is still finishing the drop during
    // this call. It also follows a rejected index or a failed save, bringing the rows back in line
    // with the store.
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    fnd::RunLoop::main().async([weak] {
        if (auto s = std::static_pointer_cast<SubCateEditViewController>(weak.lock()))
            s->reloadViewController();
    });
}

void SubCateEditViewController::didSelectRowAtIndexPath(ui::TableView& tableView,
                                                        ui::IndexPath indexPath) {
    if (indexPath.row < 0 || indexPath.row >= subArrayCount()) return;
    // Clears the highlight now, so the row is not still marked when the user comes back.
    tableView.deselectRowAtIndexPath(indexPath, true);
    goEidtCategory(dpArray_[static_cast<size_t>(indexPath.row)]);
}
