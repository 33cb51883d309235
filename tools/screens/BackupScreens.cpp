// The backup screens, reached from the more tab: the menu, the device list
// with one backup, the iCloud list with a backup, and the mail screen
// without a mail account.
#include "ScreensGallery.h"
#include "app/quentaAppDelegate.h"
#include "backup/services/BackupUtil.h"
#include "foundation/NSStringEasy.h"
#include "foundation/PathUtil.h"
#include "foundation/Util.h"

namespace {

// The passcode the settings pictures set.
constexpr const char* kCode = "1357";

void openMenu(GalleryDriver& d) {
    if (!d.app().isPassWordPass()) d.type(kCode);
    d.run("tab 3");
    d.tap(GalleryDriver::text("config_button_text5"));
}

}  // namespace

void addBackupScreens(ScreensGallery& gallery) {
    gallery.add("backup", "SettingBackupView", [](GalleryDriver& d) { openMenu(d); });
    gallery.add("backup", "BackupFileDisplayViewCon", [](GalleryDriver& d) {
        (void)BackupUtil().backupDB(PathUtil::documentInternalDataFolder() / Util::createBackFileName());
        openMenu(d);
        d.tap(GalleryDriver::text("config_button_text5_list5"));
    });
    gallery.add("backup", "iCloudBackupViewController", [](GalleryDriver& d) {
        (void)BackupUtil().backupiCloud();
        openMenu(d);
        d.tap(NSStringEasy::localized("iCloud"));
        d.run("wait 0.5");
    });
    gallery.add("backup", "MailComposerViewController", [](GalleryDriver& d) {
        openMenu(d);
        d.tap(GalleryDriver::text("config_button_text5_list1"));
    });
}
