/*
 * Starts the ad networks and lends banner views to screens, one shared view per placement.
 * Start-up runs in a chain: Google's callback sets the flag that Config::isInitAd() reports, and
 * in the free edition goes on to AppLovin; until that flag is set no banner is handed out. A
 * screen's class name picks its slot, whose view is built on first use and reused by later screens
 * of the same placement. After a long stay in the background the slots of other placements are
 * dropped and the visible one restarts.
 */
#include "ads/AdBannerSlots.h"

#include "ads/AdUnits.h"
#include "ads/UMPUtil.h"
#include "foundation/Config.h"
#include "foundation/UserSettings.h"
#include "foundation/UserSettingsConsent.h"
#include "platform/ads/AdNetworks.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ViewController.h"
#include "screenkit/base/ShellServices.h"

namespace {
constexpr const char* kAdBannerSlotsTag = "AdBannerSlots";
constexpr const char* kAppLovinMediation = "max";
constexpr double kApplicationVolume = 0.5;
constexpr const char* kContentRatingGeneral = "G";

struct Row {
    const char* classText;  // null: every other screen
    int placementType;
};
// A row's index is also its Slot value, so the order must match the enum. The row with null text
// stays last as the fallback.
constexpr Row kRows[AdBannerSlots::kSlotCount] = {
    {"InOutRootViewController", BannerAdView::kTypeMain},
    {"MoneyInputViewCon", BannerAdView::kTypeInput},
    {"AccountMainView", BannerAdView::kTypeAccounts},
    {"DayInOutComeView", BannerAdView::kTypeDayPopup},
    {"MemoAddViewController", BannerAdView::kTypeMemo},
    {nullptr, BannerAdView::kTypeOther},
};

// Only three placements have settings of their own; the account, memo and other placements fall to
// the default and are allowed.
bool guardAllows(AdBannerSlots::Slot slot) {
    switch (slot) {
        case AdBannerSlots::kMain:
            return UserSettings::IsShowMainAdBannerView() &&
                   UserSettings::AD_MAIN_BANNER_TYPE() != BannerAdView::kBannerNone;
        case AdBannerSlots::kInput:
            return UserSettings::INPUT_BANNER_TYPE() != BannerAdView::kBannerNone;
        case AdBannerSlots::kCalendarTx:
            return UserSettings::AD_DAY_POPUP_BANNER_TYPE() != BannerAdView::kBannerNone;
        default: return true;
    }
}

bool trackingAuthorized() { return AppTrackingUtil::appTrackingStatusString() == "Authorized"; }
}  // namespace

// Matches part of the name, so "AccountMainViewController" gives kAssetMain. The null text is
// skipped because find() can't take a null pointer; a name without a match ends at kOther.
AdBannerSlots::Slot AdBannerSlots::slotForClassName(const std::string& className) {
    for (int i = 0; i < kSlotCount; ++i)
        if (kRows[i].classText && className.find(kRows[i].classText) != std::string::npos)
            return static_cast<Slot>(i);
    return kOther;
}

void AdBannerSlots::startGoogleMobileAdsSDK() {
    auto& networks = ads::AdNetworks::shared();
    const bool free = Config::isAppFree();
    // Consent is asked for only in the free edition; the paid one goes on without it.
    if (free && !networks.canRequestAds()) return;
    if (Config::isInitAd()) return;
    // The networks hear the person's real answer, never "on" regardless.
    if (free) networks.setAdvertiserTrackingEnabled(trackingAuthorized());
    std::weak_ptr<AdBannerSlots> weak = weak_from_this();
    // The callback may run after this object is gone. The settings and the flag don't need it and
    // are applied anyway; only the AppLovin step does.
    networks.startGoogle([weak, free] {
        fnd::Log::info(kAdBannerSlotsTag, "Google ad SDK started");
        auto& n = ads::AdNetworks::shared();
        n.setApplicationVolume(kApplicationVolume);
        n.setMaxAdContentRating(kContentRatingGeneral);
        Config::setIsInitAd();
        UserSettings::checkIsShowMainAdBannerView();
        if (auto self = weak.lock(); self && free) self->startAppLovinMobileAdsSDK();
    });
}

void AdBannerSlots::startAppLovinMobileAdsSDK() {
    if (!Config::isAppFree()) return;
    auto& networks = ads::AdNetworks::shared();
    networks.startAppLovin(AdUnits::AppLovinSdkKey(), kAppLovinMediation);
    UserSettingsConsent& consent = UserSettingsConsent::current();
    networks.setAppLovinHasUserConsent(consent.isGDPRUser() && consent.appLovingConset());
}

// Points the placement's shared view at the given screen and returns it, so a view last used by
// another screen of that placement is taken over.
std::shared_ptr<BannerAdView> AdBannerSlots::adBannerView(ui::ViewController& screen,
                                                          bool /*isReload*/) {
    if (!Config::isAppFree() || !Config::isInitAd()) return nullptr;
    const std::string name = screenClassName(screen);
    BannerAdView::SetAppAdBannerHeight(screen);
    const Slot which = slotForClassName(name);
    if (!guardAllows(which)) return nullptr;
    // A reference, so that a newly built view is stored in the array and found again next time.
    auto& slot = slots_[which];
    if (!slot) slot = BannerAdView::init();
    slot->bannerAdViewType = kRows[which].placementType;
    slot->rootViewController = std::static_pointer_cast<ui::ViewController>(screen.shared_from_this());
    slot->reSetRootViewController();
    std::weak_ptr<ui::ViewController> weakScreen = slot->rootViewController;
    // The width is read when the delayed task runs, so layout done in the meantime counts. The
    // task keeps the slot alive but not the screen, and does nothing once the screen is gone.
    fnd::RunLoop::main().after(kFrameDelay, [slot, weakScreen] {
        auto s = weakScreen.lock();
        if (!s) return;
        slot->setFrame({0, 0, s->view()->bounds().size.width, Config::AdBannerHeight()});
    });
    if (slot->isReload) slot->startAd();
    return slot;
}

// Works only on a slot that already exists; it never builds one.
void AdBannerSlots::adBannerViewReload(ui::ViewController& screen) {
    if (!Config::isAppFree() || !Config::isInitAd()) return;
    BannerAdView::SetAppAdBannerHeight(screen);
    auto slot = slots_[slotForClassName(screenClassName(screen))];
    if (!slot) return;
    slot->setFrame({0, 0, screen.view()->bounds().size.width, Config::AdBannerHeight()});
    slot->startAd();
}

// Only marks the slots; adBannerView() acts on the mark when a screen next asks.
void AdBannerSlots::setAdBannerViewReload(ui::ViewController* /*screen*/) {
    for (auto& slot : slots_)
        if (slot) slot->isReload = true;
}

void AdBannerSlots::drop(Slot which) {
    if (auto& slot = slots_[which]) {
        // A screen may still hold the view after the slot lets go, so the timer has to be stopped
        // explicitly.
        slot->stopTimer();
        slot.reset();
    }
}

void AdBannerSlots::bannerAdViewNull() {
    for (int i = 0; i < kSlotCount; ++i) drop(static_cast<Slot>(i));
}

void AdBannerSlots::willEnterForeground(double backgroundSeconds) {
    if (!Config::isAppFree() || !Config::isInitAd()) return;
    // The limit is 30 * 60 = 1800 seconds: 1799 changes nothing, 1800 goes on.
    if (backgroundSeconds < kForegroundRestartMinutes * 60) return;
    if (auto visible = ShellServices::current().appVisibleViewController()) {
        const Slot kept = slotForClassName(screenClassName(*visible));
        // If the visible screen has no slot yet, the other slots are left as they are; the
        // interstitial check below still runs.
        if (auto keptSlot = slots_[kept]) {
            for (int i = 0; i < kSlotCount; ++i) {
                if (i == kept || !slots_[i]) continue;
                // Dropping only releases the reference held here, so the view must also be taken
                // off the screen that shows it.
                slots_[i]->removeFromSuperview();
                drop(static_cast<Slot>(i));
            }
            keptSlot->startAd();
        }
    }
    if (full_) full_->checkFullAdRefresh();
}

std::shared_ptr<AdmobAdFull> AdBannerSlots::appInputAdmobAdFull() {
    if (!full_) full_ = AdmobAdFull::initAdmobAdFull();
    return full_;
}
