// The backup screens, reached from the more tab: the menu, the device list
// with one backup, the iCloud list with a backup, and the mail screen
// without a mail account.
#include "ScreensGallery.h"
#include "app/quentaAppDelegate.h"
#include "backup/BackupUtil.h"
#include "foundation/NSStringEasy.h"
#include "foundation/PathUtil.h"
#include "foundation/Util.h"
#include "storage/Asset.h"
#include "storage/CategoryMO.h"
#include "storage/CommonData.h"

#include <fstream>

namespace {

// The passcode the settings pictures set.
constexpr const char* kCode = "1357";

// The code is typed only while isPassWordPass() is false; past that point the keys would go to
// whatever screen is showing. Callers prepare their files before this call, so the menu and its
// lists open with them already in place.
void openMenu(GalleryDriver& d) {
    if (!d.app().isPassWordPass()) d.type(kCode);
    d.run("tab 3");
    d.tap(GalleryDriver::text("config_button_text5"));
}

}  // namespace

void addBackupScreens(ScreensGallery& gallery) {
    gallery.add("backup", "SettingBackupView", [](GalleryDriver& d) { openMenu(d); });
    // The result of the backup is discarded, so if it fails the step still goes on and pictures
    // the list without that file.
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
    gallery.add("backup", "RecoverFromFile", [](GalleryDriver& d) {
        const auto& accounts = CommonData::assetList();
        // The account and category names are taken from the book itself, so the rows written below
        // refer to entries that exist. "Cash" and "Food" stand in only when the book has no
        // account or no category of type 1.
        std::string account = accounts.empty() ? std::string("Cash") : accounts.front()->NicName();
        std::string category = "Food";
        for (const auto& c : CommonData::mainCategoryList())
            if (c->doType() == 1) {
                category = c->Name();
                break;
            }
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the menu opens. Each row has the header's eight tab-separated fields,
        // with Sub left empty. The rows differ on purpose-worthy points: the second names an
        // account not looked up in the book, and the third starts its date with 31, which can only
        // be a day, while the first two dates can be read either way round.
        std::ofstream(PathUtil::document() / "import.tsv", std::ios::binary)
            << "Date\tAccount\tCategory\tSub\tContent\tAmount\tType\tMemo\n"
            << "03/02/2026\t" << account << "\t" << category << "\t\tLunch\t12.50\tExpenses\tnote\n"
            << "03/05/2026\tTravel card\t" << category << "\t\tTrain\t4.20\tExpenses\t\n"
            << "31/03/2026\t" << account << "\t" << category << "\t\tBooks\t30\tExpenses\t";
        openMenu(d);
        d.tap("import.tsv");
        d.run("wait 0.5");
    });
}
