#include "platform/http/FileFolder.h"

#include <algorithm>
#include <string>
#include <system_error>

namespace http {

FileFolder::FileFolder(const std::filesystem::path& root) {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::canonical(root, ec);
    if (!ec) base_ = std::move(base);
}

std::optional<std::filesystem::path> FileFolder::fileFor(std::string_view path) const {
    if (path.find('\0') != std::string_view::npos) return std::nullopt;
    std::filesystem::path relative;
    size_t at = 0;
    while (at <= path.size()) {
        size_t next = path.find('/', at);
        if (next == std::string_view::npos) next = path.size();
        const std::string_view part = path.substr(at, next - at);
        if (part == "..") return std::nullopt;
        if (!part.empty() && part != ".") relative /= std::string(part);
        at = next + 1;
    }
    if (relative.empty() || !base_) return std::nullopt;
    std::error_code ec;
    const std::filesystem::path file = std::filesystem::canonical(*base_ / relative, ec);
    if (ec || !std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    // A symbolic link may lead out of the folder.
    auto [b, f] = std::mismatch(base_->begin(), base_->end(), file.begin(), file.end());
    if (b != base_->end()) return std::nullopt;
    return file;
}

}  // namespace http
