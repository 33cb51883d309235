#pragma once

#include <cstdint>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/foundation/Date.h"

namespace fnd {

// What the file system tells about one item (a symbolic link is described
// itself, not followed).
struct FileInfo {
    enum class Kind { Regular, Directory, Symlink, Other };
    std::string name;  // last path component
    std::filesystem::path path;
    Kind kind = Kind::Other;
    std::uintmax_t size = 0;  // bytes
    Date creationDate;        // birth time where the file system keeps it, else modification
    Date modificationDate;

    bool isRegular() const { return kind == Kind::Regular; }
    bool isDirectory() const { return kind == Kind::Directory; }
};

// File operations that either finish or leave the old file as it was.
// Operations that can fail answer false (or nothing) and, when `error` is
// given, the reason there.
class FileUtil {
  public:
    // Writes the bytes to a temporary file beside the target, flushes it to
    // disk and renames it over the target. `mode` is the new file's mode.
    static bool writeAtomically(const std::filesystem::path& path, std::string_view bytes,
                                unsigned mode = 0600);
    // The whole file, or nothing when it cannot be read.
    static std::optional<std::string> readAll(const std::filesystem::path& path);

    // Following symbolic links: something is there / a directory / a regular file.
    static bool fileExists(const std::filesystem::path& path);
    static bool isDirectory(const std::filesystem::path& path);
    static bool isFile(const std::filesystem::path& path);

    // With intermediates: makes the folder and missing parents; true when a
    // folder is there afterwards. Without: makes only this folder and is true
    // only when it was made now (false when anything already exists there or
    // the parent is missing).
    static bool createDirectory(const std::filesystem::path& path, bool withIntermediates = true,
                                std::error_code* error = nullptr);
    // Deletes a file, link or whole folder. False when nothing was there.
    static bool removeItem(const std::filesystem::path& path, std::error_code* error = nullptr);
    // Copies a file or folder to `to`, replacing what is there. The copy is
    // made beside the target first, so a failed copy leaves the old target.
    // Copying an item onto itself changes nothing; into itself is refused.
    // Copies are for their owner only, whatever the source's mode.
    static bool copyItem(const std::filesystem::path& from, const std::filesystem::path& to,
                         std::error_code* error = nullptr);
    // Moves a file or folder to `to`, replacing what is there; across file
    // systems by copy and delete. A missing source is an error and leaves the
    // target alone.
    static bool moveItem(const std::filesystem::path& from, const std::filesystem::path& to,
                         std::error_code* error = nullptr);

    // The item itself, or nothing when nothing is there.
    static std::optional<FileInfo> attributesOfItem(const std::filesystem::path& path);
    // Size of the item (following links), or nothing when nothing is there.
    static std::optional<std::uintmax_t> fileSize(const std::filesystem::path& path);
    // The folder's entries sorted by name, or nothing when it cannot be read.
    static std::optional<std::vector<FileInfo>> contentsOfDirectory(
        const std::filesystem::path& folder);

    // What a log line may say about a path: its last component, never the
    // folders above it (a path can hold the user's name).
    static std::string logName(const std::filesystem::path& path);
    // An exception as a log text; a file system error gives its reason and
    // the names of the files involved, not their folders.
    static std::string logText(const std::exception& error);
};

}  // namespace fnd
