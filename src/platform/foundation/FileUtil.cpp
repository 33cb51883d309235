#include "platform/foundation/FileUtil.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/foundation/Log.h"

namespace fnd {
namespace fs = std::filesystem;

bool FileUtil::writeAtomically(const fs::path& path, std::string_view bytes, unsigned mode) {
    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    std::string tmpl = (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
    int fd = ::mkstemp(tmpl.data());
    if (fd < 0) {
        Log::error("FileUtil", "cannot create temporary file for " + path.string() + ": " +
                                   std::strerror(errno));
        return false;
    }
    bool ok = ::fchmod(fd, mode) == 0;
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (ok && left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok && ::rename(tmpl.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) {
        Log::error("FileUtil", "cannot write " + path.string() + ": " + std::strerror(errno));
        ::unlink(tmpl.c_str());
    }
    return ok;
}

std::optional<std::string> FileUtil::readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return out.str();
}

}  // namespace fnd
