/*
 * Expands a printf-like format over typed arguments. formatList copies literal text and parses
 * each placeholder into a Spec, then render checks the argument's kind against the conversion and
 * picks the way to print it. Numbers with a layout go through printNumber to the C library; %@ and
 * the character conversions are written without it. Sequential placeholders share one argument
 * counter, which positional ones leave alone.
 */
#include "platform/foundation/Format.h"

#include <unicode/utf8.h>

#include <charconv>
#include <cstdio>

namespace fnd {
namespace {

// Widths and precisions beyond this come from a broken format, not a layout.
constexpr int kMaxWidth = 4096;

// One parsed placeholder; -1 means that no width or precision was given, which differs from an
// explicit 0.
struct Spec {
    std::string flags;
    int width = -1;
    int precision = -1;
    int lengthBits = 32;  // the C type an unsigned conversion wraps at
    char conversion = 0;
};

// Formats one number through the C library with a format built here from
// checked pieces only, so no outside text ever reaches printf.
template <typename T>
std::string printNumber(const Spec& spec, const char* lengthModifier, char conversion, T value) {
    // With flag 0, width 5 and the value 42 the format becomes "%05lld" and the result "00042". T
    // must match the modifier and conversion, so callers cast first.
    std::string f = "%" + spec.flags;
    if (spec.width >= 0) f += std::to_string(spec.width);
    if (spec.precision >= 0) f += "." + std::to_string(spec.precision);
    f += lengthModifier;
    f += conversion;
    // The first call just measures. Zero is a valid length: the value 0 with precision 0 prints
    // nothing.
    int n = std::snprintf(nullptr, 0, f.c_str(), value);
    if (n <= 0) return {};
    std::string out(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(out.data(), out.size(), f.c_str(), value);
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::string shortest(double v) {
    char buf[64];
    // Without a precision, to_chars gives the fewest digits that read back as the same double: 0.1
    // gives "0.1" and 3.0 gives "3".
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string();
}

std::string codePoint(uint64_t v) {
    auto c = static_cast<UChar32>(v);
    if (c == 0) return {};
    // Surrogates and values past U+10FFFF have no valid UTF-8 form and become the replacement
    // character; the unsafe append below relies on this check.
    if (U_IS_SURROGATE(c) || c > 0x10FFFF) c = 0xFFFD;
    char buf[4];
    int32_t n = 0;
    U8_APPEND_UNSAFE(buf, n, c);
    return std::string(buf, static_cast<std::size_t>(n));
}

std::string render(const Spec& spec, const FormatArg* arg) {
    if (!arg) return {};
    using Kind = FormatArg::Kind;
    const Kind kind = arg->kind();
    const bool integer = kind == Kind::Signed || kind == Kind::Unsigned;
    const uint64_t bits = integer ? (kind == Kind::Signed ? static_cast<uint64_t>(arg->asSigned())
                                                          : arg->asUnsigned())
                                  : 0;
    switch (spec.conversion) {
        case '@':
            if (kind == Kind::Text) return std::string(arg->asText());
            if (kind == Kind::Signed) return std::to_string(arg->asSigned());
            if (kind == Kind::Unsigned) return std::to_string(arg->asUnsigned());
            return shortest(arg->asDouble());
        case 's':
            return kind == Kind::Text ? std::string(arg->asText()) : std::string();
        case 'd':
        case 'i':
            if (kind == Kind::Signed)
                return printNumber(spec, "ll", 'd', (long long)arg->asSigned());
            // Switches to 'u' so that a value above the signed 64-bit maximum does not print as
            // negative.
            if (kind == Kind::Unsigned)
                return printNumber(spec, "ll", 'u', (unsigned long long)arg->asUnsigned());
            return {};
        case 'u':
        case 'x':
        case 'X': {
            if (!integer) return {};
            // Cuts the value to the width of the C type: -1 gives "ffffffff" for %x and "ff" for
            // %hhx. 64 bits are handled apart because shifting by the full width is undefined.
            const uint64_t mask = spec.lengthBits >= 64 ? ~0ull : ((1ull << spec.lengthBits) - 1);
            return printNumber(spec, "ll", spec.conversion, (unsigned long long)(bits & mask));
        }
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G': {
            double v = kind == Kind::Double     ? arg->asDouble()
                       : kind == Kind::Signed   ? static_cast<double>(arg->asSigned())
                       : kind == Kind::Unsigned ? static_cast<double>(arg->asUnsigned())
                                                : 0.0;
            return kind == Kind::Text ? std::string() : printNumber(spec, "", spec.conversion, v);
        }
        case 'c':
            // The low 8 bits are taken as a code point, not a raw byte, so 233 comes out as the
            // two UTF-8 bytes of U+00E9.
            return integer ? codePoint(bits & 0xFF) : std::string();
        case 'C':
            return integer ? codePoint(bits & 0xFFFF) : std::string();
    }
    return {};
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

int readNumber(std::string_view f, std::size_t& i) {
    int v = 0;
    // Capping at every digit keeps v * 10 from overflowing however long the number is. Without
    // digits the result is 0 and i stays put.
    for (; i < f.size() && isDigit(f[i]); ++i) v = std::min(v * 10 + (f[i] - '0'), kMaxWidth);
    return v;
}

}  // namespace

std::string formatList(std::string_view f, std::span<const FormatArg> args) {
    std::string out;
    out.reserve(f.size() + 16 * args.size());
    std::size_t sequential = 0;
    for (std::size_t i = 0; i < f.size();) {
        if (f[i] != '%') {
            auto next = f.find('%', i);
            if (next == std::string_view::npos) next = f.size();
            out.append(f.substr(i, next - i));
            i = next;
            continue;
        }
        const std::size_t start = i++;
        if (i < f.size() && f[i] == '%') {
            out += '%';
            ++i;
            continue;
        }
        Spec spec;
        std::size_t position = 0;  // 1-based; 0 = next in order
        // Looks ahead with j, since digits may be a position or a flag and width. In "%05d" no '$'
        // follows, so i stays and the 0 is read again as a flag.
        std::size_t j = i;
        int n = readNumber(f, j);
        if (j > i && j < f.size() && f[j] == '$' && n > 0) {
            position = static_cast<std::size_t>(n);
            i = j + 1;
        }
        while (i < f.size() && std::string_view("-+ 0#").find(f[i]) != std::string_view::npos) {
            // Repeated flags are dropped, so the format built later stays short.
            if (spec.flags.find(f[i]) == std::string::npos) spec.flags += f[i];
            ++i;
        }
        if (i < f.size() && isDigit(f[i])) spec.width = readNumber(f, i);
        // A dot without digits means precision 0, as in printf.
        if (i < f.size() && f[i] == '.') spec.precision = readNumber(f, ++i);
        // The two-letter modifiers must be tested before 'h' and the single letters, or "hh" would
        // be read as 'h' with a stray 'h' as its conversion.
        if (f.substr(i, 2) == "hh") {
            spec.lengthBits = 8;
            i += 2;
        } else if (f.substr(i, 2) == "ll") {
            spec.lengthBits = 64;
            i += 2;
        } else if (i < f.size() && f[i] == 'h') {
            spec.lengthBits = 16;
            ++i;
        } else if (i < f.size() &&
                   std::string_view("lqzjtL").find(f[i]) != std::string_view::npos) {
            spec.lengthBits = 64;
            ++i;
        }
        if (i >= f.size() ||
            std::string_view("@sdiuxXfFeEgGcC").find(f[i]) == std::string_view::npos) {
            // Not a placeholder we know: keep the text and use no argument.
            const std::size_t end = std::min(i + 1, f.size());
            out.append(f.substr(start, end - start));
            i = end;
            continue;
        }
        spec.conversion = f[i++];
        // In "%2$@ %@" the second placeholder still takes the first argument.
        const std::size_t index = position > 0 ? position - 1 : sequential++;
        out += render(spec, index < args.size() ? &args[index] : nullptr);
    }
    return out;
}

}  // namespace fnd
