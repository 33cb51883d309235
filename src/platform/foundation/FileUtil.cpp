/*
 * Wraps POSIX calls and std::filesystem into file operations that build new content under a hidden
 * name in the target's own folder and then rename it into place. A copy is checked by sameItem and
 * nested, made under a name from scratchName, narrowed by ownerOnly and handed to putInPlace; a
 * move tries a plain rename first and falls back on the same helpers. Item details come from
 * infoOf, whose flag decides whether a link or its target is described. Failure reasons travel
 * through fail and failErrno into the caller's optional error_code.
 */
#include "platform/foundation/FileUtil.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "platform/foundation/Log.h"

namespace fnd {
namespace fs = std::filesystem;

namespace {

constexpr const char* kFileUtilTag = "FileUtil";

// Returns false so that a caller can store the reason and leave in one statement; `error` may be
// null.
bool fail(std::error_code* error, std::error_code ec) {
    if (error) *error = ec;
    return false;
}

// The errno value is passed in because calls made since the failure, cleanup included, can
// overwrite errno.
bool failErrno(std::error_code* error, int err) {
    return fail(error, std::error_code(err, std::generic_category()));
}

Date dateOf(const struct statx_timestamp& t) {
    return Date::from1970Seconds(static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9);
}

// Uses statx because plain stat has no birth time. Any failure gives nothing, not just a missing
// item.
std::optional<FileInfo> infoOf(const fs::path& path, bool followLinks) {
    struct statx sx {};
    int flags = followLinks ? 0 : AT_SYMLINK_NOFOLLOW;
    if (::statx(AT_FDCWD, path.c_str(), flags, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0)
        return std::nullopt;
    FileInfo info;
    info.name = path.filename().string();
    info.path = path;
    // Devices, sockets and pipes match none of these and keep the default kind, Other.
    if (S_ISREG(sx.stx_mode))
        info.kind = FileInfo::Kind::Regular;
    else if (S_ISDIR(sx.stx_mode))
        info.kind = FileInfo::Kind::Directory;
    else if (S_ISLNK(sx.stx_mode))
        info.kind = FileInfo::Kind::Symlink;
    info.size = sx.stx_size;
    info.modificationDate = dateOf(sx.stx_mtime);
    // Asking for the birth time is no promise: the bit in stx_mask tells whether the file system
    // delivered one.
    info.creationDate = (sx.stx_mask & STATX_BTIME) ? dateOf(sx.stx_btime) : info.modificationDate;
    return info;
}

// Same inode, without following links.
bool sameItem(const fs::path& a, const fs::path& b) {
    struct stat sa {
    }, sb{};
    // Device and inode must both match, since inode numbers repeat across file systems. If either
    // item is missing the answer is false, so a target that does not exist yet passes as
    // different.
    return ::lstat(a.c_str(), &sa) == 0 && ::lstat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// True when one path lies inside the other.
bool nested(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    // weakly_canonical resolves the part that exists and normalizes the rest, so a target not yet
    // made can be compared, and links or ".." do not hide the nesting.
    fs::path ca = fs::weakly_canonical(fs::absolute(a), ec);
    fs::path cb = fs::weakly_canonical(fs::absolute(b), ec);
    auto inside = [](const fs::path& outer, const fs::path& inner) {
        // Compares whole components: /a/b holds /a/b/c but not /a/bc. Equal paths are not nested,
        // because the inner one must have something left over.
        auto [o, i] = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
        return o == outer.end() && i != inner.end();
    };
    return inside(ca, cb) || inside(cb, ca);
}

// A fresh name beside `target` for a temporary item (not created).
std::optional<fs::path> scratchName(const fs::path& target, const char* purpose) {
    // A bare name such as "a.txt" has an empty parent, which here means the current folder.
    fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    std::string tmpl =
        (dir / ("." + target.filename().string() + "." + purpose + "-XXXXXX")).string();
    // mkstemp finds an unused name by creating a file. That file is removed again because the
    // callers need the name free for a folder, a link or a rename.
    int fd = ::mkstemp(tmpl.data());
    if (fd < 0) return std::nullopt;
    ::close(fd);
    ::unlink(tmpl.c_str());
    return fs::path(tmpl);
}

// Puts the finished item `ready` at `target`. When the target cannot simply be
// renamed over (a folder is involved), the old target is first set aside and
// only deleted once the new one is in place.
bool putInPlace(const fs::path& ready, const fs::path& target, std::error_code* error) {
    if (::rename(ready.c_str(), target.c_str()) == 0) return true;
    // Saved at once, because scratchName makes system calls that can change errno.
    int err = errno;
    // Just these errors mean that a folder stands in the way; for others, setting the target aside
    // would not help.
    if (err != EISDIR && err != ENOTEMPTY && err != EEXIST && err != ENOTDIR)
        return failErrno(error, err);
    std::optional<fs::path> aside = scratchName(target, "old");
    if (!aside || ::rename(target.c_str(), aside->c_str()) != 0) return failErrno(error, err);
    // From here until this rename succeeds nothing is at `target`; on failure the old item is
    // renamed back.
    if (::rename(ready.c_str(), target.c_str()) != 0) {
        err = errno;
        ::rename(aside->c_str(), target.c_str());
        return failErrno(error, err);
    }
    std::error_code ec;
    // The new item is already in place, so a failure to delete the old one does not fail the
    // operation.
    fs::remove_all(*aside, ec);
    return true;
}

// Takes the group's and others' rights from a copied item and all it holds
// (copies keep the source's mode, which the process's umask does not touch).
bool ownerOnly(const fs::path& item) {
    std::error_code ec;
    auto restrict = [&](const fs::path& p) {
        const fs::file_status st = fs::symlink_status(p, ec);
        // Links are skipped because fs::permissions would follow them and change the file they
        // point to. For the others 0644 becomes 0600 and 0755 becomes 0700.
        if (!ec && st.type() != fs::file_type::symlink)
            fs::permissions(p, st.permissions() & fs::perms::owner_all, ec);
        return !ec;
    };
    if (!restrict(item)) return false;
    if (!fs::is_directory(fs::symlink_status(item, ec))) return true;
    // The iterator does not enter linked folders by default, so nothing outside the copy is
    // touched.
    for (auto it = fs::recursive_directory_iterator(item, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (!restrict(it->path())) return false;
    return !ec;
}

bool syncFile(const fs::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

bool FileUtil::writeAtomically(const fs::path& path, std::string_view bytes, unsigned mode) {
    std::error_code ec;
    // The error is not looked at here: if the folder is still missing, mkstemp below fails and
    // reports it.
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    // The temporary file sits in the target's folder because rename works within one file system.
    std::string tmpl = (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
    int fd = ::mkstemp(tmpl.data());
    if (fd < 0) {
        Log::error("FileUtil", "cannot create temporary file for " + logName(path) + ": " +
                                   std::strerror(errno));
        return false;
    }
    // mkstemp creates the file as 0600; fchmod sets exactly `mode`, without the umask.
    bool ok = ::fchmod(fd, mode) == 0;
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (ok && left > 0) {
        // write may take fewer bytes than asked, so the loop advances by n. An interrupted call is
        // repeated, and a zero result counts as failure so the loop cannot spin.
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    // Flushed before the rename, so that the target's name does not come to stand for data still
    // unwritten.
    ok = ok && ::fsync(fd) == 0;
    // close comes first in the expression so that it runs even after an earlier failure.
    ok = (::close(fd) == 0) && ok;
    if (ok && ::rename(tmpl.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) {
        Log::error("FileUtil", "cannot write " + logName(path) + ": " + std::strerror(errno));
        ::unlink(tmpl.c_str());
    }
    return ok;
}

std::optional<std::string> FileUtil::readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // One read of the size the file has (and a byte more, to meet its end):
    // a string stream grows by doubling and copies a large file many times.
    // A file that grows meanwhile, or one whose size is not known (0 in /proc),
    // is read on in steps.
    constexpr std::size_t kStep = 64 * 1024;
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    // For a 10-byte file this asks for 11: the read returns 10 and hits the end, so one round is
    // enough.
    std::size_t want = ec || size == 0 ? kStep : static_cast<std::size_t>(size) + 1;
    std::string out;
    std::size_t used = 0;
    while (in) {
        out.resize(used + want);
        in.read(out.data() + used, static_cast<std::streamsize>(want));
        used += static_cast<std::size_t>(in.gcount());
        want = kStep;
    }
    // Reaching the end sets the fail bit as well, so just the bad bit tells a real read error.
    if (in.bad()) return std::nullopt;
    out.resize(used);
    return out;
}

bool FileUtil::fileExists(const fs::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool FileUtil::isDirectory(const fs::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileUtil::isFile(const fs::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FileUtil::createDirectory(const fs::path& path, bool withIntermediates,
                               std::error_code* error) {
    if (!withIntermediates) {
        if (::mkdir(path.c_str(), 0755) == 0) return true;
        return failErrno(error, errno);
    }
    std::error_code ec;
    fs::create_directories(path, ec);
    // create_directories returns false for a folder that was already there, so the outcome is
    // judged by what exists now.
    if (isDirectory(path)) return true;
    return fail(error, ec ? ec : std::make_error_code(std::errc::not_a_directory));
}

bool FileUtil::removeItem(const fs::path& path, std::error_code* error) {
    std::error_code ec;
    // symlink_status lets a dangling link count as present. The check is needed because remove_all
    // reports no error for a missing item.
    if (!fs::exists(fs::symlink_status(path, ec)))
        return fail(error, std::make_error_code(std::errc::no_such_file_or_directory));
    fs::remove_all(path, ec);
    if (ec) return fail(error, ec);
    return true;
}

bool FileUtil::copyItem(const fs::path& from, const fs::path& to, std::error_code* error) {
    std::error_code ec;
    fs::file_status st = fs::symlink_status(from, ec);
    if (!fs::exists(st))
        return fail(error, std::make_error_code(std::errc::no_such_file_or_directory));
    if (sameItem(from, to)) return true;
    // With /a/b copied to /a, replacing the target would delete the source; with /a copied to
    // /a/b, the copy would land inside the folder being read.
    if (nested(from, to)) return fail(error, std::make_error_code(std::errc::invalid_argument));

    std::optional<fs::path> tmp = scratchName(to, "copy");
    if (!tmp) return failErrno(error, errno);
    bool ok = false;
    switch (st.type()) {
        case fs::file_type::regular:
            ok = fs::copy_file(from, *tmp, ec) && ownerOnly(*tmp) && syncFile(*tmp);
            break;
        case fs::file_type::directory:
            fs::copy(from, *tmp, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
            ok = !ec && ownerOnly(*tmp);
            break;
        case fs::file_type::symlink:
            // The link itself is copied with its text unchanged, so a relative link resolves from
            // its new folder.
            fs::copy_symlink(from, *tmp, ec);
            ok = !ec;
            break;
        default:
            ec = std::make_error_code(std::errc::operation_not_supported);
            break;
    }
    // putInPlace reports its own reason; before that it is `ec`, or a plain I/O error when a step
    // such as syncFile failed without setting one.
    if (ok)
        ok = putInPlace(*tmp, to, error);
    else
        fail(error, ec ? ec : std::make_error_code(std::errc::io_error));
    if (!ok) {
        Log::warning(kFileUtilTag, "cannot copy " + logName(from) + " to " + logName(to));
        std::error_code ignored;
        fs::remove_all(*tmp, ignored);
    }
    return ok;
}

bool FileUtil::moveItem(const fs::path& from, const fs::path& to, std::error_code* error) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(from, ec)))
        return fail(error, std::make_error_code(std::errc::no_such_file_or_directory));
    if (sameItem(from, to)) return true;
    // Moving /a/b onto /a would make putInPlace set /a aside, and the source with it.
    if (nested(from, to)) return fail(error, std::make_error_code(std::errc::invalid_argument));
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
    // The source is deleted just after a successful copy. If that deletion fails, the answer is
    // false although the target is complete.
    if (errno == EXDEV) return copyItem(from, to, error) && removeItem(from, error);
    // putInPlace repeats the rename and handles a folder in the way.
    return putInPlace(from, to, error);
}

std::optional<FileInfo> FileUtil::attributesOfItem(const fs::path& path) {
    return infoOf(path, false);
}

std::optional<std::uintmax_t> FileUtil::fileSize(const fs::path& path) {
    std::optional<FileInfo> info = infoOf(path, true);
    if (!info) return std::nullopt;
    return info->size;
}

std::optional<std::vector<FileInfo>> FileUtil::contentsOfDirectory(const fs::path& folder) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return std::nullopt;
    std::vector<FileInfo> out;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) return std::nullopt;
        // An entry deleted while we list is simply left out.
        if (std::optional<FileInfo> info = infoOf(it->path(), false)) out.push_back(*info);
    }
    // Catches an error from the last increment, so a partly read folder gives nothing instead of a
    // short list.
    if (ec) return std::nullopt;
    // Byte order, not a locale's: "B" sorts before "a" and "10" before "9".
    std::sort(out.begin(), out.end(),
              [](const FileInfo& a, const FileInfo& b) { return a.name < b.name; });
    return out;
}

std::string FileUtil::logName(const fs::path& path) {
    // A trailing slash leaves the filename empty: for "/x/Photos/" the parent is "/x/Photos",
    // which gives "Photos".
    const fs::path name = path.has_filename() ? path.filename() : path.parent_path().filename();
    return name.string();
}

std::string FileUtil::logText(const std::exception& error) {
    const auto* fileError = dynamic_cast<const fs::filesystem_error*>(&error);
    if (!fileError) return error.what();
    // what() of a filesystem_error usually holds the full paths, so the text is built from the
    // error code instead.
    std::string text = fileError->code().message();
    for (const fs::path* p : {&fileError->path1(), &fileError->path2()})
        if (!p->empty()) text += " (" + logName(*p) + ")";
    return text;
}

}  // namespace fnd
