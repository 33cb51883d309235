/*
 * Measures buffers in KiB as a fraction, not rounded: 1536 bytes give 1.5.
 */
#include "foundation/NSDataEasy.h"

namespace NSDataEasy {

double sizeByte(std::string_view data) {
    return static_cast<double>(data.size()) / 1024.0;
}

double sizeByte(const std::vector<std::uint8_t>& data) {
    return static_cast<double>(data.size()) / 1024.0;
}

}  // namespace NSDataEasy
