#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace http {

// A folder whose files requests name, its own path resolved once (its links
// followed) when it is made: a server makes one when it starts and checks
// each request's path against it.
class FileFolder {
  public:
    // No folder, an empty path or a folder that is not there: nothing is
    // served.
    FileFolder() = default;
    FileFolder(const std::filesystem::path& root);  // NOLINT: a folder stands for its path

    // The file under the folder that a request path names, or nothing when
    // the path leaves the folder (a ".." component, a symbolic link out of
    // it), names no regular file, or holds a NUL byte; nothing either when
    // the folder was not there. The path is read by its components; only a
    // path through a symbolic link is resolved, once, and must end inside.
    std::optional<std::filesystem::path> fileFor(std::string_view path) const;

  private:
    std::optional<std::filesystem::path> base_;
};

}  // namespace http
