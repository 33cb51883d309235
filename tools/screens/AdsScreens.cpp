#include "ScreensGallery.h"
#include "screenkit/base/AppServices.h"
#include "foundation/UserSettings.h"
#include "foundation/Util.h"
#include "platform/foundation/Date.h"
#include "platform/ui/ViewController.h"

void addAdsScreens(ScreensGallery& gallery) {
    // The house-ad sheet the records tab's start-up chain shows a few days
    // after the first launch.
    gallery.add("ads", "TabuloAdViewController", [](GalleryDriver& d) {
        Util::setUserDefaultStandard(
            UserSettings::kFirstAppLaunchTime,
            fnd::Date::fromReferenceSeconds(fnd::Date::now().timeIntervalSinceReferenceDate() -
                                            3 * 86400));
        auto& s = AppServices::shared();
        if (auto root = s.appVisibleViewController ? s.appVisibleViewController() : nullptr)
            if (s.checkShowTabulo) s.checkShowTabulo(*root);
        d.wait(1);
    });
}
