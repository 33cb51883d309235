/*
 * Folds UTF-8 text and compares texts by a string operator. match compares bytes as they stand, so
 * its callers fold both sides alike beforehand, while containsFoldingCase folds the hay itself and
 * expects a needle already folded. ASCII takes a short path; other text goes through ICU.
 */
#include "platform/store/internal/TextMatch.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>

namespace store::text {

std::string fold(std::string_view text, int flags) {
    if (flags == kFoldNone) return std::string(text);
    // ASCII has no diacritics to strip, so only A to Z can change: 'A' (65) becomes 'a' (97).
    bool ascii = std::all_of(text.begin(), text.end(),
                             [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) {
        std::string out(text);
        if (flags & kFoldCase)
            for (auto& c : out)
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        return out;
    }
    icu::UnicodeString s = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    if (flags & kFoldDiacritics) {
        UErrorCode status = U_ZERO_ERROR;
        const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
        if (U_SUCCESS(status)) {
            // NFD splits "é" into "e" and a combining accent, and the loop drops the accent. If
            // ICU fails, the marks stay and case is still folded.
            icu::UnicodeString decomposed = nfd->normalize(s, status);
            if (U_SUCCESS(status)) {
                icu::UnicodeString stripped;
                for (int32_t i = 0; i < decomposed.length();) {
                    UChar32 c = decomposed.char32At(i);
                    if (u_charType(c) != U_NON_SPACING_MARK) stripped.append(c);
                    i += U16_LENGTH(c);
                }
                s = stripped;
            }
        }
    }
    if (flags & kFoldCase) s.foldCase();
    std::string out;
    s.toUTF8String(out);
    return out;
}

bool match(StringOp op, std::string_view hay, std::string_view needle) {
    switch (op) {
        case StringOp::Equals:
            return hay == needle;
        // An empty needle matches nothing here or in the two cases below; only Equals accepts it,
        // against an empty hay.
        case StringOp::Contains:
            return !needle.empty() && hay.find(needle) != std::string_view::npos;
        case StringOp::BeginsWith:
            return !needle.empty() && hay.substr(0, needle.size()) == needle;
        case StringOp::EndsWith:
            return !needle.empty() && hay.size() >= needle.size() &&
                   hay.substr(hay.size() - needle.size()) == needle;
    }
    return false;
}

bool containsFoldingCase(std::string_view hay, std::string_view needle) {
    if (needle.empty()) return false;
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
    const std::size_t n = needle.size();
    for (std::size_t i = 0; i < hay.size(); ++i) {
        if (static_cast<unsigned char>(hay[i]) >= 0x80)
            return match(StringOp::Contains, fold(hay, kFoldCase), needle);
        // Folding can lengthen text, so a hay shorter than the needle may still match. "xŉ" (3
        // bytes) folds to "xʼn" (4 bytes): the first position is too short to compare, the next
        // byte is not ASCII and sends the whole hay to fold.
        if (i + n > hay.size()) continue;  // still checked for other bytes above
        std::size_t j = 0;
        while (j < n && lower(static_cast<unsigned char>(hay[i + j])) ==
                            static_cast<unsigned char>(needle[j]))
            ++j;
        if (j == n) return true;
    }
    return false;
}

}  // namespace store::text
