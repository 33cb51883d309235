#pragma once

#include <filesystem>
#include <memory>

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace ui {

// Draws the view and its subviews (after a layout pass) into a PNG file of
// ceil(width × scale) by ceil(height × scale) pixels, the view's own frame
// origin at the top left. Draws backgrounds, shadows, rounded corners,
// borders, clipping, alpha, texts and images. False when the view has no
// area, the picture would exceed 16384 pixels a side, or the file cannot be
// written.
bool renderToPng(View& view, const std::filesystem::path& path, double scale = 1);

// The same drawing into a caller's pixels: `width` × `height` pixels of
// 32-bit premultiplied ARGB in native byte order, `stride` bytes a row
// (what a window's surface holds), at `scale` pixels per point. The pixels
// are cleared to transparent first, as a PNG's are. False when the sizes
// are not usable.
bool renderToPixels(View& view, unsigned char* pixels, int width, int height, int stride,
                    double scale);

// The same drawing as an image of the view's size (rounded up to whole
// points), `scale` pixels a point; outside the view's rounded corners it is
// transparent. Null when the view has no area or exceeds 16384 points a side.
std::shared_ptr<Image> renderToImage(View& view, double scale = 1);

}  // namespace ui
