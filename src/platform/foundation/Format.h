#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace fnd {

// One argument of `format`: a number or a text (copied), with its type kept,
// so that a placeholder can check what it was given instead of trusting the
// format.
class FormatArg {
  public:
    enum class Kind { Signed, Unsigned, Double, Text };

    template <std::integral T>
    FormatArg(T v) {  // NOLINT(google-explicit-constructor): arguments convert
        if constexpr (std::is_signed_v<T> || std::is_same_v<T, bool>) {
            kind_ = Kind::Signed;
            signed_ = static_cast<int64_t>(v);
        } else {
            kind_ = Kind::Unsigned;
            unsigned_ = static_cast<uint64_t>(v);
        }
    }
    FormatArg(double v) : kind_(Kind::Double), double_(v) {}            // NOLINT
    FormatArg(float v) : kind_(Kind::Double), double_(v) {}             // NOLINT
    FormatArg(std::string_view v) : kind_(Kind::Text), text_(v) {}      // NOLINT
    FormatArg(const std::string& v) : kind_(Kind::Text), text_(v) {}    // NOLINT
    FormatArg(const char* v) : kind_(Kind::Text), text_(v ? v : "") {}  // NOLINT

    Kind kind() const { return kind_; }
    int64_t asSigned() const { return signed_; }
    uint64_t asUnsigned() const { return unsigned_; }
    double asDouble() const { return double_; }
    std::string_view asText() const { return text_; }

  private:
    Kind kind_;
    int64_t signed_ = 0;
    uint64_t unsigned_ = 0;
    double double_ = 0;
    std::string text_;
};

// printf-style formatting with typed arguments; the format is the program's
// own text, and arguments are never read as formats ("%@" or "%n" inside a
// text argument comes out as it is).
//
// Placeholders: %@ (any argument: a text as is, a number as its shortest
// decimal text), %d %i (integers), %u %x %X (integers; a negative value wraps
// at the length's width, 32 bits without modifier, 8 for hh, 16 for h, 64
// for l and ll), %f %e %g (numbers), %s (a text), %c %C (a code point), %%.
// Flags - + space 0 #, a width, a precision (%.2f, %05d) and length
// modifiers (h hh l ll q z j t L) are accepted; positional forms "%2$@" pick
// an argument by its number. A missing argument or one of the wrong kind
// (a text for %d, a fraction for %x) gives an empty text in its place; an
// unknown placeholder is copied as it stands.
std::string formatList(std::string_view format, std::span<const FormatArg> args);

template <typename... Args>
std::string format(std::string_view fmt, const Args&... args) {
    const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
    return formatList(fmt, list);
}

}  // namespace fnd
