/*
 * Loads a native ad for a screen, lays it out by nativeAdStyle and, in the large layout, puts a
 * cover over it when no ad comes. viewDidLoad() builds the views, sends the first request and,
 * except for kStyleSync, starts the timer that runs checkNativeAdRefresh(). An answer goes through
 * adReceived() or adFailed(), which set status (1 ad, -1 none, 2 affiliate cover) before
 * finishLoadingAd() lays everything out again. nativeAdStyle must be set before the view loads,
 * since the unit, loader and timer are chosen there.
 */
#include "ads/NativeViewController.h"

#include <algorithm>

#include "ads/AdUnits.h"
#include "ads/BannerAdView.h"
#include "ads/NativeAdView.h"
#include "foundation/Config.h"
#include "foundation/DateHelper.h"
#include "platform/ads/AdNetworks.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "screenkit/base/BaseViewController.h"
#include "screenkit/base/ShellServices.h"
#include "screenkit/controls/CommonButton.h"
#include "screenkit/controls/HButton.h"
#include "screenkit/controls/NSStringAwesome.h"
#include "screenkit/theme/AppTheme.h"
#include "screenkit/theme/PopUpUrlUtil.h"
#include "screenkit/theme/UtilViews.h"

namespace {
constexpr const char* kNativeViewControllerTag = "NativeViewController";
constexpr uint32_t kGlyphNoAd = 0xF641;
constexpr double kMaxAffiliateTextWidth = 500;
constexpr double kTab4Delay = 0.02;
constexpr double kTab4Height = 140;
constexpr double kClickRefreshDelay = 1;
}  // namespace

std::shared_ptr<NativeViewController> NativeViewController::init() {
    return std::make_shared<NativeViewController>();
}

NativeViewController::~NativeViewController() {
    if (timer_) timer_->invalidate();
}

// Test mode overrides the style. Styles 7 and 8 use the test unit even outside test mode, and a
// style without a case gets the default unit.
std::string NativeViewController::adUnitOf(int style) {
    if (AdUnits::isTestAdMode()) return AdUnits::TestNativeUnit();
    switch (style) {
        case kStyleSettings: return AdUnits::NativeUnitSettings();
        case kStyleSync: return Config::isAppFree() ? AdUnits::NativeUnitSync() : AdUnits::NativeUnitSyncOther();
        case 7:
        case 8: return AdUnits::TestNativeUnit();
        default: return AdUnits::NativeUnitDefault();
    }
}

// The host owns the container through nativeViewController, while the container refers back to the
// host weakly, so the two form no cycle. A second call finds the container and reuses it; an empty
// member or a controller of another type is replaced.
void NativeViewController::loadNativeAdViewTab4(BaseViewController& host) {
    auto container = std::dynamic_pointer_cast<NativeViewController>(host.nativeViewController);
    if (!container) {
        container = init();
        container->rootViewController = host.shared_from_this();
        // Set before the first view() call below, because viewDidLoad() reads the style.
        container->nativeAdStyle = kStyleSettings;
        host.nativeViewController = container;
    }
    std::weak_ptr<ui::ViewController> weakHost = host.shared_from_this();
    std::weak_ptr<NativeViewController> weak = container;
    fnd::RunLoop::main().after(kTab4Delay, [weakHost, weak] {
        auto screen = std::static_pointer_cast<BaseViewController>(weakHost.lock());
        auto self = weak.lock();
        if (!screen || !self) return;
        // view() loads the view on first use, and viewDidLoad() creates lineTop and lineBottom, so
        // this call must precede their use. On a 375-point screen the frame becomes 345 × 140.
        auto adView = self->view();
        adView->setFrame({0, 0, screen->view()->frame().width() - 30, kTab4Height});
        self->lineTop->setHidden(true);
        self->lineBottom->setHidden(true);
        self->setNoAdTabGoogleNativeAdHandler([weakHost] {
            auto s = weakHost.lock();
            if (!s) return;
            // The link opens one run-loop turn after the dismissal has completed, and so is not
            // presented from a screen that is on its way out.
            s->dismissViewControllerAnimated(true, [] {
                fnd::RunLoop::main().async([] { PopUpUrlUtil::presentSafariWithUrl(AdUnits::AffiliateLink()); });
            });
        });
        screen->showNativeAdd(adView);
    });
}

void NativeViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    status = 0;
    isLoaded = false;
    nativeAdView = std::make_shared<NativeAdView>();
    view()->addSubview(nativeAdView);
    customAd = std::make_shared<ui::Label>();
    customAd->setHidden(true);
    lineTop = std::make_shared<ui::View>();
    lineBottom = std::make_shared<ui::View>();
    view()->addSubview(customAd);
    view()->addSubview(lineTop);
    view()->addSubview(lineBottom);
    refreshAd();
    // The loader can start after the request because the answer comes on a later turn; an answer
    // given within refreshAd() would call stopLazyLoader() before the loader had begun.
    if (nativeAdStyle == kStyleSettings) showLazyLoader();
    if (nativeAdStyle != kStyleSync) {
        std::weak_ptr<NativeViewController> weak =
            std::static_pointer_cast<NativeViewController>(shared_from_this());
        // The timer's block holds the controller weakly and ends the timer at the first tick after
        // the controller is gone.
        timer_ = fnd::RunLoop::main().scheduleTimer(kRefreshSeconds, true, [weak](fnd::Timer& timer) {
            if (auto s = weak.lock())
                s->checkNativeAdRefresh();
            else
                timer.invalidate();
        });
    }
}

void NativeViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    viewDidLayoutSubviews();
}

void NativeViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    viewDidLayoutSubviews();
}

void NativeViewController::viewDidLayoutSubviews() {
    ui::ViewController::viewDidLayoutSubviews();
    if (!nativeAdView) return;
    const bool large = isLarge();
    const double w = view()->frame().width(), h = view()->frame().height();
    auto& ad = *nativeAdView;
    ad.setBackgroundColor(AppTheme::base());
    view()->setBackgroundColor(AppTheme::base());
    ad.headlineView->setFont(large ? AppTheme::fontM(15) : AppTheme::fontL(14));
    ad.headlineView->setMinimumScaleFactor(0.2);
    ad.headlineView->setAdjustsFontSizeToFitWidth(true);
    ad.headlineView->setTextColor(AppTheme::reversal());
    const auto& content = ads::AdNetworks::shared().nativeAd();
    ad.mediaView->setHidden(!(status == 1 && content.mediaAspectRatio > 0));
    if (nativeAdStyle == kStyleSettings)
        ad.setFrame({0, 0, w, 154});
    else if (nativeAdStyle == kStyleSync)
        ad.setFrame({15, 10, w - 30, 330});
    else
        ad.setFrame({0, 0, w, 63});
    // The media view belongs to kStyleSync alone, so this overrides the choice made above from
    // status and aspect ratio.
    if (nativeAdStyle != kStyleSync) ad.mediaView->setHidden(true);
    ad.bodyView->setLineBreakMode(ui::LineBreakMode::CharWrapping);
    ad.bodyView->setAdjustsFontSizeToFitWidth(true);
    ad.bodyView->setMinimumScaleFactor(0.2);
    ad.bodyView->setFont(large ? AppTheme::fontR(13) : AppTheme::fontL(10));
    ad.bodyView->setTextColor(AppTheme::textMedium());
    auto& cta = *ad.callToActionView;
    if (large) {
        cta.titleLabel()->setFont(AppTheme::fontR(13));
        cta.setTitleColor(AppTheme::active());
        cta.layer().borderWidth = 0.5;
        cta.layer().borderColor = AppTheme::active();
        cta.layer().cornerRadius = 5;
        cta.setBackgroundColor(AppTheme::backgroundSelected());
    } else {
        cta.titleLabel()->setFont(AppTheme::fontL(11));
        cta.setTitleColor(Util::colorFromHexString("#52a2ff"));
    }
    auto& icon = *ad.iconView;
    icon.setClipsToBounds(true);
    icon.layer().cornerRadius = large ? 15 : 10;
    icon.layer().borderWidth = 0.5;
    icon.layer().borderColor = AppTheme::BorderSub();
    if (large) ad.iconWidth = icon.isHidden() ? 0 : 65;
    // The layout file's arrangement: the icon at the left, the texts right of it.
    const double adW = ad.frame().width(), adH = ad.frame().height();
    // In a 375 × 63 ad without the large layout the icon is 63 - 20 = 43 points, ends at 58, and
    // the texts start at 73. In the large layout the side is iconWidth, limited to the ad's height
    // less 30.
    const double iconSide = large ? std::min(ad.iconWidth, adH - 30) : std::max(0.0, adH - 20);
    icon.setFrame({15, large ? 15.0 : 10.0, icon.isHidden() ? 0 : iconSide, icon.isHidden() ? 0 : iconSide});
    const double textX = (icon.isHidden() ? 15 : icon.frame().maxX() + 15);
    const double ctaW = large ? 90 : 70;
    // The extra 26 points leave room for the 21-point badge and a 5-point gap before the headline.
    // The large layout has the badge in a row above, so its headline starts at textX.
    ad.headlineView->setFrame({textX + (large ? 0 : 26), large ? 40.0 : 8.0, adW - textX - ctaW - 25, 20});
    ad.bodyView->setFrame({textX, ad.headlineView->frame().maxY() + 4, adW - textX - ctaW - 25,
                           large ? adH - ad.headlineView->frame().maxY() - 20 : 24});
    cta.setFrame({adW - ctaW - 15, (adH - 30) / 2, ctaW, 30});
    // kStyleSync makes the ad 330 high, so the media view spans 130 to 320 and leaves 10 points
    // below it.
    if (nativeAdStyle == kStyleSync) ad.mediaView->setFrame({0, adH - 200, adW, 190});
    for (const auto& hidden : {ad.starRatingView, ad.storeView, ad.priceView, ad.advertiserView})
        hidden->setHidden(true);

    customAd->setText("Ad");
    customAd->setTextColor(AppTheme::Label());
    customAd->setTextAlignment(ui::TextAlignment::Center);
    customAd->setFont(large ? AppTheme::fontR(13) : AppTheme::fontL(11));
    customAd->layer().cornerRadius = 8;
    customAd->layer().borderWidth = 1;
    customAd->layer().borderColor = AppTheme::Label();
    if (nativeAdStyle == kStyleSettings) {
        customAd->setFrame({icon.isHidden() ? 40.0 : icon.frame().maxX() + 20, 17, 30, 19});
    } else if (nativeAdStyle == kStyleSync) {
        customAd->setFrame({15, 10, 27, 16});
    } else {
        customAd->setFrame({icon.frame().maxX() + 15, 10, 21, 15});
        customAd->layer().cornerRadius = 5;
    }
    lineTop->setFrame({0, 0, w, 0.5});
    lineBottom->setFrame({0, h - 0.5, w, 0.5});
    lineTop->setBackgroundColor(AppTheme::BorderMain());
    lineBottom->setBackgroundColor(AppTheme::BorderMain());
    if (isLoaded && large) cta.setBackgroundColor(AppTheme::backgroundSelected());
    // Status 2 means that the affiliate cover is up; the ad view beneath it is hidden.
    ad.setHidden(status == 2);
}

void NativeViewController::refreshAd() {
    fnd::Log::debug(kNativeViewControllerTag, "native ad request");
    std::weak_ptr<NativeViewController> weak =
        std::static_pointer_cast<NativeViewController>(shared_from_this());
    // The unit is chosen anew for each request, so a change of test mode takes effect with the
    // next one.
    ads::AdNetworks::shared().load(ads::Network::GoogleNative, adUnitOf(nativeAdStyle),
                                   [weak](std::optional<ads::AdError> error) {
                                       auto self = weak.lock();
                                       if (!self) return;
                                       if (error)
                                           self->adFailed();
                                       else
                                           self->adReceived();
                                   });
}

void NativeViewController::checkNativeAdRefresh() {
    auto visible = ShellServices::current().appVisibleViewController();
    auto root = rootViewController.lock();
    // Compares class names, not instances, so another screen of the same class also passes. While
    // a different screen is in front or the app is not active, the tick does nothing and a later
    // one tries again.
    if (!visible || !root || screenClassName(*visible) != screenClassName(*root) ||
        ui::Application::sharedApplication().applicationState() != ui::ApplicationState::Active) {
        fnd::Log::debug(kNativeViewControllerTag, "native ad host inactive");
        return;
    }
    // A received ad is kept until it is kStaleMinutes old. With another status, including 0 while
    // the first answer is pending, each tick that gets here asks again.
    if (status == 1) {
        if (nativeReceiveDate &&
            DateHelper::diffMinOfDaysBetween(*nativeReceiveDate, fnd::Date::now()) >= kStaleMinutes)
            refreshAd();
        return;
    }
    refreshAd();
}

// Ends both outcomes, so the date is stamped after a failure too; checkNativeAdRefresh() reads it
// only with status 1.
void NativeViewController::finishLoadingAd() {
    viewDidLayoutSubviews();
    isLoaded = true;
    nativeReceiveDate = fnd::Date::now();
}

void NativeViewController::adReceived() {
    if (nativeAdStyle == kStyleSettings) stopLazyLoader();
    const auto& content = ads::AdNetworks::shared().nativeAd();
    auto& ad = *nativeAdView;
    ad.headlineView->setText(content.headline);
    ad.bodyView->setText(content.body);
    ad.bodyView->setHidden(content.body.empty());
    ad.callToActionView->setTitle(content.callToAction);
    ad.callToActionView->setHidden(content.callToAction.empty());
    ad.callToActionView->setUserInteractionEnabled(false);
    ad.iconView->setHidden(!content.hasIcon);
    customAd->setHidden(false);
    status = 1;
    finishLoadingAd();
}

void NativeViewController::adFailed() {
    if (nativeAdStyle == kStyleSettings) stopLazyLoader();
    nativeAdView->callToActionView->setHidden(true);
    const double w = view()->frame().width(), h = view()->frame().height();
    nativeAdView->setFrame({0, 0, w, h});
    // The large layout gets a cover: the affiliate picture when the language is Korean, the app is
    // the free one and isInitAd() holds, else the plain no-ad icon. The small layout gets none.
    // Status is set here because the layout in finishLoadingAd() reads it.
    if (isLarge()) {
        std::shared_ptr<CommonButton> cover;
        if (Config::IsKorean() && Config::isAppFree() && Config::isInitAd()) {
            cover = getCoupangAdView(h);
            status = 2;
        } else {
            cover = getNoAdView(h);
            status = -1;
        }
        cover->setFrame({0, 0, w, h});
        // Covers are looked up by tag and reused; adding one that is already in the view just
        // brings it to the front.
        view()->addSubview(cover);
    } else {
        status = -1;
    }
    finishLoadingAd();
}

void NativeViewController::showNoAd() {
    auto cover = getNoAdView(view()->frame().height());
    cover->setFrame({0, 0, view()->frame().width(), view()->frame().height()});
    view()->addSubview(cover);
}

// Finds the button and its label by tag, so repeated failures reuse one of each. The caller sets
// the cover's frame and adds it to the view. No tap handler is attached here.
std::shared_ptr<CommonButton> NativeViewController::getNoAdView(double /*height*/) {
    auto button = std::dynamic_pointer_cast<CommonButton>(view()->viewWithTag(kNoAdTag));
    if (!button) {
        button = std::make_shared<CommonButton>();
        button->setTag(kNoAdTag);
    }
    button->setBackgroundColor(ui::Color::clear());
    button->setCustomHighliteBgColor(ui::Color::clear());
    auto label = std::dynamic_pointer_cast<ui::Label>(button->viewWithTag(kNoAdLabelTag));
    if (!label) {
        label = std::make_shared<ui::Label>();
        label->setTag(kNoAdLabelTag);
        button->addSubview(label);
    }
    label->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 30));
    label->setText(NSStringAwesome::awesomeIcon(kGlyphNoAd));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setTextColor(AppTheme::textLight().withAlpha(0.5));
    const double w = view()->frame().width(), h = view()->frame().height();
    label->setFrame({(w - 80) / 2, (h - 80) / 2, 80, 80});
    return button;
}

std::shared_ptr<CommonButton> NativeViewController::getCoupangAdView(double height) {
    auto button = std::dynamic_pointer_cast<CommonButton>(view()->viewWithTag(kAffiliateTag));
    if (!button) {
        button = std::make_shared<CommonButton>();
        button->setTag(kAffiliateTag);
        std::weak_ptr<NativeViewController> weak =
            std::static_pointer_cast<NativeViewController>(shared_from_this());
        // Attached only when the button is made; attaching it at each reuse could run the handler
        // several times for one tap.
        button->handleControlEvent(ui::ControlEvents::TouchUpInside, [weak] {
            if (auto s = weak.lock()) s->didTabNoAdView();
        });
    }
    button->setBackgroundColor(ui::Color::clear());
    const double w = view()->frame().width();
    // kStyleSync uses one whole picture; the other styles lay a text picture over a background.
    // The text is at most 500 points wide: in a 768-point view it starts at (768 - 500) / 2 = 134.
    if (nativeAdStyle == kStyleSync) {
        button->setBackgroundImage(ui::Image::named("coupang.png"));
    } else {
        button->setBackgroundImage(ui::Image::named("banner_coupang_bg"));
        auto text = std::make_shared<ui::ImageView>(ui::Image::named("banner_coupang_text"));
        const double textW = std::min(w, kMaxAffiliateTextWidth);
        text->setFrame({(w - textW) / 2, 0, textW, height});
        text->setContentMode(ui::ContentMode::ScaleAspectFit);
        text->setUserInteractionEnabled(false);
        // Drops the text picture of an earlier call, which would otherwise stay under the new one.
        for (const auto& old : button->subviews())
            if (std::dynamic_pointer_cast<ui::ImageView>(old)) old->removeFromSuperview();
        button->addSubview(text);
    }
    return button;
}

void NativeViewController::didTabNoAdView() {
    // The handler is empty until a host sets it, as loadNativeAdViewTab4() does; until then a tap
    // has no effect.
    if (noAdTabGoogleNativeAdHandler_) noAdTabGoogleNativeAdHandler_();
}

// stopLazyLoader() must name the same five views, or one of them would keep its loading effect.
void NativeViewController::showLazyLoader() {
    auto& ad = *nativeAdView;
    Util::lazyLoading({customAd, ad.iconView, ad.callToActionView, ad.headlineView, ad.bodyView});
}

void NativeViewController::stopLazyLoader() {
    auto& ad = *nativeAdView;
    Util::lazyLoadingStop({customAd, ad.iconView, ad.callToActionView, ad.headlineView, ad.bodyView});
}
