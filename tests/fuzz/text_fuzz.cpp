// The text helpers on any bytes: results are valid UTF-8, ranges lie inside
// the text, the two ways of searching agree and numbers read without
// undefined behaviour; any bytes also read as a pattern.
#include <unicode/utf8.h>

#include "FuzzSupport.h"
#include "platform/foundation/Regex.h"
#include "platform/foundation/RegexLiterals.h"
#include "platform/foundation/Text.h"

namespace text = fnd::text;

namespace {

bool validUtf8(const std::string& s) {
    for (int32_t i = 0, n = static_cast<int32_t>(s.size()); i < n;) {
        UChar32 c;
        U8_NEXT(s.data(), i, n, c);
        if (c < 0) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    const auto p = mbfuzz::parts(mbfuzz::bytes(data, size), 4);
    const std::string& hay = p[1];
    const std::string& needle = p[2];
    const std::string& replacement = p[3];
    const unsigned flags = p[0].empty() ? 0u : static_cast<unsigned char>(p[0][0]);
    const auto options = static_cast<text::Options>(flags & (1 | 2 | 4 | 128));

    const std::size_t units = text::length(hay);
    const fnd::Range found = text::rangeOf(hay, needle, options);
    if (found.found()) mbfuzz::require(found.end() <= units);
    const auto plain = static_cast<text::Options>(static_cast<unsigned>(options) & ~4u);
    mbfuzz::require(text::contains(hay, needle, plain) ==
                    text::rangeOf(hay, needle, plain).found());
    mbfuzz::require(text::compare(hay, needle, options) == -text::compare(needle, hay, options));

    mbfuzz::require(validUtf8(text::replaceOccurrences(hay, needle, replacement, options)));
    mbfuzz::require(validUtf8(text::substring(hay, {flags % 7, flags % 11})));
    if (found.found()) mbfuzz::require(validUtf8(text::substring(hay, found)));
    mbfuzz::require(validUtf8(text::lowercase(hay)));
    mbfuzz::require(validUtf8(text::uppercase(hay)));
    mbfuzz::require(validUtf8(text::trimWhitespace(hay)));
    mbfuzz::require(validUtf8(text::trimWhitespaceAndNewlines(hay)));
    for (const auto& piece : text::componentsSeparatedBy(hay, needle))
        mbfuzz::require(validUtf8(piece));

    // The needle read as a pattern: what the regex layer reads from its
    // syntax before matching never reads past it.
    (void)fnd::detail::holdsRun(hay, fnd::detail::requiredRun(needle, flags & 1));
    if (auto re = fnd::Regex::compile(needle, flags & 1 ? fnd::Regex::CaseInsensitive : 0))
        for (const auto& m : re->matchStrings(hay)) mbfuzz::require(validUtf8(m));

    (void)text::intValue(hay);
    (void)text::integerValue(hay);
    (void)text::doubleValue(hay);
    (void)text::boolValue(hay);
    return 0;
}
