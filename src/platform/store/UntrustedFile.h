#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/store/Connection.h"
#include "platform/store/Error.h"

namespace store {

// Caps for reading a database file that came from outside (an import).
struct ReadLimits {
    // Rows a table may hold; a table with more is refused.
    std::int64_t rowsPerTable = 5'000'000;
    // Bytes one value may hold; reading a longer one fails its statement.
    int bytesPerValue = 8 * 1024 * 1024;
    // Bytes the whole file may hold; a larger file is refused unread.
    std::int64_t bytesPerFile = std::int64_t{4} * 1024 * 1024 * 1024;
    // Real seconds all statements on the file may take together.
    double seconds = 600;
};

// A connection to a database file from outside, opened so that the file's
// own SQL does nothing: its triggers never fire (an update of the file runs
// no code of it), its views cannot be read, functions named in its schema
// are refused (trusted_schema off, defensive mode), a value longer than the
// cap fails the statement that reads it, and once the deadline has passed
// every statement stops (SQLITE_INTERRUPT). Not copyable: SQLite holds a
// pointer to it for the deadline.
class UntrustedFile {
  public:
    // `writable` for a working copy that is repaired in place.
    static Result<std::unique_ptr<UntrustedFile>> open(const std::filesystem::path& path,
                                                       bool writable, const ReadLimits& limits);
    ~UntrustedFile();
    UntrustedFile(const UntrustedFile&) = delete;
    UntrustedFile& operator=(const UntrustedFile&) = delete;

    const Connection& db() const { return db_; }
    const ReadLimits& limits() const { return limits_; }
    // Whether the deadline stopped a statement.
    bool timedOut() const { return timedOut_; }

    // Why `table` cannot be read ("" when it can, or when the file has no
    // such table): a view or anything else in a table's place, more rows
    // than the cap, or the deadline passing while it was counted.
    // `pastCap` learns whether the refusal was a cap or the deadline.
    std::string checkTable(std::string_view table, bool* pastCap = nullptr) const;
    // The reason a statement failed, in words: the deadline, a value past
    // the cap, or SQLite's own message.
    std::string failureOf(const Error& error) const;
    // Whether the statement failed on the deadline or a value past the cap.
    bool pastCap(const Error& error) const;

  private:
    UntrustedFile() = default;
    static int onProgress(void* self);

    Connection db_;
    ReadLimits limits_;
    std::chrono::steady_clock::time_point deadline_;
    bool timedOut_ = false;
};

}  // namespace store
