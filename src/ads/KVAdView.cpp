/*
 * Draws the house banner as a full-size button with two pictures above it, and hands taps to
 * PopUpUrlUtil.
 */
#include "ads/KVAdView.h"

#include <algorithm>

#include "screenkit/controls/CommonButton.h"
#include "screenkit/theme/AppTheme.h"
#include "screenkit/theme/PopUpUrlUtil.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

KVAdView::KVAdView(const ui::Rect& frame) : ui::View(frame) {
    setBackgroundColor(AppTheme::adBgColor());
    bannerButton = std::make_shared<CommonButton>();
    bannerButton->setBackgroundImage(ui::Image::named("tabuloAdBg.png"));
    bannerButton->setCustomHighliteBgColor(ui::Color::clear());
    bannerButton->handleControlEvent(ui::ControlEvents::TouchUpInside, [this] {
        // The screen is looked up at the tap, so rootViewCon may be set after construction; if
        // that screen is gone, a null pointer is passed on.
        PopUpUrlUtil::sharedPopUpUrlUtil()->tabuloShow(rootViewCon.lock());
    });
    addSubview(bannerButton);
    viewAd = std::make_shared<ui::View>();
    // viewAd lies over the button, so it must let touches through, or the button would get none in
    // that area.
    viewAd->setUserInteractionEnabled(false);
    imageFirst = std::make_shared<ui::ImageView>(ui::Image::named("tabuloAdIcon.png"));
    imageSecond = std::make_shared<ui::ImageView>(ui::Image::named("tabuloAdButton.png"));
    imageFirst->setUserInteractionEnabled(false);
    imageSecond->setUserInteractionEnabled(false);
    viewAd->addSubview(imageFirst);
    viewAd->addSubview(imageSecond);
    addSubview(viewAd);
}

// The artwork is drawn for 320 × 50 points and scaled to the width, up to
// kMaxArtworkWidth, centred.
void KVAdView::layoutSubviews() {
    const ui::Size size = bounds().size;
    const double w = std::min(size.width, kMaxArtworkWidth);
    // In a 1024-point slot the width is capped at 744, so s = 2.325 and the artwork starts at
    // (1024 - 744) / 2 = 140.
    const double s = w / 320;
    bannerButton->setFrame(bounds());
    viewAd->setFrame({(size.width - w) / 2, 0, w, size.height});
    imageFirst->setFrame({20 * s, 0, 160 * s, size.height});
    imageSecond->setFrame({20 * s + 160 * s, 0, 120 * s, size.height});
}
