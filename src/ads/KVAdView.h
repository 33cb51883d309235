#pragma once

#include <memory>

#include "platform/ui/View.h"

class CommonButton;
namespace ui {
class ImageView;
class ViewController;
}  // namespace ui

// The house banner for the maker's calculator app; it covers a slot whose
// network has no ad. A tap anywhere opens the app, or its store page.
class KVAdView : public ui::View {
  public:
    static constexpr double kMaxArtworkWidth = 744;

    explicit KVAdView(const ui::Rect& frame);
    void layoutSubviews() override;

    std::weak_ptr<ui::ViewController> rootViewCon;
    std::shared_ptr<CommonButton> bannerButton;
    std::shared_ptr<ui::View> viewAd;
    std::shared_ptr<ui::ImageView> imageFirst;
    std::shared_ptr<ui::ImageView> imageSecond;
};
