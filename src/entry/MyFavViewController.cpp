/*
 * Shows the saved favourites in a table with one section per kind, and handles adding, picking,
 * reordering and deleting them. Each reload reads the repository again and rebuilds two parallel
 * arrays, the section kinds and their rows, from which the table callbacks answer by index.
 * Changes are written to the favourite objects, saved through the repository and followed by a
 * reload, so the arrays are rebuilt rather than patched for display. The mode set at creation
 * decides the navigation buttons and what a tap on a row does. Cloud sync is requested after a
 * successful delete, when edit mode is closed and when the screen goes away.
 */
#include "entry/MyFavViewController.h"

#include "foundation/LocalizedText.h"
#include "screenkit/base/SyncService.h"
#include "screenkit/controls/NSStringAwesome.h"
#include "screenkit/controls/ViewGlobal.h"
#include "screenkit/controls/EntryCodes.h"
#include "entry/EntryRows.h"
#include "entry/FavViewController.h"
#include "entry/MoneyInputViewCon.h"
#include "entry/MyFavTxTableViewCell.h"
#include "foundation/Config.h"
#include "foundation/DelegateSettings.h"
#include "foundation/NSStringLocalized.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "storage/CalcCurrency.h"
#include "storage/CategoryMO.h"
#include "storage/CommonData.h"
#include "storage/Currency.h"
#include "storage/CurrencyRepository.h"
#include "storage/CurrencySettings.h"
#include "storage/FavRepository.h"
#include "storage/FavTransaction.h"
#include "storage/RecordKind.h"

namespace {

// Used both to register the cell factory and to dequeue, and the cast in cellForRowAtIndexPath
// relies on the two matching.
constexpr const char* kCellId = "TxTableViewCell";
constexpr double kRowHeight = 50;
constexpr double kHeaderHeight = 34;
constexpr uint32_t kGlyphPlus = 0xF067;
constexpr uint32_t kGlyphPen = 0xF304;
constexpr int kTagAdd = 0;
// The top row of a section gets this order after a move, and each row below gets one less.
constexpr int kFirstOrder = 1000;

using LocalizedText::xml;

// Whatever is not an expense, income or balance difference counts as a transfer, so both transfer
// directions share one section and no live favourite is left without one.
int sectionKindOf(int doType) {
    const auto kind = mb::RecordKind::fromCode(doType);
    if (kind.isExpense()) return MyFavViewController::kSectionExpense;
    if (kind.isIncome()) return MyFavViewController::kSectionIncome;
    if (kind.isBalanceDifference()) return MyFavViewController::kSectionAdjustment;
    return MyFavViewController::kSectionTransfer;
}

std::string sectionTitle(int kind) {
    switch (kind) {
        case MyFavViewController::kSectionIncome: return Config::appTextIncome();
        case MyFavViewController::kSectionExpense: return Config::appTextExpenses();
        case MyFavViewController::kSectionTransfer: return Config::appTextTransfer();
        default: return xml("config_assets_category_name2");
    }
}

// Expects a cell fresh from prepareForReuse: the memo label is only ever unhidden here, and stays
// hidden from the reset when the memo setting is off.
void fillFavouriteRow(MyFavTxTableViewCell& cell, const FavTransaction& fav,
                      CurrencyRepository& currencies) {
    const auto kind = mb::RecordKind::fromCode(fav.doType());
    const std::string account = entryrows::accountName(fav.assetUid());
    const std::string other = entryrows::accountName(fav.toAssetUid());
    std::string upper, lower;
    if (kind.isIncomeOrExpense()) {
        auto main = CommonData::getCategoryByCategoryId(fav.categoryUid());
        upper = main ? main->Name() : std::string();
        // With subcategories switched off the lower line stays empty, and setting that empty text
        // below also clears the label.
        if (mb::DelegateSettings::shared().isUseSubCategory) {
            auto sub = CommonData::getSubCategoryByCategoryId(fav.categoryUid());
            lower = sub ? sub->Name() : std::string();
        }
    } else if (kind.isBalanceDifference()) {
        upper = xml("config_assets_category_name2");
    } else if (kind.isTransfer()) {
        upper = Config::appTextTransfer();
    }
    cell.lblCategory()->setText(upper);
    cell.lblSubCategory()->setText(lower);
    cell.lblCategory()->setTextColor(AppTheme::textMedium());
    cell.lblSubCategory()->setTextColor(cell.lblCategory()->textColor());
    // The argument order follows the direction of the transfer. With asset A and other asset B, a
    // transfer out passes (A, B) and a transfer in passes (B, A); other kinds show only their own
    // account.
    cell.lblAccount()->setText(kind.isTransferOut()  ? entryrows::arrow(account, other)
                               : kind.isTransferIn() ? entryrows::arrow(other, account)
                                                     : account);
    cell.lblAccount()->setTextColor(AppTheme::textLight());
    cell.lblContent()->setText(fav.payee());
    cell.lblContent()->setTextColor(AppTheme::reversal());
    cell.markFlag()->setHidden(fav.mark() != 1);
    // The reset hides this line, so each filled row has to show it again.
    cell.lineBottom()->setHidden(false);
    if (mb::DelegateSettings::shared().appIsShowMemo) {
        cell.lblMemo()->setText(entryrows::firstLine(fav.memo()));
        cell.lblMemo()->setHidden(false);
    }
    auto currency = currencies.getCurrencyByFav(fav);
    // A favourite for which no currency is found is shown in the main currency.
    if (!currency) currency = mb::CurrencySettings::shared().mainCurrency;
    cell.lblAmount()->setText(CalcCurrency::showMoneyByCurrecy(fav.amountSub(), currency.get()));
    cell.lblAmount()->setTextColor(kind.isExpense()  ? AppTheme::colorOutMoney()
                                   : kind.isIncome() ? AppTheme::colorInMoney()
                                                     : AppTheme::textLight());
}

}  // namespace

// The select and close handlers are used in pick mode only; in manage mode they are stored but not
// called.
std::shared_ptr<MyFavViewController> MyFavViewController::initFavSelectViewCon(
    int dataType, SelectHandler myFavSelectHandler, std::function<void()> myFavDidCloseHandler) {
    auto list = std::make_shared<MyFavViewController>();
    list->dataType = dataType;
    list->myFavSelectHandler_ = std::move(myFavSelectHandler);
    list->myFavDidCloseHandler_ = std::move(myFavDidCloseHandler);
    list->currencyRepository = std::make_shared<CurrencyRepository>();
    list->favRepository = std::make_shared<FavRepository>();
    return list;
}

// Needs the controller to be owned by a shared_ptr already, so it can't be used from a
// constructor.
std::shared_ptr<MyFavViewController> MyFavViewController::self() {
    return std::static_pointer_cast<MyFavViewController>(shared_from_this());
}

void MyFavViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    isShowAd = false;
    // Covers a controller that was made without initFavSelectViewCon; repositories already set are
    // kept.
    if (!currencyRepository) currencyRepository = std::make_shared<CurrencyRepository>();
    if (!favRepository) favRepository = std::make_shared<FavRepository>();
    tableSubView = ViewGlobal().viewTableViewPlain(self());
    // Has to be registered before the first reload, because rows are dequeued under this id.
    tableSubView->registerCellFactory(kCellId, [](const std::string& id) {
        return std::make_shared<MyFavTxTableViewCell>(ui::TableViewCellStyle::Value1, id);
    });
    view()->addSubview(tableSubView);
    // The main bundle's own hint under the picture, in every language that
    // has it: it says how to add the first favourite.
    baseShowNoDataImage(0, view()->bounds().height() / 4,
                        fnd::Bundle::mainBundle().localizedString("No Favorite Msg", ""));
}

void MyFavViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    if (auto nav = navigationController()) AppTheme::NavigationEditMode(nav, 0);
    setTitle(xml("main_title_btn4"));
    showLineTop();
    layoutRightButton();
    // Reading the list again on each appearance picks up favourites added or changed while another
    // screen was in front.
    reloadViewController();
}

void MyFavViewController::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    SyncService::current().cloudSync(this);
}

void MyFavViewController::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    const double width = view()->bounds().width();
    tableSubView->setFrame(
        {0, 0, width, Config::IS_IPAD() ? view()->bounds().height() : ContentHeight()});
    if (viewNoData) {
        // The hint depends on the sections found by the last takeOutData, which is why
        // reloadViewController asks for a new layout after loading.
        viewNoData->setHidden(!typeArray.empty());
        viewNoData->setFrame({(width - viewNoData->frame().width()) / 2,
                              view()->bounds().height() / 4, viewNoData->frame().width(),
                              viewNoData->frame().height()});
    }
}

void MyFavViewController::reloadViewController() {
    // The table is created in viewDidLoad, so a reload requested earlier has nothing to fill;
    // viewWillAppear loads the list later anyway.
    if (!isViewLoaded()) return;
    tableSubView->setScrollsToTop(true);
    takeOutData();
    tableSubView->reloadData();
    view()->setNeedsLayout();
}

// Fills typeArray and dpArray in step, so the same section index is valid in both. They should be
// changed together, and followed by reloadData so that the table doesn't ask with old indexes.
void MyFavViewController::takeOutData() {
    std::vector<FavPtr> live;
    for (const auto& fav : favRepository->getListAll())
        if (fav->isDel() != 1) live.push_back(fav);
    // The sort is stable, so favourites with equal order keep the sequence in which the repository
    // returned them.
    std::stable_sort(live.begin(), live.end(),
                     [](const FavPtr& a, const FavPtr& b) { return a->order() > b->order(); });
    dpArray.clear();
    typeArray.clear();
    for (int kind : {kSectionExpense, kSectionIncome, kSectionTransfer, kSectionAdjustment}) {
        std::vector<FavPtr> rows;
        for (const auto& fav : live)
            if (sectionKindOf(fav->doType()) == kind) rows.push_back(fav);
        // Kinds without rows get no section. With only expenses and transfers, typeArray is {1, 2}
        // and table section 1 holds the transfers, so a section index must not be taken for a
        // kind. It also means that each section has a row 0 to scroll to.
        if (rows.empty()) continue;
        typeArray.push_back(kind);
        dpArray.push_back(std::move(rows));
    }
}

void MyFavViewController::layoutRightButton() {
    // The navigation item belongs to this controller and keeps the button handlers, so a strong
    // reference in them would keep the controller alive in a cycle.
    std::weak_ptr<MyFavViewController> weak = self();
    if (dataType == kManageMode) {
        std::vector<std::string> glyphs{NSStringAwesome::awesomeIcon(kGlyphPlus)};
        // The pen is left out during edit mode, which leaves only the add button on the right.
        if (!isEditMode) glyphs.push_back(NSStringAwesome::awesomeIcon(kGlyphPen));
        ViewGlobal().addAwesomeBtnInNavi(
            glyphs,
            [weak](ui::Control& sender) {
                if (auto s = weak.lock()) s->didTabRightBtn(sender);
            },
            shared_from_this(), false);
        ViewGlobal().labelRightNaviButtons(shared_from_this(),
                                           {"config_add_button", "assets_button_modify"});
    } else {
        navigationItem()->setRightBarButtonItems({});
    }
    // Edit mode leaves the left side as it is; the close button is put there only outside it.
    if (isEditMode) return;
    ViewGlobal().addAwesomeBtnInNavi(
        {NSStringAwesome::awesomeIcon(NSStringAwesome::kGlyphClose)},
        [weak](ui::Control&) {
            if (auto s = weak.lock()) s->closeBtnFunc();
        },
        shared_from_this(), true);
    for (const auto& item : navigationItem()->leftBarButtonItems())
        if (auto button = item->customView()) button->setAccessibilityLabel(xml("close_text"));
}

void MyFavViewController::didTabRightBtn(ui::Control& sender) {
    if (sender.tag() != kTagAdd) {
        editActionFunc();
        return;
    }
    auto nav = navigationController();
    if (!nav) return;
    // Created on the first tap and kept, so later taps push the same controller again.
    if (!favDetailViewCon) favDetailViewCon = FavViewController::initFavViewController();
    nav->pushViewController(favDetailViewCon, true);
}

void MyFavViewController::closeBtnFunc() {
    // The handler is copied before the dismissal, so the completion block works even if this
    // controller has been released by then.
    auto close = dataType == kPickMode ? myFavDidCloseHandler_ : std::function<void()>();
    dismissViewControllerAnimated(true, [close] {
        if (close) close();
    });
}

void MyFavViewController::editActionFunc() {
    isEditMode = !isEditMode;
    layoutEditMode();
}

// Called after isEditMode has changed. The table first leaves editing without animation, then
// enters the wanted state shortly afterwards with one. The delayed block reads isEditMode when it
// runs, so after two quick toggles the table ends in the latest state.
void MyFavViewController::layoutEditMode() {
    changeModeEdit();
    layoutRightButton();
    tableSubView->setEditing(false, false);
    std::weak_ptr<MyFavViewController> weak = self();
    fnd::RunLoop::main().after(0.01, [weak] {
        auto s = weak.lock();
        if (!s) return;
        s->tableSubView->setEditing(s->isEditMode, true);
        // Builds the rows again under the new editing state, on which their indent and the
        // amount's visibility depend.
        s->tableSubView->reloadData();
    });
}

void MyFavViewController::changeModeEditClose() {
    BaseViewController::changeModeEditClose();
    // Runs after the base call, so that the buttons and the table follow the value of isEditMode
    // which that call leaves behind.
    layoutEditMode();
    SyncService::current().cloudSync(this);
}

// One flag covers all sections: 1 makes each report zero rows while its header stays, 0 opens
// them. From the initial 0, a first tap collapses everything, and a tap on the header of section 2
// then opens everything and scrolls to its first row.
void MyFavViewController::sectionSelect(int section) {
    sectionToggle = sectionToggle == 1 ? 0 : 1;
    // Must come before the scroll, since the table has no rows to scroll to until it has counted
    // them again.
    tableSubView->reloadData();
    if (sectionToggle == 0 && section >= 0 && section < static_cast<int>(dpArray.size()))
        tableSubView->scrollToRowAtIndexPath({section, 0}, ui::TableViewScrollPosition::Top, false);
}

int MyFavViewController::numberOfSectionsInTableView(ui::TableView&) {
    return static_cast<int>(typeArray.size());
}

int MyFavViewController::numberOfRowsInSection(ui::TableView&, int section) {
    if (sectionToggle == 1 || section < 0 || section >= static_cast<int>(dpArray.size())) return 0;
    return static_cast<int>(dpArray[static_cast<size_t>(section)].size());
}

std::optional<double> MyFavViewController::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) {
    return kRowHeight;
}

std::optional<double> MyFavViewController::heightForHeaderInSection(ui::TableView&, int) {
    return kHeaderHeight;
}

std::shared_ptr<ui::View> MyFavViewController::viewForHeaderInSection(ui::TableView&, int section) {
    return makeSectionHeaderView(section);
}

std::shared_ptr<ui::View> MyFavViewController::makeSectionHeaderView(int section) {
    const double width = view()->bounds().width();
    auto header = std::make_shared<ui::View>(ui::Rect{0, 0, width, kHeaderHeight});
    header->setBackgroundColor(AppTheme::background());
    auto label = std::make_shared<ui::Label>(ui::Rect{25, 10, 100, 17});
    // The index isn't checked, so the method may only be called with a section that typeArray
    // currently holds.
    label->setText(sectionTitle(typeArray[static_cast<size_t>(section)]));
    label->setFont(AppTheme::fontR(14));
    label->setTextColor(AppTheme::textMedium());
    header->addSubview(label);
    auto line = std::make_shared<ui::View>(ui::Rect{0, kHeaderHeight - 0.5, width, 0.5});
    line->setBackgroundColor(AppTheme::BorderMain());
    header->addSubview(line);
    auto button = std::make_shared<ui::Button>(ui::Rect{0, 0, width, 44});
    // The tag only marks the button; the handler uses the section number captured below. That
    // number is fixed when the header is built, so headers have to be rebuilt when sections come
    // or go.
    button->setTag(section);
    std::weak_ptr<MyFavViewController> weak = self();
    button->addAction(
        [weak, section](ui::Control&) {
            if (auto s = weak.lock()) s->sectionSelect(section);
        },
        ui::ControlEvents::TouchUpInside);
    // Added last so that it lies over the label and the line and receives the taps on them.
    header->addSubview(button);
    return header;
}

std::shared_ptr<ui::TableViewCell> MyFavViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                              ui::IndexPath path) {
    auto cell = std::static_pointer_cast<MyFavTxTableViewCell>(table.dequeueReusableCell(kCellId, path));
    // Both indexes are used unchecked, which holds as long as each change to dpArray is followed
    // by a table reload.
    fillFavouriteRow(*cell, *dpArray[static_cast<size_t>(path.section)][static_cast<size_t>(path.row)],
                     *currencyRepository);
    return cell;
}

void MyFavViewController::commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style,
                                             ui::IndexPath path) {
    if (style != ui::TableViewCellEditingStyle::Delete) return;
    auto fav = dpArray[static_cast<size_t>(path.section)][static_cast<size_t>(path.row)];
    // A delete only marks the favourite and saves it; the row disappears because takeOutData skips
    // marked ones. If it was the last of its kind, the section goes too.
    fav->setIsDel(1);
    // When saving fails, the list is read from the repository again and no sync is requested.
    if (!favRepository->updateFav(fav, false)) {
        reloadViewController();
        return;
    }
    reloadViewController();
    SyncService::current().cloudSync(this);
}

// Renumbers the whole section after a move. No sync is requested here; that is left to
// changeModeEditClose or viewWillDisappear.
void MyFavViewController::moveRowAtIndexPath(ui::TableView&, ui::IndexPath from, ui::IndexPath to) {
    // A row keeps to its own kind: a drop elsewhere puts it back.
    if (from.section != to.section) {
        fnd::RunLoop::main().async([weak = std::weak_ptr<MyFavViewController>(self())] {
            if (auto s = weak.lock()) s->reloadViewController();
        });
        return;
    }
    auto& rows = dpArray[static_cast<size_t>(from.section)];
    auto moved = rows[static_cast<size_t>(from.row)];
    // The target index counts the rows without the moved one, so the erase has to come first.
    // Moving row 0 of A, B, C, D to row 2 gives B, C, D and then B, C, A, D.
    rows.erase(rows.begin() + from.row);
    rows.insert(rows.begin() + to.row, moved);
    // Orders fall because larger ones are listed first: B, C, A, D get 1000, 999, 998, 997. Each
    // section starts at 1000 again, which is harmless since orders are only compared usefully
    // within a kind.
    int order = kFirstOrder;
    for (const auto& fav : rows) {
        fav->setOrder(order--);
        // The first failed save ends the renumbering, and the reload below then shows what the
        // repository returns.
        if (!favRepository->updateFav(fav, false)) break;
    }
    // Put off to a later turn of the run loop, so the table isn't reloaded inside its own move
    // callback.
    fnd::RunLoop::main().async([weak = std::weak_ptr<MyFavViewController>(self())] {
        if (auto s = weak.lock()) s->reloadViewController();
    });
}

void MyFavViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, true);
    auto fav = dpArray[static_cast<size_t>(path.section)][static_cast<size_t>(path.row)];
    if (dataType == kPickMode) {
        // Handler and favourite are both copied into the completion block, so neither depends on
        // this controller after the dismissal. The close handler isn't called for a pick, only for
        // the close button.
        auto select = myFavSelectHandler_;
        dismissViewControllerAnimated(true, [select, fav] {
            if (select) select(fav);
        });
        return;
    }
    auto nav = navigationController();
    if (!nav) return;
    // Made anew for each tap, unlike the add screen, so no entry carries over from the previous
    // one.
    moneyInputViewCon = MoneyInputViewCon::initInput(mb::entry::Mode::NewIncome,
                                                     mb::RecordKind::Expense,
                                                     mb::entry::Back::Favourite, nullptr);
    // Handed over before the push, so the entry screen already has the favourite when it comes up.
    moneyInputViewCon->favourites().setSelectedFav(fav);
    nav->pushViewController(moneyInputViewCon, true);
}
