/*
 * Sends one banner request per show() and records its outcome. answered() updates the loading
 * flag, status and receive date before it calls googleAdViewSuccess, so the slot's callback reads
 * the new state.
 */
#include "ads/GoogleAdView.h"

#include "ads/AdUtil.h"

GoogleAdView::GoogleAdView(const ui::Rect& frame) : ui::View(frame) {}

void GoogleAdView::show() {
    isLoading_ = true;
    // The old date goes at once, while status_ keeps the previous result until the answer.
    receiveAdDate_.reset();
    std::weak_ptr<GoogleAdView> weak = std::static_pointer_cast<GoogleAdView>(shared_from_this());
    ads::AdNetworks::shared().load(ads::Network::GoogleBanner, adUnitID_,
                                   [weak](std::optional<ads::AdError> error) {
                                       // An answer that comes after the view is gone is dropped.
                                       if (auto self = weak.lock()) self->answered(error);
                                   });
    AdUtil::writeAdLog("구글 애드몹 요청 " + adUnitID_);
    setNeedsLayout();
}

void GoogleAdView::answered(const std::optional<ads::AdError>& error) {
    isLoading_ = false;
    if (error) {
        AdUtil::writeAdLog("구글 에드몹 에러 " + adUnitID_ + " " + error->description);
        status_ = 0;
    } else {
        status_ = 1;
        receiveAdDate_ = fnd::Date::now();
        AdUtil::writeAdLog("구글 애드몹 정상 " + adUnitID_);
    }
    if (googleAdViewSuccess) googleAdViewSuccess(error);
}

void GoogleAdView::layoutSubviews() {
    for (const auto& sub : subviews()) sub->setFrame(bounds());
}
