/*
 * Runs the account settings menu as a table whose rows are rebuilt from rowTitles() whenever they
 * are needed, so a reload is enough to pick up a changed setting. The position of a row alone
 * decides what a tap does. Most taps push a further screen, while the card accounting row opens a
 * sheet whose choice goes to the store, is announced and synced, and then redraws the table. The
 * table and the sheet reach back to the screen through weak references.
 */
#include "accounts/SettingAccViewCon.h"

#include "accounts/AccGroupSetViewCon.h"
#include "accounts/AccountScreenCodes.h"
#include "accounts/AccountSettingTypeViewController.h"
#include "accounts/DeleteAssetViewController.h"
#include "accounts/SettingAccCardUsageViewController.h"
#include "screenkit/base/SyncService.h"
#include "screenkit/controls/CommonView.h"
#include "screenkit/controls/HActionSheet.h"
#include "screenkit/controls/TextAndDetailCell.h"
#include "screenkit/controls/ViewGlobal.h"
#include "foundation/Config.h"
#include "foundation/DelegateSettings.h"
#include "foundation/LocalizedText.h"
#include "foundation/NSStringLocalized.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/foundation/Format.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "storage/CommonData.h"
#include "storage/EtcDataType.h"
#include "storage/EtcRepository.h"
#include "storage/StoreChange.h"

namespace {

using LocalizedText::text;

// The values are row positions and must keep the order of the titles in rowTitles(). kCardUsage
// comes last because its row is the only conditional one; an optional row further up would shift
// the positions of those below it.
enum MenuRow { kGroups, kAccounts, kTotals, kTransferExpense, kDeleted, kCardAccounting, kCardUsage };

}  // namespace

// Relies on a shared_ptr already owning the screen, so it can't be used from a constructor. The
// static cast holds because the object is of this class.
std::shared_ptr<SettingAccViewCon> SettingAccViewCon::self() {
    return std::static_pointer_cast<SettingAccViewCon>(shared_from_this());
}

// Builds the list afresh on each call. In Korean it has seven titles, positions 0 to 6; otherwise
// it has six, and position 6, kCardUsage, can't be tapped.
std::vector<std::string> SettingAccViewCon::rowTitles() const {
    std::vector<std::string> titles{
        text("config_button_text1_select_title"), text("config_button_text1_title"),
        Config::IsKorean() ? fnd::format("%@ %@", text("assets_title"), text("config_button_text1_lable7"))
                           : text("config_button_text1_lable7"),
        text("config_setting_list7"), text("config_assets_deleted"), text("config_setting_list8")};
    if (Config::IsKorean()) titles.push_back(text("card_usage_hurdle"));
    return titles;
}

void SettingAccViewCon::viewDidLoad() {
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(AppTheme::background());
    tableSubView = ViewGlobal().viewTableViewPlain(self());
    // The screen owns the table, so a strong reference back from the table would form a cycle and
    // keep both alive.
    std::weak_ptr<SettingAccViewCon> weak = self();
    tableSubView->setDataSource(weak);
    tableSubView->setDelegate(weak);
    view()->addSubview(tableSubView);
    setTitle(text("assets_title"));
}

// Reloads on every appearance, so a setting changed on a pushed screen shows after coming back.
void SettingAccViewCon::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    showLineTop();
    reloadViewController();
    showTabbar();
}

void SettingAccViewCon::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    double tabBar = 0;
    if (auto tabs = tabBarController(); tabs && !tabs->tabBar()->isHidden())
        tabBar = tabs->tabBar()->frame().height();
    const ui::Rect b = view()->bounds();
    // The table stops above a visible tab bar: a view 800 high with a bar of 80 gives 720. The
    // clamp keeps the height from going negative when the view is shorter than the bar.
    tableSubView->setFrame({0, 0, b.width(), std::max(0.0, b.height() - tabBar)});
}

void SettingAccViewCon::reloadViewController() {
    // A reload may be asked for before viewDidLoad() has made the table; there is nothing to
    // redraw then.
    if (tableSubView) tableSubView->reloadData();
}

int SettingAccViewCon::numberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(rowTitles().size());
}

std::shared_ptr<ui::TableViewCell> SettingAccViewCon::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                           ui::IndexPath indexPath) {
    auto cell = std::dynamic_pointer_cast<TextAndDetailCell>(tableView.dequeueReusableCell("Cell"));
    // The cast also yields null when there is no cell to reuse, so both cases end in a new cell.
    if (!cell) cell = std::make_shared<TextAndDetailCell>(ui::TableViewCellStyle::Value1, "Cell");
    const auto titles = rowTitles();
    cell->setBackgroundColor(AppTheme::base());
    cell->textLabel()->setTextColor(AppTheme::reversal());
    cell->textLabel()->setText(titles[indexPath.row]);
    cell->textLabel()->setFont(AppTheme::fontR(14));
    cell->textLabel()->setTextColor(AppTheme::reversal());
    // Stays empty for the other rows and is still written to the cell, because a reused cell may
    // carry the text of the card accounting row.
    std::string detail;
    if (indexPath.row == kCardAccounting && !Config::IS_IPHONE_5())
        detail = text(mb::DelegateSettings::shared().cardCashbookStr == "1"
                          ? "config_setting_list8_card_out_on"
                          : "config_setting_list8_card_out_off");
    cell->detailTextLabel()->setText(detail);
    cell->detailTextLabel()->setFont(AppTheme::fontR(14));
    cell->detailTextLabel()->setTextColor(AppTheme::active());
    cell->lineTop()->setHidden(true);
    // Shows the bottom line under the last row only: with seven titles, row 6 gives 6 + 1 = 7.
    cell->lineBottom()->setHidden(indexPath.row + 1 != static_cast<int>(titles.size()));
    return cell;
}

void SettingAccViewCon::didSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, false);
    std::shared_ptr<ui::ViewController> screen;
    switch (indexPath.row) {
        case kGroups:
            screen = AccGroupSetViewCon::initAccGroupSetViewCon(1);
            break;
        case kAccounts:
            screen = AccountSettingTypeViewController::initAccountTypeSetting(mb::accounts::kSettingAccountList);
            break;
        case kTotals:
            screen = AccountSettingTypeViewController::initAccountTypeSetting(mb::accounts::kSettingTotals);
            break;
        case kTransferExpense:
            screen = AccountSettingTypeViewController::initAccountTypeSetting(
                mb::accounts::kSettingTransferExpense);
            break;
        case kDeleted:
            screen = std::make_shared<DeleteAssetViewController>();
            break;
        case kCardAccounting:
            // The sheet is presented over this screen rather than pushed, so this case returns
            // before the navigation code.
            chooseCardAccounting();
            return;
        case kCardUsage:
            screen = std::make_shared<SettingAccCardUsageViewController>();
            break;
        default:
            return;
    }
    if (auto nav = navigationController(); nav && screen) nav->pushViewController(screen, true);
}

void SettingAccViewCon::chooseCardAccounting() {
    std::weak_ptr<SettingAccViewCon> weak = self();
    auto sheet = std::make_shared<HActionSheet>(HActionSheet::kTypeStandard, [weak](int row) {
        // Only the two listed choices are stored; other indexes are ignored, as is an answer that
        // arrives after the screen is gone.
        if (auto s = weak.lock(); s && (row == 0 || row == 1)) s->setCardAccounting(row);
    });
    sheet->textTitle = text("config_setting_list8");
    // The position of each name is the value that gets stored, so off must stay at 0 and on at 1.
    sheet->arrayNames = {text("config_setting_list8_card_out_off"), text("config_setting_list8_card_out_on")};
    sheet->firstHelpText = text("config_setting_list8_card_out_desc");
    // The setting is kept as text: "1" preselects the second name, and text that doesn't start
    // with a number becomes 0 and preselects the first.
    sheet->settingSelectedIndex(std::atoi(mb::DelegateSettings::shared().cardCashbookStr.c_str()));
    presentViewController(sheet, false);
}

// The store is written first, so that listeners to the change and the sync find the new choice.
// The redraw takes its text from DelegateSettings, not from the argument.
void SettingAccViewCon::setCardAccounting(int choice) {
    EtcRepository().updateEtcUserSettingByType(mb::EtcDataType::card_accounting_type,
                                               fnd::format("%d", choice));
    StoreChange::post();
    SyncService::current().cloudSync(this);
    reloadViewController();
}
