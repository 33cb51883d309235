// The accounts tab.
#include "ScreensGallery.h"

void addAccountScreens(ScreensGallery& gallery) {
    gallery.add("accounts", "AccountMainView", [](GalleryDriver& d) { d.run("tab 2"); });
}
