// The settings screens, reached from the more tab. The passcode screens come
// last: from the passcode settings on, the book has a passcode and every
// later launch of this run opens on the lock.
#include "ScreensGallery.h"
#include "app/quentaAppDelegate.h"
#include "foundation/NSStringEasy.h"
#include "settings/FixDataViewController.h"
#include "screenkit/theme/PopUpUrlUtil.h"
#include "storage/EtcRepository.h"
#include "app/MyTabBarController.h"
#include "screenkit/base/Navigator.h"
#include "settings/SettingsCodes.h"

namespace {

constexpr const char* kCode = "1357";

void moreRow(GalleryDriver& d, const std::string& text) {
    d.run("tab 3");
    d.tap(text);
}

// Unlocks the program when a passcode of an earlier picture locks it.
void unlock(GalleryDriver& d) {
    if (!d.app().isPassWordPass()) d.type(kCode);
}

void setPasscode(GalleryDriver& d) {
    unlock(d);
    if (EtcRepository().passcodeRow()) return;
    moreRow(d, GalleryDriver::text("config_button_text4"));
    d.type(kCode);
    d.type(kCode);
}

}  // namespace

void addSettingsScreens(ScreensGallery& gallery) {
    gallery.add("settings", "SettingDayViewCon", [](GalleryDriver& d) {
        unlock(d);
        moreRow(d, NSStringEasy::localized("Transaction Settings"));
    });
    gallery.add("settings", "SettingDayViewCon_Sheet", [](GalleryDriver& d) {
        unlock(d);
        moreRow(d, NSStringEasy::localized("Transaction Settings"));
        d.run("tap @setting_time_input");
    });
    gallery.add("settings", "MonthStartViewCon", [](GalleryDriver& d) {
        unlock(d);
        moreRow(d, NSStringEasy::localized("Transaction Settings"));
        d.run("tap @config_setting_list1");
    });
    gallery.add("settings", "NotiSettingViewController", [](GalleryDriver& d) {
        unlock(d);
        moreRow(d, GalleryDriver::text("notification_daily_check_title"));
    });
    gallery.add("settings", "FixDataViewController", [](GalleryDriver& d) {
        unlock(d);
        // Its only way in is 21 taps on Saturday at 4:17 on the reminder page.
        if (auto tabs = d.app().tabBarViewController())
            tabs->presentViewController(std::make_shared<FixDataViewController>(), false);
    });
    gallery.add("settings", "ThemeView", [](GalleryDriver& d) {
        unlock(d);
        moreRow(d, GalleryDriver::text("appStyle"));
    });
    gallery.add("settings", "ChangeIconViewController", [](GalleryDriver& d) {
        unlock(d);
        moreRow(d, NSStringEasy::localized("Change App Icon"));
        d.wait(0.5);
    });
    gallery.add("settings", "SettingViewController_Language", [](GalleryDriver& d) {
        unlock(d);
        moreRow(d, GalleryDriver::text("config_language"));
        d.wait(0.5);
    });
    gallery.add("settings", "FeedbackSetViewCon", [](GalleryDriver& d) {
        unlock(d);
        moreRow(d, GalleryDriver::text("config_button_text8"));
    });
    // The open-source licences behind the feedback screen's last row.
    gallery.add("settings", "AcknowledgementsViewController", [](GalleryDriver& d) {
        unlock(d);
        moreRow(d, GalleryDriver::text("config_button_text8"));
        d.tap(GalleryDriver::text("open_source_software"));
    });
    // The help list is the Korean help; other languages open the help centre.
    gallery.add("settings", "HelpBView", [](GalleryDriver& d) {
        unlock(d);
        moreRow(d, GalleryDriver::text("help_text"));
        // The help list's download ends (here it fails: no server).
        d.wait(1);
    });
    // An in-app page (notices, banners, update news, help pages).
    gallery.add("settings", "SafariViewController", [](GalleryDriver& d) {
        unlock(d);
        if (auto tabs = d.app().tabBarViewController())
            PopUpUrlUtil::presentSafariWithUrl("https://help.example/notice/1", *tabs);
    });
    gallery.add("settings", "PasswordViewCon_Create", [](GalleryDriver& d) {
        unlock(d);
        if (EtcRepository().passcodeRow()) return;
        moreRow(d, GalleryDriver::text("config_button_text4"));
        d.type("13");
    });
    gallery.add("settings", "PasswordViewCon_Confirm", [](GalleryDriver& d) {
        unlock(d);
        // As the data reset asks before it empties the records.
        if (auto tabs = d.app().tabBarViewController())
            Navigator::current().confirmWithPasscode(*tabs, mb::settings::PasswordViewType::ResetRecords, [] {});
    });
    gallery.add("settings", "PasswordSetViewCon", [](GalleryDriver& d) {
        setPasscode(d);
        moreRow(d, GalleryDriver::text("config_button_text4"));
        d.type(kCode);
    });
    gallery.add("settings", "PasswordViewCon_Lock", [](GalleryDriver& d) {
        if (!d.app().isPassWordPass()) return;
        setPasscode(d);
        d.run("background");
        d.run("foreground");
        d.type("1");
    });
}
