#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/Error.h"
#include "platform/store/Value.h"

struct sqlite3;
struct sqlite3_stmt;

namespace store {

// One prepared SQL statement. Values reach it only through bind(), never by
// splicing them into the text. It is finalised when it goes out of scope.
class Statement {
  public:
    enum class Step { Row, Done, Error };

    Statement() = default;
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // False when preparing failed or the last step failed; error() says why.
    bool ok() const { return stmt_ != nullptr && !failed_; }
    const Error& error() const { return error_; }

    // Parameters are numbered from 1, as SQLite numbers them.
    Statement& bind(int index, const Value& value);
    Statement& bindNull(int index);
    Statement& bindInt64(int index, std::int64_t value);
    Statement& bindDouble(int index, double value);
    Statement& bindText(int index, std::string_view value);
    Statement& bindBlob(int index, const Blob& value);
    int parameterCount() const;

    Step step();
    // Steps once and answers whether a row is there: `while (st.next()) ...`.
    bool next() { return step() == Step::Row; }
    // Steps to the end (for INSERT, UPDATE, DELETE); the failure as a value.
    Result<void> run();
    // Back to the start, keeping the bindings.
    void reset();
    void clearBindings();

    // Columns of the current row, numbered from 0.
    int columnCount() const;
    std::string columnName(int column) const;
    Value::Type columnType(int column) const;
    bool columnIsNull(int column) const;
    std::int64_t columnInt64(int column) const;
    int columnInt(int column) const { return static_cast<int>(columnInt64(column)); }
    double columnDouble(int column) const;
    // The column as text; "" for NULL.
    std::string columnText(int column) const;
    // The same without a copy: valid until the next step or reset.
    std::string_view columnTextView(int column) const;
    Blob columnBlob(int column) const;
    // The column with the storage class SQLite reports for it.
    Value columnValue(int column) const;

    sqlite3_stmt* handle() const { return stmt_; }

  private:
    friend class Connection;
    Statement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
    void fail(int code);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
    bool failed_ = false;
    Error error_;
};

// One use of a statement kept prepared: when the use ends the statement is
// reset and its bindings cleared, so no read lock stays on the file and no
// value outlives the call.
class StatementUse {
  public:
    explicit StatementUse(Statement& st) : st_(st) {}
    ~StatementUse() {
        st_.reset();
        st_.clearBindings();
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

  private:
    Statement& st_;
};

struct ColumnInfo {
    std::string name;
    std::string declaredType;
    bool notNull = false;
    bool primaryKey = false;
};

// An open SQLite connection; closed when it goes out of scope. This is what
// raw SQL in the program runs on (the store's file path comes from Store).
class Connection {
  public:
    enum class OpenMode { ReadWrite, ReadOnly, Create };

    static Result<Connection> open(const std::filesystem::path& path,
                                   OpenMode mode = OpenMode::ReadWrite);

    Connection() = default;
    ~Connection();
    Connection(Connection&& other) noexcept;
    Connection& operator=(Connection&& other) noexcept;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool isOpen() const { return db_ != nullptr; }
    void close();
    const std::filesystem::path& path() const { return path_; }

    // Check ok() on the statement before using it.
    Statement prepare(std::string_view sql) const;
    // Runs SQL text that carries no values (schema, pragmas, transactions).
    Result<void> exec(std::string_view sql) const;

    bool tableExists(std::string_view table) const;
    bool columnExists(std::string_view table, std::string_view column) const;
    // PRAGMA table_info of a table; empty when it does not exist.
    std::vector<ColumnInfo> tableInfo(std::string_view table) const;

    // Whether a transaction is open (SQLite ends one itself after some
    // failures, such as a full disk).
    bool inTransaction() const;
    // Undoes the open transaction; nothing to do when none is open. A
    // failure leaves the transaction open, so every later BEGIN fails too.
    Result<void> rollback() const;
    std::int64_t changes() const;
    // A mark of what the file holds as this connection sees it: two marks
    // of one opening are equal only when no change was committed between
    // them, by another connection or program (SQLite's data_version) or by
    // this one (its count of changed rows). Marks of different openings
    // never match; a closed connection's mark matches nothing.
    struct FileMark {
        std::uint64_t opening = 0;  // 0: no mark
        std::int64_t dataVersion = 0;
        std::int64_t ownChanges = 0;
        bool operator==(const FileMark& other) const {
            return opening != 0 && opening == other.opening && dataVersion == other.dataVersion &&
                   ownChanges == other.ownChanges;
        }
    };
    FileMark fileMark() const;
    std::int64_t lastInsertRowId() const;
    std::string errorMessage() const;
    sqlite3* handle() const { return db_; }
    // From now on a statement ends with SQLITE_INTERRUPT once *stop is true
    // (looked at every thousand steps); nullptr looks at nothing. The flag
    // must outlive the connection.
    void stopWhen(const std::atomic<bool>* stop);

  private:
    sqlite3* db_ = nullptr;
    std::filesystem::path path_;
    std::uint64_t opening_ = 0;  // a serial of this process's openings
    // fileMark's statement, prepared on its first use and finalised before
    // the connection closes (a mark is taken around every save).
    mutable sqlite3_stmt* dataVersion_ = nullptr;
};

// One read transaction on a connection for the object's lifetime, so a run
// of statements takes and drops the file's lock once instead of once each.
// Does nothing on a closed connection or when a transaction is already open.
// For reads only: a write by another connection waits until it ends.
class ReadTransaction {
  public:
    explicit ReadTransaction(const Connection* db);
    ~ReadTransaction();
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;

  private:
    const Connection* db_ = nullptr;
};

// Quotes an identifier that comes from the model or the file's own catalogue
// (never from outside) for use in SQL text.
std::string quoteIdentifier(std::string_view name);

}  // namespace store
