#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fnd {

// Base64 with the standard alphabet and "=" padding (RFC 4648 section 4).
class Base64 {
  public:
    static std::string encode(std::string_view bytes);
    // The bytes, or nothing when the text is not padded Base64: a length that
    // is not a multiple of 4, a character outside the alphabet (line breaks
    // included), or "=" anywhere but in the last two places.
    static std::optional<std::string> decode(std::string_view text);
};

}  // namespace fnd
