/*
 * Hands out the installed ads service, or a NoAds that reports each use when there is none.
 */
#include "screenkit/base/AdsService.h"

#include "platform/foundation/Installed.h"
#include "platform/foundation/NotificationCenter.h"

void NoAds::checkShowTabulo(ui::ViewController&) {
    used();
    // Posted at once, so whatever waits for the house-ad step can go on.
    fnd::NotificationCenter::defaultCenter().post("inOutRootCheckStart");
}

AdsService& AdsService::current() {
    return fnd::Installed<AdsService>::currentOr<NoAds>();
}

void NoAds::used() const {
    fnd::reportUninstalled("AdsService");
}
