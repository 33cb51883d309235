#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Date.h"
#include "platform/ui/ViewController.h"

class CommonButton;
class NativeAdView;
namespace fnd {
class Timer;
}
namespace ui {
class Label;
class View;
}  // namespace ui

// One native ad laid out in a fixed style inside a host screen: the
// settings tab's card (4), the sync screens' media card (6) or the weather
// screen's rows (7, 8; any other style takes the small layout). It renews
// the ad on a 15-second timer (all styles but 6) while its host is the
// visible screen, and without an ad shows the affiliate banner (Korean,
// ads running) or a plain placeholder. Main thread only.
class NativeViewController : public ui::ViewController {
  public:
    static constexpr int kStyleSettings = 4;
    static constexpr int kStyleSync = 6;
    static constexpr double kRefreshSeconds = 15;
    static constexpr int kStaleMinutes = 30;
    static constexpr int kNoAdTag = 123;
    static constexpr int kNoAdLabelTag = 456;
    static constexpr int kAffiliateTag = 789;

    static std::shared_ptr<NativeViewController> init();
    ~NativeViewController() override;

    // The unit a style asks for (the test unit while "testAdMode" is "1").
    static std::string adUnitOf(int style);
    // The settings tab's card: made once for `host`, framed and handed to
    // its showNativeAdd 0.02 s later; the affiliate banner's tap closes
    // what the host shows and opens the affiliate link.
    static void loadNativeAdViewTab4(class BaseViewController& host);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    void refreshAd();
    void checkNativeAdRefresh();
    void finishLoadingAd();
    void showNoAd();
    std::shared_ptr<CommonButton> getNoAdView(double height);
    std::shared_ptr<CommonButton> getCoupangAdView(double height);
    void didTabNoAdView();
    void setNoAdTabGoogleNativeAdHandler(std::function<void()> handler) {
        noAdTabGoogleNativeAdHandler_ = std::move(handler);
    }

    int nativeAdStyle = 0;
    int status = 0;
    bool isLoaded = false;
    std::optional<fnd::Date> nativeReceiveDate;
    std::shared_ptr<NativeAdView> nativeAdView;
    std::shared_ptr<ui::Label> customAd;
    std::shared_ptr<ui::View> lineTop, lineBottom;
    std::weak_ptr<ui::ViewController> rootViewController;

  private:
    bool isLarge() const { return nativeAdStyle == kStyleSettings || nativeAdStyle == kStyleSync; }
    void adReceived();
    void adFailed();
    void showLazyLoader();
    void stopLazyLoader();

    std::function<void()> noAdTabGoogleNativeAdHandler_;
    std::shared_ptr<fnd::Timer> timer_;
};
