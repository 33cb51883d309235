#include "platform/http/FileFolder.h"

#include <algorithm>
#include <string>
#include <system_error>
#include <vector>

namespace http {

FileFolder::FileFolder(const std::filesystem::path& root) {
    if (root.empty()) return;
    std::error_code ec;
    std::filesystem::path base = std::filesystem::canonical(root, ec);
    if (!ec) base_ = std::move(base);
}

std::optional<std::filesystem::path> FileFolder::fileFor(std::string_view path) const {
    if (path.find('\0') != std::string_view::npos || !base_) return std::nullopt;
    std::vector<std::string_view> parts;
    for (size_t at = 0; at <= path.size();) {
        size_t next = path.find('/', at);
        if (next == std::string_view::npos) next = path.size();
        const std::string_view part = path.substr(at, next - at);
        at = next + 1;
        if (part == "..") return std::nullopt;
        if (!part.empty() && part != ".") parts.push_back(part);
    }
    if (parts.empty()) return std::nullopt;
    // The folder's path is real, so a path of components that are neither
    // links nor ".." is the file's real path: each is looked at once, and
    // only a path through a link is resolved.
    std::filesystem::path file = *base_;
    bool linked = false;
    std::error_code ec;
    for (size_t i = 0; i < parts.size(); ++i) {
        file /= std::string(parts[i]);
        if (linked) continue;
        const std::filesystem::file_status status = std::filesystem::symlink_status(file, ec);
        if (ec) return std::nullopt;
        if (std::filesystem::is_symlink(status))
            linked = true;
        else if (i + 1 < parts.size() ? !std::filesystem::is_directory(status)
                                      : !std::filesystem::is_regular_file(status))
            return std::nullopt;
    }
    if (!linked) return file;
    file = std::filesystem::canonical(file, ec);
    if (ec || !std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    // A symbolic link may lead out of the folder.
    auto [b, f] = std::mismatch(base_->begin(), base_->end(), file.begin(), file.end());
    if (b != base_->end()) return std::nullopt;
    return file;
}

}  // namespace http
