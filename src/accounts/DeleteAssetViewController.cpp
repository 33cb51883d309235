/*
 * Lists the accounts marked deleted, grouped in sections, and moves them to another state.
 * reloadViewController fills accGroupArray and accArray, and the table methods read both through
 * rowsOf, so section and row numbers hold only until the next reload. A confirmed tap ends in
 * restore and the delete action in removeForGood; both go through storeState, which saves the new
 * state, announces it and reloads the list. Edit mode changes how the rows look and react, not
 * which accounts are listed.
 */
#include "accounts/DeleteAssetViewController.h"

#include "accounts/AccountMainCell.h"
#include "screenkit/base/SyncService.h"
#include "screenkit/controls/CommonView.h"
#include "screenkit/controls/NSStringAwesome.h"
#include "screenkit/controls/ViewGlobal.h"
#include "foundation/LocalizedText.h"
#include "foundation/NSStringLocalized.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/ui/TabBarController.h"
#include "storage/Asset.h"
#include "storage/AssetGroup.h"
#include "storage/AssetRepository.h"
#include "storage/CommonData.h"
#include "storage/StoreChange.h"
#include "storage/StoreCodes.h"

namespace {

using LocalizedText::text;

}  // namespace

// Relies on shared_from_this, so the screen must already be owned by a shared_ptr; it can't be
// called from a constructor.
std::shared_ptr<DeleteAssetViewController> DeleteAssetViewController::self() {
    return std::static_pointer_cast<DeleteAssetViewController>(shared_from_this());
}

void DeleteAssetViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(AppTheme::background());
    tableSubView = std::make_shared<ui::TableView>(ui::Rect{}, ui::TableViewStyle::Plain);
    // The screen owns the table, so the table is given only a weak reference back; a strong one
    // would form a cycle and keep both alive.
    std::weak_ptr<DeleteAssetViewController> weak = self();
    tableSubView->setDataSource(weak);
    tableSubView->setDelegate(weak);
    tableSubView->setBackgroundColor(ui::Color::clear());
    // Keeps tap-to-restore working in edit mode, where a table otherwise ignores taps on its rows.
    tableSubView->setAllowsSelectionDuringEditing(true);
    tableSubView->registerCellClass<AccountMainCell>(AccountMainCell::kReuseIdentifier);
    view()->addSubview(tableSubView);
    layoutRightButton();
    baseShowNoDataImage(0, 0);
}

// Rebuilds the navigation button from isEditMode: the edit glyph is offered outside edit mode, and
// in edit mode the glyph list is empty. Call it again after each change of the flag.
void DeleteAssetViewController::layoutRightButton() {
    std::vector<std::string> glyphs;
    if (!isEditMode) glyphs.push_back(NSStringAwesome::awesomeIcon(ViewGlobal::kGlyphEdit));
    std::weak_ptr<DeleteAssetViewController> weak = self();
    ViewGlobal().addAwesomeBtnInNavi(
        glyphs,
        [weak](ui::Control&) {
            auto s = weak.lock();
            if (!s) return;
            // The flag is set first because layoutRightButton and the cells built by reloadData
            // both read it.
            s->isEditMode = true;
            s->changeModeEdit();
            s->layoutRightButton();
            s->tableSubView->setEditing(true, true);
            s->tableSubView->reloadData();
        },
        self(), false);
}

// Leaves edit mode: the table stops editing and is reloaded so that its cells pick their selection
// style again, and a cloud sync follows.
void DeleteAssetViewController::changeModeEditClose() {
    BaseViewController::changeModeEditClose();
    changeModeEdit();
    layoutRightButton();
    tableSubView->setEditing(false, true);
    tableSubView->reloadData();
    SyncService::current().cloudSync(this);
}

void DeleteAssetViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    setTitle(text("config_assets_deleted"));
    showLineTop();
    hideTabbar();
    if (!isLoading) reloadViewController();
}

void DeleteAssetViewController::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    hideLineTop();
}

void DeleteAssetViewController::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    const ui::Rect b = view()->bounds();
    tableSubView->setFrame(b);
    // Centres the empty-list view across the screen with its top at a quarter of the height. In a
    // 390 by 800 view, a 100-wide one lands at x 145, y 200.
    if (viewNoData) {
        const ui::Rect f = viewNoData->frame();
        viewNoData->setFrame({(b.width() - f.width()) / 2, b.height() * 0.25, f.width(), f.height()});
    }
}

// Rebuilds both arrays from storage. The early return matters because the table doesn't exist
// before viewDidLoad.
void DeleteAssetViewController::reloadViewController() {
    if (!isViewLoaded()) return;
    isLoading = true;
    accGroupArray.clear();
    accArray.clear();
    for (const auto& group : AssetRepository().assetGroupList(false)) {
        bool any = false;
        for (const auto& a : CommonData::getAssetListByGroupId(group->uid(), true))
            if (a->isDel() == mb::IsDel::Deleted) {
                accArray.push_back(a);
                any = true;
            }
        // A group gets a section only if it holds a deleted account. With two deleted accounts in
        // a first group and none in a second, accGroupArray has one entry, accArray two, and the
        // table shows one section of two rows.
        if (any) accGroupArray.push_back(group);
    }
    tableSubView->reloadData();
    if (viewNoData) viewNoData->setHidden(!accArray.empty());
    isLoading = false;
}

// Picks a section's accounts out of the flat accArray by group uid, keeping their order. A section
// out of range gives an empty list, so the callers' row checks turn stale index paths away.
std::vector<std::shared_ptr<Asset>> DeleteAssetViewController::rowsOf(int section) const {
    std::vector<std::shared_ptr<Asset>> rows;
    if (section < 0 || section >= static_cast<int>(accGroupArray.size())) return rows;
    for (const auto& a : accArray)
        if (a->groupUid() == accGroupArray[section]->uid()) rows.push_back(a);
    return rows;
}

int DeleteAssetViewController::numberOfSectionsInTableView(ui::TableView&) {
    return static_cast<int>(accGroupArray.size());
}

int DeleteAssetViewController::numberOfRowsInSection(ui::TableView&, int section) {
    return static_cast<int>(rowsOf(section).size());
}

std::shared_ptr<ui::View> DeleteAssetViewController::viewForHeaderInSection(ui::TableView& tableView,
                                                                           int section) {
    if (section >= static_cast<int>(accGroupArray.size())) return nullptr;
    const double w = tableView.frame().width();
    auto header = std::make_shared<ui::View>(ui::Rect{0, 0, w, kHeaderHeight});
    header->setBackgroundColor(AppTheme::background());
    // The width is clamped because the table may still be narrower than the 105 points set aside;
    // at 390 the label gets 285.
    auto name = std::make_shared<ui::Label>(ui::Rect{20, 14, std::max(0.0, w - 25 - 80), 30});
    name->setText(accGroupArray[section]->AssetGroupName());
    name->setFont(AppTheme::fontR(14));
    name->setTextColor(AppTheme::textMedium());
    header->addSubview(name);
    auto line = std::make_shared<ui::View>(ui::Rect{0, kHeaderHeight - 0.5, w, 0.5});
    line->setBackgroundColor(AppTheme::BorderMain());
    header->addSubview(line);
    return header;
}

std::shared_ptr<ui::TableViewCell> DeleteAssetViewController::cellForRowAtIndexPath(
    ui::TableView& tableView, ui::IndexPath indexPath) {
    auto cell = std::dynamic_pointer_cast<AccountMainCell>(
        tableView.dequeueReusableCell(AccountMainCell::kReuseIdentifier, indexPath));
    const auto rows = rowsOf(indexPath.section);
    if (!cell || indexPath.row >= static_cast<int>(rows.size())) return cell;
    const auto& a = rows[indexPath.row];
    cell->textLabel()->setText(a->NicName());
    cell->isShowAsset = a->isDel() != mb::IsDel::AssetHidden;
    cell->btnAssetHidden->setHidden(true);
    cell->lblNextAmount->setText("");
    cell->lblThisAmount->setHidden(true);
    cell->lblPastAmount->setHidden(true);
    // The None style removes only the highlight; a tap in edit mode still reaches
    // didSelectRowAtIndexPath.
    cell->setSelectionStyle(isEditMode ? ui::TableViewCellSelectionStyle::None
                                       : ui::TableViewCellSelectionStyle::Gray);
    return cell;
}

void DeleteAssetViewController::didSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
    const auto rows = rowsOf(indexPath.section);
    if (indexPath.row >= static_cast<int>(rows.size())) return;
    // The callback captures the account itself, since the list may be reloaded while the alert is
    // open and the row may then mean another account. The index path serves only to clear the
    // highlight.
    auto account = rows[indexPath.row];
    std::weak_ptr<DeleteAssetViewController> weak = self();
    std::weak_ptr<ui::TableView> weakTable =
        std::static_pointer_cast<ui::TableView>(tableView.shared_from_this());
    CommonView::ShowNewAlert(self(), text("popup_message39"), text("no_text"), text("yes_text"),
                             [weak, weakTable, account, indexPath](int answer) {
                                 auto s = weak.lock();
                                 if (!s) return;
                                 if (answer == 1) {
                                     s->restore(account);
                                 } else if (auto t = weakTable.lock()) {
                                     t->deselectRowAtIndexPath(indexPath, true);
                                 }
                             });
}

void DeleteAssetViewController::commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style,
                                                   ui::IndexPath indexPath) {
    if (style != ui::TableViewCellEditingStyle::Delete) return;
    // This local copy keeps the account alive: removeForGood takes a reference to its shared_ptr,
    // and the reload at the end of storeState clears accArray.
    const auto rows = rowsOf(indexPath.section);
    if (indexPath.row < static_cast<int>(rows.size())) removeForGood(rows[indexPath.row]);
}

namespace {

// Shared path of restore and removeForGood: change the state, save it, then tell the rest of the
// app.
void storeState(DeleteAssetViewController& screen, const std::shared_ptr<Asset>& asset, int isDel) {
    const int before = asset->isDel();
    asset->setIsDel(isDel);
    if (!AssetRepository().updateAsset(asset)) {
        // The object is shared with accArray, so a failed save puts the old state back; otherwise
        // the list would hold a state that was not stored.
        asset->setIsDel(before);
        CommonView::ShowToastView(text("inout_save_fail"));
        return;
    }
    StoreChange::post();
    SyncService::current().cloudSync(&screen);
    CommonData::ReloadTheData();
    // Comes after CommonData has been reloaded, because reloadViewController reads the accounts
    // through CommonData.
    screen.reloadViewController();
}

}  // namespace

// Once Live, the account fails the Deleted test in reloadViewController and drops out of this
// list.
void DeleteAssetViewController::restore(const std::shared_ptr<Asset>& asset) {
    storeState(*this, asset, mb::IsDel::Live);
}

// The asset is updated to AssetRemoved through the same save, not erased from storage, and it
// leaves the list like a restored one.
void DeleteAssetViewController::removeForGood(const std::shared_ptr<Asset>& asset) {
    storeState(*this, asset, mb::IsDel::AssetRemoved);
}
