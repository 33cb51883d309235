#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Date.h"
#include "platform/ui/View.h"

class AppLovinAdView;
class BannerStyleNativeViewController;
class GoogleAdView;
class KVAdView;
namespace fnd {
class Timer;
}
namespace ui {
class ViewController;
}

// One banner slot. From its placement type and the remote banner type it
// picks the network that fills it, falls back (AppLovin → Google → the house
// banner; the native ad → the house banner) and renews failed or stale
// banners with a 15-second timer that acts only while its screen is the
// visible one. Main thread only.
class BannerAdView : public ui::View {
  public:
    // Placement types.
    static constexpr int kTypeOther = 0;
    static constexpr int kTypeInput = 1;
    static constexpr int kTypeMain = 2;
    static constexpr int kTypeAccounts = 3;
    static constexpr int kTypeDayPopup = 4;
    static constexpr int kTypeMemo = 5;
    // Networks last started (adType).
    static constexpr int kAdNone = 0;
    static constexpr int kAdGoogle = 2;
    static constexpr int kAdNative = 3;
    static constexpr int kAdAppLovin = 4;
    // Remote banner types.
    static constexpr int kBannerNone = 0;
    static constexpr int kBannerGoogle = 1;
    static constexpr int kBannerNative = 2;
    static constexpr int kBannerGoogleSecond = 5;
    static constexpr int kBannerAppLovin = 6;
    static constexpr double kRestartSeconds = 15;
    static constexpr int kStaleMinutes = 30;

    // A slot that starts itself 0.2 s later and keeps its restart timer
    // until stopTimer() or its end.
    static std::shared_ptr<BannerAdView> init();
    ~BannerAdView() override;

    void startAd();
    void showGoogleAd();
    void showAppLovinAd();
    // Placement of the native ad: 0 records tab, 1 day pop-up, 2 entry screen.
    void showNativeAd(int placement);
    void checkBannderAdReStart();
    void reSetRootViewController();
    void kvAdViewShow();
    void kvAdViewHide();
    // A slot the delegate drops stops renewing its banner.
    void stopTimer();

    // Fixes the banner height for the screen: 50 points below a 736-point
    // main screen, else the adaptive height for the screen's width; the slot
    // is 2 points higher (Config AdBannerHeight).
    static void SetAppAdBannerHeight(ui::ViewController& screen);
    static void setAdHeight(double height);
    static double adHeight();

    void layoutSubviews() override;

    int bannerAdViewType = kTypeOther;
    int adType = kAdNone;
    bool isReload = false;
    std::string googleBannerId;
    std::weak_ptr<ui::ViewController> rootViewController;
    std::shared_ptr<GoogleAdView> googleAdView;
    std::shared_ptr<AppLovinAdView> appLovinAdView;
    std::shared_ptr<KVAdView> kvAdView;
    // The native ad in banner form, made once per slot.
    std::shared_ptr<BannerStyleNativeViewController> bannerStyleNative;
    int nativePlacement = 0;

  private:
    BannerAdView();

    std::shared_ptr<fnd::Timer> timer_;
};

// The class name of a screen as the slot table and the timer compare it.
std::string screenClassName(const ui::ViewController& screen);
