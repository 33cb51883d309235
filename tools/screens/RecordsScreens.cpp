// The records tab: its root on the daily list, and the next period.
#include "ScreensGallery.h"

void addRecordsScreens(ScreensGallery& gallery) {
    gallery.add("records", "InOutRootViewController", [](GalleryDriver&) {});
    gallery.add("records", "InOutRootViewController_previous", [](GalleryDriver& d) {
        d.run("tap \uF053");  // the period bar's left arrow
    });
}
