/*
 * Wraps an SQLite connection and its prepared statements in move-only owners. Connection::open
 * configures the handle, prepare makes statements from it, and a Statement is bound, stepped and
 * read by column. A statement that failed to prepare is still returned: it carries its error,
 * ignores binds and reports the failure when stepped or run, so a chain of calls can be checked
 * once at the end. ReadTransaction holds several reads to one snapshot, and fileMark gives values
 * that can be compared to notice changes to the database.
 */
#include "platform/store/Connection.h"

#include <sqlite3.h>

#include <atomic>
#include <utility>

namespace store {

Statement::~Statement() {
    if (stmt_) sqlite3_finalize(stmt_);
}

// The source gives up its handle, so the statement is finalized by one owner.
Statement::Statement(Statement&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)),
      stmt_(std::exchange(other.stmt_, nullptr)),
      failed_(other.failed_),
      error_(std::move(other.error_)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        // The statement held so far is finalized first, or it would leak.
        if (stmt_) sqlite3_finalize(stmt_);
        db_ = std::exchange(other.db_, nullptr);
        stmt_ = std::exchange(other.stmt_, nullptr);
        failed_ = other.failed_;
        error_ = std::move(other.error_);
    }
    return *this;
}

void Statement::fail(int code) {
    failed_ = true;
    // The connection's message describes its latest call, so fail must run before anything else
    // uses the handle. Without a connection the general text for the code is used.
    error_ = Error::sqlite(code, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code));
}

// Parameters count from 1, whereas columns count from 0. Bind before the first step or after
// reset(), since SQLite refuses a bind on a statement in mid-run.
Statement& Statement::bind(int index, const Value& value) {
    switch (value.type()) {
        case Value::Type::Null:
            return bindNull(index);
        case Value::Type::Integer:
            return bindInt64(index, *value.integer());
        case Value::Type::Real:
            return bindDouble(index, *value.real());
        case Value::Type::Text:
            return bindText(index, *value.text());
        case Value::Type::Blob:
            return bindBlob(index, *value.blob());
        case Value::Type::Object:
            // An Object has no SQLite form of its own here, so it is stored as NULL.
            return bindNull(index);
    }
    return *this;
}

Statement& Statement::bindNull(int index) {
    if (stmt_) sqlite3_bind_null(stmt_, index);
    return *this;
}

Statement& Statement::bindInt64(int index, std::int64_t value) {
    if (stmt_) sqlite3_bind_int64(stmt_, index, value);
    return *this;
}

Statement& Statement::bindDouble(int index, double value) {
    if (stmt_) sqlite3_bind_double(stmt_, index, value);
    return *this;
}

Statement& Statement::bindText(int index, std::string_view value) {
    if (stmt_)
        sqlite3_bind_text64(stmt_, index, value.data(), value.size(), SQLITE_TRANSIENT,
                            SQLITE_UTF8);
    return *this;
}

Statement& Statement::bindBlob(int index, const Blob& value) {
    if (stmt_) {
        // An empty blob is still a blob, not NULL.
        static const std::uint8_t kEmpty = 0;
        // SQLite takes a null pointer as NULL whatever the length, and data() of an empty Blob may
        // be null. The length of 0 keeps the byte in kEmpty from being stored.
        sqlite3_bind_blob64(stmt_, index, value.empty() ? &kEmpty : value.data(), value.size(),
                            SQLITE_TRANSIENT);
    }
    return *this;
}

int Statement::parameterCount() const {
    return stmt_ ? sqlite3_bind_parameter_count(stmt_) : 0;
}

Statement::Step Statement::step() {
    // No new error is set, so the one from prepare stays in error_.
    if (!stmt_) return Step::Error;
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return Step::Row;
    if (rc == SQLITE_DONE) return Step::Done;
    fail(rc);
    return Step::Error;
}

// Steps to the end and throws away the rows, so it suits statements run for their effect.
Result<void> Statement::run() {
    if (!stmt_) return error_;
    Step s;
    while ((s = step()) == Step::Row) {
    }
    if (s == Step::Error) return error_;
    return {};
}

// Makes the statement ready to run again. The bound values stay until clearBindings() or a new
// bind.
void Statement::reset() {
    if (stmt_) sqlite3_reset(stmt_);
    failed_ = false;
}

void Statement::clearBindings() {
    if (stmt_) sqlite3_clear_bindings(stmt_);
}

int Statement::columnCount() const {
    return stmt_ ? sqlite3_column_count(stmt_) : 0;
}

std::string Statement::columnName(int column) const {
    // SQLite returns null for a column out of range, which becomes an empty name.
    const char* n = stmt_ ? sqlite3_column_name(stmt_, column) : nullptr;
    return n ? n : "";
}

Value::Type Statement::columnType(int column) const {
    // Ask for the type before reading the value: a getter that converts the column leaves its
    // SQLite type undefined.
    switch (stmt_ ? sqlite3_column_type(stmt_, column) : SQLITE_NULL) {
        case SQLITE_INTEGER:
            return Value::Type::Integer;
        case SQLITE_FLOAT:
            return Value::Type::Real;
        case SQLITE_TEXT:
            return Value::Type::Text;
        case SQLITE_BLOB:
            return Value::Type::Blob;
        default:
            return Value::Type::Null;
    }
}

bool Statement::columnIsNull(int column) const {
    return columnType(column) == Value::Type::Null;
}

std::int64_t Statement::columnInt64(int column) const {
    return stmt_ ? sqlite3_column_int64(stmt_, column) : 0;
}

double Statement::columnDouble(int column) const {
    return stmt_ ? sqlite3_column_double(stmt_, column) : 0.0;
}

std::string Statement::columnText(int column) const {
    if (!stmt_) return std::string();
    // The text is fetched before its length, because the fetch may convert the value and so change
    // the byte count. Using the count keeps zero bytes inside the text.
    const unsigned char* t = sqlite3_column_text(stmt_, column);
    if (!t) return std::string();
    return std::string(reinterpret_cast<const char*>(t),
                       static_cast<size_t>(sqlite3_column_bytes(stmt_, column)));
}

// The view points into SQLite's memory and holds only until the statement is stepped, reset or
// destroyed, or the column is read as another type. Use columnText to keep the value.
std::string_view Statement::columnTextView(int column) const {
    if (!stmt_) return {};
    const unsigned char* t = sqlite3_column_text(stmt_, column);
    if (!t) return {};
    return {reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(stmt_, column))};
}

Blob Statement::columnBlob(int column) const {
    if (!stmt_) return Blob();
    const auto* b = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, column));
    // SQLite gives a null pointer for a zero-length blob as well as for NULL; columnIsNull tells
    // them apart.
    if (!b) return Blob();
    return Blob(b, b + sqlite3_column_bytes(stmt_, column));
}

Value Statement::columnValue(int column) const {
    // The getter matches the stored type, so no conversion takes place.
    switch (columnType(column)) {
        case Value::Type::Integer:
            return Value(columnInt64(column));
        case Value::Type::Real:
            return Value(columnDouble(column));
        case Value::Type::Text:
            return Value(columnText(column));
        case Value::Type::Blob:
            return Value(columnBlob(column));
        default:
            return Value();
    }
}

Result<Connection> Connection::open(const std::filesystem::path& path, OpenMode mode) {
    int flags = SQLITE_OPEN_READWRITE;
    // ReadOnly replaces the flags, while Create adds to read-write. Without Create, a missing file
    // is an error and is not made.
    if (mode == OpenMode::ReadOnly) flags = SQLITE_OPEN_READONLY;
    if (mode == OpenMode::Create) flags |= SQLITE_OPEN_CREATE;
    // A connection is used by the one thread that owns its context, so
    // SQLite's own lock around every call only costs.
    flags |= SQLITE_OPEN_NOMUTEX;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails. The message is read from it
        // first, and then it must still be closed.
        Error e = Error::sqlite(rc, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close(db);
        return e;
    }
    // Later errors carry the detailed code, whose low byte is the basic one; mask it before
    // comparing with codes such as SQLITE_BUSY.
    sqlite3_extended_result_codes(db, 1);
    // The store and the raw connection share the file; a short wait rides
    // over the moment the other one holds the write lock.
    sqlite3_busy_timeout(db, 2000);
    Connection c;
    c.db_ = db;
    c.path_ = path;
    // Numbers start at 1 and are not shared by two openings in the process, which leaves 0 for a
    // closed or moved-from connection.
    static std::atomic<std::uint64_t> openings{0};
    c.opening_ = ++openings;
    return c;
}

Connection::~Connection() {
    close();
}

Connection::Connection(Connection&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)),
      path_(std::move(other.path_)),
      opening_(std::exchange(other.opening_, 0)),
      dataVersion_(std::exchange(other.dataVersion_, nullptr)) {}

Connection& Connection::operator=(Connection&& other) noexcept {
    if (this != &other) {
        // Closes the connection held so far before taking over the other one.
        close();
        db_ = std::exchange(other.db_, nullptr);
        path_ = std::move(other.path_);
        opening_ = std::exchange(other.opening_, 0);
        dataVersion_ = std::exchange(other.dataVersion_, nullptr);
    }
    return *this;
}

void Connection::close() {
    // The cached statement belongs to this connection and goes first; finalizing null does
    // nothing, so close() can be called twice.
    sqlite3_finalize(std::exchange(dataVersion_, nullptr));
    // The v2 form accepts statements that are still alive and frees the handle once the last of
    // them is finalized.
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    opening_ = 0;
}

// Lets another thread interrupt a long query by setting the flag. The flag must outlive its use
// here: the handler keeps the pointer until stopWhen(nullptr) or the handle is closed.
void Connection::stopWhen(const std::atomic<bool>* stop) {
    if (!db_) return;
    if (!stop) {
        sqlite3_progress_handler(db_, 0, nullptr, nullptr);
        return;
    }
    sqlite3_progress_handler(
        db_, 1000,
        [](void* flag) { return static_cast<const std::atomic<bool>*>(flag)->load() ? 1 : 0; },
        const_cast<std::atomic<bool>*>(stop));
}

Statement Connection::prepare(std::string_view sql) const {
    if (!db_) {
        Statement s;
        s.failed_ = true;
        s.error_ = Error::make(Error::Kind::Invalid, "connection is closed");
        return s;
    }
    sqlite3_stmt* stmt = nullptr;
    // Just the first statement of the text is compiled, as the tail pointer is null; use exec for
    // several.
    int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
    Statement s(db_, stmt);
    if (rc != SQLITE_OK || !stmt) {
        // Text with nothing but blanks or comments compiles to no statement and still returns
        // SQLITE_OK, so it is turned into an error here.
        if (rc == SQLITE_OK) rc = SQLITE_MISUSE;  // empty text
        s.fail(rc);
    }
    return s;
}

// Runs all statements of the text in turn and stops at the first failure. Earlier ones keep their
// effect unless the caller opened a transaction.
Result<void> Connection::exec(std::string_view sql) const {
    if (!db_) return Error::make(Error::Kind::Invalid, "connection is closed");
    // sqlite3_exec needs text ending in a zero, which a string_view does not promise.
    std::string text(sql);
    char* message = nullptr;
    int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        Error e = Error::sqlite(rc, message ? message : sqlite3_errstr(rc));
        // The message was allocated by SQLite and must go back to it, after the Error has been
        // built from it.
        sqlite3_free(message);
        return e;
    }
    return {};
}

// Views do not count, and neither do temporary tables, which are listed in another schema table.
// NOCASE follows SQLite, where table names ignore ASCII case.
bool Connection::tableExists(std::string_view table) const {
    Statement st =
        prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE");
    st.bindText(1, table);
    return st.next();
}

bool Connection::columnExists(std::string_view table, std::string_view column) const {
    // A table that does not exist has no rows here, so the answer is false.
    for (const auto& c : tableInfo(table))
        if (sqlite3_stricmp(c.name.c_str(), std::string(column).c_str()) == 0) return true;
    return false;
}

std::vector<ColumnInfo> Connection::tableInfo(std::string_view table) const {
    std::vector<ColumnInfo> out;
    // The table-valued form takes the name as a bound value.
    Statement st = prepare("SELECT name, type, \"notnull\", pk FROM pragma_table_info(?)");
    st.bindText(1, table);
    while (st.next())
        out.push_back(
            {st.columnText(0), st.columnText(1), st.columnInt(2) != 0, st.columnInt(3) != 0});
    return out;
}

bool Connection::inTransaction() const {
    // SQLite switches autocommit off between BEGIN and the end of the transaction.
    return db_ && !sqlite3_get_autocommit(db_);
}

Result<void> Connection::rollback() const {
    // ROLLBACK outside a transaction is an error, and SQLite may have rolled back by itself after
    // a serious failure such as a full disk.
    if (!inTransaction()) return {};
    return exec("ROLLBACK");
}

ReadTransaction::ReadTransaction(const Connection* db) {
    // Inside a transaction already under way db_ stays unset, so the destructor leaves the outer
    // one to its owner.
    if (!db || !db->isOpen() || db->inTransaction()) return;
    // A plain BEGIN takes no lock; the snapshot is fixed by the first read that follows.
    if (db->exec("BEGIN")) db_ = db;
}

ReadTransaction::~ReadTransaction() {
    // A read transaction has nothing to lose: if it cannot end cleanly it is
    // rolled back, so the connection is never left inside it.
    if (db_ && db_->inTransaction() && !db_->exec("COMMIT")) (void)db_->rollback();
}

std::int64_t Connection::changes() const {
    // Counts the rows changed by the latest finished INSERT, UPDATE or DELETE, without those
    // changed by triggers.
    return db_ ? sqlite3_changes64(db_) : 0;
}

// Two equal marks mean no change was seen between them. data_version moves when another connection
// commits, ownChanges covers rows changed through this one, and the opening number is needed
// because data_version values compare only within one connection. If reading fails, a default mark
// is returned.
Connection::FileMark Connection::fileMark() const {
    FileMark mark;
    if (!db_) return mark;
    // Prepared on first use and kept until close(), so repeated marks skip the parsing.
    if (!dataVersion_ &&
        sqlite3_prepare_v2(db_, "PRAGMA data_version", -1, &dataVersion_, nullptr) != SQLITE_OK) {
        sqlite3_finalize(std::exchange(dataVersion_, nullptr));
        return mark;
    }
    const bool read = sqlite3_step(dataVersion_) == SQLITE_ROW;
    if (read) mark.dataVersion = sqlite3_column_int64(dataVersion_, 0);
    // Reset, so that the statement holds no read transaction open.
    sqlite3_reset(dataVersion_);
    if (!read) return mark;
    mark.ownChanges = sqlite3_total_changes64(db_);
    mark.opening = opening_;
    return mark;
}

std::int64_t Connection::lastInsertRowId() const {
    return db_ ? sqlite3_last_insert_rowid(db_) : 0;
}

std::string Connection::errorMessage() const {
    return db_ ? sqlite3_errmsg(db_) : "connection is closed";
}

// Makes a name usable in SQL text where a value cannot be bound. Inner quotes are doubled, so a"b
// becomes "a""b".
std::string quoteIdentifier(std::string_view name) {
    std::string out = "\"";
    for (char c : name) {
        if (c == '"') out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

}  // namespace store
