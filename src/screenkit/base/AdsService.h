#pragma once

#include <memory>

namespace ui {
class View;
class ViewController;
}  // namespace ui
class BaseViewController;

// The ads the screens show: the banner slots, the consent step, the house
// ad, the interstitial of the entry screen and the settings tab's native
// card. The app implements every method, so one it lacks does not build.
// Main thread only.
class AdsService {
  public:
    virtual ~AdsService() = default;

    virtual void startAds() = 0;
    // The banner slot of the screen, sized and pointed at it; null for none.
    virtual std::shared_ptr<ui::View> adBannerView(BaseViewController& screen) = 0;
    // After a size change: every slot restarts at its next attachment, and
    // the screen's own slot is resized and restarted now.
    virtual void setAdBannerViewReload() = 0;
    virtual void adBannerViewReload(BaseViewController& screen) = 0;
    // Back in the foreground after that many seconds in the background.
    virtual void adsWillEnterForeground(double backgroundSeconds) = 0;
    // The consent step that ends the records tab's start-up chain: asks the
    // consent platform for an update and starts the ads once it allows them.
    virtual void requestConsent() = 0;
    // The records tab's house-ad step over `root`; it posts
    // "inOutRootCheckStart" when nothing is due or when the sheet closes.
    virtual void checkShowTabulo(ui::ViewController& root) = 0;
    // The entry screen appeared: the interstitial loads when pacing allows.
    virtual void interstitialLoad() = 0;
    // The entry screen is left: true when a loaded interstitial is shown.
    virtual bool interstitialShow() = 0;
    // The settings tab's native-ad card for the screen (made once, handed to
    // its showNativeAdd when placed).
    virtual void loadNativeAdViewTab4(BaseViewController& screen) = 0;
    // The look of a native-ad controller (4 is the tall one).
    virtual int nativeAdStyle(const ui::ViewController& nativeViewController) = 0;
    // The house ad laid over `from` at once (the settings menu's row).
    virtual void tabuloShow(ui::ViewController& from) = 0;
    // The consent platform's form of privacy options.
    virtual void presentPrivacyOptions() = 0;

    // The ads installed now; while none are, ones that show nothing.
    static AdsService& current();
};

// Shows nothing; the house-ad step goes on at once. Each use writes an
// error.
class NoAds : public AdsService {
  public:
    void startAds() override { used(); }
    std::shared_ptr<ui::View> adBannerView(BaseViewController&) override { used(); return nullptr; }
    void setAdBannerViewReload() override { used(); }
    void adBannerViewReload(BaseViewController&) override { used(); }
    void adsWillEnterForeground(double) override { used(); }
    void requestConsent() override { used(); }
    void checkShowTabulo(ui::ViewController&) override;
    void interstitialLoad() override { used(); }
    bool interstitialShow() override { used(); return false; }
    void loadNativeAdViewTab4(BaseViewController&) override { used(); }
    int nativeAdStyle(const ui::ViewController&) override { used(); return 0; }
    void tabuloShow(ui::ViewController&) override { used(); }
    void presentPrivacyOptions() override { used(); }

  protected:
    // Writes that the service was used while none is installed (an error of
    // the wiring); a test's quiet stand-in says nothing.
    virtual void used() const;
};
