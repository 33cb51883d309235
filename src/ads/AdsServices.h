#pragma once

#include <functional>
#include <memory>

class AdBannerSlots;
class BaseViewController;
namespace ui {
class ViewController;
}

// The ads subsystem's answers to the app's ads service.
namespace AdsServices {
// Points the user settings at the consent platform and makes the banner
// slots of the run.
std::shared_ptr<AdBannerSlots> install();
// Asks the consent platform for an update; `startOnce` starts the ads once
// it allows them (also at once when consent was given at an earlier launch).
void requestConsent(std::function<void()> startOnce);
void checkShowTabulo(ui::ViewController& root);
void loadNativeAdViewTab4(BaseViewController& screen);
int nativeAdStyle(const ui::ViewController& controller);
void interstitialLoad(AdBannerSlots& slots);
bool interstitialShow(AdBannerSlots& slots);
}  // namespace AdsServices
