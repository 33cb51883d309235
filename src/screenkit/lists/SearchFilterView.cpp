/*
 * Runs the filter sheet, where categories or accounts are ticked in a two-level tree. show()
 * builds the trees and loads the current tab; taps on rows, headers and the select-all bar then
 * change the shared selection object, and refreshLists() recomputes and repaints. searchFilterType
 * names the open tab and must be copied into selection.tab before the selection is asked to act.
 * OK hands the chosen ids to the delegate, while cancel and a tap on the backdrop only report that
 * the sheet closed.
 */
#include "screenkit/lists/SearchFilterView.h"

#include <algorithm>

#include "screenkit/controls/NSStringAwesome.h"
#include "foundation/Config.h"
#include "foundation/DelegateSettings.h"
#include "foundation/NSStringLocalized.h"
#include "screenkit/theme/AppTheme.h"
#include "screenkit/theme/UtilViews.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "search/FilterTrees.h"
#include "screenkit/lists/FilterCell.h"
#include "storage/InOutComeRepository.h"

namespace {

constexpr uint32_t kGlyphOpen = 0xF077;
constexpr uint32_t kGlyphClosed = 0xF078;

std::string text(const char* key) {
    return NSStringLocalized::localizedXml(key);
}

}  // namespace

// The style has to be set before the sheet is presented; with it the presenter's screen stays
// visible behind the clear background.
SearchFilterView::SearchFilterView() : repo_(std::make_unique<InOutComeRepository>()) {
    setModalPresentationStyle(ui::ModalPresentationStyle::OverCurrentContext);
}

// Defined here, where the repository's header is included, so that repo_ destroys a complete type.
SearchFilterView::~SearchFilterView() = default;

// Works only once a shared_ptr owns the controller, so it must not be called from the constructor.
std::shared_ptr<SearchFilterView> SearchFilterView::self() {
    return std::static_pointer_cast<SearchFilterView>(shared_from_this());
}

int SearchFilterView::lastCategoryTab() {
    auto suite = fnd::UserDefaults::initWithSuiteName(kLastTabSuite);
    const auto stored = suite ? suite->stringForKey(kLastTabKey) : std::nullopt;
    // Only a stored "0" gives income. A missing suite, a missing value or any other text falls
    // back to expense.
    return stored && *stored == "0" ? FilterTreeSelection::kIncome : FilterTreeSelection::kExpense;
}

void SearchFilterView::viewDidLoad() {
    BaseViewController::viewDidLoad();
    std::weak_ptr<SearchFilterView> weak = self();
    // Wraps a method as a button handler that holds the controller weakly. A strong pointer would
    // make a cycle, as the controller owns the buttons that own the handlers.
    auto action = [weak](void (SearchFilterView::*method)()) {
        return [weak, method](ui::Control&) {
            if (auto s = weak.lock()) (s.get()->*method)();
        };
    };
    view()->setBackgroundColor(ui::Color::clear());
    viewBg = std::make_shared<ui::View>(view()->bounds());
    view()->addSubview(viewBg);
    btnBg = std::make_shared<ui::Button>();
    btnBg->setBackgroundColor(AppTheme::colorBgOverlay());
    (void)btnBg->addAction(action(&SearchFilterView::hide), ui::ControlEvents::TouchUpInside);
    viewBg->addSubview(btnBg);

    viewTop = std::make_shared<ui::View>();
    viewTop->layer().cornerRadius = 5;
    viewTop->setClipsToBounds(true);
    viewBg->addSubview(viewTop);
    lblTitle = std::make_shared<ui::Label>();
    lblTitle->setFont(AppTheme::fontB(17));
    viewTop->addSubview(lblTitle);
    selectTabView = std::make_shared<SelectTabView>();
    selectTabView->delegate = weak;
    // didSelectTab uses the tab's index directly as searchFilterType, so income must stay at 0 and
    // expenses at 1.
    selectTabView->drawByData({Config::appTextIncome(), Config::appTextExpenses()}, 0, 40);
    viewTop->addSubview(selectTabView);
    middelView = std::make_shared<ui::View>();
    viewTop->addSubview(middelView);
    middleLine = std::make_shared<ui::View>();
    middelView->addSubview(middleLine);
    btnCheckAll = std::make_shared<ui::Button>();
    btnCheckAll->layer().cornerRadius = 3;
    btnCheckAll->layer().borderWidth = 1;
    btnCheckAll->titleLabel()->setFont(
        ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 19));
    btnCheckAll->setAccessibilityLabel(text("select_all"));
    (void)btnCheckAll->addAction(action(&SearchFilterView::selectAllRow),
                                 ui::ControlEvents::TouchUpInside);
    middelView->addSubview(btnCheckAll);
    lblSelectAll = std::make_shared<ui::Label>();
    lblSelectAll->setText(text("select_all"));
    lblSelectAll->setFont(AppTheme::fontR(14));
    middelView->addSubview(lblSelectAll);
    // The label's side of the bar ticks all as well.
    btnSelectAllRow2 = std::make_shared<ui::Button>();
    // Has no title of its own: it lies over the label with the same frame and only takes the taps.
    btnSelectAllRow2->setAccessibilityLabel(text("select_all"));
    (void)btnSelectAllRow2->addAction([weak](ui::Control&) {
        if (auto s = weak.lock()) s->selectAllRow();
    }, ui::ControlEvents::TouchUpInside);
    middelView->addSubview(btnSelectAllRow2);
    btnAllOpenButton = std::make_shared<ui::Button>();
    // Starts with the closed glyph; btnAllOpen() swaps it from then on.
    btnAllOpenButton->setTitle(NSStringAwesome::awesomeIcon(kGlyphClosed));
    btnAllOpenButton->titleLabel()->setFont(
        ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 14));
    (void)btnAllOpenButton->addAction(action(&SearchFilterView::btnAllOpen),
                                      ui::ControlEvents::TouchUpInside);
    middelView->addSubview(btnAllOpenButton);
    tableViewInCome = std::make_shared<ui::TableView>(ui::Rect{}, ui::TableViewStyle::Plain);
    tableViewInCome->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableViewInCome->setContentInset({0, 0, 20, 0});
    tableViewInCome->setDataSource(weak);
    tableViewInCome->setDelegate(weak);
    viewTop->addSubview(tableViewInCome);

    viewBottom = std::make_shared<ui::View>();
    viewBottom->layer().cornerRadius = 5;
    viewBottom->setClipsToBounds(true);
    viewBg->addSubview(viewBottom);
    btnCancel = std::make_shared<ui::Button>();
    btnCancel->setTitle(Config::appTextCancel());
    btnOkButton = std::make_shared<ui::Button>();
    btnOkButton->setTitle(text("ok_text"));
    for (auto& b : {btnCancel, btnOkButton}) {
        b->titleLabel()->setFont(AppTheme::fontM(17));
        viewBottom->addSubview(b);
    }
    (void)btnCancel->addAction(action(&SearchFilterView::didTabBtnCancel),
                               ui::ControlEvents::TouchUpInside);
    (void)btnOkButton->addAction(action(&SearchFilterView::btnOk),
                                 ui::ControlEvents::TouchUpInside);
    buttonLine = std::make_shared<ui::View>();
    viewBottom->addSubview(buttonLine);
}

void SearchFilterView::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    // The layout runs before show() because the section headers take their width from the table's
    // bounds when it reloads.
    viewWillLayoutSubviews();
    show();
}

void SearchFilterView::viewWillLayoutSubviews() {
    BaseViewController::viewWillLayoutSubviews();
    const ui::Rect b = view()->bounds();
    const double w = b.width(), h = b.height();
    // Leaves 15 points on each side up to a width of 414: a screen 375 wide gives a sheet of 345,
    // and wider screens centre it.
    const double H = std::min(w - 30, 414.0);
    // The button bar stays 10 points off the lower edge, or clears the notch where there is one.
    const double E = Config::BottomNotchHeight() == 0 ? 10 : Config::BottomNotchHeight();
    const bool accounts = searchFilterType == FilterTreeSelection::kAccounts;
    viewBg->setFrame(b);
    // Reaches one screen height above the view, from -h to h, so the dimming also covers the area
    // over its top edge.
    btnBg->setFrame({0, -h, w, 2 * h});
    btnBg->setBackgroundColor(AppTheme::colorBgOverlay());
    viewBottom->setFrame({(w - H) / 2, h - E - kButtonBarHeight, H, kButtonBarHeight});
    viewBottom->setBackgroundColor(AppTheme::base());
    btnCancel->setFrame({0, 0, H / 2, kButtonBarHeight});
    btnOkButton->setFrame({H / 2, 0, H / 2, kButtonBarHeight});
    btnCancel->setTitleColor(AppTheme::textStrong());
    btnOkButton->setTitleColor(AppTheme::active());
    buttonLine->setFrame({H / 2, 10, 0.5, kButtonBarHeight - 20});
    buttonLine->setBackgroundColor(AppTheme::BorderMain());
    // Takes the space left above the button bar, at most 600 and never negative. A height of 667
    // with a 20 point status bar and no notch gives 667 - 70 - 20 - 15 = 562.
    const double sheetH =
        std::max(0.0, std::min(h - 10 - 50 - 10 - Config::StatusBarHeight() -
                                   Config::BottomNotchHeight() - 15,
                               600.0));
    // Placed from the button bar upwards, so the bar's frame must be set first; 10 points stay
    // free between the two.
    viewTop->setFrame({(w - H) / 2, viewBottom->frame().y() - 10 - sheetH, H, sheetH});
    viewTop->setBackgroundColor(AppTheme::base());
    lblTitle->setFrame({23, 21, H - 46, 20});
    lblTitle->setTextColor(AppTheme::textMedium());
    lblTitle->setText(text(accounts ? "inout_edit_lable2" : "category"));
    // Accounts have no tabs. A tab height of 0 moves the select-all bar up from y 90 to 50, and
    // the table follows, as it hangs on that bar's lower edge.
    const double tabH = accounts ? 0 : 40;
    selectTabView->setHidden(accounts);
    selectTabView->setFrame({0, 50, H, tabH});
    selectTabView->changeTabBackgroundColorWhite();
    // Skipped for accounts, because the tab view holds only the two category tabs.
    if (!accounts) selectTabView->selectTabByIndex(searchFilterType);
    middelView->setFrame({0, 50 + tabH, H, kSelectAllHeight});
    middleLine->setFrame({0, kSelectAllHeight - 0.5, H, 0.5});
    middleLine->setBackgroundColor(AppTheme::BorderMain());
    btnAllOpenButton->setFrame({H - 50, 0, 50, 50});
    btnAllOpenButton->setTitleColor(AppTheme::icon());
    btnCheckAll->setFrame({23, (kSelectAllHeight - 24) / 2, 24, 24});
    lblSelectAll->setFrame({23 + 24 + 12, 0, H - 90, kSelectAllHeight});
    btnSelectAllRow2->setFrame({23 + 24 + 12, 0, H - 90, kSelectAllHeight});
    lblSelectAll->setTextColor(AppTheme::textMedium());
    const double tableY = middelView->frame().maxY();
    tableViewInCome->setFrame({0, tableY, H, std::max(0.0, sheetH - tableY)});
    tableViewInCome->setBackgroundColor(AppTheme::background());
}

// Rebuilds all three trees at each appearance, whichever tab is open, since didSelectTab changes
// tabs without building anything. takeTab comes after the trees are assigned, and reLoad() paints
// last.
void SearchFilterView::show() {
    selection.arrayOutCategory = FilterTrees::panelCategoryTree(1, selection);
    selection.arrayInCategory = FilterTrees::panelCategoryTree(0, selection);
    selection.arrayAsset = FilterTrees::panelAccountTree(*repo_, selection);
    selection.takeTab(searchFilterType);
    reLoad();
}

void SearchFilterView::reLoad() {
    // viewForHeaderInSection reads this height, so it has to be set before the table reloads.
    headerHeight = searchFilterType == FilterTreeSelection::kAccounts ? 34 : 46;
    // Set ahead of the count and of selectAllState(), so that both work on the tab being shown.
    selection.tab = searchFilterType;
    selection.getCountInOutCategory();
    // Opening all groups is offered only for categories, and only while subcategories are in use.
    btnAllOpenButton->setHidden(searchFilterType == FilterTreeSelection::kAccounts ||
                                !mb::DelegateSettings::shared().isUseSubCategory);
    tableViewInCome->reloadData();
    Util::layOutCheckBtn(*btnCheckAll, selection.selectAllState());
    // Both tabs get their point updated, not just the open one, so the user can see that the other
    // tab holds a selection. The id lists must exist, even if empty.
    selection.arraySelectInMenuId->empty() ? selectTabView->hideTabPoint(0)
                                           : selectTabView->showTabPoint(0);
    selection.arraySelectOutMenuId->empty() ? selectTabView->hideTabPoint(1)
                                            : selectTabView->showTabPoint(1);
}

// For changes to the ticks: the selection is recomputed first, because reLoad() reads it for the
// select-all box and the tab points.
void SearchFilterView::refreshLists() {
    selection.getSelectedMoneyByAssetCategory();
    reLoad();
}

// Sends the category ids of both tabs and the account ids together, whichever tab is open.
// didCloseFilterViewController is not called on this path.
void SearchFilterView::btnOk() {
    dismissViewControllerAnimated(false);
    const std::string names = selection.accountNames(text("filter_asset_all"));
    if (auto d = delegate.lock())
        d->didSelectFilter(*this, selection.arraySelectInMenuId, selection.arraySelectOutMenuId,
                           selection.arraySelectAssetId, selection.arraySelectCategoryAssetId,
                           names);
}

void SearchFilterView::didTabBtnCancel() {
    hide();
}

// Waits 0.2 s before dismissing, and the delegate is told only after that. If the controller is
// gone by then, nothing happens and no one is told. Ticks already made are not undone here.
void SearchFilterView::hide() {
    std::weak_ptr<SearchFilterView> weak = self();
    fnd::RunLoop::main().after(0.2, [weak] {
        auto s = weak.lock();
        if (!s) return;
        s->dismissViewControllerAnimated(false);
        if (auto d = s->delegate.lock()) d->didCloseFilterViewController(*s);
    });
}

// This and removeArrayCatgory() change only the selection; a sheet on screen shows the change
// after its next reload.
void SearchFilterView::removeArrayAssetId() {
    selection.removeArrayAssetId();
}

void SearchFilterView::removeArrayCatgory() {
    selection.removeArrayCatgory();
}

// Reads the trees and not the id lists, so it depends on show() having filled them. With "Salary"
// and "Food" the result is "Salary, Food"; an empty side is left out together with the comma.
std::string SearchFilterView::getTextCheckCategory2() const {
    const std::string in = FilterTreeSelection::getTextCheckCategory(
        selection.arrayInCategory, true, text("filter_category_in_all"));
    const std::string out = FilterTreeSelection::getTextCheckCategory(
        selection.arrayOutCategory, true, text("filter_category_out_all"));
    if (in.empty()) return out;
    if (out.empty()) return in;
    return in + fnd::format(", %@", out);
}

std::string SearchFilterView::getTextCheckCategory3() const {
    return FilterTreeSelection::getTextCheckCategory(selection.arrayAsset, false,
                                                     text("filter_asset_all"));
}

void SearchFilterView::selectAllRow() {
    selection.tab = searchFilterType;
    selection.selectAllRow();
    refreshLists();
}

// Opening or closing groups leaves the ticks alone, so a plain table reload is enough and
// refreshLists() is not needed. The returned flag picks the glyph.
void SearchFilterView::btnAllOpen() {
    selection.tab = searchFilterType;
    const bool open = selection.btnAllOpen();
    btnAllOpenButton->setTitle(NSStringAwesome::awesomeIcon(open ? kGlyphOpen : kGlyphClosed));
    tableViewInCome->reloadData();
}

// Folds or unfolds one group; the reload also rebuilds its header, which gives the arrow its new
// glyph.
void SearchFilterView::selectHeader(const std::string& menuId) {
    selection.tab = searchFilterType;
    selection.selectHeader(menuId);
    tableViewInCome->reloadData();
}

// Changes ticks, unlike selectHeader(), and so goes through refreshLists() to bring the select-all
// box and the tab points up to date.
void SearchFilterView::selectHeaderCheck(const std::string& menuId) {
    selection.tab = searchFilterType;
    selection.selectHeaderCheck(menuId);
    refreshLists();
}

// Each top-level entry is a section, and its submenu entries are the rows.
int SearchFilterView::numberOfSectionsInTableView(ui::TableView&) {
    return static_cast<int>(selection.arrayGroup().size());
}

int SearchFilterView::numberOfRowsInSection(ui::TableView&, int section) {
    const MenuTree& rows = selection.arrayGroup();
    // A section past the end of the current tree has no rows, instead of reading outside it.
    if (section >= static_cast<int>(rows.size())) return 0;
    return static_cast<int>(rows[section]->arraySubMenu.size());
}

std::optional<double> SearchFilterView::heightForRowAtIndexPath(ui::TableView&,
                                                                ui::IndexPath indexPath) {
    const MenuTree& rows = selection.arrayGroup();
    // A closed group keeps its row count and shrinks each row to 0.01 points, so five closed rows
    // take up 0.05 in all.
    return selection.isOpen(*rows[indexPath.section]) ? kRowHeight : 0.01;
}

std::shared_ptr<ui::TableViewCell> SearchFilterView::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                          ui::IndexPath indexPath) {
    auto cell = std::dynamic_pointer_cast<FilterCell>(tableView.dequeueReusableCell("SearchFilterCell"));
    if (!cell) cell = std::make_shared<FilterCell>("SearchFilterCell");
    const auto& top = selection.arrayGroup()[indexPath.section];
    const auto& row = top->arraySubMenu[indexPath.row];
    // Rows of a closed group still get a cell, so its text is blanked and its check mark hidden
    // below to keep them from drawing over their neighbours.
    const bool open = selection.isOpen(*top);
    cell->filterCellScreenType = FilterCell::kScreenPanel;
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->filterCellType = searchFilterType == FilterTreeSelection::kAccounts
                               ? FilterCell::kTypeAccount
                               : FilterCell::kTypeCategory;
    cell->selectMenuData = row;
    // A reused cell may still carry texts from its last row, so the extra labels are cleared each
    // time.
    for (auto& l : {cell->lbl1, cell->lbl2, cell->lbl3, cell->lbl4}) l->setText("");
    // Only the last row of a group shows the line: with three rows that is row 2, as 2 + 1 equals
    // 3.
    cell->lineBottom->setHidden(indexPath.row + 1 != static_cast<int>(top->arraySubMenu.size()));
    cell->textLabel()->setText(open ? row->text : "");
    cell->textLabel()->setFont(AppTheme::fontR(14));
    cell->imageViewCheck->setHidden(!open);
    cell->setNeedsLayout();
    return cell;
}

std::shared_ptr<ui::View> SearchFilterView::viewForHeaderInSection(ui::TableView& tableView,
                                                                    int section) {
    const MenuTree& rows = selection.arrayGroup();
    const double w = tableView.bounds().width();
    auto header = std::make_shared<ui::View>(ui::Rect{0, 0, w, headerHeight});
    // A section past the end gets a blank header of the right height.
    if (section >= static_cast<int>(rows.size())) return header;
    const auto top = rows[section];
    const bool accounts = searchFilterType == FilterTreeSelection::kAccounts;
    const bool useSub = mb::DelegateSettings::shared().isUseSubCategory;
    header->setBackgroundColor(accounts ? AppTheme::background() : AppTheme::base());
    auto name = std::make_shared<ui::Label>();
    name->setText(top->text);
    name->setFont(AppTheme::fontR(14));
    name->setTextColor(AppTheme::textMedium());
    auto line = std::make_shared<ui::View>(ui::Rect{0, headerHeight - 0.5, w, 0.5});
    line->setBackgroundColor(AppTheme::BorderMain());
    // Account groups are plain captions: no box and no arrow, so accounts are ticked by row or
    // with the select-all bar.
    if (accounts) {
        name->setFrame({25, 10, w - 50, 17});
        header->addSubview(name);
        header->addSubview(line);
        return header;
    }
    std::weak_ptr<SearchFilterView> weak = self();
    // The handlers keep the id and not the section number, which could point to another group
    // after the tree changes.
    const std::string id = top->menuId;
    // Makes the name tappable as well as the box. It ends at w - 80, short of the arrow that
    // starts at w - 48.
    auto clear = std::make_shared<ui::Button>(ui::Rect{0, 0, w - 80, headerHeight});
    clear->setAccessibilityLabel(top->text);
    auto box = std::make_shared<ui::Button>(ui::Rect{23, (headerHeight - 24) / 2, 24, 24});
    box->titleLabel()->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 17));
    for (auto& b : {clear, box})
        (void)b->addAction([weak, id](ui::Control&) {
            if (auto s = weak.lock()) s->selectHeaderCheck(id);
        }, ui::ControlEvents::TouchUpInside);
    Util::layOutCheckBtn(*box, selection.headerState(*top, useSub));
    header->addSubview(clear);
    header->addSubview(box);
    name->setFrame({23 + 24 + 10, 0, w - 140, headerHeight});
    header->addSubview(name);
    // A group without subcategories, or with subcategories turned off, has nothing to unfold and
    // gets no arrow.
    if (useSub && !top->arraySubMenu.empty()) {
        auto open = std::make_shared<ui::Button>(ui::Rect{w - 48, 2, headerHeight, headerHeight});
        open->setTitle(NSStringAwesome::awesomeIcon(selection.isOpen(*top) ? kGlyphOpen : kGlyphClosed));
        open->titleLabel()->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 14));
        open->setTitleColor(AppTheme::icon());
        (void)open->addAction([weak, id](ui::Control&) {
            if (auto s = weak.lock()) s->selectHeader(id);
        }, ui::ControlEvents::TouchUpInside);
        header->addSubview(open);
    }
    header->addSubview(line);
    return header;
}

// The selection finds the entry by its position in the open tab's tree, so selection.tab must be
// set first.
void SearchFilterView::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
    selection.tab = searchFilterType;
    selection.selectRows(indexPath.section, indexPath.row);
    refreshLists();
}

void SearchFilterView::didSelectTab(SelectTabView&, int selectIndex) {
    // Back to the top, so the new tab does not open at the old one's scroll position.
    tableViewInCome->setContentOffset({0, 0});
    searchFilterType = selectIndex;
    if (auto suite = fnd::UserDefaults::initWithSuiteName(kLastTabSuite)) {
        (void)suite->setObject(fnd::format("%d", selectIndex), kLastTabKey);
        (void)suite->synchronize();
    }
    // The trees are not rebuilt, so ticks made on the other tab survive the switch.
    selection.takeTab(searchFilterType);
    reLoad();
}
