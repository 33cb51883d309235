#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace mbtest {

// The bytes of one member of a zip archive (stored or deflated), found by
// its name in the central directory; nothing when the archive or member
// cannot be read. For reading back files the program writes (workbooks).
std::optional<std::string> zipEntry(const std::filesystem::path& archive, const std::string& name);

}  // namespace mbtest
