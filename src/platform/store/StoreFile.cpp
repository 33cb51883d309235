#include "platform/store/StoreFile.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Log.h"
#include "platform/store/Connection.h"

namespace store {
namespace fs = std::filesystem;
namespace {

Error fileError(std::string message) {
    return Error::make(Error::Kind::File, std::move(message));
}

const char* const kJournalSuffixes[] = {"-journal", "-wal", "-shm"};

bool syncPath(const fs::path& path, bool directory) {
    int fd = ::open(path.c_str(), directory ? (O_RDONLY | O_DIRECTORY) : O_RDONLY);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

void removeJournals(const fs::path& db) {
    std::error_code ec;
    for (const char* suffix : kJournalSuffixes) fs::remove(fs::path(db.string() + suffix), ec);
}

Result<void> copyWithBackup(const fs::path& from, const fs::path& to) {
    auto source = Connection::open(from, Connection::OpenMode::ReadOnly);
    if (!source) return source.error();
    auto dest = Connection::open(to, Connection::OpenMode::Create);
    if (!dest) return dest.error();
    sqlite3_backup* backup = sqlite3_backup_init(dest->handle(), "main", source->handle(), "main");
    if (!backup) return Error::sqlite(sqlite3_errcode(dest->handle()), dest->errorMessage());
    int rc = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) return Error::sqlite(rc, sqlite3_errstr(rc));
    // The store is kept with a rollback journal, whatever the source used.
    Statement mode = dest->prepare("PRAGMA journal_mode=DELETE");
    if (!mode.next()) return mode.error();
    return {};
}

}  // namespace

Result<void> StoreFile::validate(const fs::path& candidate,
                                 const std::vector<std::string>& requiredTables) {
    std::error_code ec;
    if (!fs::is_regular_file(candidate, ec))
        return fileError("no file at " + fnd::FileUtil::logName(candidate));
    auto db = Connection::open(candidate, Connection::OpenMode::ReadOnly);
    if (!db) return db.error();
    Statement check = db->prepare("PRAGMA integrity_check");
    if (!check.next()) return check.error();
    std::string verdict = check.columnText(0);
    if (verdict != "ok")
        return Error::make(Error::Kind::Invalid, "integrity check failed: " + verdict);
    check = Statement();
    for (const auto& table : requiredTables)
        if (!db->tableExists(table))
            return Error::make(Error::Kind::Invalid, "the file has no table " + table);
    return {};
}

Result<void> StoreFile::replace(const fs::path& target, const fs::path& candidate,
                                const std::vector<std::string>& requiredTables) {
    if (auto r = validate(candidate, requiredTables); !r) {
        fnd::Log::error("store",
                        "refused " + fnd::FileUtil::logName(candidate) + ": " + r.error().message);
        return r;
    }
    fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    std::string pattern =
        (folder / ("." + target.filename().string() + ".incoming-XXXXXX")).string();
    int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return fileError("cannot create a file beside " + fnd::FileUtil::logName(target) + ": " +
                         std::strerror(errno));
    ::close(fd);
    fs::path incoming = pattern;
    auto discard = [&] {
        std::error_code ec;
        fs::remove(incoming, ec);
        removeJournals(incoming);
    };

    Result<void> r = copyWithBackup(candidate, incoming);
    if (r) r = validate(incoming, requiredTables);
    if (r && !syncPath(incoming, false))
        r = fileError("cannot flush " + fnd::FileUtil::logName(incoming));
    if (!r) {
        discard();
        fnd::Log::error(
            "store", "cannot copy " + fnd::FileUtil::logName(candidate) + ": " + r.error().message);
        return r;
    }
    removeJournals(incoming);

    std::error_code ec;
    if (fs::exists(target, ec)) {
        // A hot journal of the old file would be rolled into the new one once
        // the name is taken over; reading the old file once settles it.
        auto old = Connection::open(target, Connection::OpenMode::ReadWrite);
        if (old) {
            Statement settle = old->prepare("SELECT COUNT(*) FROM sqlite_master");
            settle.next();
        }
    }
    removeJournals(target);
    if (::rename(incoming.c_str(), target.c_str()) != 0) {
        int err = errno;
        discard();
        return fileError("cannot move the new store into place: " +
                         std::string(std::strerror(err)));
    }
    syncPath(folder, true);
    return {};
}

}  // namespace store
