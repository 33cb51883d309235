#pragma once

#include <memory>

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"

// Plain-colour images and resized photos. Every redrawn image has scale 1,
// so its size in points is its size in pixels. Main thread only.
namespace UIImageEasy {

// An image of the frame's size filled with the colour; null for a frame
// without area.
std::shared_ptr<ui::Image> coloredImage(const ui::Color& color, const ui::Rect& frame);
// The same.
std::shared_ptr<ui::Image> ImageByColor(const ui::Color& color, const ui::Rect& frame);

// The image redrawn at exactly `size`; null when there is no image or the
// size has no area.
std::shared_ptr<ui::Image> resizedImage(const std::shared_ptr<ui::Image>& image, ui::Size size);
// The image scaled so that its longer side is at most `limit`, the aspect
// ratio kept and the shorter side rounded to whole points; a smaller image
// keeps its size. Always redrawn.
std::shared_ptr<ui::Image> resizedImageByWidth2(const std::shared_ptr<ui::Image>& image,
                                                double limit);
// The image filling a canvas of twice `size`: scaled by the larger of the two
// factors, centred, the overhang cropped. An image of the canvas size is
// drawn unchanged. Null, logged as "could not scale image", when no image
// results.
std::shared_ptr<ui::Image> imageByScalingAndCroppingForSize(const std::shared_ptr<ui::Image>& image,
                                                            ui::Size size);

}  // namespace UIImageEasy
