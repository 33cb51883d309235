/*
 * Requests an AppLovin banner for one placement and reports the result through
 * appLovinAdViewSuccess. show can be called again at any time, and a counter ties each answer to
 * its request. The outcome is written to the ad log and kept as a status and a receive date.
 */
#include "ads/AppLovinAdView.h"

#include "ads/AdUnits.h"
#include "ads/AdUtil.h"

AppLovinAdView::AppLovinAdView(const ui::Rect& frame, int bannerAdViewType)
    : ui::View(frame), bannerAdViewType_(bannerAdViewType) {
    if (bannerAdViewType == 1)
        appLovinBannerUnitId_ = AdUnits::AppLovinUnitInput();
    else if (bannerAdViewType == 0)
        appLovinBannerUnitId_ = AdUnits::AppLovinUnitEtc();
    else
        appLovinBannerUnitId_ = AdUnits::AppLovinUnitMain();
}

void AppLovinAdView::show() {
    // If show runs twice, the requests carry 1 and 2, and an answer carrying 1 no longer matches.
    const int generation = ++generation_;
    isLoading_ = true;
    // The status is left as it was, so status 1 without a date means a renewal is still
    // unanswered.
    receiveAdDate_.reset();
    std::weak_ptr<AppLovinAdView> weak = std::static_pointer_cast<AppLovinAdView>(shared_from_this());
    ads::AdNetworks::shared().load(ads::Network::AppLovinBanner, appLovinBannerUnitId_,
                                   [weak, generation](std::optional<ads::AdError> error) {
                                       if (auto self = weak.lock()) self->answered(generation, error);
                                   });
}

void AppLovinAdView::answered(int generation, const std::optional<ads::AdError>& error) {
    if (generation != generation_) return;
    isLoading_ = false;
    if (error) {
        AdUtil::writeAdLog("앱로빈 배너 에러 " + appLovinBannerUnitId_ + " " + error->description);
        // State is settled before the callback, which may start another banner.
        status_ = 0;
        if (appLovinAdViewSuccess) appLovinAdViewSuccess(*error);
        return;
    }
    status_ = 1;
    receiveAdDate_ = fnd::Date::now();
    AdUtil::writeAdLog("앱로빈 배너 광고 정상 " + appLovinBannerUnitId_);
    setNeedsLayout();
    if (appLovinAdViewSuccess) appLovinAdViewSuccess(std::nullopt);
}
