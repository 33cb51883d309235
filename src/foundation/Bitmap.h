#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A picture in memory as 8-bit RGBA pixels, row by row from the top: what a
// photo is between being read and being written. Reading and writing go
// through libjpeg-turbo and libpng. A plain value: copies are deep.
class Bitmap {
  public:
    // Pictures above this many pixels are refused when read, so that a small
    // hostile file cannot ask for gigabytes.
    static constexpr std::int64_t kMaxPixels = std::int64_t{1} << 28;

    // The empty picture (0 × 0).
    Bitmap() = default;
    // A picture of the size filled with one colour (0xRRGGBBAA); empty when
    // a side is not positive or the size is above kMaxPixels.
    Bitmap(int width, int height, std::uint32_t rgba = 0x000000ff);

    // A picture of the given RGBA pixels (width × height × 4 bytes, rows from
    // the top); nothing when the count does not match or the size is refused.
    static std::optional<Bitmap> fromPixels(int width, int height, std::vector<std::uint8_t> rgba);
    // The picture a JPEG or PNG file holds, or nothing when the bytes are
    // neither or are damaged.
    static std::optional<Bitmap> decode(std::string_view bytes);
    static std::optional<Bitmap> read(const std::filesystem::path& path);

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }
    // width × height × 4 bytes.
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    // 0xRRGGBBAA of one pixel; the point must lie inside.
    std::uint32_t pixel(int x, int y) const;

    // The picture redrawn at exactly the size (smooth filtering, so shrinking
    // averages instead of skipping pixels); empty for a size that is not
    // positive.
    Bitmap resizedImage(int width, int height) const;
    // Scaled so that its longer side is at most `limit`, aspect ratio kept
    // (the shorter side rounded to the nearest pixel); unchanged when it
    // already fits.
    Bitmap resizedImageByWidth2(int limit) const;

    // JPEG at a quality of 0 (smallest) to 1 (best); alpha is dropped.
    // Nothing for an empty picture.
    std::optional<std::string> jpegData(double quality) const;
    // Lossless PNG with alpha. Nothing for an empty picture.
    std::optional<std::string> pngData() const;

  private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
};
