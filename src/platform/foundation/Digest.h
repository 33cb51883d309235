#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace fnd {

// Message digests. MD5 here names things (photo files, identifiers); it is
// not used to protect anything.
class Digest {
  public:
    using Md5 = std::array<std::uint8_t, 16>;

    // The MD5 digest (RFC 1321) of the bytes.
    static Md5 md5(std::string_view bytes);
    // The same digest as 32 lower-case hexadecimal characters.
    static std::string md5Hex(std::string_view bytes);
};

}  // namespace fnd
