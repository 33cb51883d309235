// The accounts tab and the account screens: account detail and its graph
// from a row, the account editor from detail's pen, the account settings
// from the more tab.
#include "ScreensGallery.h"

#include "accounts/AccountDetailView.h"
#include "accounts/SettingAccCardUsageViewController.h"
#include "app/quentaAppDelegate.h"
#include "foundation/DelegateSettings.h"
#include "platform/ui/NavigationController.h"
#include "screenkit/lists/TxTableView.h"

namespace {

void detail(GalleryDriver& d, const std::string& account) {
    d.run("tab 2");
    d.tap(account);
}

// A long press on the first record of the detail's daily list.
void longPressFirstRecord(GalleryDriver& d) {
    auto nav = d.app().assetNavi();
    auto screen = std::dynamic_pointer_cast<AccountDetailView>(nav ? nav->topViewController() : nullptr);
    if (!screen) return d.run("tap (no account detail on screen)");
    auto& list = *screen->txTableView;
    for (std::size_t s = 0; s < list.arrayGroupInOutCome.size(); ++s)
        for (std::size_t r = 0; r < list.arrayGroupInOutCome[s].arrayRowData.size(); ++r)
            if (list.arrayGroupInOutCome[s].arrayRowData[r].record()) {
                list.handleLongPressAt({static_cast<int>(s), static_cast<int>(r)});
                d.wait(0.2);
                return;
            }
    d.run("tap (no record in the daily list)");
}

// The book has no memo this month: one written on the records tab's memo
// page gives today a memo row in an account's daily list.
void writeMemoToday(GalleryDriver& d) {
    d.run("tap @config_button_text1_lable_add");
    d.run("tap @memo_write");
    d.wait(0.5);
    d.run("tap @memo_title_placeholder");
    d.type("Pay the rent");
    d.run("back");
    d.wait(1.0);
}

// The memo screen from a tap on that row.
void memoScreen(GalleryDriver& d) {
    writeMemoToday(d);
    detail(d, "Checking");
    d.tap("Pay the rent");
    d.wait(0.5);
}

void settings(GalleryDriver& d) {
    d.run("tab 3");
    d.run("tap @config_button_text1_title");
}

}  // namespace

void addAccountScreens(ScreensGallery& gallery) {
    gallery.add("accounts", "AccountMainView", [](GalleryDriver& d) { d.run("tab 2"); });
    // The month before the book's last, which has records.
    gallery.add("accounts", "AccountDetailView_Daily", [](GalleryDriver& d) {
        detail(d, "Checking");
        d.tap("\uF053");
    });
    gallery.add("accounts", "AccountDetailView_Monthly", [](GalleryDriver& d) {
        detail(d, "Checking");
        d.run("tap @main_option_text4");
    });
    gallery.add("accounts", "AccountDetailView_Card", [](GalleryDriver& d) { detail(d, "Blue Card"); });
    // A person who installed before the card usage exception tag existed
    // sees its help over a card's list (the usage bar shows in Korean).
    gallery.add("accounts", "AccountDetailView_CardUsageHelp", [](GalleryDriver& d) {
        mb::DelegateSettings::shared().firstInstallVersion = "2.5.0";
        detail(d, "Blue Card");
    });
    gallery.add("accounts", "AccountDetailView_BulkEdit", [](GalleryDriver& d) {
        detail(d, "Checking");
        d.tap("\uF053");
        longPressFirstRecord(d);
    });
    gallery.add("accounts", "AccountDetailView_MemoRow", [](GalleryDriver& d) {
        writeMemoToday(d);
        detail(d, "Checking");
    });
    gallery.add("accounts", "MemoViewController", memoScreen);
    gallery.add("accounts", "MemoViewController_Settings", [](GalleryDriver& d) {
        memoScreen(d);
        d.tap("\uF013");
    });
    gallery.add("accounts", "AccountGraphView", [](GalleryDriver& d) {
        detail(d, "Checking");
        d.tap("\uF080");
    });
    gallery.add("accounts", "AccAddViewCon_Edit", [](GalleryDriver& d) {
        detail(d, "Checking");
        d.tap("\uF304");
    });
    gallery.add("accounts", "AccAddViewCon_CreditCard", [](GalleryDriver& d) {
        detail(d, "Blue Card");
        d.tap("\uF304");
    });
    gallery.add("accounts", "AccAddViewCon_LinkedAccountPanel", [](GalleryDriver& d) {
        detail(d, "Blue Card");
        d.tap("\uF304");
        d.run("tap @config_button_text1_lable4");
    });
    gallery.add("accounts", "AccAddViewCon_NewGroupSheet", [](GalleryDriver& d) {
        d.run("tab 2");
        d.tap("\uF067");
        d.wait(0.5);
    });
    gallery.add("accounts", "SettingAccViewCon", settings);
    gallery.add("accounts", "AccGroupSetViewCon", [](GalleryDriver& d) {
        settings(d);
        d.run("tap @config_button_text1_select_title");
    });
    gallery.add("accounts", "AccGroupAddViewCon", [](GalleryDriver& d) {
        settings(d);
        d.run("tap @config_button_text1_select_title");
        d.tap("\uF067");
    });
    gallery.add("accounts", "AccountSettingTypeViewController_List", [](GalleryDriver& d) {
        settings(d);
        d.run("tap @config_button_text1_title");
    });
    gallery.add("accounts", "AccountSettingTypeViewController_TransferExpense", [](GalleryDriver& d) {
        settings(d);
        d.run("tap @config_setting_list7");
    });
    gallery.add("accounts", "DeleteAssetViewController", [](GalleryDriver& d) {
        settings(d);
        d.run("tap @config_assets_deleted");
    });
    // The card list as account detail opens it, then its first card's target.
    gallery.add("accounts", "SettingValueViewController", [](GalleryDriver& d) {
        d.run("tab 2");
        auto list = std::make_shared<SettingAccCardUsageViewController>();
        if (auto nav = d.app().assetNavi()) nav->pushViewController(list, false);
        d.wait(0.5);
        list->editAmount(0);
        d.wait(1.0);
    });
}
