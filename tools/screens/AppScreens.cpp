// The shell's screens: the tab roots that exist so far, and the overlay of
// an other-edition backup being read.
#include "ScreensGallery.h"
#include "interchange/DataInitialisationShell.h"
#include "platform/foundation/Format.h"

void addAppScreens(ScreensGallery& gallery) {
    gallery.add("settings", "SettingViewController", [](GalleryDriver& d) { d.run("tab 3"); });
    // As the installed shell shows the read's progress over the records tab.
    gallery.add("app", "OtherEditionImportProgress", [](GalleryDriver& d) {
        // After the start's own overlay (the Korean macro feed's) is gone.
        d.run("wait 2");
        DataInitialisationShell::current().showProgress(
            fnd::format(GalleryDriver::text("android_import_progress"), "120000", "2000004"), [] {});
    });
    // The migrations of what was read, with Cancel.
    gallery.add("app", "OtherEditionImportMigrating", [](GalleryDriver& d) {
        d.run("wait 2");
        DataInitialisationShell::current().showProgress(GalleryDriver::text("android_import_migrating"), [] {});
    });
    // The step before the swap: the imported book's check, still with Cancel.
    gallery.add("app", "OtherEditionImportChecking", [](GalleryDriver& d) {
        d.run("wait 2");
        DataInitialisationShell::current().showProgress(GalleryDriver::text("android_import_finishing"), [] {});
    });
}
