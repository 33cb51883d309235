// The message screens, reached from the more tab's message settings.
#include "ScreensGallery.h"
#include "app/quentaAppDelegate.h"
#include "controls/HActionSheet.h"
#include "foundation/NSStringEasy.h"
#include "messages/screens/SmsSettingViewCon.h"
#include "platform/ui/NavigationController.h"

namespace {

std::shared_ptr<SmsSettingViewCon> openSettings(GalleryDriver& d) {
    d.run("tab 3");
    d.tap(NSStringEasy::localized("Copy-Paste Settings"));
    auto nav = d.app().settingNavi();
    return nav ? std::dynamic_pointer_cast<SmsSettingViewCon>(nav->topViewController()) : nullptr;
}

// Opens the settings with message reading on, switching it on in its sheet
// as a person would when it is off.
std::shared_ptr<SmsSettingViewCon> openSettingsReading(GalleryDriver& d) {
    auto page = openSettings(d);
    if (!page || page->sections().size() > 1) return page;
    d.run("tap @copyAndPasteStr");
    if (auto sheet = page->openSheet()) sheet->selectRow(1);
    d.wait(0.5);
    return page;
}

}  // namespace

void addMessageScreens(ScreensGallery& gallery) {
    gallery.add("messages", "SmsSettingViewCon", [](GalleryDriver& d) { openSettingsReading(d); });
    gallery.add("messages", "SmsSettingViewCon_PasteSheet", [](GalleryDriver& d) {
        openSettingsReading(d);
        d.run("tap @copyAndPasteStr");
    });
    gallery.add("messages", "SmsSettingViewCon_MessageTextSheet", [](GalleryDriver& d) {
        openSettingsReading(d);
        d.run("tap @config2_list6_lable2");
    });
}
