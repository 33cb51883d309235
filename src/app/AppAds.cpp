/*
 * Answers the app's ad calls by handing them on. Banner work goes to the one set of slots made at
 * construction; interstitials, the native ad and consent go through the ads subsystem's static
 * calls, which get those same slots where they need them. The one state kept here is the flag that
 * consent answers share.
 */
#include "app/AppAds.h"

#include "ads/AdBannerSlots.h"
#include "ads/AdsServices.h"
#include "platform/ads/AdNetworks.h"
#include "screenkit/base/BaseViewController.h"
#include "screenkit/theme/PopUpUrlUtil.h"

// The installing scope is the last member, so the slots and the flag exist before this object
// becomes the current ads.
AppAds::AppAds() : slots_(AdsServices::install()), scope_(*this) {}

void AppAds::startAds() {
    slots_->startGoogleMobileAdsSDK();
}

std::shared_ptr<ui::View> AppAds::adBannerView(BaseViewController& screen) {
    return slots_->adBannerView(screen, false);
}

void AppAds::setAdBannerViewReload() {
    slots_->setAdBannerViewReload(nullptr);
}

void AppAds::adBannerViewReload(BaseViewController& screen) {
    slots_->adBannerViewReload(screen);
}

void AppAds::adsWillEnterForeground(double backgroundSeconds) {
    slots_->willEnterForeground(backgroundSeconds);
}

void AppAds::requestConsent() {
    // The answer may come after the run's ads are gone.
    std::weak_ptr<AdBannerSlots> slots = slots_;
    // The flag is held by shared pointer, so requests that overlap see the same one and the first
    // answer to arrive starts the ads.
    AdsServices::requestConsent([slots, started = consentStarted_] {
        auto s = slots.lock();
        if (!s || *started) return;
        *started = true;
        s->startGoogleMobileAdsSDK();
    });
}

void AppAds::checkShowTabulo(ui::ViewController& root) {
    AdsServices::checkShowTabulo(root);
}

void AppAds::interstitialLoad() {
    AdsServices::interstitialLoad(*slots_);
}

bool AppAds::interstitialShow() {
    return AdsServices::interstitialShow(*slots_);
}

void AppAds::loadNativeAdViewTab4(BaseViewController& screen) {
    AdsServices::loadNativeAdViewTab4(screen);
}

int AppAds::nativeAdStyle(const ui::ViewController& nativeViewController) {
    return AdsServices::nativeAdStyle(nativeViewController);
}

void AppAds::tabuloShow(ui::ViewController& from) {
    PopUpUrlUtil::sharedPopUpUrlUtil()->tabuloShow(from.shared_from_this());
}

void AppAds::presentPrivacyOptions() {
    ads::AdNetworks::shared().presentPrivacyOptionsForm({});
}
