#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ads/AdNetworks.h"
#include "platform/foundation/Date.h"
#include "platform/ui/ViewController.h"

class NativeAdView;
namespace ui {
class Label;
class View;
}  // namespace ui

// A native ad laid out like a banner, for the slots whose remote banner
// type asks for one: icon, headline, "Ad" badge, two lines of body and the
// call-to-action. It reports every answer to its slot, which covers a
// failed ad with the house banner; the slot's timer asks for new ones.
class BannerStyleNativeViewController : public ui::ViewController {
  public:
    // Placements.
    static constexpr int kMain = 0;
    static constexpr int kDayPopup = 1;
    static constexpr int kInput = 2;
    // A pad window wider than this takes the pad layout.
    static constexpr double kPadLayoutWidth = 790;

    static std::shared_ptr<BannerStyleNativeViewController> init(int type, double parentHeight);

    // The sizes of the layout: phone or pad.
    struct Sizes {
        double headlineFont, callToActionFont, iconSide, badgeXWithoutIcon, bodyFont;
    };
    static Sizes sizesFor(bool pad, double viewHeight, double parentHeight);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void refreshAd();
    void finishLoadingAd();

    int bannerStyleNativeType = 0;
    double parentHeight = 50;
    std::string adUnitId;
    std::string bannerStyleName;
    bool isIpadSize = false;
    int status = 0;
    bool isLoaded = false;
    std::optional<fnd::Date> nativeReceiveDate;
    std::shared_ptr<NativeAdView> nativeAdView;
    std::shared_ptr<ui::Label> customAd, customBodyLabel;
    std::shared_ptr<ui::View> lineTop, lineBottom;
    std::weak_ptr<ui::ViewController> rootViewController;
    std::function<void(std::optional<ads::AdError> error)> bannerStyleNativeViewSuccess;

  private:
    void adReceived();
    void adFailed(const ads::AdError& error);
};
