// The shell's screens: the tab roots that exist so far.
#include "ScreensGallery.h"

void addAppScreens(ScreensGallery& gallery) {
    gallery.add("settings", "SettingViewController", [](GalleryDriver& d) { d.run("tab 3"); });
}
