// The sync engine's pieces of screen: the photo progress sheet, as the
// engine presents it over the tab bar halfway through a run of 45 photos.
#include "ScreensGallery.h"
#include "online/CloudUiSeam.h"

void addSyncScreens(ScreensGallery& gallery) {
    gallery.add("online", "ProgressViewController", [](GalleryDriver& d) {
        const CloudUiSeam& ui = CloudUiSeam::shared();
        if (ui.presentProgress) ui.presentProgress();
        if (ui.progressValue) ui.progressValue(45, 20);
        d.wait(0.5);
    });
}
