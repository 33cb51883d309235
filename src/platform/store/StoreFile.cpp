#include "platform/store/StoreFile.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <optional>
#include <set>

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

// The file's bytes as they lie, into `to` (owner only), through the
// kernel's copy where it can.
Result<void> copyBytes(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    if (!fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec))
        return fileError("cannot copy " + fnd::FileUtil::logName(from) + ": " + ec.message());
    fs::permissions(to, fs::perms::owner_read | fs::perms::owner_write, ec);
    return {};
}

Error invalid(std::string message) { return Error::make(Error::Kind::Invalid, std::move(message)); }

// One pass of checks over a copy of our own: SQLite reads it, PRAGMA
// integrity_check answers "ok", the tables are there and nothing strange is;
// a copy of a store kept with a write-ahead log is turned to the rollback
// journal the store is kept with.
Result<void> checkCopy(const fs::path& copy, const std::vector<std::string>& requiredTables,
                       const std::vector<std::string>& knownTables) {
    auto db = Connection::open(copy, Connection::OpenMode::ReadWrite);
    if (!db) return db.error();
    {
        Statement check = db->prepare("PRAGMA integrity_check");
        if (!check.next()) return check.error();
        const std::string verdict = check.columnText(0);
        if (verdict != "ok") return invalid("integrity check failed: " + verdict);
    }
    for (const auto& table : requiredTables)
        if (!db->tableExists(table)) return invalid("the file has no table " + table);
    if (std::string strange = StoreFile::strangeSchema(*db, knownTables); !strange.empty())
        return invalid("the file holds " + strange);
    Statement mode = db->prepare("PRAGMA journal_mode");
    if (!mode.next()) return mode.error();
    if (mode.columnText(0) != "delete") {
        mode = db->prepare("PRAGMA journal_mode=DELETE");
        if (!mode.next()) return mode.error();
    }
    return {};
}

// A URI that opens the file as it lies: read-only and immutable, so SQLite
// neither takes locks nor looks at (or rolls back) journals, and makes no
// -shm file beside a file of another program.
std::string immutableUri(const fs::path& path) {
    std::string uri = "file:";
    for (unsigned char c : fs::absolute(path).string()) {
        if (c == '%' || c == '?' || c == '#' || c < 0x20) {
            static const char* hex = "0123456789ABCDEF";
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        } else {
            uri += static_cast<char>(c);
        }
    }
    return uri + "?immutable=1";
}

// What a file's catalogue holds: its tables by upper-case name, and every
// entry, in the file's own spelling (a view or trigger alone is a schema too).
struct Catalogue {
    struct Entry {
        std::string type, name;
    };
    std::set<std::string> tables;
    std::vector<Entry> entries;
    bool empty() const { return entries.empty(); }
};

constexpr const char* kCatalogueSql = "SELECT type, name FROM sqlite_master";

std::string upperCased(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

void addEntry(Catalogue& c, std::string type, std::string name) {
    if (type == "table") c.tables.insert(upperCased(name));
    c.entries.push_back({std::move(type), std::move(name)});
}

Result<Catalogue> catalogueOf(const fs::path& path) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(immutableUri(path).c_str(), &db,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    Catalogue catalogue;
    sqlite3_stmt* st = nullptr;
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db, kCatalogueSql, -1, &st, nullptr);
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
            addEntry(catalogue, type ? type : "", name ? name : "");
        }
    }
    Error error = Error::sqlite(rc, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    sqlite3_finalize(st);
    sqlite3_close(db);
    if (rc != SQLITE_DONE) return error;
    return catalogue;
}

// The same through a connection already open on the file.
Result<Catalogue> catalogueThrough(const Connection& db) {
    Catalogue catalogue;
    Statement st = db.prepare(kCatalogueSql);
    while (st.next()) addEntry(catalogue, st.columnText(0), st.columnText(1));
    if (!st.ok()) return st.error();
    return catalogue;
}

// Tables that a store of the layout may hold besides the model's own: the
// store's bookkeeping, SQLite's statistics, and the model cache and join
// tables (Z_<number><NAME>) that stores written elsewhere carry.
bool isBookkeepingTable(const std::string& upperName, const std::set<std::string>& known) {
    if (known.count(upperName)) return true;
    if (upperName == "Z_MODELCACHE") return true;
    if (upperName.rfind("SQLITE_STAT", 0) == 0) return true;
    if (upperName.size() > 3 && upperName.rfind("Z_", 0) == 0 &&
        std::isdigit(static_cast<unsigned char>(upperName[2])))
        return true;
    return false;
}

// The first entry this program never makes: a trigger or a view, which
// would act on every later read or save, or with `knownTables` given, a
// table outside them.
std::string strangeIn(const Catalogue& catalogue, const std::vector<std::string>& knownTables) {
    std::set<std::string> known;
    for (const auto& t : knownTables) known.insert(upperCased(t));
    for (const auto& e : catalogue.entries) {
        if (e.type == "index") continue;
        if (e.type == "table" && (known.empty() || isBookkeepingTable(upperCased(e.name), known)))
            continue;
        // The name is the file's own; it goes only into the message, cut short.
        return "a " + e.type + " this program never makes (" + e.name.substr(0, 64) + ")";
    }
    return {};
}

bool journalBeside(const fs::path& path) {
    std::error_code ec;
    for (const char* suffix : {"-journal", "-wal"}) {
        const fs::path journal = path.string() + suffix;
        if (fs::exists(journal, ec) && fs::file_size(journal, ec) > 0) return true;
    }
    return false;
}

Error refusal(std::string message) {
    return Error::make(Error::Kind::Invalid, std::move(message) + "; the file was left as it is");
}

}  // namespace

std::string StoreFile::strangeSchema(const Connection& db,
                                     const std::vector<std::string>& knownTables) {
    auto catalogue = catalogueThrough(db);
    if (!catalogue) return "an unreadable schema (" + catalogue.error().message + ")";
    return strangeIn(*catalogue, knownTables);
}

Result<void> StoreFile::checkBeforeOpen(const fs::path& path,
                                        const std::vector<std::string>& requiredTables,
                                        bool quickCheck, const Connection* open,
                                        const std::vector<std::string>& knownTables) {
    std::error_code ec;
    if (!fs::exists(path, ec) || fs::file_size(path, ec) == 0) return {};
    // A journal beside the file means a commit was cut short: the file alone
    // may hold part of it, so its schema is read only once the journal has
    // been rolled back, as by any connection that reads the file.
    std::optional<Connection> rolledBack;
    if (journalBeside(path)) {
        auto db = Connection::open(path, Connection::OpenMode::ReadWrite);
        if (!db) return refusal("the book cannot be read (" + db.error().message + ")");
        rolledBack = std::move(*db);
    }
    const Connection* reader = rolledBack ? &*rolledBack : open && open->isOpen() ? open : nullptr;
    auto catalogue = reader ? catalogueThrough(*reader) : catalogueOf(path);
    if (!catalogue)
        return refusal("the file is not a database of this program (" +
                       catalogue.error().message + ")");
    // Only a file without any schema is a new book: one that holds a view or
    // a trigger alone is another program's file.
    if (catalogue->empty()) return {};
    const std::set<std::string>& tables = catalogue->tables;
    std::vector<std::string> missing;
    for (const auto& table : requiredTables)
        if (!tables.count(table)) missing.push_back(table);
    if (missing.size() == requiredTables.size())
        return refusal("the file is not a book of this program (it has none of its tables)");
    if (!missing.empty()) {
        std::string names;
        for (const auto& m : missing) names += (names.empty() ? "" : ", ") + m;
        return refusal("the book is damaged: it lacks " + names);
    }
    if (std::string strange = strangeIn(*catalogue, knownTables); !strange.empty())
        return refusal("the book holds " + strange);
    if (!quickCheck) return {};
    // A hot journal left by the unclean end is rolled back here first, as by
    // any connection that reads the file.
    auto db = Connection::open(path, Connection::OpenMode::ReadWrite);
    if (!db) return refusal("the book cannot be read (" + db.error().message + ")");
    Statement check = db->prepare("PRAGMA quick_check");
    if (!check.next()) return refusal("the book is damaged (" + check.error().message + ")");
    const std::string verdict = check.columnText(0);
    if (verdict != "ok") return refusal("the book is damaged (" + verdict + ")");
    return {};
}

Result<void> StoreFile::validate(const fs::path& candidate,
                                 const std::vector<std::string>& requiredTables,
                                 const std::vector<std::string>& knownTables) {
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
    if (std::string strange = strangeSchema(*db, knownTables); !strange.empty())
        return Error::make(Error::Kind::Invalid, "the file holds " + strange);
    return {};
}

Result<Connection> StoreFile::validateBuilt(const fs::path& candidate,
                                      const std::vector<std::string>& requiredTables,
                                      const std::vector<std::string>& knownTables,
                                      const std::atomic<bool>* stop) {
    std::error_code ec;
    if (fs::is_symlink(candidate, ec) || !fs::is_regular_file(candidate, ec))
        return fileError("no file at " + fnd::FileUtil::logName(candidate));
    if (journalBeside(candidate))
        return Error::make(Error::Kind::Invalid, "the new store was not written whole");
    auto db = Connection::open(candidate, Connection::OpenMode::ReadWrite);
    if (!db) return db.error();
    db->stopWhen(stop);
    Statement check = db->prepare("PRAGMA quick_check");
    if (!check.next()) return check.error();
    const std::string verdict = check.columnText(0);
    if (verdict != "ok") return Error::make(Error::Kind::Invalid, "quick check failed: " + verdict);
    check = Statement();
    for (const auto& table : requiredTables)
        if (!db->tableExists(table))
            return Error::make(Error::Kind::Invalid, "the file has no table " + table);
    if (std::string strange = strangeSchema(*db, knownTables); !strange.empty())
        return Error::make(Error::Kind::Invalid, "the file holds " + strange);
    return db;
}

Result<void> StoreFile::flush(const fs::path& file) {
    if (!syncPath(file, false)) return fileError("cannot flush " + fnd::FileUtil::logName(file));
    return {};
}

Result<void> StoreFile::snapshot(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::remove(to, ec);
    auto copied = copyWithBackup(from, to);
    if (!copied) fs::remove(to, ec);
    return copied;
}

Result<fs::path> StoreFile::stage(const fs::path& target, const fs::path& candidate,
                                  const std::vector<std::string>& requiredTables,
                                  const std::vector<std::string>& knownTables) {
    std::error_code ec;
    if (!fs::is_regular_file(candidate, ec))
        return fileError("no file at " + fnd::FileUtil::logName(candidate));
    fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    std::string pattern =
        (folder / ("." + target.filename().string() + ".incoming-XXXXXX")).string();
    int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return fileError("cannot create a file beside " + fnd::FileUtil::logName(target) + ": " +
                         std::strerror(errno));
    ::close(fd);
    fs::path incoming = pattern;

    Result<void> r = copyBytes(candidate, incoming);
    if (r) r = checkCopy(incoming, requiredTables, knownTables);
    if (r && !syncPath(incoming, false))
        r = fileError("cannot flush " + fnd::FileUtil::logName(incoming));
    removeJournals(incoming);
    if (!r) {
        fs::remove(incoming, ec);
        return r.error();
    }
    return incoming;
}

Result<void> StoreFile::copyCommitted(const fs::path& from, const fs::path& to) {
    auto source = Connection::open(from, Connection::OpenMode::ReadOnly);
    if (!source) return source.error();
    // Saves of the program hold the file for a moment; wait for them.
    sqlite3_busy_timeout(source->handle(), 10000);
    if (auto begun = source->exec("BEGIN"); !begun) return begun;
    Result<void> r;
    {
        // The read takes the shared lock the copy is made under.
        Statement read = source->prepare("SELECT COUNT(*) FROM sqlite_master");
        if (!read.next()) r = read.error();
    }
    if (r) r = copyBytes(from, to);
    if (auto ended = source->exec("COMMIT"); r && !ended) r = ended;
    if (r && !syncPath(to, false)) r = fileError("cannot flush " + fnd::FileUtil::logName(to));
    return r;
}

Result<void> StoreFile::replace(const fs::path& target, const fs::path& candidate,
                                const std::vector<std::string>& requiredTables,
                                const std::vector<std::string>& knownTables) {
    auto incoming = stage(target, candidate, requiredTables, knownTables);
    if (!incoming) {
        fnd::Log::error("store", "refused " + fnd::FileUtil::logName(candidate) + ": " +
                                     incoming.error().message);
        return incoming.error();
    }
    if (auto taken = takeOver(target, *incoming); !taken) {
        std::error_code ec;
        fs::remove(*incoming, ec);
        return taken;
    }
    return {};
}

Result<void> StoreFile::moveInto(const fs::path& target, const fs::path& candidate) {
    if (candidate.parent_path() != target.parent_path())
        return fileError("the new store is not beside the old one");
    if (!syncPath(candidate, false))
        return fileError("cannot flush " + fnd::FileUtil::logName(candidate));
    removeJournals(candidate);
    return takeOver(target, candidate);
}

Result<void> StoreFile::takeOver(const fs::path& target, const fs::path& incoming) {
    fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    if (journalBeside(target)) {
        // A hot journal of the old file would be rolled into the new one once
        // the name is taken over; reading the old file once settles it. A
        // file with no journal beside it has nothing to settle (and a read
        // would parse its whole schema for nothing).
        auto old = Connection::open(target, Connection::OpenMode::ReadWrite);
        if (old) {
            Statement settle = old->prepare("SELECT COUNT(*) FROM sqlite_master");
            settle.next();
        }
    }
    removeJournals(target);
    if (::rename(incoming.c_str(), target.c_str()) != 0) {
        int err = errno;
        return fileError("cannot move the new store into place: " +
                         std::string(std::strerror(err)));
    }
    syncPath(folder, true);
    return {};
}

}  // namespace store
