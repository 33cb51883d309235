/*
 * Requests a native ad and arranges it within the height of a banner slot. init() ties the type to
 * an ad unit and a name for the log, viewDidLoad() builds the views and sends the first request,
 * and the answer ends in adReceived() or adFailed(). Both set status and go through
 * finishLoadingAd(), which lays the views out again, before the slot hears of the result through
 * bannerStyleNativeViewSuccess. The content is read from the shared AdNetworks object, as the
 * callback carries nothing but the error.
 */
#include "ads/BannerStyleNativeViewController.h"

#include <algorithm>
#include <cmath>

#include "ads/AdUnits.h"
#include "ads/NativeAdView.h"
#include "foundation/Config.h"
#include "platform/foundation/Log.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "screenkit/controls/HButton.h"
#include "screenkit/theme/AppTheme.h"
#include "screenkit/theme/UtilViews.h"

namespace {
constexpr const char* kBannerStyleNativeTag = "BannerStyleNative";
constexpr double kCallToActionWidth = 80;
}  // namespace

// Expects one of the three placement types: another value leaves adUnitId and bannerStyleName
// empty. The height is stored before the view loads because layout takes the ad's height and the
// body font from it.
std::shared_ptr<BannerStyleNativeViewController> BannerStyleNativeViewController::init(int type,
                                                                                       double height) {
    auto controller = std::make_shared<BannerStyleNativeViewController>();
    controller->bannerStyleNativeType = type;
    controller->parentHeight = height;
    switch (type) {
        case kMain:
            controller->adUnitId = AdUnits::NativeBannerUnitMain();
            controller->bannerStyleName = "Main Native ad";
            break;
        case kDayPopup:
            controller->adUnitId = AdUnits::NativeBannerUnitDayPopup();
            controller->bannerStyleName = "Day pop up Native ad";
            break;
        case kInput:
            controller->adUnitId = AdUnits::NativeBannerUnitInput();
            controller->bannerStyleName = "input Native ad";
            break;
        default: break;
    }
    return controller;
}

// The body font is a sixth of the slot's height, rounded down and capped: a 50-point slot gives 50
// / 6 = 8.33, so 8 points; the phone cap of 11 is reached at 66 points and the pad cap of 14 at
// 84. The icon side follows the view's own height, so a 50-point phone view gets 50 - 19 = 31.
BannerStyleNativeViewController::Sizes BannerStyleNativeViewController::sizesFor(bool pad, double viewHeight,
                                                                                 double parentHeight) {
    if (pad) return {17, 18, viewHeight - 30, 40, std::floor(std::min(parentHeight / 6, 14.0))};
    return {14, 13, viewHeight - 19, 15, std::floor(std::min(parentHeight / 6, 11.0))};
}

void BannerStyleNativeViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    status = 0;
    isLoaded = false;
    // Decided once, when the view loads: a later change of the window's width does not switch the
    // layout.
    isIpadSize = Config::IS_IPAD() && Config::WindowWidth() > kPadLayoutWidth;
    nativeAdView = std::make_shared<NativeAdView>();
    nativeAdView->bodyView->setHidden(true);  // the layout's own body view is not used
    view()->addSubview(nativeAdView);
    customAd = std::make_shared<ui::Label>();
    customAd->setHidden(true);
    customBodyLabel = std::make_shared<ui::Label>();
    lineTop = std::make_shared<ui::View>();
    lineBottom = std::make_shared<ui::View>();
    for (const std::shared_ptr<ui::View>& v :
         std::initializer_list<std::shared_ptr<ui::View>>{customAd, customBodyLabel, lineTop, lineBottom})
        view()->addSubview(v);
    // Comes last, because the answer writes into the views made above.
    refreshAd();
}

void BannerStyleNativeViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    viewDidLayoutSubviews();
}

void BannerStyleNativeViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    viewDidLayoutSubviews();
}

void BannerStyleNativeViewController::viewDidLayoutSubviews() {
    ui::ViewController::viewDidLayoutSubviews();
    if (!nativeAdView) return;
    const double w = view()->frame().width(), h = view()->frame().height();
    const Sizes sizes = sizesFor(isIpadSize, h, parentHeight);
    auto& ad = *nativeAdView;
    const ui::Color background = isLoaded ? AppTheme::base() : AppTheme::adBgColor();
    ad.setBackgroundColor(background);
    view()->setBackgroundColor(background);
    ad.setFrame({0, 0, w, parentHeight});
    ad.headlineView->setFont(AppTheme::fontM(sizes.headlineFont));
    ad.headlineView->setAdjustsFontSizeToFitWidth(true);
    ad.headlineView->setMinimumScaleFactor(0.2);
    ad.headlineView->setTextColor(AppTheme::reversal());
    const auto& content = ads::AdNetworks::shared().nativeAd();
    ad.mediaView->setHidden(!(status == 1 && content.mediaAspectRatio > 0));
    auto& cta = *ad.callToActionView;
    cta.titleLabel()->setFont(AppTheme::fontR(sizes.callToActionFont));
    cta.titleLabel()->setAdjustsFontSizeToFitWidth(true);
    cta.titleLabel()->setMinimumScaleFactor(0.5);
    cta.titleLabel()->setNumberOfLines(1);
    cta.setTitleColor(Util::colorFromHexString("#52a2ff"));
    cta.setBackgroundColor(ui::Color::clear());
    cta.setFrame({w - kCallToActionWidth - 5, 0, kCallToActionWidth, h});
    auto& icon = *ad.iconView;
    icon.setClipsToBounds(true);
    // A hidden icon takes no width. While the view has no height yet the old width stays, as
    // sizesFor() would give a negative side (0 - 19 on a phone).
    if (icon.isHidden()) {
        ad.iconWidth = 0;
    } else if (h != 0) {
        ad.iconWidth = sizes.iconSide;
    }
    icon.setFrame({10, (h - ad.iconWidth) / 2, ad.iconWidth, ad.iconWidth});
    icon.layer().cornerRadius = 8;
    icon.layer().borderColor = AppTheme::BorderSub();
    icon.layer().borderWidth = isLoaded ? 0.5 : 0;
    // In a phone view of 320 × 50 the icon spans 10 to 41, the badge starts at 56 and, being 21
    // wide, ends at 77; the headline starts at 82 and gets 320 - 56 - 26 - 80 = 158 points.
    // Without an icon the badge moves to 15, and a hidden button gives its 80 points to the
    // headline.
    const double badgeX = icon.isHidden() ? sizes.badgeXWithoutIcon : icon.frame().maxX() + 15;
    const double ctaW = cta.isHidden() ? 0 : cta.frame().width();
    ad.headlineView->setFrame({badgeX + 26, 3, std::max(0.0, w - badgeX - 26 - ctaW), 18});
    customAd->setText("Ad");
    customAd->setTextColor(AppTheme::Label());
    customAd->setTextAlignment(ui::TextAlignment::Center);
    customAd->setFont(AppTheme::fontL(11));
    customAd->layer().borderWidth = 1;
    customAd->layer().borderColor = AppTheme::Label();
    customAd->layer().cornerRadius = 5;
    customAd->setFrame({badgeX, ad.headlineView->frame().minY() + 2, 21, 15});
    customBodyLabel->setNumberOfLines(2);
    customBodyLabel->setAdjustsFontSizeToFitWidth(true);
    customBodyLabel->setMinimumScaleFactor(0.5);
    customBodyLabel->setFont(AppTheme::fontR(sizes.bodyFont));
    customBodyLabel->setTextColor(AppTheme::textMedium());
    customBodyLabel->setFrame({badgeX, ad.headlineView->frame().maxY() + 1,
                               std::max(0.0, w - badgeX - cta.frame().width()),
                               std::max(0.0, h - customAd->frame().maxY())});
    lineTop->setFrame({0, 0, w, 0.5});
    lineBottom->setFrame({0, h - 0.5, w, 0.5});
    lineTop->setBackgroundColor(AppTheme::BorderMain());
    lineBottom->setBackgroundColor(AppTheme::BorderMain());
}

void BannerStyleNativeViewController::refreshAd() {
    fnd::Log::debug(kBannerStyleNativeTag, bannerStyleName + " request");
    // A request made in test mode keeps the test unit for the controller's life.
    if (AdUnits::isTestAdMode()) adUnitId = AdUnits::TestNativeUnit();
    // The callback holds a weak pointer, so a pending request does not keep the controller alive,
    // and an answer that comes after its end is dropped.
    std::weak_ptr<BannerStyleNativeViewController> weak =
        std::static_pointer_cast<BannerStyleNativeViewController>(shared_from_this());
    ads::AdNetworks::shared().load(ads::Network::GoogleNative, adUnitId,
                                   [weak](std::optional<ads::AdError> error) {
                                       auto self = weak.lock();
                                       if (!self) return;
                                       if (error)
                                           self->adFailed(*error);
                                       else
                                           self->adReceived();
                                   });
}

// Shared end of both outcomes, so isLoaded means answered rather than filled, and
// nativeReceiveDate is stamped after a failure too; status tells the two apart.
void BannerStyleNativeViewController::finishLoadingAd() {
    viewDidLayoutSubviews();
    isLoaded = true;
    nativeReceiveDate = fnd::Date::now();
}

void BannerStyleNativeViewController::adReceived() {
    fnd::Log::debug(kBannerStyleNativeTag, bannerStyleName + " received");
    const auto& content = ads::AdNetworks::shared().nativeAd();
    auto& ad = *nativeAdView;
    ad.headlineView->setText(content.headline);
    customBodyLabel->setText(content.body);
    customBodyLabel->setHidden(content.body.empty());
    ad.callToActionView->setTitle(content.callToAction);
    ad.callToActionView->setHidden(content.callToAction.empty());
    // The button takes no touches itself; they go to the ad view around it.
    ad.callToActionView->setUserInteractionEnabled(false);
    ad.iconView->setHidden(!content.hasIcon);
    for (const auto& hidden : {ad.starRatingView, ad.storeView, ad.priceView, ad.advertiserView})
        hidden->setHidden(true);
    customAd->setHidden(false);
    // Hidden flags and status must be in place before finishLoadingAd(), since layout reads the
    // visibility of the icon and the button and shows the media view only for status 1.
    status = 1;
    finishLoadingAd();
    // The slot is told last and so finds status and nativeReceiveDate already set; an empty
    // optional means that an ad arrived.
    if (bannerStyleNativeViewSuccess) bannerStyleNativeViewSuccess(std::nullopt);
}

void BannerStyleNativeViewController::adFailed(const ads::AdError& error) {
    nativeAdView->callToActionView->setHidden(true);
    nativeAdView->setFrame({0, 0, view()->frame().width(), view()->frame().height()});
    status = -1;
    finishLoadingAd();
    if (bannerStyleNativeViewSuccess) bannerStyleNativeViewSuccess(error);
}
