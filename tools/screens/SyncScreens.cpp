// The sync engine's pieces of screen: the photo progress sheet, as the
// engine presents it over the tab bar halfway through a run of 45 photos,
// and the sync card with its ad.
#include "ScreensGallery.h"
#include "online/SyncUi.h"
#include "platform/ui/ViewController.h"
#include "screenkit/base/Navigator.h"
#include "screenkit/base/ShellServices.h"

void addSyncScreens(ScreensGallery& gallery) {
    gallery.add("online", "ProgressViewController", [](GalleryDriver& d) {
        SyncUi& ui = SyncUi::current();
        ui.presentProgress();
        ui.progressValue(45, 20);
        d.wait(0.5);
    });
    // The sync card in ad-only mode, as the records tab presents it.
    gallery.add("ads", "SyncAdOrgViewController", [](GalleryDriver& d) {
        auto card = Navigator::current().makeSyncAdViewController(true);
        if (!card) return;
        card->setModalPresentationStyle(ui::ModalPresentationStyle::OverFullScreen);
        if (auto front = ShellServices::current().appVisibleViewController())
            front->presentViewController(card, false);
        d.wait(3);
    });
}
