#pragma once

#include <memory>

#include "ads/AdsUserConsent.h"
#include "platform/foundation/Installed.h"
#include "screenkit/base/AdsService.h"

class AdBannerSlots;

// The app's ads over one set of banner slots, made by the ads subsystem.
// Installed as the current ads while it lives, with the ads layer's
// tracking and consent answers for the settings; the app context owns the
// program's one from the wiring of the app's services on.
class AppAds final : public AdsService {
  public:
    AppAds();
    AppAds(const AppAds&) = delete;
    AppAds& operator=(const AppAds&) = delete;

    void startAds() override;
    std::shared_ptr<ui::View> adBannerView(BaseViewController& screen) override;
    void setAdBannerViewReload() override;
    void adBannerViewReload(BaseViewController& screen) override;
    void adsWillEnterForeground(double backgroundSeconds) override;
    void requestConsent() override;
    void checkShowTabulo(ui::ViewController& root) override;
    void interstitialLoad() override;
    bool interstitialShow() override;
    void loadNativeAdViewTab4(BaseViewController& screen) override;
    int nativeAdStyle(const ui::ViewController& nativeViewController) override;
    void tabuloShow(ui::ViewController& from) override;
    void presentPrivacyOptions() override;

    AdBannerSlots& slots() { return *slots_; }

  private:
    AdsUserConsent consent_;
    fnd::Installed<UserSettingsConsent>::Scope consentScope_{consent_};
    std::shared_ptr<AdBannerSlots> slots_;
    // The records tab starts the ads at most once per run.
    std::shared_ptr<bool> consentStarted_ = std::make_shared<bool>(false);
    fnd::Installed<AdsService>::Scope scope_;
};
