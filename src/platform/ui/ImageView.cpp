/*
 * Places an image in a view's bounds and draws it there, tinted if it is a template. The target
 * rectangle is worked out afresh from bounds, image size and content mode at each draw, so no
 * stored geometry can go stale.
 */
#include "platform/ui/ImageView.h"

#include <algorithm>

#include "platform/ui/Graphics.h"

namespace ui {

ImageView::ImageView(const Rect& frame) : View(frame) {
    setUserInteractionEnabled(false);
}

ImageView::ImageView(std::shared_ptr<Image> image) : ImageView(Rect{}) {
    if (image) setFrame({{0, 0}, image->size()});
    image_ = std::move(image);
}

void ImageView::setImage(std::shared_ptr<Image> image) {
    image_ = std::move(image);
    setNeedsLayout();
}

Rect ImageView::imageRect() const {
    const Rect b = bounds();
    if (!image_) return {};
    const Size s = image_->size();
    // An image without area fills the bounds, which also avoids dividing by zero below.
    if (contentMode_ == ContentMode::ScaleToFill || s.width <= 0 || s.height <= 0) return b;
    double k = 1;
    if (contentMode_ == ContentMode::ScaleAspectFit) {
        // A 100 x 50 image in 50 x 50 bounds gets k = 0.5 and sits at y = 12.5; aspect fill takes
        // 1 and starts at x = -25.
        k = std::min(b.width() / s.width, b.height() / s.height);
    } else if (contentMode_ == ContentMode::ScaleAspectFill) {
        k = std::max(b.width() / s.width, b.height() / s.height);
    }
    const Size d{s.width * k, s.height * k};
    return {b.midX() - d.width / 2, b.midY() - d.height / 2, d.width, d.height};
}

Size ImageView::sizeThatFits(Size) const {
    return image_ ? image_->size() : Size{};
}

void ImageView::draw(Graphics& g) {
    if (!image_) return;
    // Aspect fill may overflow the bounds unless the view clips.
    if (image_->isTemplate())
        g.drawImageTinted(*image_, imageRect(), tintColor());
    else
        g.drawImage(*image_, imageRect());
}

void ImageView::describe(std::vector<std::string>& fields) const {
    if (image_) fields.push_back("image=" + (image_->name().empty() ? "?" : image_->name()));
}

}  // namespace ui
