#pragma once

#include <cstdint>
#include <string>

namespace fnd {

// Byte counts as the platform shows file sizes: decimal units (1 KB = 1000
// bytes), the largest unit that keeps the number at 1 or more, no fraction
// for bytes and KB, one for MB, two for GB and above, the number written in
// the device's locale ("512 bytes", "13 KB", "1.5 MB", "Zero KB").
class ByteCountFormatter {
  public:
    static std::string stringFromByteCount(std::int64_t count);
};

}  // namespace fnd
