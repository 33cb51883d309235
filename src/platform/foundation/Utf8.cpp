/*
 * Converts text between UTF-8 and CESU-8 and encodes single code points. Both converters walk the
 * input once by byte index, rewrite the sequences they recognise and copy other bytes unchanged,
 * so malformed input passes through instead of stopping the conversion. The way back rebuilds
 * characters through the same encoder that callers can use directly.
 */
#include "platform/foundation/Utf8.h"

namespace fnd {

void appendUtf8(std::string& out, char32_t c) {
    // The replacement happens before the length is chosen, so U+FFFD takes the three-byte branch.
    // For comparison, U+20AC comes out there as E2 82 AC.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

namespace {

unsigned char byteAt(std::string_view s, std::size_t i) { return static_cast<unsigned char>(s[i]); }
// The bounds check lets callers probe past the end; a sequence cut off by the end of the text
// simply does not match.
bool isContinuation(std::string_view s, std::size_t i) { return i < s.size() && (byteAt(s, i) & 0xC0) == 0x80; }

// The surrogate half encoded at i (ED A0..BF xx), or 0.
char32_t surrogateAt(std::string_view s, std::size_t i) {
    // The pair lookup may start past the end of the text, and this turns that into "no half here".
    if (i + 3 > s.size()) return 0;
    if (byteAt(s, i) != 0xED || !isContinuation(s, i + 1) || !isContinuation(s, i + 2)) return 0;
    const char32_t c = 0xD000 | ((byteAt(s, i + 1) & 0x3F) << 6) | (byteAt(s, i + 2) & 0x3F);
    // ED also leads ordinary characters: ED 9F BF is U+D7FF, below the surrogates, and must be
    // left alone.
    return c >= 0xD800 ? c : 0;
}

}  // namespace

std::string utf8ToCesu8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char b = byteAt(utf8, i);
        if ((b & 0xF8) == 0xF0 && isContinuation(utf8, i + 1) && isContinuation(utf8, i + 2) &&
            isContinuation(utf8, i + 3)) {
            const char32_t c = ((b & 0x07) << 18) | ((byteAt(utf8, i + 1) & 0x3F) << 12) |
                               ((byteAt(utf8, i + 2) & 0x3F) << 6) | (byteAt(utf8, i + 3) & 0x3F);
            // Overlong forms such as F0 80 80 80 and values past 10FFFF have no surrogate pair;
            // they fall through and are copied byte by byte.
            if (c >= 0x10000 && c <= 0x10FFFF) {
                // U+1F600 gives v = F600, halves D83D and DE00, written as ED A0 BD ED B8 80.
                const char32_t v = c - 0x10000;
                for (const char32_t half : {char32_t(0xD800 + (v >> 10)), char32_t(0xDC00 + (v & 0x3FF))}) {
                    out += static_cast<char>(0xE0 | (half >> 12));
                    out += static_cast<char>(0x80 | ((half >> 6) & 0x3F));
                    out += static_cast<char>(0x80 | (half & 0x3F));
                }
                i += 4;
                continue;
            }
        }
        out += utf8[i++];
    }
    return out;
}

std::string cesu8ToUtf8(std::string_view cesu8) {
    std::string out;
    out.reserve(cesu8.size());
    for (std::size_t i = 0; i < cesu8.size();) {
        const char32_t high = surrogateAt(cesu8, i);
        if (!high) {
            out += cesu8[i++];
            continue;
        }
        // Only a high half (below DC00) may open a pair; a low half standing first counts as lone.
        const char32_t low = high < 0xDC00 ? surrogateAt(cesu8, i + 3) : 0;
        if (low >= 0xDC00) {
            // D83D and DE00 give 10000 + F400 + 200 = 1F600.
            appendUtf8(out, 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00));
            i += 6;
        } else {
            appendUtf8(out, 0xFFFD);
            // Only the lone half is consumed, so a high half right after it can still start a
            // valid pair.
            i += 3;
        }
    }
    return out;
}

}  // namespace fnd
