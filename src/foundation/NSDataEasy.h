#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// Sizes of byte buffers. Safe on any thread.
namespace NSDataEasy {

// The length in KiB (bytes / 1024).
double sizeByte(std::string_view data);
double sizeByte(const std::vector<std::uint8_t>& data);

}  // namespace NSDataEasy
