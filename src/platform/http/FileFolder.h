#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace http {

// A folder whose files requests name, its own path resolved once (its links
// followed) for all the lookups of one request, instead of once for each.
class FileFolder {
  public:
    explicit FileFolder(const std::filesystem::path& root);

    // The file under the folder that a request path names, or nothing when
    // the path leaves the folder (a ".." component, a symbolic link out of
    // it), names no regular file, or holds a NUL byte; nothing either when
    // the folder was not there.
    std::optional<std::filesystem::path> fileFor(std::string_view path) const;

  private:
    std::optional<std::filesystem::path> base_;
};

}  // namespace http
