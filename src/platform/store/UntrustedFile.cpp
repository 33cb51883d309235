/*
 * Opens a SQLite file under limits and puts a failed read into words. The clock starts in open,
 * and SQLite calls onProgress while statements run, which sets timedOut_ once the deadline has
 * passed. That flag is never cleared and is looked at first, so from then on any failure is
 * reported as the timeout.
 */
#include "platform/store/UntrustedFile.h"

#include <sqlite3.h>

#include "platform/foundation/Format.h"

namespace store {

namespace {

// Virtual-machine steps between two looks at the clock: often enough to stop
// within a few milliseconds, rarely enough to cost nothing measurable.
constexpr int kStepsPerLook = 1000;

}  // namespace

Result<std::unique_ptr<UntrustedFile>> UntrustedFile::open(const std::filesystem::path& path,
                                                           bool writable,
                                                           const ReadLimits& limits) {
    auto db = Connection::open(path, writable ? Connection::OpenMode::ReadWrite
                                              : Connection::OpenMode::ReadOnly);
    if (!db) return db.error();
    // The object lives on the heap because its address is handed to SQLite below and must not
    // change.
    std::unique_ptr<UntrustedFile> file(new UntrustedFile());
    file->db_ = std::move(db.value());
    file->limits_ = limits;
    sqlite3* h = file->db_.handle();
    int off = 0, on = 1;
    // SQLite writes the setting now in force back into `off`, so triggers and views are confirmed
    // to be off, not just asked to be.
    if (sqlite3_db_config(h, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, &off) != SQLITE_OK || off != 0 ||
        sqlite3_db_config(h, SQLITE_DBCONFIG_ENABLE_VIEW, 0, &off) != SQLITE_OK || off != 0 ||
        sqlite3_db_config(h, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, &off) != SQLITE_OK ||
        sqlite3_db_config(h, SQLITE_DBCONFIG_DEFENSIVE, 1, &on) != SQLITE_OK)
        return Error::make(Error::Kind::Invalid, "the file cannot be opened safely");
    sqlite3_limit(h, SQLITE_LIMIT_LENGTH, limits.bytesPerValue);
    // Cells are checked for size as they are read: the file may be crafted.
    (void)file->db_.exec("PRAGMA cell_size_check = ON");
    // A negative time counts as 0, which puts the deadline at once.
    const auto budget = std::chrono::duration<double>(limits.seconds < 0 ? 0 : limits.seconds);
    file->deadline_ = std::chrono::steady_clock::now() +
                      std::chrono::duration_cast<std::chrono::steady_clock::duration>(budget);
    sqlite3_progress_handler(h, kStepsPerLook, &UntrustedFile::onProgress, file.get());
    return file;
}

UntrustedFile::~UntrustedFile() {
    // db_ is the first member and so is destroyed last, after deadline_; with the handler still
    // set, a statement run during the close would read a member already gone.
    if (db_.isOpen()) sqlite3_progress_handler(db_.handle(), 0, nullptr, nullptr);
}

int UntrustedFile::onProgress(void* self) {
    auto* file = static_cast<UntrustedFile*>(self);
    if (std::chrono::steady_clock::now() < file->deadline_) return 0;
    file->timedOut_ = true;
    return 1;
}

bool UntrustedFile::pastCap(const Error& error) const {
    // The low byte of an extended code is the primary one: 266 (SQLITE_IOERR_READ) & 0xff is 10
    // (SQLITE_IOERR).
    return timedOut_ || (error.kind == Error::Kind::Sqlite && (error.sqliteCode & 0xff) == SQLITE_TOOBIG);
}

std::string UntrustedFile::failureOf(const Error& error) const {
    if (timedOut_) return fnd::format("reading the file took longer than %d seconds",
                                      static_cast<int>(limits_.seconds));
    if (pastCap(error))
        return fnd::format("a value of the file is longer than %d bytes", limits_.bytesPerValue);
    return error.message.empty() ? std::string("unknown error") : error.message;
}

std::string UntrustedFile::checkTable(std::string_view table, bool* pastCap) const {
    if (pastCap) *pastCap = false;
    // Names are matched without case, and a view sorts first, so a view under the name is refused
    // even if a table matches too.
    Statement kind = db_.prepare(
        "SELECT type FROM sqlite_master WHERE name = ? COLLATE NOCASE AND type IN ('table', "
        "'view') ORDER BY type = 'view' DESC");
    kind.bindText(1, table);
    // The type is empty both for a missing table and for a failed query, hence the check of ok()
    // before it is used.
    const std::string type = kind.next() ? kind.columnText(0) : std::string();
    if (!kind.ok()) {
        if (pastCap) *pastCap = this->pastCap(kind.error());
        return failureOf(kind.error());
    }
    if (type.empty()) return {};
    if (type != "table") return fnd::format("%@ is a %@, not a table", table, type);
    Statement count = db_.prepare("SELECT COUNT(*) FROM " + quoteIdentifier(table));
    if (!count.next()) {
        if (pastCap) *pastCap = this->pastCap(count.error());
        return failureOf(count.error());
    }
    // A table of exactly the cap passes: with 5,000,000, the refusal starts at 5,000,001.
    if (count.columnInt64(0) > limits_.rowsPerTable) {
        if (pastCap) *pastCap = true;
        return fnd::format("%@ holds more than %@ rows", table,
                           std::to_string(limits_.rowsPerTable));
    }
    return {};
}

}  // namespace store
