#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace fnd {

// File operations that either finish or leave the old file as it was.
class FileUtil {
public:
    // Writes the bytes to a temporary file beside the target, flushes it to
    // disk and renames it over the target. `mode` is the new file's mode.
    static bool writeAtomically(const std::filesystem::path& path, std::string_view bytes,
                                unsigned mode = 0644);
    // The whole file, or nothing when it cannot be read.
    static std::optional<std::string> readAll(const std::filesystem::path& path);
};

}  // namespace fnd
