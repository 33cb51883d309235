// The accounts tab and the account screens: account detail and its graph
// from a row, the account editor from detail's pen, the account settings
// from the more tab.
#include "ScreensGallery.h"

namespace {

void detail(GalleryDriver& d, const std::string& account) {
    d.run("tab 2");
    d.tap(account);
}

void settings(GalleryDriver& d) {
    d.run("tab 3");
    d.run("tap @config_button_text1_title");
}

}  // namespace

void addAccountScreens(ScreensGallery& gallery) {
    gallery.add("accounts", "AccountMainView", [](GalleryDriver& d) { d.run("tab 2"); });
    gallery.add("accounts", "AccountDetailView_Daily", [](GalleryDriver& d) { detail(d, "Checking"); });
    gallery.add("accounts", "AccountDetailView_Monthly", [](GalleryDriver& d) {
        detail(d, "Checking");
        d.run("tap @main_option_text4");
    });
    gallery.add("accounts", "AccountDetailView_Card", [](GalleryDriver& d) { detail(d, "Blue Card"); });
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
}
