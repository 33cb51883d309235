#include "ads/AdsServices.h"

#include "ads/AdBannerSlots.h"
#include "ads/NativeViewController.h"
#include "ads/TabuloAdViewController.h"
#include "ads/UMPUtil.h"
#include "foundation/UserSettings.h"
#include "screenkit/base/AppServices.h"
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

std::shared_ptr<AdBannerSlots> install(AppServices& s) {
    auto slots = std::make_shared<AdBannerSlots>();
    auto& settings = UserSettings::providers();
    settings.appTrackingStatusString = [] { return AppTrackingUtil::appTrackingStatusString(); };
    settings.isGDPRUser = [] { return UMPUtil::isGDPRUser(); };
    settings.appLovingConset = [] { return UMPUtil::appLovingConset(); };
    s.startAds = [slots] { slots->startGoogleMobileAdsSDK(); };
    s.adBannerView = [slots](BaseViewController& screen) -> std::shared_ptr<ui::View> {
        return slots->adBannerView(screen, false);
    };
    s.setAdBannerViewReload = [slots] { slots->setAdBannerViewReload(nullptr); };
    s.adBannerViewReload = [slots](BaseViewController& screen) { slots->adBannerViewReload(screen); };
    s.adsWillEnterForeground = [slots](double seconds) { slots->willEnterForeground(seconds); };
    // The records tab starts the ads at most once per process.
    auto startOnce = [slots, started = std::make_shared<bool>(false)] {
        if (*started) return;
        *started = true;
        slots->startGoogleMobileAdsSDK();
    };
    s.requestConsent = [startOnce] {
        if (!Config::isAppFree()) return;
        auto& networks = ads::AdNetworks::shared();
        if (!networks.canRequestAds()) {
            CommonView::ShowLoadingWaiting();
            fnd::RunLoop::main().after(kConsentWaitSeconds, [] { CommonView::HideLoadingWaiting(); });
        }
        networks.requestConsentInfoUpdate([startOnce](std::optional<ads::AdError> error) {
            if (error) {
                fnd::Log::info("AdsServices", "Error: " + error->description);
                return;
            }
            if (ads::AdNetworks::shared().canRequestAds()) startOnce();
        });
        // Consent given at an earlier launch.
        if (networks.canRequestAds()) startOnce();
    };
    s.checkShowTabulo = [](ui::ViewController& root) { TabuloAdViewController::checkShowTabulo(root); };
    s.loadNativeAdViewTab4 = [](BaseViewController& screen) { NativeViewController::loadNativeAdViewTab4(screen); };
    s.nativeAdStyle = [](const ui::ViewController& controller) {
        auto* native = dynamic_cast<const NativeViewController*>(&controller);
        return native ? native->nativeAdStyle : 0;
    };
    s.interstitialLoad = [slots] {
        if (Config::isAppFree() && Config::isInitAd()) slots->appInputAdmobAdFull()->loadFullAd();
    };
    s.interstitialShow = [slots] {
        if (!Config::isAppFree() || !Config::isInitAd() || !slots->hasInterstitial()) return false;
        auto full = slots->appInputAdmobAdFull();
        if (full->admobAdFullStauts() != AdmobAdFull::kStatusLoaded) return false;
        full->showFullAd();
        return true;
    };
    return slots;
}

}  // namespace AdsServices
