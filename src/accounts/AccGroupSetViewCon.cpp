/*
 * Runs the list of account groups and the editor for a single group. The list reads its rows from
 * AssetRepository whenever it appears, so it picks up what the editor has saved; deleting and
 * reordering start from that array, write through the repository and read it again. The editor is
 * given a group to change, or null for a new one, which is created only at saving. The chosen kind
 * waits in cardSelectedCheck until saveAccountGroup writes it together with the name. A delete or
 * a save starts a cloud sync at once, while a new order waits until the list disappears.
 */
#include "accounts/AccGroupSetViewCon.h"

#include <algorithm>

#include "accounts/AccountScreenCodes.h"
#include "screenkit/base/SyncService.h"
#include "screenkit/controls/CommonView.h"
#include "screenkit/controls/NSStringAwesome.h"
#include "screenkit/controls/TextAndDetailCell.h"
#include "screenkit/controls/ViewGlobal.h"
#include "foundation/LocalizedText.h"
#include "foundation/NSStringLocalized.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "storage/AssetGroup.h"
#include "storage/AssetRepository.h"
#include "storage/StoreChange.h"
#include "storage/StoreCodes.h"

namespace {

// Highest uid number that isTypeLocked accepts as a first-run group.
constexpr int kFirstRunGroups = 11;
// The kinds the editor offers, in button order.
constexpr int kKinds[] = {0, mb::AssetGroupStatus::CreditCard, mb::AssetGroupStatus::DebitCard};
// Runs parallel to kKinds: the same index gives a button's kind and its caption, so both arrays
// change together, along with the count of three in viewDidLoad.
constexpr const char* kKindKeys[] = {"asset_group_option_normal_apply",
                                     "asset_group_option_credit_card_apply",
                                     "asset_group_option_debit_card_apply"};

using LocalizedText::text;
using LocalizedText::bundleText;

void sync(ui::ViewController* screen) {
    StoreChange::post();
    SyncService::current().cloudSync(screen);
}

}  // namespace

// ---- the list

std::shared_ptr<AccGroupSetViewCon> AccGroupSetViewCon::initAccGroupSetViewCon(int type) {
    auto screen = std::make_shared<AccGroupSetViewCon>();
    screen->naviType = type;
    return screen;
}

// Works only once a shared_ptr owns the screen, which is why the init functions use make_shared;
// it can't be called from a constructor.
std::shared_ptr<AccGroupSetViewCon> AccGroupSetViewCon::self() {
    return std::static_pointer_cast<AccGroupSetViewCon>(shared_from_this());
}

void AccGroupSetViewCon::viewDidLoad() {
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(AppTheme::background());
    tableSubView = ViewGlobal().viewTableViewPlain(self());
    std::weak_ptr<AccGroupSetViewCon> weak = self();
    tableSubView->setDataSource(weak);
    tableSubView->setDelegate(weak);
    view()->addSubview(tableSubView);
}

void AccGroupSetViewCon::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    showLineTop();
    setTitle(text("config_button_text1_select_title"));
    layoutButtons();
    reloadViewController();
    showTabbar();
}

void AccGroupSetViewCon::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    // A reordering reaches the sync when the list is left.
    SyncService::current().cloudSync(this);
}

void AccGroupSetViewCon::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    // The table stops above a visible tab bar: a view 800 high with a bar of 49 gives a table of
    // 751. A missing or hidden bar takes nothing off.
    double tabBar = 0;
    if (auto tabs = tabBarController(); tabs && !tabs->tabBar()->isHidden())
        tabBar = tabs->tabBar()->frame().height();
    const ui::Rect b = view()->bounds();
    tableSubView->setFrame({0, 0, b.width(), std::max(0.0, b.height() - tabBar)});
}

void AccGroupSetViewCon::layoutButtons() {
    std::vector<std::string> glyphs{NSStringAwesome::awesomeIcon(ViewGlobal::kGlyphPlus)};
    // The edit glyph goes in second, so it is the button the handler below knows as tag 1. In edit
    // mode only the plus remains.
    if (!isEditMode) glyphs.push_back(NSStringAwesome::awesomeIcon(ViewGlobal::kGlyphEdit));
    std::weak_ptr<AccGroupSetViewCon> weak = self();
    ViewGlobal().addAwesomeBtnInNavi(
        glyphs,
        [weak](ui::Control& sender) {
            // The handler holds the screen weakly, so the navigation button doesn't keep it alive,
            // and a tap after the screen has gone does nothing.
            auto s = weak.lock();
            if (!s) return;
            if (sender.tag() == 1) {
                s->editActionFunc();
            } else if (auto nav = s->navigationController()) {
                nav->pushViewController(AccGroupAddViewCon::initAccGroupAddViewCon(nullptr), true);
            }
        },
        self(), false);
}

// The flag flips first because the buttons and the cells both read it. The reload is needed as
// well as setEditing, since cells show a group's kind only outside edit mode.
void AccGroupSetViewCon::editActionFunc() {
    isEditMode = !isEditMode;
    changeModeEdit();
    layoutButtons();
    tableSubView->setEditing(isEditMode, true);
    tableSubView->reloadData();
}

void AccGroupSetViewCon::changeModeEditClose() {
    // The base class's step runs first; the buttons and cells are then rebuilt from isEditMode as
    // that step leaves it.
    BaseViewController::changeModeEditClose();
    changeModeEdit();
    layoutButtons();
    tableSubView->setEditing(false, true);
    tableSubView->reloadData();
}

void AccGroupSetViewCon::reloadViewController() {
    // Nothing is fetched before the view is loaded, as tableSubView is made only in viewDidLoad.
    if (!isViewLoaded()) return;
    dpArray = AssetRepository().assetGroupList(false);
    tableSubView->setEditing(isEditMode);
    tableSubView->reloadData();
}

int AccGroupSetViewCon::numberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(dpArray.size());
}

std::shared_ptr<ui::TableViewCell> AccGroupSetViewCon::cellForRowAtIndexPath(
    ui::TableView& tableView, ui::IndexPath indexPath) {
    auto cell = std::dynamic_pointer_cast<TextAndDetailCell>(tableView.dequeueReusableCell("AccGroupCell"));
    if (!cell) cell = std::make_shared<TextAndDetailCell>(ui::TableViewCellStyle::Value1, "AccGroupCell");
    const auto& group = dpArray[indexPath.row];
    cell->setBackgroundColor(AppTheme::base());
    cell->textLabel()->setTextColor(AppTheme::reversal());
    cell->textLabel()->setText(group->AssetGroupName());
    cell->textLabel()->setFont(AppTheme::fontR(14));
    // Stays empty for other kinds and in edit mode. The text is set in either case, because a
    // reused cell would otherwise keep the kind of its former row.
    std::string kind;
    if (!isEditMode && group->Status() == mb::AssetGroupStatus::CreditCard) kind = text("card");
    if (!isEditMode && group->Status() == mb::AssetGroupStatus::DebitCard) kind = bundleText("Debit Cards");
    cell->detailTextLabel()->setText(kind);
    cell->detailTextLabel()->setTextColor(AppTheme::active());
    cell->lineTop()->setHidden(true);
    // Only the last row draws its bottom line: with three rows, index 2 gives 3 != 3, which is
    // false, so the line is shown.
    cell->lineBottom()->setHidden(indexPath.row + 1 != static_cast<int>(dpArray.size()));
    return cell;
}

void AccGroupSetViewCon::didSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, false);
    if (indexPath.row >= static_cast<int>(dpArray.size())) return;
    if (auto nav = navigationController())
        nav->pushViewController(AccGroupAddViewCon::initAccGroupAddViewCon(dpArray[indexPath.row]), true);
}

// Returns true only when the deletion was stored. A group that still has accounts is refused with
// an alert before anything on it changes.
bool AccGroupSetViewCon::deleteGroup(const std::shared_ptr<AssetGroup>& group) {
    AssetRepository accounts;
    // Every account but the deleted ones keeps the group: hidden ones too.
    if (!accounts.assetListByGroupUid(group->uid(), false).empty()) {
        CommonView::ShowNewAlert(self(), bundleText("DeleteAssetGroupExistAssetMsg"), "",
                                 text("ok_text"), [](int) {});
        return false;
    }
    // The group is marked as deleted and saved as an existing object; its row isn't removed from
    // the store here.
    group->setIsDel(mb::IsDel::Deleted);
    if (!accounts.updateAssetGroup(group, false)) {
        CommonView::ShowToastView(text("inout_save_fail"));
        reloadViewController();
        return false;
    }
    sync(this);
    reloadViewController();
    return true;
}

void AccGroupSetViewCon::commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style,
                                            ui::IndexPath indexPath) {
    if (style != ui::TableViewCellEditingStyle::Delete || indexPath.row >= static_cast<int>(dpArray.size()))
        return;
    deleteGroup(dpArray[indexPath.row]);
}

bool AccGroupSetViewCon::moveGroup(int from, int to) {
    const int n = static_cast<int>(dpArray.size());
    // Both indexes must lie inside the list. After the erase the list is one shorter, so the
    // largest allowed target, n - 1, is exactly its end and still valid for the insert.
    if (from < 0 || from >= n || to < 0 || to >= n) return false;
    auto moved = dpArray[from];
    dpArray.erase(dpArray.begin() + from);
    // The target counts in the list without the moved group: moving index 0 to 2 in A, B, C, D
    // leaves B, C, D and then gives B, C, A, D. Every group is then renumbered from kFirstOrder
    // without gaps.
    dpArray.insert(dpArray.begin() + to, moved);
    for (int i = 0; i < n; ++i) dpArray[i]->setOrder(kFirstOrder + i);
    AssetRepository accounts;
    // One save for the whole order; each group is stamped for upload.
    bool ok = true;
    // The update stands before && ok so that it runs for each group even after one has failed; the
    // other way round, the first failure would skip the rest.
    for (const auto& g : dpArray) ok = accounts.updateAssetGroup(g, false) && ok;
    StoreChange::post();
    reloadViewController();
    return ok;
}

void AccGroupSetViewCon::moveRowAtIndexPath(ui::TableView&, ui::IndexPath from, ui::IndexPath to) {
    if (!moveGroup(from.row, to.row)) CommonView::ShowToastView(text("inout_save_fail"));
}

// ---- the editor

std::shared_ptr<AccGroupAddViewCon> AccGroupAddViewCon::initAccGroupAddViewCon(
    std::shared_ptr<AssetGroup> group) {
    auto screen = std::make_shared<AccGroupAddViewCon>();
    screen->assetGroup = std::move(group);
    return screen;
}

std::shared_ptr<AccGroupAddViewCon> AccGroupAddViewCon::self() {
    return std::static_pointer_cast<AccGroupAddViewCon>(shared_from_this());
}

// True when the kind can't be changed, which also hides the type buttons. A new group is never
// locked.
bool AccGroupAddViewCon::isTypeLocked() const {
    if (!assetGroup) return false;
    const std::string& uid = assetGroup->uid();
    // Only the first-run groups, whose uid is their number, keep their kind.
    if (uid.empty() || uid.size() > 2 || !std::all_of(uid.begin(), uid.end(), ::isdigit)) return false;
    const int n = std::atoi(uid.c_str());
    // The number must also equal the group's status: uid "3" with status 3 is locked, while uid
    // "3" with status 0 is not.
    return n >= 1 && n <= kFirstRunGroups && n == assetGroup->Status();
}

void AccGroupAddViewCon::viewDidLoad() {
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(AppTheme::base());
    setTitle(text("config_button_text1_select_title"));
    std::weak_ptr<AccGroupAddViewCon> weak = self();
    titleTextField = std::make_shared<ui::TextField>();
    titleTextField->setFont(AppTheme::fontR(15));
    titleTextField->setPlaceholder(bundleText("Account Type Name"));
    titleTextField->setAccessibilityLabel(bundleText("Account Type Name"));
    titleTextField->setDelegate(weak);
    view()->addSubview(titleTextField);
    lblTypeDes = std::make_shared<ui::Label>();
    lblTypeDes->setFont(AppTheme::fontR(13));
    lblTypeDes->setTextColor(AppTheme::textMedium());
    lblTypeDes->setNumberOfLines(0);
    view()->addSubview(lblTypeDes);
    for (int i = 0; i < 3; ++i) {
        auto b = std::make_shared<ui::Button>();
        b->setTitle(text(kKindKeys[i]));
        b->setTitleColor(AppTheme::textStrong());
        b->titleLabel()->setFont(AppTheme::fontR(14));
        b->setTitleEdgeInsets({0, 30, 0, 0});
        b->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
        const int kind = kKinds[i];
        b->addAction(
            [weak, kind](ui::Control&) {
                if (auto s = weak.lock()) s->checkType(kind);
            },
            ui::ControlEvents::TouchUpInside);
        auto check = std::make_shared<HCircleCheck>(ui::Rect{0, 4, 22, 22});
        // The check mark lies on top of the button, so it must let taps through to it.
        check->setUserInteractionEnabled(false);
        b->addSubview(check);
        view()->addSubview(b);
        typeButtons.push_back(b);
        typeChecks.push_back(check);
    }
    saveBtn = std::make_shared<ui::Button>();
    saveBtn->setTitle(text("save_short_text"));
    saveBtn->setTitleColor(ui::Color::white());
    saveBtn->setBackgroundColor(AppTheme::activeFill());
    saveBtn->addAction(
        [weak](ui::Control&) {
            if (auto s = weak.lock()) s->saveAccountGroup();
        },
        ui::ControlEvents::TouchUpInside);
    view()->addSubview(saveBtn);
    if (assetGroup) {
        titleTextField->setText(assetGroup->AssetGroupName());
        cardSelectedCheck = assetGroup->Status();
    }
    // Set just once, from the kind at opening. That is enough because the layout shows this text
    // only for locked groups, whose kind has no buttons to change it.
    lblTypeDes->setText(cardSelectedCheck == mb::AssetGroupStatus::CreditCard ? text("asset_group_credit_card_desc")
                        : cardSelectedCheck == mb::AssetGroupStatus::DebitCard ? text("asset_group_debit_card_desc")
                                                                               : std::string());
    // Comes after the loop because it marks the checks made there.
    checkType(cardSelectedCheck);
}

void AccGroupAddViewCon::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    titleTextField->becomeFirstResponder();
}

void AccGroupAddViewCon::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    const double w = view()->bounds().width();
    const bool locked = isTypeLocked();
    const bool card = cardSelectedCheck == mb::AssetGroupStatus::CreditCard ||
                      cardSelectedCheck == mb::AssetGroupStatus::DebitCard;
    // A locked card group starts its field lower, at 55, to leave room for the description above
    // it; other groups start at 25.
    const double fieldTop = locked && card ? 55 : 25;
    lblTypeDes->setHidden(!(locked && card));
    lblTypeDes->setFrame({20, 10, w - 40, 40});
    titleTextField->setFrame({20, fieldTop, w - 40, 40});
    // The three type rows fit between the field and the save button's place.
    double y = titleTextField->frame().maxY() + 4;
    for (auto& b : typeButtons) {
        b->setHidden(locked);
        b->setFrame({20, y, w - 40, 30});
        y += 34;
    }
    const double saveTop = locked ? 20 : 148;
    // Unlocked, the field ends at 65, the type rows run from 69 to 167 and the button sits at 65 +
    // 148 - 40 = 173. Locked, there are no rows and it sits 20 below the field.
    saveBtn->setFrame({20, titleTextField->frame().maxY() + saveTop - (locked ? 0 : 40), w - 40, 44});
}

bool AccGroupAddViewCon::textFieldShouldReturn(ui::TextField&) {
    saveAccountGroup();
    return true;
}

// Keeps the kind for saving and marks its button. A kind outside kKinds marks none, yet is still
// kept and saved unless a button is tapped.
void AccGroupAddViewCon::checkType(int type) {
    cardSelectedCheck = type;
    for (std::size_t i = 0; i < typeChecks.size(); ++i) {
        typeChecks[i]->setIsSelected(kKinds[i] == type);
        typeChecks[i]->setNeedsLayout();
    }
}

void AccGroupAddViewCon::saveAccountGroup() {
    const std::string name = titleTextField->text();
    // An empty name saves nothing and leaves the editor open, without a message.
    if (name.empty()) return;
    AssetRepository groups;
    const bool isNew = !assetGroup;
    if (isNew) {
        assetGroup = std::dynamic_pointer_cast<AssetGroup>(
            groups.newObjectForEntityForName(AssetGroup::kEntityName));
        if (!assetGroup) return;
        // A new group takes the next free order number; an existing one keeps its place in the
        // list.
        assetGroup->setOrder(static_cast<int>(groups.nextAvailble(AssetGroup::Key::Order, AssetGroup::kEntityName)));
    }
    assetGroup->setStatus(cardSelectedCheck);
    assetGroup->setAssetGroupName(name);
    if (!groups.updateAssetGroup(assetGroup, isNew)) {
        // Dropping the unsaved object lets the next attempt count as new again; otherwise it would
        // be updated as if it were already stored.
        if (isNew) assetGroup = nullptr;
        CommonView::ShowToastView(text("inout_save_fail"));
        return;
    }
    StoreChange::post();
    // The accounts tab's sections follow the groups: it starts again from
    // its list.
    auto keep = shared_from_this();
    // The navigation controller is fetched, and the screen kept alive, before the pop below, which
    // may remove this very editor from its stack.
    auto nav = navigationController();
    std::shared_ptr<ui::NavigationController> accounts;
    if (auto tabs = tabBarController();
        tabs && tabs->viewControllers().size() > static_cast<std::size_t>(mb::accounts::kAccountsTabIndex))
        accounts = std::dynamic_pointer_cast<ui::NavigationController>(
            tabs->viewControllers()[mb::accounts::kAccountsTabIndex]);
    if (accounts) accounts->popToRootViewControllerAnimated(false);
    SyncService::current().cloudSync(this);
    // If the editor was opened in the accounts tab's own stack, popping to the root has already
    // closed it, so a second pop is made only in another stack.
    if (nav && nav != accounts) nav->popViewControllerAnimated(true);
}
