// The photo reader (JPEG and PNG through libjpeg-turbo and libpng) on any
// bytes: a picture it takes has a sane size and survives being written and
// read again.
#include "FuzzSupport.h"
#include "foundation/Bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto image = Bitmap::decode(mbfuzz::bytes(data, size));
    if (!image) return 0;
    const std::int64_t pixels = std::int64_t{image->width()} * image->height();
    mbfuzz::require(pixels > 0 && pixels <= Bitmap::kMaxPixels);
    mbfuzz::require(image->pixels().size() == static_cast<size_t>(pixels) * 4);
    if (pixels > 4096 * 4096) return 0;
    const auto png = image->pngData();
    mbfuzz::require(png.has_value());
    const auto again = Bitmap::decode(*png);
    mbfuzz::require(again && again->width() == image->width() && again->height() == image->height() &&
                    again->pixels() == image->pixels());
    return 0;
}
