/*
 * Converts between bytes and Base64 text, packing three bytes into a 24-bit number and splitting
 * it into four 6-bit digits, or the reverse. Decoding uses a reverse table built at compile time
 * from the encoding alphabet, so the two directions cannot disagree.
 */
#include "platform/foundation/Base64.h"

#include <array>
#include <cstdint>

namespace fnd {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::int8_t kInvalid = -1;

constexpr std::array<std::int8_t, 256> makeDecodeTable() {
    std::array<std::int8_t, 256> table{};
    for (auto& v : table) v = kInvalid;
    // Stops at 64 to leave out the string's closing NUL.
    for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = std::int8_t(i);
    return table;
}
constexpr auto kDecode = makeDecodeTable();

}  // namespace

std::string Base64::encode(std::string_view bytes) {
    std::string out;
    // Rounds up to whole groups: 5 bytes give (5 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    auto at = [&](std::size_t k) {
        // Going through unsigned char keeps bytes from 0x80 up from being sign-extended into the
        // other bits.
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[k]));
    };
    for (; i + 3 <= bytes.size(); i += 3) {
        std::uint32_t n = at(i) << 16 | at(i + 1) << 8 | at(i + 2);
        out += kAlphabet[n >> 18 & 63];
        out += kAlphabet[n >> 12 & 63];
        out += kAlphabet[n >> 6 & 63];
        out += kAlphabet[n & 63];
    }
    std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        // One or two bytes remain: "M" becomes "TQ==" and "Ma" becomes "TWE=".
        std::uint32_t n = at(i) << 16 | (rest == 2 ? at(i + 1) << 8 : 0);
        out += kAlphabet[n >> 18 & 63];
        out += kAlphabet[n >> 12 & 63];
        out += rest == 2 ? kAlphabet[n >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::string> Base64::decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::size_t padding = 0;
    // The length is at least 4 here, so looking two places back stays in range.
    if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        bool lastQuad = i + 4 == text.size();
        std::uint32_t n = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            char c = text[i + k];
            std::int8_t v = kDecode[static_cast<unsigned char>(c)];
            if (v == kInvalid) {
                // With "TWE=" the padding is 1, so "=" is accepted at k = 3 of the last group
                // alone.
                if (!(c == '=' && lastQuad && k >= 4 - padding)) return std::nullopt;
                v = 0;
            }
            n = n << 6 | static_cast<std::uint32_t>(v);
        }
        out += static_cast<char>(n >> 16 & 0xFF);
        // Each padding sign stands for one byte not to be written: "TWE=" yields two bytes, "TQ=="
        // one.
        if (!lastQuad || padding < 2) out += static_cast<char>(n >> 8 & 0xFF);
        if (!lastQuad || padding < 1) out += static_cast<char>(n & 0xFF);
    }
    return out;
}

}  // namespace fnd
