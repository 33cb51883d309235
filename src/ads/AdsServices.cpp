/*
 * Gives the app plain functions for consent, native ads and the interstitial, and passes the work
 * on to the ad classes. Consent comes first: requestConsent calls startOnce only when the network
 * layer allows requests. The interstitial calls do nothing unless the app is the free one and ads
 * are initialised.
 */
#include "ads/AdsServices.h"

#include "ads/AdBannerSlots.h"
#include "ads/NativeViewController.h"
#include "ads/TabuloAdViewController.h"
#include "ads/UMPUtil.h"
#include "screenkit/base/BaseViewController.h"
#include "screenkit/controls/CommonView.h"
#include "foundation/Config.h"
#include "platform/ads/AdNetworks.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

namespace AdsServices {

namespace {
constexpr double kConsentWaitSeconds = 2;
}

std::shared_ptr<AdBannerSlots> install() {
    return std::make_shared<AdBannerSlots>();
}

void requestConsent(std::function<void()> startOnce) {
    if (!Config::isAppFree()) return;
    auto& networks = ads::AdNetworks::shared();
    if (!networks.canRequestAds()) {
        CommonView::ShowLoadingWaiting();
        // The overlay goes after two seconds whether or not the consent answer has arrived.
        fnd::RunLoop::main().after(kConsentWaitSeconds, [] { CommonView::HideLoadingWaiting(); });
    }
    // startOnce can run twice, here and at the end of the function, so it must tolerate a second
    // call. An error skips only this one.
    networks.requestConsentInfoUpdate([startOnce](std::optional<ads::AdError> error) {
        if (error) {
            fnd::Log::info("AdsServices", "Error: " + error->description);
            return;
        }
        if (ads::AdNetworks::shared().canRequestAds()) startOnce();
    });
    // Consent given at an earlier launch.
    if (networks.canRequestAds()) startOnce();
}

void checkShowTabulo(ui::ViewController& root) {
    TabuloAdViewController::checkShowTabulo(root);
}

void loadNativeAdViewTab4(BaseViewController& screen) {
    NativeViewController::loadNativeAdViewTab4(screen);
}

int nativeAdStyle(const ui::ViewController& controller) {
    // The pointer form of the cast gives null for another kind of controller, which then reports
    // style 0.
    auto* native = dynamic_cast<const NativeViewController*>(&controller);
    return native ? native->nativeAdStyle : 0;
}

void interstitialLoad(AdBannerSlots& slots) {
    if (Config::isAppFree() && Config::isInitAd()) slots.appInputAdmobAdFull()->loadFullAd();
}

// True means a loaded ad was handed to showFullAd, which presents it after its own short delay.
bool interstitialShow(AdBannerSlots& slots) {
    if (!Config::isAppFree() || !Config::isInitAd() || !slots.hasInterstitial()) return false;
    auto full = slots.appInputAdmobAdFull();
    if (full->admobAdFullStauts() != AdmobAdFull::kStatusLoaded) return false;
    full->showFullAd();
    return true;
}

}  // namespace AdsServices
