/*
 * Decodes, scales and encodes pictures held as tightly packed RGBA, four bytes a pixel, top row
 * first. Each way of making a picture checks the size limit before it allocates pixels, and a
 * refusal gives an empty bitmap or no value. Scaling works in two passes, across and then down,
 * using weights computed once per output column or row. JPEG goes through TurboJPEG and PNG
 * through libpng's simplified interface.
 */
#include "foundation/Bitmap.h"

#include <png.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "platform/foundation/FileUtil.h"

namespace {

// The 64-bit parameters matter: 100000 by 100000 is 10000000000, which would overflow an int
// before the comparison.
bool sizeAllowed(std::int64_t width, std::int64_t height) {
    return width > 0 && height > 0 && width * height <= Bitmap::kMaxPixels;
}

bool isJpeg(std::string_view b) {
    // Without the casts a signed char holding 0xff would compare as -1 and never match.
    return b.size() >= 3 && static_cast<unsigned char>(b[0]) == 0xff &&
           static_cast<unsigned char>(b[1]) == 0xd8 && static_cast<unsigned char>(b[2]) == 0xff;
}

bool isPng(std::string_view b) {
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return b.size() >= 8 && std::memcmp(b.data(), kSignature, 8) == 0;
}

// tjDestroy releases compressor and decompressor handles alike, so both directions share this
// owner.
struct TjDeleter {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using TjHandle = std::unique_ptr<void, TjDeleter>;

// One output pixel's share of the input line: a triangle filter widened to
// the scale when shrinking, so that every input pixel counts.
struct Taps {
    int first = 0;
    std::vector<float> weights;
};

// Works out, for each of the out positions, which input pixels count and by how much. Halving 4
// pixels to 2 gives scale 2 and support 2; the first output has its centre at 1.0 and covers
// inputs 0 to 2 with 0.75, 0.75 and 0.25, which become 3/7, 3/7 and 1/7. Enlarging keeps support
// at 1, which blends the two nearest inputs.
std::vector<Taps> tapsFor(int in, int out) {
    const double scale = static_cast<double>(in) / out;
    const double support = std::max(1.0, scale);
    std::vector<Taps> all(out);
    for (int i = 0; i < out; ++i) {
        const double center = (i + 0.5) * scale;
        const int lo = std::max(0, static_cast<int>(std::floor(center - support)));
        const int hi = std::min(in, static_cast<int>(std::ceil(center + support)));
        Taps& t = all[i];
        t.first = lo;
        double sum = 0;
        for (int j = lo; j < hi; ++j) {
            const double w = std::max(0.0, 1.0 - std::abs((j + 0.5 - center) / support));
            t.weights.push_back(static_cast<float>(w));
            sum += w;
        }
        if (sum <= 0) {  // cannot happen for in >= 1, but never divide by zero
            t.weights.assign(1, 1.0f);
            t.first = std::clamp(static_cast<int>(center), 0, in - 1);
            continue;
        }
        // Weights that add up to 1 keep a plain area at its own value, also at the borders, where
        // part of the window is cut off.
        for (float& w : t.weights) w = static_cast<float>(w / sum);
    }
    return all;
}

std::uint8_t toByte(float v) {
    // The cast truncates, so adding a half first rounds: 127.6 becomes 128. The clamp holds 255 +
    // 0.5 at 255.
    return static_cast<std::uint8_t>(std::clamp(v + 0.5f, 0.0f, 255.0f));
}

}  // namespace

Bitmap::Bitmap(int width, int height, std::uint32_t rgba) {
    if (!sizeAllowed(width, height)) return;
    width_ = width;
    height_ = height;
    pixels_.resize(static_cast<std::size_t>(width) * height * 4);
    // The top byte is red and the lowest is alpha, so 0xff0000ff is opaque red; pixel() packs the
    // bytes in the same order.
    const std::uint8_t c[4] = {
        static_cast<std::uint8_t>(rgba >> 24), static_cast<std::uint8_t>(rgba >> 16),
        static_cast<std::uint8_t>(rgba >> 8), static_cast<std::uint8_t>(rgba)};
    for (std::size_t i = 0; i < pixels_.size(); i += 4) std::memcpy(&pixels_[i], c, 4);
}

std::optional<Bitmap> Bitmap::fromPixels(int width, int height, std::vector<std::uint8_t> rgba) {
    // The size test runs first, so negative sides never reach the unsigned product. A 2 by 3
    // picture needs exactly 24 bytes.
    if (!sizeAllowed(width, height) ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return std::nullopt;
    Bitmap out;
    out.width_ = width;
    out.height_ = height;
    out.pixels_ = std::move(rgba);
    return out;
}

// Chooses the codec by the leading bytes, so a file's name or extension plays no part; other
// formats give no value.
std::optional<Bitmap> Bitmap::decode(std::string_view bytes) {
    Bitmap out;
    if (isJpeg(bytes)) {
        TjHandle tj(tjInitDecompress());
        if (!tj) return std::nullopt;
        auto* buf = reinterpret_cast<const unsigned char*>(bytes.data());
        const auto size = static_cast<unsigned long>(bytes.size());
        int w = 0, h = 0, subsamp = 0, colorspace = 0;
        if (tjDecompressHeader3(tj.get(), buf, size, &w, &h, &subsamp, &colorspace) != 0)
            return std::nullopt;
        // The header alone supplies the sides, so an oversized picture is turned away before its
        // pixel buffer is allocated.
        if (!sizeAllowed(w, h)) return std::nullopt;
        out.pixels_.resize(static_cast<std::size_t>(w) * h * 4);
        // A truncated or slightly damaged file still gives a picture (with
        // its missing part grey), as photo viewers show it; only a fatal
        // error refuses it.
        if (tjDecompress2(tj.get(), buf, size, out.pixels_.data(), w, 0, h, TJPF_RGBA,
                          TJFLAG_ACCURATEDCT) != 0 &&
            tjGetErrorCode(tj.get()) == TJERR_FATAL)
            return std::nullopt;
        out.width_ = w;
        out.height_ = h;
        return out;
    }
    if (isPng(bytes)) {
        png_image image;
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
            return std::nullopt;
        if (!sizeAllowed(image.width, image.height)) {
            // A successful begin leaves libpng holding read state, which has to be freed here as
            // the finishing call will not run.
            png_image_free(&image);
            return std::nullopt;
        }
        // Must be set before PNG_IMAGE_SIZE, which derives the byte count from it; libpng then
        // converts grey, palette and 16-bit pictures to this layout.
        image.format = PNG_FORMAT_RGBA;
        out.pixels_.resize(PNG_IMAGE_SIZE(image));
        if (!png_image_finish_read(&image, nullptr, out.pixels_.data(), 0, nullptr)) {
            png_image_free(&image);
            return std::nullopt;
        }
        out.width_ = static_cast<int>(image.width);
        out.height_ = static_cast<int>(image.height);
        return out;
    }
    return std::nullopt;
}

std::optional<Bitmap> Bitmap::read(const std::filesystem::path& path) {
    std::optional<std::string> bytes = fnd::FileUtil::readAll(path);
    if (!bytes) return std::nullopt;
    return decode(*bytes);
}

// Needs x from 0 to width - 1 and y from 0 to height - 1.
std::uint32_t Bitmap::pixel(int x, int y) const {
    const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

Bitmap Bitmap::resizedImage(int width, int height) const {
    if (empty() || !sizeAllowed(width, height)) return {};
    if (width == width_ && height == height_) return *this;
    // Rows first into a picture of the new width, then columns.
    const std::vector<Taps> across = tapsFor(width_, width);
    // Has the new width but still the old height: going from 400x300 to 200x150, this buffer is
    // 200x300.
    std::vector<std::uint8_t> mid(static_cast<std::size_t>(width) * height_ * 4);
    for (int y = 0; y < height_; ++y) {
        const std::uint8_t* row = &pixels_[static_cast<std::size_t>(y) * width_ * 4];
        std::uint8_t* dst = &mid[static_cast<std::size_t>(y) * width * 4];
        for (int x = 0; x < width; ++x, dst += 4) {
            const Taps& t = across[x];
            const std::uint8_t* s = row + static_cast<std::size_t>(t.first) * 4;
            float r = 0, g = 0, b = 0, a = 0;
            for (const float w : t.weights) {
                r += w * s[0];
                g += w * s[1];
                b += w * s[2];
                a += w * s[3];
                s += 4;
            }
            dst[0] = toByte(r);
            dst[1] = toByte(g);
            dst[2] = toByte(b);
            dst[3] = toByte(a);
        }
    }
    Bitmap out;
    out.width_ = width;
    out.height_ = height;
    out.pixels_.resize(static_cast<std::size_t>(width) * height * 4);
    const std::vector<Taps> down = tapsFor(height_, height);
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    // One float sum per channel of the row. Whole source rows are added in turn, which walks
    // memory in order and rounds once, after the last row.
    std::vector<float> acc(stride);
    for (int y = 0; y < height; ++y) {
        std::fill(acc.begin(), acc.end(), 0.0f);
        const Taps& t = down[y];
        for (std::size_t k = 0; k < t.weights.size(); ++k) {
            const std::uint8_t* src = &mid[(t.first + k) * stride];
            const float w = t.weights[k];
            for (std::size_t i = 0; i < stride; ++i) acc[i] += w * src[i];
        }
        std::uint8_t* dst = &out.pixels_[y * stride];
        for (std::size_t i = 0; i < stride; ++i) dst[i] = toByte(acc[i]);
    }
    return out;
}

// Fits the longer side to the limit and keeps the proportions: 4000x3000 with limit 1000 becomes
// 1000x750, and 3000x4000 becomes 750x1000. A square takes the second branch, and a picture
// already within the limit is returned as a copy.
Bitmap Bitmap::resizedImageByWidth2(int limit) const {
    const double w = width_;
    const double h = height_;
    if (w > h && w > limit)
        return resizedImage(limit, static_cast<int>(std::lround(h / w * limit)));
    if (h >= w && h > limit)
        return resizedImage(static_cast<int>(std::lround(w / h * limit)), limit);
    return *this;
}

std::optional<std::string> Bitmap::jpegData(double quality) const {
    if (empty()) return std::nullopt;
    TjHandle tj(tjInitCompress());
    if (!tj) return std::nullopt;
    // The codec's scale runs from 1 to 100.
    const int q = std::clamp(static_cast<int>(std::lround(quality * 100)), 1, 100);
    // A null buffer makes the codec allocate one itself, so it has to go back through tjFree
    // whether or not the compression worked, after the bytes are copied out.
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    const int rc = tjCompress2(tj.get(), pixels_.data(), width_, 0, height_, TJPF_RGBA, &buf, &size,
                               TJSAMP_420, q, TJFLAG_ACCURATEDCT);
    std::optional<std::string> out;
    if (rc == 0 && buf) out.emplace(reinterpret_cast<const char*>(buf), size);
    tjFree(buf);
    return out;
}

std::optional<std::string> Bitmap::pngData() const {
    if (empty()) return std::nullopt;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width_);
    image.height = static_cast<png_uint_32>(height_);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With a null buffer this call just measures, setting size for the allocation below; the
    // second call writes the data.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels_.data(), 0, nullptr))
        return std::nullopt;
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels_.data(), 0, nullptr))
        return std::nullopt;
    // The second call stores the count really written in size, so the string is cut to it.
    out.resize(size);
    return out;
}
