#pragma once

#include <memory>

#include "platform/ui/View.h"

class HButton;
namespace ui {
class ImageView;
class Label;
}  // namespace ui

// The asset views a native ad fills in, as the networks' native ad view
// holds them: headline, body, call-to-action, icon, media, and the star
// rating, store, price and advertiser that the program keeps hidden.
class NativeAdView : public ui::View {
  public:
    NativeAdView();
    std::string className() const override { return "NativeAdView"; }

    std::shared_ptr<ui::Label> headlineView, bodyView;
    std::shared_ptr<HButton> callToActionView;
    std::shared_ptr<ui::ImageView> iconView;
    std::shared_ptr<ui::View> mediaView;
    std::shared_ptr<ui::Label> starRatingView, storeView, priceView, advertiserView;
    // The icon's width constraint (the layout's default 65).
    double iconWidth = 65;
};
