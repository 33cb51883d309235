/*
 * Fills one banner slot with a Google, AppLovin or native ad, chosen by placement and by remote
 * settings. init schedules startAd, which picks the unit and network, and a repeating timer then
 * calls checkBannderAdReStart to renew a failed or stale ad while the slot's screen is in front.
 * adType records which network was started last and so which one the timer renews. A failed
 * AppLovin request falls back to Google, and a failed Google or native request brings up kvAdView.
 * The banner height is shared by all slots through Config.
 */
#include "ads/BannerAdView.h"

#include "ads/BannerStyleNativeViewController.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "ads/AdUnits.h"
#include "ads/AppLovinAdView.h"
#include "ads/GoogleAdView.h"
#include "ads/KVAdView.h"
#include "foundation/Config.h"
#include "foundation/DateHelper.h"
#include "foundation/UserSettings.h"
#include "screenkit/base/ShellServices.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/ads/AdNetworks.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"

namespace {
constexpr const char* kBannerAdViewTag = "BannerAdView";
constexpr double kStartDelay = 0.2;
constexpr double kAdaptiveScreenHeight = 736;
constexpr double kStandardHeight = 50;
constexpr double kSlotExtra = 2;

// A received banner younger than the stale age, or a request not answered
// yet, is left alone.
bool keepsCurrent(int status, const std::optional<fnd::Date>& received) {
    // Status 0 is not kept whatever date is stored, so the caller requests again at this tick.
    if (status == 0) return false;
    // A nonzero status without a date is a request still under way, and asking again would drop
    // its answer.
    if (!received) return true;
    return DateHelper::diffMinOfDaysBetween(*received, fnd::Date::now()) <
           BannerAdView::kStaleMinutes;
}
}  // namespace

// The reference makes typeid report the object's real class, not the declared one. A demangled
// "app::MainScreen" becomes "MainScreen", and a name without "::" is returned whole. If demangling
// fails, the raw name is used.
std::string screenClassName(const ui::ViewController& screen) {
    const char* mangled = typeid(screen).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    // The demangled buffer comes from malloc and belongs to the caller. The name is already
    // copied, and freeing null is harmless.
    std::free(demangled);
    const auto pos = name.rfind("::");
    return pos == std::string::npos ? name : name.substr(pos + 2);
}

BannerAdView::BannerAdView() = default;

BannerAdView::~BannerAdView() { stopTimer(); }

std::shared_ptr<BannerAdView> BannerAdView::init() {
    auto slot = std::shared_ptr<BannerAdView>(new BannerAdView());
    slot->kvAdView = std::make_shared<KVAdView>(slot->bounds());
    slot->setBackgroundColor(AppTheme::adBgColor());
    std::weak_ptr<BannerAdView> weak = slot;
    // startAd reads bannerAdViewType and rootViewController, which init does not set, so the
    // caller has this delay to fill them in.
    fnd::RunLoop::main().after(kStartDelay, [weak] {
        if (auto self = weak.lock()) self->startAd();
    });
    // The slot owns the timer, so the weak capture lets the destructor run and stop it.
    slot->timer_ = fnd::RunLoop::main().scheduleTimer(kRestartSeconds, true, [weak](fnd::Timer&) {
        if (auto self = weak.lock()) self->checkBannderAdReStart();
    });
    return slot;
}

void BannerAdView::stopTimer() {
    if (timer_) timer_->invalidate();
    timer_.reset();
}

void BannerAdView::startAd() {
    isReload = false;
    googleBannerId = AdUnits::BannerUnitDefault();
    // The height must be settled before an ad view is made, because the view's first frame is
    // built from adHeight. Without a root screen the height already in Config stays.
    if (auto root = rootViewController.lock()) SetAppAdBannerHeight(*root);
    // Turns a configured banner type into a call. A negative nativePlacementOf means the placement
    // has no native ad and gets Google instead, and secondAction tells whether kBannerGoogleSecond
    // shows anything there. For example, kTypeOther with kBannerNative passes -1 and ends in
    // showGoogleAd.
    auto act = [this](int type, int nativePlacementOf, int secondAction) {
        switch (type) {
            case kBannerGoogle: showGoogleAd(); break;
            case kBannerNative:
                if (nativePlacementOf >= 0) showNativeAd(nativePlacementOf);
                else showGoogleAd();
                break;
            case kBannerGoogleSecond:
                if (secondAction) showGoogleAd();
                break;
            case kBannerAppLovin: showAppLovinAd(); break;
            default: break;
        }
    };
    switch (bannerAdViewType) {
        case kTypeInput: {
            const int type = UserSettings::INPUT_BANNER_TYPE();
            // The unit is switched before act runs, because showGoogleAd reads googleBannerId.
            if (type == kBannerGoogleSecond) googleBannerId = AdUnits::BannerUnitInput2();
            act(type, 2, true);
            break;
        }
        case kTypeMain:
            googleBannerId = AdUnits::BannerUnitMain();
            // With secondAction false, kBannerGoogleSecond starts no ad in this placement.
            act(UserSettings::AD_MAIN_BANNER_TYPE(), 0, false);
            break;
        case kTypeAccounts:
            googleBannerId = AdUnits::BannerUnitAccounts();
            showGoogleAd();
            break;
        case kTypeDayPopup:
            googleBannerId = AdUnits::BannerUnitDayPopup();
            act(UserSettings::AD_DAY_POPUP_BANNER_TYPE(), 1, false);
            break;
        case kTypeMemo:
            googleBannerId = AdUnits::BannerUnitMemo();
            showGoogleAd();
            break;
        case kTypeOther: {
            const int type = UserSettings::ETC_BANNER_TYPE();
            if (type == kBannerGoogleSecond) googleBannerId = AdUnits::BannerUnitEtc2();
            act(type, -1, true);
            break;
        }
        default: break;
    }
}

void BannerAdView::showGoogleAd() {
    auto root = rootViewController.lock();
    const double width = root ? root->view()->bounds().size.width : bounds().size.width;
    // The view is made once and reused, so later calls only renew its unit, root screen and
    // callback.
    if (!googleAdView) googleAdView = std::make_shared<GoogleAdView>(ui::Rect{0, 0, width, adHeight()});
    googleAdView->rootViewCon = rootViewController;
    // Applied last, so it overrides whichever unit the placement chose.
    if (AdUnits::isTestAdMode()) googleBannerId = AdUnits::TestBannerUnit();
    googleAdView->setAdUnitID(googleBannerId);
    googleAdView->setHidden(false);
    addSubview(googleAdView);
    std::weak_ptr<BannerAdView> weak = std::static_pointer_cast<BannerAdView>(shared_from_this());
    // Set before show, so that even an immediate answer finds the callback in place.
    googleAdView->googleAdViewSuccess = [weak](std::optional<ads::AdError> error) {
        auto self = weak.lock();
        if (!self) return;
        if (error)
            self->kvAdViewShow();
        else
            self->kvAdViewHide();
    };
    googleAdView->show();
    adType = kAdGoogle;
}

void BannerAdView::showAppLovinAd() {
    auto root = rootViewController.lock();
    const double width = root ? root->view()->bounds().size.width : bounds().size.width;
    if (!appLovinAdView)
        appLovinAdView =
            std::make_shared<AppLovinAdView>(ui::Rect{0, 0, width, adHeight()}, bannerAdViewType);
    appLovinAdView->rootViewCon = rootViewController;
    appLovinAdView->setHidden(false);
    addSubview(appLovinAdView);
    std::weak_ptr<BannerAdView> weak = std::static_pointer_cast<BannerAdView>(shared_from_this());
    appLovinAdView->appLovinAdViewSuccess = [weak](std::optional<ads::AdError> error) {
        auto self = weak.lock();
        // showGoogleAd also sets adType to kAdGoogle, so from then on the timer renews the Google
        // banner and AppLovin is not tried again by it.
        if (self && error) self->showGoogleAd();
    };
    appLovinAdView->show();
    adType = kAdAppLovin;
}

void BannerAdView::showNativeAd(int placement) {
    adType = kAdNative;
    nativePlacement = placement;
    // The controller and its callback are made once; later calls only refresh the root screen and
    // the frame.
    if (!bannerStyleNative) {
        bannerStyleNative = BannerStyleNativeViewController::init(placement, adHeight());
        std::weak_ptr<BannerAdView> weak = std::static_pointer_cast<BannerAdView>(shared_from_this());
        bannerStyleNative->bannerStyleNativeViewSuccess = [weak](std::optional<ads::AdError> error) {
            auto self = weak.lock();
            if (!self) return;
            if (error)
                self->kvAdViewShow();
            else
                self->kvAdViewHide();
        };
    }
    bannerStyleNative->rootViewController = rootViewController;
    auto content = bannerStyleNative->view();
    // The slot is 2 points taller than the banner, so starting at 1 leaves one point free above
    // and below.
    content->setFrame({0, 1, bounds().size.width, adHeight()});
    addSubview(content);
}

void BannerAdView::checkBannderAdReStart() {
    auto visible = ShellServices::current().appVisibleViewController();
    auto root = rootViewController.lock();
    // Screens are compared by class name, not identity, so another instance of the same class
    // counts as the slot's own screen. Nothing is renewed while the app is not active.
    if (!visible || !root || screenClassName(*visible) != screenClassName(*root) ||
        ui::Application::sharedApplication().applicationState() != ui::ApplicationState::Active) {
        fnd::Log::debug(kBannerAdViewTag, "banner screen inactive");
        return;
    }
    switch (adType) {
        case kAdGoogle:
            // A request in flight is left to finish before its status and age are judged.
            if (!googleAdView || googleAdView->isLoading()) return;
            if (keepsCurrent(googleAdView->status(), googleAdView->receiveAdDate())) return;
            googleAdView->show();
            break;
        case kAdNative:
            if (!bannerStyleNative) return;
            if (bannerStyleNative->status != 0 &&
                keepsCurrent(bannerStyleNative->status, bannerStyleNative->nativeReceiveDate))
                return;
            bannerStyleNative->refreshAd();
            break;
        case kAdAppLovin:
            if (!appLovinAdView || appLovinAdView->isLoading()) return;
            if (keepsCurrent(appLovinAdView->status(), appLovinAdView->receiveAdDate())) return;
            // Goes through showAppLovinAd and not just show, so the root screen and the fallback
            // callback are set again.
            showAppLovinAd();
            break;
        default: break;
    }
}

// Call it after rootViewController changes, since the ad views keep their own reference. kvAdView
// gets its reference each time it is shown.
void BannerAdView::reSetRootViewController() {
    if (googleAdView) googleAdView->rootViewCon = rootViewController;
    if (appLovinAdView) appLovinAdView->rootViewCon = rootViewController;
}

void BannerAdView::kvAdViewShow() {
    kvAdView->rootViewCon = rootViewController;
    addSubview(kvAdView);
    // kvAdView gets its frame in layoutSubviews, so a pass is requested once it is added.
    setNeedsLayout();
}

void BannerAdView::kvAdViewHide() { kvAdView->removeFromSuperview(); }

// Screens shorter than 736 points use the fixed height of 50. Taller ones ask for the height that
// suits the width inside the safe area: 812 wide with insets of 44 on both sides gives 724.
void BannerAdView::SetAppAdBannerHeight(ui::ViewController& screen) {
    double height = kStandardHeight;
    if (ui::Screen::mainScreen().bounds().size.height >= kAdaptiveScreenHeight) {
        const auto insets = ui::Screen::mainScreen().safeAreaInsets();
        const double width = screen.view()->frame().size.width - insets.left - insets.right;
        height = ads::AdNetworks::adaptiveBannerHeight(width);
    }
    setAdHeight(height);
}

// The class-wide height lives in Config, as the slot height it fixes.
void BannerAdView::setAdHeight(double height) { Config::SetAdBannerHeight(height + kSlotExtra); }

// Undoes setAdHeight: a stored 52 gives 50. A stored value of 2 or less gives 0, so the result is
// never negative.
double BannerAdView::adHeight() {
    const double slot = Config::AdBannerHeight();
    return slot > kSlotExtra ? slot - kSlotExtra : 0;
}

void BannerAdView::layoutSubviews() {
    setBackgroundColor(AppTheme::adBgColor());
    const double width = bounds().size.width;
    const ui::Rect banner{0, 1, width, adHeight()};
    if (googleAdView) {
        googleAdView->setFrame(banner);
        // Called directly, so the banner arranges its content for the new frame within this same
        // pass.
        googleAdView->layoutSubviews();
    }
    if (appLovinAdView) {
        appLovinAdView->setFrame(banner);
        appLovinAdView->layoutSubviews();
    }
    // The loaded check comes first, so that a layout pass does not itself ask for a view that is
    // not there yet.
    if (bannerStyleNative && bannerStyleNative->isViewLoaded()) bannerStyleNative->view()->setFrame(banner);
    // Covers the whole slot, including the one-point margins. It needs no null check because init
    // makes it before returning the slot.
    kvAdView->setFrame(bounds());
}
