#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ads/AdNetworks.h"
#include "platform/foundation/Date.h"
#include "platform/ui/View.h"

namespace ui {
class ViewController;
}

// One AppLovin banner of a slot; its unit follows the placement type.
class AppLovinAdView : public ui::View {
  public:
    AppLovinAdView(const ui::Rect& frame, int bannerAdViewType);

    // A new request (the previous answer is dropped).
    void show();

    const std::string& appLovinBannerUnitId() const { return appLovinBannerUnitId_; }
    int bannerAdViewType() const { return bannerAdViewType_; }
    int status() const { return status_; }
    std::optional<fnd::Date> receiveAdDate() const { return receiveAdDate_; }
    bool isLoading() const { return isLoading_; }
    std::weak_ptr<ui::ViewController> rootViewCon;
    // Nothing after a loaded ad; an error (never empty) after a failure.
    std::function<void(std::optional<ads::AdError> error)> appLovinAdViewSuccess;

  private:
    void answered(int generation, const std::optional<ads::AdError>& error);

    std::string appLovinBannerUnitId_;
    int bannerAdViewType_ = 0;
    int status_ = 0;
    std::optional<fnd::Date> receiveAdDate_;
    bool isLoading_ = false;
    // A new show replaces the banner: answers of an earlier one are dropped.
    int generation_ = 0;
};
