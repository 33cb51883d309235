#pragma once

#include <array>
#include <memory>
#include <string>

#include "ads/AdmobAdFull.h"
#include "ads/BannerAdView.h"

namespace ui {
class ViewController;
}

// The application delegate's ad duties: it starts the ad networks once
// consent allows, and owns the six banner slots that screens borrow while
// shown. A screen gets its slot by its class name, the first row of the
// table whose text the name contains. One instance, owned by the app's
// wiring; main thread only.
class AdBannerSlots : public std::enable_shared_from_this<AdBannerSlots> {
  public:
    enum Slot { kMain, kInput, kAssetMain, kCalendarTx, kMemoAdd, kOther, kSlotCount };
    static constexpr double kForegroundRestartMinutes = 30;
    static constexpr double kFrameDelay = 0.2;

    // Starts Google's SDK when the consent platform allows ads (the paid
    // edition asks no one), then AppLovin's in the ad-supported edition.
    void startGoogleMobileAdsSDK();
    void startAppLovinMobileAdsSDK();

    // The screen's slot, sized and pointed at the screen; null in the paid
    // edition, before ads started, or when the placement's guard fails.
    std::shared_ptr<BannerAdView> adBannerView(ui::ViewController& screen, bool isReload);
    // Resizes and restarts the screen's slot at once.
    void adBannerViewReload(ui::ViewController& screen);
    // Every existing slot restarts at its next attachment.
    void setAdBannerViewReload(ui::ViewController* screen);
    // Drops every slot; the next attachment builds a fresh one.
    void bannerAdViewNull();
    // Back in the foreground after `backgroundSeconds`: after 30 minutes or
    // more only the visible screen's slot is kept, and restarted.
    void willEnterForeground(double backgroundSeconds);

    // The interstitial, made when the entry screen first needs it.
    std::shared_ptr<AdmobAdFull> appInputAdmobAdFull();
    bool hasInterstitial() const { return full_ != nullptr; }

    std::shared_ptr<BannerAdView> slot(Slot which) const { return slots_[which]; }
    // The row of the table for a class name.
    static Slot slotForClassName(const std::string& className);

  private:
    void drop(Slot which);

    std::array<std::shared_ptr<BannerAdView>, kSlotCount> slots_;
    std::shared_ptr<AdmobAdFull> full_;
};
