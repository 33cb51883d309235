#pragma once

// What the benchmarks on generated books share: where books are kept, the
// standard book of a size, the program's store stack on a book (in a
// throw-away data home with the clock at the books' last day, 20:00 UTC),
// and a bare SQLite connection as the sqlite3 shell has.

#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/BookGenerator.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Date.h"

class StoreStack;

namespace mb::bench {

// MIRABOOK_BENCH_BOOKS, else the build folder's bench-books.
std::filesystem::path cacheFolder();

// The standard book of the benchmarks: seed 1, five years to the day of the
// run (UTC), so that the screens' periods hold records as a person's do.
BookOptions standardBook(std::int64_t records);
// The standard books' last day, the first day of its month, and its month
// as yyyyMM.
std::chrono::sys_days lastDay();
std::chrono::sys_days lastMonthStart();
int lastMonth();
// The first day of the month after the last day's.
std::chrono::sys_days nextMonthStart();
// "yyyy-MM-dd".
std::string dayText(std::chrono::sys_days day);
// "100k", "1M".
std::string label(std::int64_t records);

// Seconds since 2001 of a UTC midnight (the books are written in UTC).
double storeSeconds(std::chrono::sys_days day);
fnd::Date dateOf(double storeSeconds);

// The first column of every row, as text.
std::vector<std::string> uidsOf(sqlite3* db, const char* sql);
// "?, ?, …" with n placeholders.
std::string placeholders(std::size_t n);

// The book's last day at 20:00 UTC.
class FixedClock : public fnd::Clock {
  public:
    int64_t wallMillis() const override;
    int64_t monotonicMillis() const override { return 0; }
    bool advancesByItself() const override { return false; }
};

// The program's store stack on one book at a time, in a throw-away data home
// with a UTC device, and the shared cache filled from that book. Opening a
// book also brings it to the program's index set.
class Program {
  public:
    static bool open(const std::filesystem::path& file);
    static bool ensureHome();
    static void close();
    static void shutDown();
    // The open stack; nullptr when none.
    static StoreStack* stack();

  private:
    static Program& instance();
    std::filesystem::path home_, file_;
    std::unique_ptr<StoreStack> stack_;
    FixedClock clock_;
};

class PairRunner;

// A benchmark's whole run on the standard books (10k when QUICK, else 100k
// and 1M): each book opened in the program, measured, closed; then the
// table. Returns the process's exit status.
// The books the benchmarks run on: 100k and 1M records (QUICK: 10k), and
// 3M when MIRABOOK_BENCH_3M is set.
std::vector<std::int64_t> standardSizes();

int runOnStandardBooks(
    int argc, char** argv,
    const std::function<void(PairRunner&, const std::string& book, const std::filesystem::path&)>&
        measure);

// A connection of our own, as the sqlite3 shell has: statements are
// prepared, bound, stepped and finalised per call.
class Bare {
  public:
    explicit Bare(const std::filesystem::path& file, bool readOnly = true);
    ~Bare();
    Bare(const Bare&) = delete;
    Bare& operator=(const Bare&) = delete;

    // Binds doubles then texts, steps every row through `row`. False when
    // the statement fails.
    template <typename Row>
    bool run(const std::string& sql, const std::vector<double>& numbers,
             const std::vector<std::string>& texts, Row&& row) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            std::cerr << "bare statement: " << sqlite3_errmsg(db_) << "\n";
            return false;
        }
        int i = 0;
        for (double n : numbers) sqlite3_bind_double(st, ++i, n);
        for (const std::string& t : texts)
            sqlite3_bind_text(st, ++i, t.data(), static_cast<int>(t.size()), SQLITE_STATIC);
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) row(st);
        sqlite3_finalize(st);
        return rc == SQLITE_DONE;
    }
    bool exec(const std::string& sql);
    sqlite3* handle() const { return db_; }

  private:
    sqlite3* db_ = nullptr;
};

// The schema of the store at `file`, as the statements that make it, in one
// transaction (the text index's own tables come with its virtual table),
// with the store's bookkeeping rows; empty when it cannot be read.
std::string schemaOf(const std::filesystem::path& file);

}  // namespace mb::bench
