/*
 * Builds and runs a panel docked at the bottom of a parent view, where the user picks a category,
 * an account or the two accounts of a transfer. An opening call stores the input type and parent,
 * has the cells drawn, then lays the panel out and places it. drawFirstSet turns stored rows into
 * items and drawButton turns items into a grid, while a transfer fills two columns of its own.
 * Each cell carries its row's uid, so a tap looks the record up again and either redraws the grid
 * with a row opened or reports to the delegate. Cells are discarded and rebuilt on a redraw, so
 * lasting state belongs in the members, not in the cells.
 */
#include "screenkit/controls/CateAccSelectView.h"

#include <algorithm>
#include <cmath>

#include "screenkit/controls/NSStringAwesome.h"
#include "screenkit/controls/EntryCodes.h"
#include "foundation/Config.h"
#include "foundation/DelegateSettings.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/Util.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "storage/Asset.h"
#include "storage/AssetGroup.h"
#include "storage/AssetRepository.h"
#include "storage/CategoryMO.h"
#include "storage/CommonData.h"
#include "storage/StoreCodes.h"
#include "storage/LiveRows.h"
#include "storage/RecordKind.h"

namespace Picker = mb::entry::Picker;

namespace {

constexpr uint32_t kGlyphEdit = 0xF304;
constexpr uint32_t kGlyphUp = 0xF077;
constexpr uint32_t kGlyphDown = 0xF078;
constexpr uint32_t kGlyphGroupsOn = 0xF247;
constexpr uint32_t kGlyphGroupsOff = 0xF248;
constexpr int kMarkTag = 7781;
constexpr const char* kShowTypeKey = "showType";

// The list style of the account panels, kept across openings and runs.
int storedShowType() {
    const fnd::DefaultsValue v = Util::getUserDefaultStandard(kShowTypeKey);
    if (const std::string* s = v.asString(); s && !s->empty()) return fnd::text::intValue(*s);
    if (const auto i = v.asInteger()) return static_cast<int>(*i);
    return Picker::FlatList;
}

// The title bar's height, also used as the side of its square buttons and as the top of whatever
// lies beneath it.
double titleHeight() {
    return Config::IS_IPHONE_5() ? 32 : 44;
}

// Relies on integer division: 4 gives 6 / 3 * 3 = 6, 6 gives 8 / 3 * 3 = 6, and 0 stays 0, so an
// empty list gets no padding cells.
int roundUpToThree(std::size_t n) {
    return static_cast<int>((n + 2) / 3 * 3);
}

std::shared_ptr<ui::Label> markLabel(uint32_t glyph) {
    auto mark = std::make_shared<ui::Label>();
    mark->setTag(kMarkTag);
    mark->setText(NSStringAwesome::awesomeIcon(glyph));
    mark->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 8));
    mark->setTextColor(AppTheme::reversal());
    mark->setTextAlignment(ui::TextAlignment::Center);
    // The mark lies on top of a cell, so it must not take touches, or a tap on the arrow would
    // miss the cell's action.
    mark->setUserInteractionEnabled(false);
    return mark;
}

}  // namespace

CateAccSelectView::CateAccSelectView(int type) : inputType(type) {
    titleLabel_ = std::make_shared<ui::Label>();
    titleLabel_->setTextAlignment(ui::TextAlignment::Left);
    addSubview(titleLabel_);

    // Creates a title bar button and adds it to the view; its frame and colour come later from
    // styleTitleButtons.
    auto titleButton = [this](uint32_t glyph, double size) {
        auto b = std::make_shared<CommonButton>();
        b->setTitle(NSStringAwesome::awesomeIcon(glyph));
        b->titleLabel()->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, size));
        addSubview(b);
        return b;
    };
    // The buttons are owned by this view, so `this` outlives their actions.
    cancelBtn_ = titleButton(NSStringAwesome::kGlyphClose, 25);
    cancelBtn_->setAccessibilityLabel(fnd::Bundle::mainBundle().localizedString("Close", "Close"));
    cancelBtn_->addAction([this](ui::Control& sender) { hide(&sender); },
                          ui::ControlEvents::TouchUpInside);
    btnEdit_ = titleButton(kGlyphEdit, 20);
    btnEdit_->addAction([this](ui::Control&) { didTabBtnEdit(); },
                        ui::ControlEvents::TouchUpInside);
    btnShowAssetGroup_ = titleButton(kGlyphGroupsOff, 22);
    btnShowAssetGroup_->addAction([this](ui::Control&) { showAssetGroup(); },
                                  ui::ControlEvents::TouchUpInside);

    tabView_ = std::make_shared<SelectTabView>();
    // The tab order is fixed here: income 0, expenses 1, transfer 2. didSelectTab and the delayed
    // selection in showCateAssetTab depend on the same numbers.
    tabView_->draw({Config::appTextIncome(), Config::appTextExpenses(), Config::appTextTransfer()});
    tabView_->setHidden(true);
    addSubview(tabView_);

    // Loops over the addresses of the two members, so the new scroll views are stored in the
    // members themselves and not in copies of the pointers.
    for (auto* scroll : {&scrollSubView_, &scrollViewSecond_}) {
        *scroll = std::make_shared<ui::ScrollView>();
        (*scroll)->setBounces(true);
        (*scroll)->setPagingEnabled(false);
        (*scroll)->setShowsHorizontalScrollIndicator(false);
        (*scroll)->setShowsVerticalScrollIndicator(true);
        (*scroll)->setBackgroundColor(ui::Color::clear());
        addSubview(*scroll);
    }
    // The second list belongs to the transfer pair alone; layoutSubviews shows or hides it
    // according to inputType.
    scrollViewSecond_->setHidden(true);
}

// The view calls shared_from_this when it is placed, hidden or tapped, so it has to be owned by a
// shared_ptr, as it is here. The delegate is held weakly and may disappear before the panel does.
std::shared_ptr<CateAccSelectView> CateAccSelectView::initCateAccSeleViewType(
    int type, std::weak_ptr<CateAccSelectViewDelegate> delegate) {
    auto view = std::make_shared<CateAccSelectView>(type);
    view->delegate = std::move(delegate);
    return view;
}

// ---- opening and closing

void CateAccSelectView::cateAccRestart(int type, const std::shared_ptr<ui::View>& parentView) {
    inputType = type;
    titleLabel_->setText(fnd::format(
        "    %@",
        NSStringLocalized::localizedXml(isCategoryList() ? "category" : "inout_edit_lable2")));
    parentView_ = parentView;
    showType = isAccountList() ? storedShowType() : 0;
    // Must come before setFrame, because it computes heightSelf. The frame then starts at the
    // parent's bottom edge, outside its visible area, and gives the transfer columns a width to
    // draw with; placeOnParent moves the panel up at the end.
    layoutFrame();
    if (parentView)
        setFrame({0, parentView->frame().height(), parentView->frame().width(), heightSelf});
    drawFirstSet();
    tabView_->setHidden(true);
    setNeedsLayout();
    layoutIfNeeded();
    placeOnParent();
    isShowed = true;
}

// Opens the panel with its tab bar. Placement and tab selection are deferred to the main run loop,
// so isShowed is still unchanged when this call returns.
void CateAccSelectView::showCateAssetTab(int type, const std::shared_ptr<ui::View>& parentView) {
    isShowCateAssetTab = true;
    inputType = type;
    tabView_->tabBgColor = AppTheme::base();
    tabView_->selectedLineColor = AppTheme::active();
    tabView_->tabTitleColor = AppTheme::textLight();
    tabView_->selectTabTitleColor = AppTheme::reversal();
    // Tab changes come back through didSelectTab.
    tabView_->delegate = std::static_pointer_cast<CateAccSelectView>(shared_from_this());
    titleLabel_->setText(fnd::format("    %@", NSStringLocalized::localizedXml("category")));
    parentView_ = parentView;
    layoutFrame();
    showType = Picker::TabMode;
    if (firstAsset && type == Picker::TransferPair) {
        // Remembers the source account given at opening. didSelectTab puts it back whenever the
        // transfer tab is chosen, even if another source was tapped in the meantime.
        orgFirstAsset_ = firstAsset;
        drawTransferFirst();
        drawTransferSecond();
    } else {
        drawFirstSet();
    }
    setNeedsLayout();
    layoutIfNeeded();
    // The delayed blocks hold the view weakly: if it is destroyed before they run, they do nothing
    // and do not prolong its life.
    std::weak_ptr<ui::View> weak = weak_from_this();
    fnd::RunLoop::main().after(0.2, [weak] {
        auto self = std::static_pointer_cast<CateAccSelectView>(weak.lock());
        if (!self) return;
        // Any input type other than the two category types selects the transfer tab.
        const int tab = self->inputType == Picker::IncomeCategories    ? 0
                        : self->inputType == Picker::ExpenseCategories ? 1
                                                                       : 2;
        self->tabView_->selectTabByIndex(tab);
    });
    // Although written second, this block has the shorter delay and is due first, so the panel is
    // on its parent before the tab is selected.
    fnd::RunLoop::main().after(0.0001, [weak] {
        if (auto self = std::static_pointer_cast<CateAccSelectView>(weak.lock())) {
            self->placeOnParent();
            self->isShowed = true;
        }
    });
}

// Adds the panel to the parent and aligns it with the bottom edge: a parent 800 high and a
// heightSelf of 300 give y = 500. Does nothing when the parent no longer exists.
void CateAccSelectView::placeOnParent() {
    auto parent = parentView_.lock();
    if (!parent) return;
    parent->addSubview(shared_from_this());
    setFrame({0, parent->frame().height() - heightSelf, parent->frame().width(), heightSelf});
}

// Redraws from the current input type without changing the selection. The right transfer column is
// drawn only once a source account is known; otherwise drawFirstSet draws the left column alone.
void CateAccSelectView::reload() {
    if (inputType == Picker::TransferPair && firstAsset) {
        drawTransferFirst();
        drawTransferSecond();
    } else {
        drawFirstSet();
    }
}

void CateAccSelectView::hide() {
    removeFromSuperview();
    isShowed = false;
}

// Closes the panel and tells the delegate only when a control caused it; a null sender closes
// without a report.
void CateAccSelectView::hide(ui::Control* sender) {
    // The delegate may drop its last reference to this view during the callback, so a local one
    // keeps it alive until hide() has finished.
    auto keep = shared_from_this();
    if (sender)
        if (auto d = owner()) d->didHideCateAccSelectView(*this);
    hide();
}

// The delegate hears of the edit request while the panel is still on its parent. The panel then
// closes without didHideCateAccSelectView, so a host gets one callback for this tap, not two.
void CateAccSelectView::didTabBtnEdit() {
    auto keep = shared_from_this();
    if (auto d = owner()) d->doneCateAccViewChangeAction(*this);
    hide();
}

void CateAccSelectView::showAssetGroup() {
    // Any style other than ByGroup switches to ByGroup, so the first tap opens the grouped list
    // even if showType held neither of the two list styles.
    showType = showType == Picker::ByGroup ? Picker::FlatList : Picker::ByGroup;
    Util::setUserDefaultStandard(kShowTypeKey, std::to_string(showType));
    drawFirstSet();
    // The button's glyph depends on showType and is set during layout, so a redraw of the cells
    // alone would leave the old glyph.
    setNeedsLayout();
}

// ---- the list

void CateAccSelectView::drawFirstSet() {
    // Read again at each draw, so a changed setting takes effect the next time the list is built.
    isShowSubCategory = mb::DelegateSettings::shared().isUseSubCategory;
    removeCells();
    scrollSubView_->setContentOffset({0, 0});
    // Shown first and hidden again in the branches that have no groups, because the same view can
    // change from categories to accounts and layout only ever hides this button.
    btnShowAssetGroup_->setHidden(false);
    std::vector<Item> items;
    if (isAccountList()) {
        if (showType == Picker::FlatList) {
            for (const auto& a : CommonData::getUseAssetList(""))
                items.push_back({a->NicName(), a->uid()});
        } else {
            // A group without accounts gets no cell.
            for (const auto& g : AssetRepository().assetGroupList(false))
                if (!CommonData::getAssetListByGroupId(g->uid(), false).empty())
                    items.push_back({g->AssetGroupName(), g->uid()});
        }
    } else if (isCategoryList()) {
        btnShowAssetGroup_->setHidden(true);
        const int kind = (inputType == Picker::ExpenseCategories ? mb::RecordKind::Expense
                                                                 : mb::RecordKind::Income)
                             .code();
        for (const auto& c : CommonData::mainCategoryList())
            if (c->doType() == kind && mb::isLiveRow(c->isDel()))
                items.push_back({c->Name(), c->uid()});
    } else if (inputType == Picker::TransferPair) {
        btnShowAssetGroup_->setHidden(true);
        drawTransferFirst();
        // Returns early because drawTransferFirst fills dpArray_ and the cells itself; falling
        // through would replace them with a grid and append the add cell.
        return;
    }
    // The add entry is an ordinary item with a reserved uid, placed last; selectedAction
    // recognises it by that uid before any record lookup.
    if (!isHideAddBtn)
        items.push_back({NSStringLocalized::localizedXml("config_add_button"), kAddUid});
    dpArray_ = std::move(items);
    drawButton(kNoRowOpen, dpArray_, {});
}

// The rows that can open beneath a main cell: live subcategories when they are in use, or a
// group's accounts in the grouped style. Empty in other cases, which drawButton reads as no down
// arrow.
std::vector<CateAccSelectView::Item> CateAccSelectView::subItemsOf(const std::string& uid) const {
    std::vector<Item> subs;
    if (isCategoryList() && isShowSubCategory) {
        for (const auto& c : CommonData::getSubCategoryByParentId(uid, false))
            if (mb::isLiveRow(c->isDel())) subs.push_back({c->Name(), c->uid()});
    } else if (isAccountList() && showType == Picker::ByGroup) {
        for (const auto& a : CommonData::getAssetListByGroupId(uid, false))
            subs.push_back({a->NicName(), a->uid(), a->isDel() == mb::IsDel::AssetHidden});
    }
    return subs;
}

// Clears the main list only. The right transfer column is kept in secondCells_ and is emptied by
// the two transfer draw methods.
void CateAccSelectView::removeCells() {
    for (auto& c : cells_) c->removeFromSuperview();
    cells_.clear();
}

// Builds one cell without a frame. The uid stored as its custom value is what the tap handlers
// read back, and isSub decides which handler that is.
std::shared_ptr<HButton> CateAccSelectView::makeCell(const Item& item, bool isSub) {
    auto cell = std::make_shared<HButton>();
    cell->setTitle(item.name);
    cell->setCustomValue(item.uid);
    cell->titleLabel()->setFont(AppTheme::fontR(13));
    cell->titleLabel()->setNumberOfLines(2);
    cell->lineRight()->setHidden(false);
    cell->lineBottom()->setHidden(false);
    if (isSub) {
        cell->titleLabel()->setLineBreakMode(ui::LineBreakMode::WordWrapping);
        cell->setTitleEdgeInsets({5, 5, 5, 5});
        // A hidden account remains selectable and differs only in its lighter title.
        cell->setTitleColor(item.hidden ? AppTheme::textLight() : AppTheme::textStrong());
        cell->setBackgroundColor(AppTheme::highlightWhite());
        cell->addAction([this](ui::Control& sender) { selectedSubCategoryAction(sender); },
                        ui::ControlEvents::TouchUpInside);
    } else {
        cell->titleLabel()->setLineBreakMode(ui::LineBreakMode::TruncatingTail);
        // The larger bottom inset leaves room for the arrow mark that drawButton may add there.
        cell->setTitleEdgeInsets({5, 10, 14, 10});
        cell->setTitleColor(AppTheme::reversal());
        cell->setBackgroundColor(AppTheme::base());
        cell->setCustomHighliteBgColor(AppTheme::highlightWhite());
        cell->addAction([this](ui::Control& sender) { selectedAction(sender); },
                        ui::ControlEvents::TouchUpInside);
    }
    return cell;
}

// Rebuilds the whole grid with at most one row open. The sub-items go in after the complete row
// that contains the open cell, and the main rows that follow continue below them. An openUid that
// matches no item draws everything closed.
void CateAccSelectView::drawButton(const std::string& openUid, const std::vector<Item>& items,
                                   const std::vector<Item>& subItems) {
    layoutFrame();
    // Kept so that selectedAction can tell a second tap on the open cell, which closes it, from a
    // tap on another cell.
    selectedId = openUid;
    removeCells();
    auto parent = parentView_.lock();
    const double parentWidth = parent ? parent->frame().width() : frame().width();
    // The cell limit grows with the window up to 120. A window and parent 390 wide give 390 / 320
    // * 96 = 117, so floor(3.33) = 3 columns of 130; at 768 the limit is 120, giving 6 columns of
    // 128.
    const double cellLimit = std::min(Config::WindowWidth() / 320 * 96, 120.0);
    const int columns = std::max(1, static_cast<int>(std::floor(parentWidth / cellLimit)));
    const double w = parentWidth / columns, h = cateButtonHeight;
    const double panelWidth = parentWidth;

    const int mainCount = roundUpToThree(items.size());
    double x = 0, y = 0, openRowTop = -1;
    bool openRowPending = false;
    int inRow = 0;

    // Places the sub-items from the current y and advances the shared y, which is what pushes
    // later main rows down. Within the grid the count is padded to a multiple of three, so 5
    // sub-items take 6 cells; after a short last row they are not padded and carry their line on
    // top.
    auto placeSubItems = [&](bool afterAll) {
        const std::size_t count =
            afterAll ? subItems.size() : static_cast<std::size_t>(roundUpToThree(subItems.size()));
        double sx = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const bool blank = i >= subItems.size();
            auto cell = makeCell(blank ? Item{} : subItems[i], true);
            if (blank) {
                cell->setBackgroundColor(ui::Color::clear());
                cell->setEnabled(false);
            }
            if (afterAll) {
                cell->lineBottom()->setHidden(true);
                cell->lineTop()->setHidden(false);
            }
            cell->setFrame({sx, y, w, h});
            scrollSubView_->addSubview(cell);
            cells_.push_back(cell);
            // The margin of 20 absorbs rounding in w. With three columns of 130 in 390, the second
            // cell ends at 260 and stays in the row, while the third ends at 390, beyond 370, and
            // wraps.
            if (sx + w > panelWidth - 20) {
                sx = 0;
                y += h;
            } else {
                sx += w;
            }
        }
        // A row left unfinished has not advanced y yet; a full one already has, and sx is 0 again.
        if (sx > 0) y += h;
    };

    for (int i = 0; i < mainCount; ++i) {
        const bool blank = i >= static_cast<int>(items.size());
        const Item item = blank ? Item{} : items[static_cast<std::size_t>(i)];
        auto cell = makeCell(item, false);
        cell->setTag(i);
        cell->setFrame({x, y, w, h});
        if (i < 3) cell->lineTop()->setHidden(false);
        // Padding cells are tested first, so they are neither compared with openUid nor given an
        // arrow, and being disabled they do not react to taps.
        if (blank) {
            cell->setBackgroundColor(ui::Color::clear());
            cell->setEnabled(false);
        } else if (item.uid == openUid) {
            cell->setBackgroundColor(AppTheme::highlightWhite());
            cell->setTitleColor(AppTheme::activeOnHighlight());
            auto mark = markLabel(kGlyphUp);
            mark->setFrame({w / 2 - 4, h - 9 - 4.3, 8, 4.3});
            cell->addSubview(mark);
            // Only noted here: placing the sub-items now would split the row, since the cells to
            // the right still have to be drawn at this y.
            openRowPending = !subItems.empty();
            openRowTop = y;
        } else if (item.uid != kAddUid && !isHideArrow && !subItemsOf(item.uid).empty()) {
            auto mark = markLabel(kGlyphDown);
            mark->setFrame({w / 2 - 4, h - 11 - 4.3, 8, 4.3});
            cell->addSubview(mark);
        }
        scrollSubView_->addSubview(cell);
        cells_.push_back(cell);
        ++inRow;
        x += w;
        const bool rowEnds = cell->frame().maxX() > panelWidth - 20 || i + 1 == mainCount;
        if (rowEnds) {
            // Computed before inRow is reset. Nine main cells in four columns leave one in the
            // last row, which counts as short; three columns are always filled because the count
            // is a multiple of three.
            const bool lastRowShort = i + 1 == mainCount && inRow < columns;
            x = 0;
            y += h;
            inRow = 0;
            if (openRowPending) {
                openRowPending = false;
                placeSubItems(lastRowShort);
            }
        }
    }

    // Uses the cell added last, which is a sub-item when the open row was the final one, so opened
    // rows are included in the scroll range.
    const double contentHeight = (cells_.empty() ? 0 : cells_.back()->frame().maxY()) + 20;
    scrollSubView_->setContentSize({parentWidth, contentHeight});
    if (openRowTop >= 0) {
        // Brings the open row to the top without scrolling past the end: a row at 110, content of
        // 350 and a visible height of 256 give min(110, 94) = 94. Content shorter than the view
        // gives a negative value and the offset is left alone.
        const double offset =
            std::min(openRowTop, contentHeight - scrollSubView_->frame().height());
        if (offset >= 0) scrollSubView_->setContentOffset({0, offset});
    }
}

// Handles a tap on a main cell, which adds, opens or closes a row, or selects. Opening or closing
// a group is handled here without the delegate, while a category row reports CategoryRowToggled so
// the host can tell it from a final choice.
void CateAccSelectView::selectedAction(ui::Control& sender) {
    auto keep = shared_from_this();
    // Copied before anything is redrawn, because drawButton removes the cell that sent the tap.
    const std::string uid = static_cast<CommonButton&>(sender).customValue();
    auto d = owner();
    if (uid == kAddUid) {
        if (d) d->doneCateAccAddSelect(inputType);
        return;
    }
    if (isCategoryList()) {
        auto category = CommonData::categoryByUid(uid);
        if (isShowSubCategory && !CommonData::getSubCategoryByParentId(uid, false).empty()) {
            if (uid == selectedId)
                drawButton(kNoRowOpen, dpArray_, {});
            else
                drawButton(uid, dpArray_, subItemsOf(uid));
            if (d) d->doneCateAccSelect(Picker::CategoryRowToggled, category, nullptr);
            return;
        }
        if (d) d->doneCateAccSelect(inputType, category, nullptr);
        return;
    }
    if (showType == Picker::ByGroup) {
        if (uid == selectedId) {
            drawButton(kNoRowOpen, dpArray_, {});
        } else {
            std::vector<Item> accounts;
            // Opened groups use the query ordered by the hidden state, whereas subItemsOf serves
            // here only to decide whether a group gets an arrow.
            for (const auto& a : CommonData::getAssetListByGroupIdOrderByHidden(uid, false))
                accounts.push_back({a->NicName(), a->uid(), a->isDel() == mb::IsDel::AssetHidden});
            drawButton(uid, dpArray_, accounts);
        }
        return;
    }
    if (d) d->doneCateAccSelect(inputType, CommonData::assetByUid(uid), nullptr);
}

// Reports a tap in an opened row, with the outer record first and the tapped one second: group and
// account, or parent category and subcategory. A failed lookup is passed on as null.
void CateAccSelectView::selectedSubCategoryAction(ui::Control& sender) {
    auto keep = shared_from_this();
    const std::string uid = static_cast<CommonButton&>(sender).customValue();
    auto d = owner();
    if (!d) return;
    if (isAccountList() && showType == Picker::ByGroup) {
        auto account = CommonData::assetByUid(uid);
        auto group = account ? CommonData::getAssetGroupPk(account->groupUid()) : nullptr;
        d->doneCateAccSelect(
            inputType == Picker::Account ? Picker::GroupAccount : Picker::GroupReceivingAccount,
            group, account);
        return;
    }
    auto sub = CommonData::categoryByUid(uid);
    auto parent = sub ? CommonData::categoryByUid(sub->pUid()) : nullptr;
    d->doneCateAccSelect(inputType, parent, sub);
}

// ---- tab mode and the transfer pair

void CateAccSelectView::didSelectTab(SelectTabView&, int selectIndex) {
    if (selectIndex == 0 || selectIndex == 1) {
        inputType = selectIndex == 0 ? Picker::IncomeCategories : Picker::ExpenseCategories;
        drawFirstSet();
    } else {
        inputType = Picker::TransferPair;
        if (orgFirstAsset_) firstAsset = orgFirstAsset_;
        drawTransferFirst();
        if (firstAsset) drawTransferSecond();
    }
    // Layout decides between one list and two columns from inputType, so a tab change needs a new
    // layout pass as well as new cells.
    setNeedsLayout();
}

// Draws the source accounts on the left and empties the right column, which stays empty until
// drawTransferSecond runs. Callers that want both must therefore call this one first.
void CateAccSelectView::drawTransferFirst() {
    for (auto& c : secondCells_) c->removeFromSuperview();
    secondCells_.clear();
    removeCells();
    dpArray_.clear();
    const auto accounts = CommonData::getUseAssetList("");
    const double h = cateButtonHeight;
    // Slightly narrower than either scroll view gets in layoutSubviews, so the columns do not
    // scroll sideways.
    const double width = frame().width() / 2 - 1;
    double y = 0;
    int index = 0, sourceIndex = -1;
    for (const auto& a : accounts) {
        dpArray_.push_back({a->NicName(), a->uid()});
        auto cell = std::make_shared<HButton>();
        cell->setTitle(a->NicName());
        cell->setCustomValue(a->uid());
        cell->titleLabel()->setFont(AppTheme::fontR(14));
        cell->titleLabel()->setNumberOfLines(2);
        cell->titleLabel()->setLineBreakMode(ui::LineBreakMode::TruncatingTail);
        cell->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
        cell->setTitleEdgeInsets({0, 25, 0, 25});
        const bool isSource = firstAsset && firstAsset->uid() == a->uid();
        cell->setTitleColor(isSource ? AppTheme::activeOnHighlight() : AppTheme::reversal());
        cell->setBackgroundColor(isSource ? AppTheme::highlightWhite() : AppTheme::base());
        cell->setCustomHighliteBgColor(AppTheme::highlightWhite());
        cell->lineRight()->setHidden(false);
        cell->lineBottom()->setHidden(false);
        auto mark = std::make_shared<ui::Label>();
        mark->setText(NSStringAwesome::awesomeIcon(NSStringAwesome::kGlyphChevronRight));
        mark->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 15));
        mark->setTextColor(AppTheme::reversal());
        mark->setUserInteractionEnabled(false);
        mark->setFrame({width - 16.5 - 7.6, (h - 14) / 2, 7.6, 14});
        cell->addSubview(mark);
        cell->setFrame({0, y, width, h});
        cell->addAction([this](ui::Control& sender) { selectFirstAsset(sender); },
                        ui::ControlEvents::TouchUpInside);
        scrollSubView_->addSubview(cell);
        cells_.push_back(cell);
        if (isSource) sourceIndex = index;
        y += h;
        ++index;
    }
    scrollSubView_->setContentSize({width, h * static_cast<double>(accounts.size())});
    // Scrolls to the source once only; later redraws, such as after a tap on another source, leave
    // the list where the user has it. Row 4 with a height of 55 gives 220 + 10 - 27.5 = 202.5,
    // which keeps a strip of the row above in view, and row 0 is held at 0.
    if (sourceIndex >= 0 && isFirstAssetScrollMove_) {
        isFirstAssetScrollMove_ = false;
        scrollSubView_->setContentOffset({0, std::max(0.0, sourceIndex * h + 10 - h / 2)});
    }
}

// Replaces only the right column, leaving the left one and its scroll position alone.
void CateAccSelectView::drawTransferSecond() {
    for (auto& c : secondCells_) c->removeFromSuperview();
    secondCells_.clear();
    const auto accounts = CommonData::getUseAssetList("");
    const double h = cateButtonHeight;
    const double width = frame().width() / 2 - 1;
    int position = 0;
    for (const auto& a : accounts) {
        auto cell = std::make_shared<HButton>();
        cell->setTitle(a->NicName());
        cell->setCustomValue(a->uid());
        cell->setTag(position);
        cell->titleLabel()->setFont(AppTheme::fontR(14));
        cell->titleLabel()->setNumberOfLines(2);
        cell->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
        cell->setTitleEdgeInsets({0, 25, 0, 25});
        cell->setTitleColor(AppTheme::reversal());
        cell->setBackgroundColor(AppTheme::base());
        cell->setCustomHighliteBgColor(AppTheme::highlightWhite());
        cell->lineBottom()->setHidden(false);
        cell->setFrame({0, position * h, width, h});
        cell->addAction([this](ui::Control& sender) { selectSecondAsset(sender); },
                        ui::ControlEvents::TouchUpInside);
        scrollViewSecond_->addSubview(cell);
        secondCells_.push_back(cell);
        ++position;
    }
    scrollViewSecond_->setContentSize({width, h * static_cast<double>(accounts.size())});
}

// Choosing a source only redraws both columns to move the highlight; the delegate is not called
// until a receiving account is tapped. orgFirstAsset_ is left as it was.
void CateAccSelectView::selectFirstAsset(ui::Control& sender) {
    auto keep = shared_from_this();
    firstAsset = CommonData::assetByUid(static_cast<CommonButton&>(sender).customValue());
    drawTransferFirst();
    drawTransferSecond();
}

// Completes the pair and reports both accounts. The panel stays open, so closing it is up to the
// host.
void CateAccSelectView::selectSecondAsset(ui::Control& sender) {
    auto keep = shared_from_this();
    secondAsset = CommonData::assetByUid(static_cast<CommonButton&>(sender).customValue());
    if (auto d = owner()) d->doneCateAccSelect(Picker::TransferPair, firstAsset, secondAsset);
}

// ---- layout

void CateAccSelectView::layoutFrame() {
    cateButtonHeight = Config::IS_IPAD() ? 70 : Config::IS_IPHONE_5() ? 46 : 55;
    const double h = std::clamp(Config::WindowHeight() / 480 * 201, 270.0, 400.0);
    heightSelf = h + Config::BottomNotchHeight();
}

// Places the buttons from right to left, each from the frame of the one before, so the order of
// the setFrame calls matters. At width 390 and side 44 they start at 341, 297 and 248; without the
// edit button its width is 0 and the group button moves to 292.
void CateAccSelectView::styleTitleButtons() {
    const double side = titleHeight();
    const double width = frame().width();
    cancelBtn_->setFrame({width - side - 5, 0, side, side});
    btnEdit_->setHidden(!isShowEditButton);
    const double editWidth = isShowEditButton ? side : 0;
    btnEdit_->setFrame({cancelBtn_->frame().x() - editWidth, 0, editWidth, side});
    btnEdit_->setAccessibilityLabel(fnd::format(
        "%@ %@", NSStringLocalized::localizedXml(isAccountList() ? "assets_title" : "category"),
        NSStringLocalized::localizedXml("assets_button_modify")));
    btnShowAssetGroup_->setFrame({btnEdit_->frame().x() - side - 5, 0, side, side});
    btnShowAssetGroup_->setTitle(NSStringAwesome::awesomeIcon(
        showType == Picker::ByGroup ? kGlyphGroupsOn : kGlyphGroupsOff));
    // Only hides: whether the button shows for an account list is decided in drawFirstSet.
    if (!isAccountList()) btnShowAssetGroup_->setHidden(true);
    for (const auto& b : {cancelBtn_, btnEdit_, btnShowAssetGroup_})
        b->setTitleColor(AppTheme::keypadHeaderText());
}

void CateAccSelectView::layoutSubviews() {
    layoutFrame();
    const double width = frame().width();
    setBackgroundColor(AppTheme::background());
    const double side = titleHeight();
    titleLabel_->setFrame({0, 0, width, side});
    titleLabel_->setTextColor(AppTheme::keypadHeaderText());
    titleLabel_->setFont(AppTheme::fontR(16));
    titleLabel_->setBackgroundColor(AppTheme::keypadHeader());
    styleTitleButtons();

    const bool tabs = isShowCateAssetTab;
    tabView_->setHidden(!tabs);
    // Without tabs the bar keeps its place at height 0, so its maxY is the title's bottom edge and
    // the lists can start there in both cases: at 44 without tabs or 84 with them, for a title
    // height of 44.
    tabView_->setFrame({0, side, width, tabs ? 40.0 : 0.0});
    const double top = tabView_->frame().maxY();
    const double height = frame().height() - top;
    scrollSubView_->setContentInset({0, 0, 20, 0});
    // The transfer pair shares the width with a gap of half a point between the columns; other
    // types give the first list the full width.
    if (inputType == Picker::TransferPair) {
        scrollSubView_->setFrame({0, top, width / 2 - 0.5, height});
        scrollViewSecond_->setHidden(false);
        scrollViewSecond_->setFrame({width / 2, top, width / 2 - 1, height});
    } else {
        scrollSubView_->setFrame({0, top, width, height});
        scrollViewSecond_->setHidden(true);
    }
}
