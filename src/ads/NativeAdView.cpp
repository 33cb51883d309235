/*
 * Creates the asset views of a native ad, without texts or frames, and adds them as subviews; the
 * controller that holds the instance fills and places them.
 */
#include "ads/NativeAdView.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "screenkit/controls/HButton.h"

NativeAdView::NativeAdView()
    : headlineView(std::make_shared<ui::Label>()),
      bodyView(std::make_shared<ui::Label>()),
      callToActionView(std::make_shared<HButton>()),
      iconView(std::make_shared<ui::ImageView>()),
      mediaView(std::make_shared<ui::View>()),
      starRatingView(std::make_shared<ui::Label>()),
      storeView(std::make_shared<ui::Label>()),
      priceView(std::make_shared<ui::Label>()),
      advertiserView(std::make_shared<ui::Label>()) {
    // Later subviews lie above earlier ones, so the media view stays behind the icon, texts and
    // button.
    for (const std::shared_ptr<ui::View>& v : std::initializer_list<std::shared_ptr<ui::View>>{
             mediaView, iconView, headlineView, bodyView, callToActionView, starRatingView, storeView,
             priceView, advertiserView})
        addSubview(v);
}
