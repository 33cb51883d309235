#pragma once

// Ads for tests: the start and the native card's look go to the functions a
// test sets, every other call shows nothing. They are the current ads while
// they live (the app's wiring, when made later, puts the app's own above).

#include <functional>

#include "platform/foundation/Installed.h"
#include "screenkit/base/AdsService.h"
#include "support/QuietServices.h"

namespace mbtest {

class AdsStandIn final : public QuietAds {
  public:
    AdsStandIn() : scope_(*this) {}

    std::function<void()> onStartAds;
    std::function<int(const ui::ViewController&)> style;

    void startAds() override {
        if (onStartAds) onStartAds();
    }
    int nativeAdStyle(const ui::ViewController& controller) override {
        return style ? style(controller) : 0;
    }

  private:
    fnd::Installed<AdsService>::Scope scope_;
};

}  // namespace mbtest
