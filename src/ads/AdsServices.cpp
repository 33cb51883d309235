#include "ads/AdsServices.h"

#include "ads/AdBannerSlots.h"
#include "ads/UMPUtil.h"
#include "foundation/UserSettings.h"
#include "app/base/AppServices.h"
#include "app/base/BaseViewController.h"
#include "foundation/Config.h"

namespace AdsServices {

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
