/*
 * Makes solid-colour images and redraws existing ones at a new size. The two resizing paths
 * differ: resizedImageByWidth2 works out a size that keeps the proportions and hands it to
 * resizedImage, while imageByScalingAndCroppingForSize places the image on a fixed canvas by
 * itself. A missing source image gives null, so callers have to test the result.
 */
#include "screenkit/theme/UIImageEasy.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Log.h"

namespace UIImageEasy {

std::shared_ptr<ui::Image> coloredImage(const ui::Color& color, const ui::Rect& frame) {
    // Standardizing first lets a frame with negative extents count by its absolute size. The
    // negated test below also turns away a size that is not a number.
    const ui::Size size = frame.standardized().size;
    if (!(size.width > 0 && size.height > 0)) return nullptr;
    return ui::Image::solid(size, color);
}

std::shared_ptr<ui::Image> ImageByColor(const ui::Color& color, const ui::Rect& frame) {
    return coloredImage(color, frame);
}

std::shared_ptr<ui::Image> resizedImage(const std::shared_ptr<ui::Image>& image, ui::Size size) {
    if (!image) return nullptr;
    return image->redrawn(size, {{0, 0}, size});
}

std::shared_ptr<ui::Image> resizedImageByWidth2(const std::shared_ptr<ui::Image>& image,
                                                double limit) {
    if (!image) return nullptr;
    const double w = image->size().width, h = image->size().height;
    ui::Size size{w, h};
    // With limit 200, a 400 × 300 image becomes 200 × 150. A square one falls to the second
    // branch, so 400 × 400 becomes 200 × 200.
    if (w > h && w > limit) {
        size = {limit, std::round(h / w * limit)};
    } else if (h >= w && h > limit) {
        size = {std::round(w / h * limit), limit};
    }
    return resizedImage(image, size);
}

std::shared_ptr<ui::Image> imageByScalingAndCroppingForSize(const std::shared_ptr<ui::Image>& image,
                                                            ui::Size size) {
    std::shared_ptr<ui::Image> result;
    if (image) {
        const ui::Size canvas{size.width * 2, size.height * 2};
        const ui::Size own = image->size();
        ui::Rect placed{{0, 0}, canvas};
        if (own != canvas && own.width > 0 && own.height > 0) {
            const double widthFactor = canvas.width / own.width;
            const double heightFactor = canvas.height / own.height;
            // The larger factor makes the image cover both sides. For a 100 × 50 image and size 40
            // × 40 the canvas is 80 × 80 and the factors are 0.8 and 1.6; at 1.6 the image is
            // placed as 160 × 80 with x = -40, so 40 points are cut off on each side.
            const double factor = std::max(widthFactor, heightFactor);
            placed.size = {own.width * factor, own.height * factor};
            if (widthFactor > heightFactor) {
                placed.origin.y = (canvas.height - placed.size.height) / 2;
            } else if (widthFactor < heightFactor) {
                placed.origin.x = (canvas.width - placed.size.width) / 2;
            }
        }
        // An image without area has nothing to scale.
        if (own.width > 0 && own.height > 0) result = image->redrawn(canvas, placed);
    }
    if (!result) fnd::Log::warning("UIImageEasy", "could not scale image");
    return result;
}

}  // namespace UIImageEasy
