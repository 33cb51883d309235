// The PC manager screen, stopped and started. The started picture serves on
// a loopback address of its own, shown as the address a PC would type.
#include "ScreensGallery.h"
#include "app/MyTabBarController.h"
#include "app/quentaAppDelegate.h"
#include "screenkit/controls/CommonButton.h"
#include "pcmanagerscreens/NewPCPopViewController.h"
#include "pcmanagerscreens/PCEditingView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/NavigationController.h"

namespace {

// The settings pictures before these leave the book with this passcode.
constexpr const char* kCode = "1357";

void unlock(GalleryDriver& d) {
    if (!d.app().isPassWordPass()) d.type(kCode);
}

}  // namespace

void addPcManagerScreens(ScreensGallery& gallery) {
    gallery.add("pcmanager", "NewPCPopViewController", [](GalleryDriver& d) {
        unlock(d);
        // No screen presents it; it comes over the records tab here.
        auto pop = std::make_shared<NewPCPopViewController>();
        pop->setModalPresentationStyle(ui::ModalPresentationStyle::OverFullScreen);
        if (auto tabs = d.app().tabBarViewController()) tabs->presentViewController(pop, false);
        d.run("wait 0.5");
    });
    gallery.add("pcmanager", "PCHelpViewController", [](GalleryDriver& d) {
        unlock(d);
        d.run("tab 3");
        // The settings menu opens the guide on this notice.
        fnd::NotificationCenter::defaultCenter().postNotification({"PushPCHelpViewController", {}, {}});
        d.wait(0.5);
    });
    gallery.add("pcmanager", "PCEditingView", [](GalleryDriver& d) {
        unlock(d);
        d.run("tab 3");
        d.tap(GalleryDriver::text("pcmanager_title"));
    });
    gallery.add("pcmanager", "PCEditingView_Started", [](GalleryDriver& d) {
        unlock(d);
        d.run("tab 3");
        auto screen = std::make_shared<PCEditingView>(d.app().pcManager(), [] {
            return PCEditingView::Interfaces{{"lo", "127.0.0.1", true},
                                             {"gallery0", "127.0.0.78", false}};
        });
        if (auto nav = d.app().settingNavi()) nav->pushViewController(screen, false);
        d.tap(GalleryDriver::text("start"));
    });
    // Only an address the server would refuse browsers from: none is shown.
    gallery.add("pcmanager", "PCEditingView_NoAddress", [](GalleryDriver& d) {
        unlock(d);
        d.run("tab 3");
        auto screen = std::make_shared<PCEditingView>(d.app().pcManager(), [] {
            return PCEditingView::Interfaces{{"lo", "127.0.0.1", true},
                                             {"wan0", "203.0.113.5", false}};
        });
        if (auto nav = d.app().settingNavi()) nav->pushViewController(screen, false);
        d.tap(GalleryDriver::text("start"));
    });
}
