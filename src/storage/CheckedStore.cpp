/*
 * Judges a store file by its metadata alone, without reading its contents: the identity taken with
 * lstat must equal the one held since the check.
 */
#include "storage/CheckedStore.h"

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

bool sameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

}  // namespace

bool CheckedStore::Identity::operator==(const Identity& other) const {
    // Change time is compared as well as modification time, since a program can set the latter
    // back but not the former.
    return device == other.device && inode == other.inode && size == other.size &&
           sameTime(changed, other.changed) && sameTime(modified, other.modified);
}

std::optional<CheckedStore::Identity> CheckedStore::identityOf(const fs::path& file) {
    struct stat st {};
    // Not followed: a link put in the file's place is another file.
    if (::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return Identity{st.st_dev, st.st_ino, st.st_size, st.st_ctim, st.st_mtim};
}

bool CheckedStore::unchanged() const {
    std::error_code ec;
    // A journal may hold pages the main file lacks, so its presence alone refuses the file.
    for (const char* suffix : {"-journal", "-wal"})
        if (fs::exists(path_.string() + suffix, ec)) return false;
    const auto now = identityOf(path_);
    return now && *now == identity_;
}
