/*
 * Lists accounts under their groups in one of three modes: managing the accounts, choosing which
 * count in the totals, or choosing which take transfers as expenses. On appearing and after a
 * change, reloadViewController rereads groups and accounts, and makeDpData turns them into the
 * sections that the table callbacks read by index path. Flag taps, deletions and moves alter the
 * account object, save it and then rebuild those sections; hiding an account redraws its row
 * alone. The mode has to be set before the view loads, since it decides which views exist.
 */
#include "accounts/AccountSettingTypeViewController.h"

#include <algorithm>
#include <chrono>

#include "accounts/AccAddViewCon.h"
#include "accounts/AccountBalanceRepository.h"
#include "accounts/AccountMainCell.h"
#include "accounts/AccountOrder.h"
#include "accounts/AccountScreenCodes.h"
#include "screenkit/base/DataService.h"
#include "screenkit/base/SyncService.h"
#include "screenkit/controls/CommonView.h"
#include "screenkit/controls/NSStringAwesome.h"
#include "screenkit/controls/ViewGlobal.h"
#include "foundation/DateHelper.h"
#include "foundation/LocalizedText.h"
#include "foundation/NSStringLocalized.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "storage/Asset.h"
#include "storage/AssetGroup.h"
#include "storage/AssetRepository.h"
#include "storage/CalcCurrency.h"
#include "storage/CommonData.h"
#include "storage/Currency.h"
#include "storage/StoreChange.h"
#include "storage/StoreCodes.h"

namespace Style = mb::MoneyStyle;
using mb::accounts::kSettingAccountList;
using mb::accounts::kSettingTotals;
using mb::accounts::kSettingTransferExpense;

namespace {

constexpr const char* kAccountSettingTypeViewControllerTag = "AccountSettingType";

using LocalizedText::text;

// Groups whose accounts take transfers as expenses only once flagged
// elsewhere: first-run kinds 1 and 11 and both card kinds.
bool transferExpenseFixed(int status) {
    return status == 1 || status == 2 || status == 3 || status == 11;
}

ui::Color colorBySign(double v) {
    return v > 0 ? AppTheme::colorInMoney() : v < 0 ? AppTheme::colorOutMoney() : AppTheme::colorZeroMoney();
}

}  // namespace

// The mode is stored before anyone can load the view, because viewDidLoad builds the memo or the
// summary bar by it and later code expects the matching view to be there.
std::shared_ptr<AccountSettingTypeViewController> AccountSettingTypeViewController::initAccountTypeSetting(
    int mode) {
    auto screen = std::make_shared<AccountSettingTypeViewController>();
    screen->accountSettingType = mode;
    return screen;
}

// Needs the screen to be owned by a shared_ptr already, so it can't be called from the
// constructor.
std::shared_ptr<AccountSettingTypeViewController> AccountSettingTypeViewController::self() {
    return std::static_pointer_cast<AccountSettingTypeViewController>(shared_from_this());
}

void AccountSettingTypeViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(AppTheme::background());
    // The account list and the transfer list rely on the figures taken here, as their reloads
    // don't compute them again. A null result leaves the table of figures as it was.
    if (auto figures = DataService::current().sumAssetAll(nullptr)) CommonData::setTheAccMoneyDic(*figures);
    // The cell factory and the button actions are held by views this screen owns, so they take a
    // weak reference; a strong one would keep the screen alive in a cycle.
    std::weak_ptr<AccountSettingTypeViewController> weak = self();
    // At most one view stands above the table: the memo or the summary bar. The account list has
    // neither, and the layout tells the cases apart by which pointer is set.
    if (accountSettingType == kSettingTransferExpense) {
        memoTempView = std::make_shared<ui::Label>();
        memoTempView->setFont(AppTheme::fontR(13));
        memoTempView->setTextColor(AppTheme::textMedium());
        memoTempView->setNumberOfLines(0);
        memoTempView->setText(text("config_setting_list7_send_out_desc") + text("transfer_income"));
        view()->addSubview(memoTempView);
    } else if (accountSettingType == kSettingTotals) {
        topSummaryView = TopSummaryView::initAssetMain(20120222, 6, [] {});
        topSummaryView->lineBottom->setHidden(false);
        topSummaryView->aTitleLabel->setText(text("inout_edit_lable2"));
        topSummaryView->bTitleLabel->setText(text("assets_summary_text2"));
        topSummaryView->cTitleLabel->setText(text("assets_summary_text4"));
        view()->addSubview(topSummaryView);
    }
    tableSubView = std::make_shared<ui::TableView>(ui::Rect{}, ui::TableViewStyle::Plain);
    tableSubView->setDataSource(weak);
    tableSubView->setDelegate(weak);
    tableSubView->setBackgroundColor(ui::Color::clear());
    tableSubView->setAllowsSelectionDuringEditing(true);
    tableSubView->registerCellFactory(AccountMainCell::kReuseIdentifier, [weak](const std::string& id) {
        auto cell = std::make_shared<AccountMainCell>(ui::TableViewCellStyle::Value1, id);
        // The action is stored in the cell's own button, so a strong reference to the cell would
        // keep it from being freed.
        std::weak_ptr<AccountMainCell> weakCell = cell;
        cell->btnAssetHidden->addAction(
            [weak, weakCell](ui::Control&) {
                auto s = weak.lock();
                auto c = weakCell.lock();
                if (!s || !c) return;
                // The row is looked up at the moment of the tap. Cells are reused and rows move,
                // so an index path remembered when the cell was made would soon point at another
                // account.
                auto path = s->tableSubView->indexPathForCell(*c);
                const AccountFigures* f = path ? s->rowFigures(*path) : nullptr;
                if (f && f->asset) s->toggleHidden(f->asset, *path);
            },
            ui::ControlEvents::TouchUpInside);
        return cell;
    });
    view()->addSubview(tableSubView);
    layoutRightButton();
    baseShowNoDataImage(0, 0);
}

// Only the account list has these buttons. The edit glyph is left out while editing, so this must
// run again after each change of isEditMode.
void AccountSettingTypeViewController::layoutRightButton() {
    if (accountSettingType != kSettingAccountList) return;
    std::vector<std::string> glyphs{NSStringAwesome::awesomeIcon(ViewGlobal::kGlyphPlus)};
    if (!isEditMode) glyphs.push_back(NSStringAwesome::awesomeIcon(ViewGlobal::kGlyphEdit));
    std::weak_ptr<AccountSettingTypeViewController> weak = self();
    ViewGlobal().addAwesomeBtnInNavi(
        glyphs,
        [weak](ui::Control& sender) {
            auto s = weak.lock();
            if (!s) return;
            if (sender.tag() == 1) {
                // The flag flips first because layoutRightButton and setEditing below both read
                // the new value.
                s->isEditMode = !s->isEditMode;
                s->changeModeEdit();
                s->layoutRightButton();
                s->tableSubView->setEditing(s->isEditMode, true);
                // Cells show their hide button by the table's editing state, so the rows are
                // reloaded after setEditing, not before it.
                s->tableSubView->reloadData();
            } else if (auto nav = s->navigationController()) {
                nav->pushViewController(
                    AccAddViewCon::initAccAddViewCon(mb::accounts::kAccountEditorNew, nullptr, nullptr), true);
            }
        },
        self(), false);
}

// The table leaves editing before its rows reload, so that the hide buttons go away. Hiding and
// reordering start no sync of their own; the one here picks up what was done while editing.
void AccountSettingTypeViewController::changeModeEditClose() {
    BaseViewController::changeModeEditClose();
    changeModeEdit();
    layoutRightButton();
    tableSubView->setEditing(false, true);
    tableSubView->reloadData();
    SyncService::current().cloudSync(this);
}

void AccountSettingTypeViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    setTitle(text(accountSettingType == kSettingAccountList ? "assets_title"
                  : accountSettingType == kSettingTotals    ? "config_button_text1_lable7"
                                                            : "config_setting_list7"));
    showLineTop();
    if (accountSettingType == kSettingAccountList) hideTabbar();
    else showTabbar();
    // A reload that is still running is left to finish instead of being started again from here.
    if (!isLoading) reloadViewController();
}

void AccountSettingTypeViewController::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    const ui::Rect b = view()->bounds();
    double tabBar = 0;
    // A hidden tab bar takes no room, so the account list, which hides it, runs down to the bottom
    // of the view.
    if (auto tabs = tabBarController(); tabs && !tabs->tabBar()->isHidden())
        tabBar = tabs->tabBar()->frame().height();
    double top = 0;
    if (memoTempView) {
        // The 100 is only a starting height: the width makes the text wrap and sizeToFit then
        // finds the real height. A label 34 high ends at 49 and puts the table at 60, which leaves
        // 11 between them.
        memoTempView->setFrame({15, 15, b.width() - 30, 100});
        memoTempView->sizeToFit();
        top = memoTempView->frame().height() + 26;
    } else if (topSummaryView) {
        topSummaryView->setFrame({0, 0, b.width(), TopSummaryView::kHeight});
        top = TopSummaryView::kHeight;
    }
    // The height is held at zero or more, since a long memo in a low view could otherwise make it
    // negative.
    tableSubView->setFrame({0, top, b.width(), std::max(0.0, b.height() - top - tabBar)});
}

// Returns before the view is loaded, as makeDpData needs the table and, in totals mode, the
// summary bar. The accounts and figures must be in place before makeDpData runs, because it reads
// nothing from the store itself.
void AccountSettingTypeViewController::reloadViewController() {
    if (!isViewLoaded()) return;
    const auto began = std::chrono::steady_clock::now();
    isLoading = true;
    accGroupArray = AssetRepository().assetGroupList(false);
    accArray.clear();
    // Hidden accounts pass this filter on purpose of the list's hide button: they keep their row
    // and can be shown again from it.
    for (const auto& a : CommonData::assetList())
        if (a->isDel() != mb::IsDel::Deleted && a->isDel() != mb::IsDel::AssetRemoved) accArray.push_back(a);
    // Totals are computed again on each reload in this mode, so that a flag just switched by a tap
    // is followed by fresh sums.
    if (accountSettingType == kSettingTotals)
        if (auto figures = DataService::current().sumAssetAll(nullptr)) CommonData::setTheAccMoneyDic(*figures);
    makeDpData();
    isLoading = false;
    // Groups without rows make no section outside totals mode, so an empty section list there
    // means there is nothing to show.
    if (viewNoData) viewNoData->setHidden(!sections.empty());
    fnd::Log::debug(kAccountSettingTypeViewControllerTag, fnd::format("AccountSettingType executionTime = %f",
                                      std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count()));
}

// Rebuilds the sections from accGroupArray, accArray and the shared figures, then reloads the
// table. Clearing the sections ends the life of every pointer rowFigures gave out earlier.
void AccountSettingTypeViewController::makeDpData() {
    sections.clear();
    const auto& figures = CommonData::theAccMoneyDic();
    if (accountSettingType == kSettingTotals) {
        std::vector<std::shared_ptr<AssetGroup>> groups;
        for (const auto& g : accGroupArray)
            if (g->Status() != mb::AssetGroupStatus::DebitCard) groups.push_back(g);
        // The accounts tab's own arithmetic, hidden accounts listed.
        const auto list = mb::accounts::buildAccountsList(groups, figures, true, {});
        // The whole built section is kept as the totals too, since the header and the cells later
        // need its sums and its card flag.
        for (const auto& s : list.sections) sections.push_back({s.group, s.rows, s});
        assets = list.assets;
        liabilities = list.liabilities;
        topSummaryView->lblInMoney->setText(CalcCurrency::showMoneyByCurrecy(Style::NoSymbol, assets, nullptr));
        topSummaryView->lblOutMoney->setText(CalcCurrency::showMoneyByCurrecy(Style::NoSymbol, liabilities, nullptr));
        // The two sums are added, not subtracted, so liabilities bring their own sign: assets of
        // 500 and liabilities of -200 show 300.
        topSummaryView->lblSum->setText(
            CalcCurrency::showMoneyByCurrecy(Style::NoSymbol, assets + liabilities, nullptr));
    } else {
        // Sections follow the order of the groups and rows the order of accArray. Groups left
        // empty are skipped, so a section's index is not an index into accGroupArray; take the
        // group from the section.
        for (const auto& g : accGroupArray) {
            Section section{g, {}, {}};
            for (const auto& a : accArray) {
                if (a->groupUid() != g->uid()) continue;
                // An account in such a group is listed only while its flag is set. With group
                // status 2 and flag 1 it has a row; a tap sets the flag to 0 and the reload that
                // follows drops the row.
                if (accountSettingType == kSettingTransferExpense && transferExpenseFixed(g->Status()) &&
                    a->transferExpense() == 0) {
                    fnd::Log::debug(kAccountSettingTypeViewControllerTag, "an account of this group cannot take transfers as expenses here");
                    continue;
                }
                // An account that has no computed figures still gets its row, with zero amounts.
                auto it = figures.find(a->uid());
                section.rows.push_back(it != figures.end() ? it->second : mb::accounts::zeroFigures(a));
            }
            if (!section.rows.empty()) sections.push_back(std::move(section));
        }
    }
    tableSubView->reloadData();
}

// Gives null for a path outside the sections or past a group's last row, which moveAccount uses to
// recognise a drop at the end. The pointer leads into sections and is good only until the next
// makeDpData, so callers copy the asset before they save.
const AccountFigures* AccountSettingTypeViewController::rowFigures(ui::IndexPath path) const {
    if (path.section < 0 || path.section >= static_cast<int>(sections.size())) return nullptr;
    const auto& rows = sections[path.section].rows;
    if (path.row < 0 || path.row >= static_cast<int>(rows.size())) return nullptr;
    return &rows[path.row];
}

int AccountSettingTypeViewController::numberOfSectionsInTableView(ui::TableView&) {
    return static_cast<int>(sections.size());
}

int AccountSettingTypeViewController::numberOfRowsInSection(ui::TableView&, int section) {
    return section < static_cast<int>(sections.size()) ? static_cast<int>(sections[section].rows.size()) : 0;
}

std::shared_ptr<ui::View> AccountSettingTypeViewController::viewForHeaderInSection(ui::TableView& tableView,
                                                                                  int section) {
    if (section >= static_cast<int>(sections.size())) return nullptr;
    const double w = tableView.frame().width();
    const double k = 80;
    auto header = std::make_shared<ui::View>(ui::Rect{0, 0, w, kHeaderHeight});
    header->setBackgroundColor(AppTheme::background());
    auto name = std::make_shared<ui::Label>(ui::Rect{20, 14, std::max(0.0, w - k - 25), 30});
    name->setText(sections[section].group->AssetGroupName());
    name->setFont(AppTheme::fontR(14));
    name->setTextColor(AppTheme::textMedium());
    header->addSubview(name);
    if (accountSettingType == kSettingTotals) {
        const auto& t = sections[section].totals;
        auto amount = [&](const std::string& value, ui::Color color, double x) {
            auto l = std::make_shared<ui::Label>(ui::Rect{x, 22, k, 18});
            l->setText(value);
            l->setFont(AppTheme::fontR(14));
            l->setTextColor(color);
            l->setTextAlignment(ui::TextAlignment::Right);
            header->addSubview(l);
        };
        // Amounts stand in two columns of 80. At a width of 375 the right one starts at 280 and
        // ends 15 short of the edge; the left one starts at 190 for cards and at 193 for other
        // groups.
        const double right = w - 15 - k;
        if (t.isCreditCard) {
            amount(CalcCurrency::showMoneyByCurrecy(Style::NoMinus, t.cardCurrentTotal, nullptr),
                   colorBySign(t.cardCurrentTotal), right);
            // The due total has no colour by sign: whatever isn't zero takes the outgoing colour.
            amount(CalcCurrency::showMoneyByCurrecy(Style::NoMinus, t.cardDueTotal, nullptr),
                   t.cardDueTotal != 0 ? AppTheme::colorOutMoney() : AppTheme::colorZeroMoney(), right - 10 - k);
        } else if (t.hasIncluded) {
            // The included sum takes the right column, and the excluded one joins it on the left
            // only when it isn't zero. A group with nothing included shows its excluded sum on the
            // right instead, in the muted colour.
            amount(CalcCurrency::showMoneyByCurrecy(Style::NoMinus, t.includedTotal, nullptr),
                   colorBySign(t.includedTotal), right);
            if (t.excludedTotal != 0)
                amount(CalcCurrency::showMoneyByCurrecy(Style::SignAndSymbol, t.excludedTotal, nullptr),
                       AppTheme::textMedium(), right - 7 - k);
        } else {
            amount(CalcCurrency::showMoneyByCurrecy(Style::NoMinus, t.excludedTotal, nullptr),
                   AppTheme::textMedium(), right);
        }
    }
    auto line = std::make_shared<ui::View>(ui::Rect{0, kHeaderHeight - 0.5, w, 0.5});
    line->setBackgroundColor(AppTheme::BorderMain());
    header->addSubview(line);
    return header;
}

std::shared_ptr<ui::TableViewCell> AccountSettingTypeViewController::cellForRowAtIndexPath(
    ui::TableView& tableView, ui::IndexPath indexPath) {
    auto cell = std::dynamic_pointer_cast<AccountMainCell>(
        tableView.dequeueReusableCell(AccountMainCell::kReuseIdentifier, indexPath));
    const AccountFigures* f = rowFigures(indexPath);
    // Without figures for the path the cell goes back unfilled, and a failed cast gives back null.
    if (!cell || !f || !f->asset) return cell;
    const auto& a = f->asset;
    cell->textLabel()->setText(a->NicName());
    cell->isShowAsset = a->isDel() != mb::IsDel::AssetHidden;
    cell->btnAssetHidden->setHidden(!tableView.isEditing());
    cell->btnAssetHidden->setAccessibilityLabel(a->NicName());
    // A reused cell still holds what its last row showed, so the amounts are hidden or emptied
    // here before the mode fills in its own.
    cell->lblThisAmount->setHidden(true);
    cell->lblPastAmount->setHidden(true);
    cell->lblNextAmount->setText("");
    cell->isShowBtnCheck = accountSettingType != kSettingAccountList;
    if (accountSettingType == kSettingTransferExpense) {
        cell->isChecked = a->transferExpense() == 1;
    } else if (accountSettingType == kSettingTotals) {
        auto currency = CommonData::currencyByUid(a->currencyUid());
        const bool card = sections[indexPath.section].totals.isCreditCard;
        // A card's row shows its figure for this month, the other accounts their balance.
        const double m = card ? f->thisMonthMoney : f->money;
        // A value of 1 gives the row the muted look that excluded sums have in the header, and no
        // tick. Any other value gives a tick and a colour by sign.
        if (a->isReflect() == 1) {
            cell->lblNextAmount->setText(CalcCurrency::showMoneyByCurrecy(Style::SignAndSymbol, m, currency.get()));
            cell->lblNextAmount->setTextColor(AppTheme::textMedium());
        } else {
            cell->lblNextAmount->setText(CalcCurrency::showMoneyByCurrecy(Style::NoMinus, m, currency.get()));
            cell->lblNextAmount->setTextColor(colorBySign(m));
        }
        cell->isChecked = a->isReflect() != 1;
    }
    cell->imageViewCheck->setTitle(cell->isChecked ? NSStringAwesome::awesomeIcon(0xF00C) : std::string());
    cell->setSelectionStyle(tableView.isEditing() ? ui::TableViewCellSelectionStyle::None
                                                  : ui::TableViewCellSelectionStyle::Gray);
    cell->setNeedsLayout();
    return cell;
}

// Rows of the transfer list can't be edited, which also rules out deleting an account from there.
bool AccountSettingTypeViewController::canEditRowAtIndexPath(ui::TableView&, ui::IndexPath) {
    return accountSettingType != kSettingTransferExpense;
}

void AccountSettingTypeViewController::didSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
    const AccountFigures* f = rowFigures(indexPath);
    // The table allows selection during editing, so taps do arrive here then; they are dropped,
    // and neither open the editor nor switch a flag.
    if (!f || !f->asset || tableView.isEditing()) return;
    // The account is copied out of the row because toggleFlag ends in a reload that clears the
    // sections f points into.
    auto a = f->asset;
    if (accountSettingType == kSettingAccountList) {
        if (auto nav = navigationController())
            nav->pushViewController(AccAddViewCon::initAccAddViewCon(mb::accounts::kAccountEditorSetting,
                                                                     CommonData::getAssetGroupPk(a->groupUid()), a),
                                    true);
        return;
    }
    toggleFlag(a);
}

// The common ending of a flag change and a deletion. The reload comes last and replaces all rows,
// so nothing obtained from rowFigures may be used after this call.
void AccountSettingTypeViewController::saved(bool ok) {
    if (!ok) CommonView::ShowToastView(text("inout_save_fail"));
    StoreChange::post();
    SyncService::current().cloudSync(this);
    reloadViewController();
}

// Switches between 0 and 1, and any other value goes back to 0. In totals mode the tick is the
// reverse of the flag: a ticked row at 0 becomes 1 and comes back muted and unticked.
void AccountSettingTypeViewController::toggleFlag(const std::shared_ptr<Asset>& a) {
    if (accountSettingType == kSettingTotals) {
        a->setIsReflect(a->isReflect() == 0 ? 1 : 0);
    } else {
        a->setTransferExpense(a->transferExpense() == 0 ? 1 : 0);
        a->setUtime(DateHelper::timeIntervalMillisecondNow());
    }
    saved(AssetRepository().updateAsset(a));
}

void AccountSettingTypeViewController::toggleHidden(const std::shared_ptr<Asset>& a, ui::IndexPath path) {
    std::weak_ptr<AccountSettingTypeViewController> weak = self();
    // The change waits for a later turn of the main loop, so the button's own tap action has
    // returned before its row is reloaded. The screen may be gone by then, hence the weak
    // reference; the account is held so that it lives until the block runs.
    fnd::RunLoop::main().after(0.001, [weak, a, path] {
        auto s = weak.lock();
        if (!s) return;
        a->setIsDel(a->isDel() == mb::IsDel::AssetHidden ? mb::IsDel::Live : mb::IsDel::AssetHidden);
        if (!AssetRepository().updateAsset(a)) CommonView::ShowToastView(text("inout_save_fail"));
        // One row is enough here: a hidden account stays listed, so no section gains or loses a
        // row.
        s->tableSubView->reloadRowsAtIndexPaths({path});
    });
}

void AccountSettingTypeViewController::commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style,
                                                          ui::IndexPath indexPath) {
    const AccountFigures* f = rowFigures(indexPath);
    if (style != ui::TableViewCellEditingStyle::Delete || !f || !f->asset) return;
    auto a = f->asset;
    // The account is marked, not removed from the store. The filter in reloadViewController then
    // leaves it out of accArray, and the new time goes with the mark.
    a->setIsDel(mb::IsDel::Deleted);
    a->setUtime(DateHelper::timeIntervalMillisecondNow());
    saved(AssetRepository().updateAsset(a));
}

// Turns a drag into a call of moveAccountOrder. False means that the drag was refused, as for an
// unknown row, an unchanged place or a section out of range, or that the save failed.
bool AccountSettingTypeViewController::moveAccount(ui::IndexPath from, ui::IndexPath to) {
    const AccountFigures* moved = rowFigures(from);
    if (!moved || !moved->asset || from == to || to.section < 0 ||
        to.section >= static_cast<int>(sections.size()))
        return false;
    auto m = moved->asset;
    // The sections still have their order from before the drag, so this is the account that stood
    // at the drop place. Dropping at row 3 of another group with three rows finds none, and the
    // moved account goes to the end.
    const AccountFigures* target = rowFigures(to);
    auto t = target && target->asset != m ? target->asset : nullptr;
    // Within a group, a drag from row 0 to row 2 has to land behind the old row 2, as the rows
    // between move up. A drag upwards, or into another group, lands in front of the target.
    const bool after = from.section == to.section && from.row < to.row;
    const bool ok = mb::accounts::moveAccountOrder(accArray, CommonData::assetList(), m, t, after,
                                                   sections[to.section].group->uid());
    // The new orders were set on the account objects before the save, so this runs after a failed
    // save too, ahead of the caller's reload, which reads the shared account list.
    CommonData::ReloadTheData();
    return ok;
}

void AccountSettingTypeViewController::moveRowAtIndexPath(ui::TableView&, ui::IndexPath from, ui::IndexPath to) {
    // A drop on the starting place is no failure and isn't logged.
    if (!moveAccount(from, to) && from != to) fnd::Log::debug(kAccountSettingTypeViewControllerTag, "nothing moved");
    StoreChange::post();
    // The table has already moved the row on screen by itself, so the list is rebuilt whatever the
    // outcome, to show the order the accounts really have.
    reloadViewController();
}
