/*
 * Prepares the books that benchmarks measure and opens them either through the program's shared
 * store stack, held by one static Program, or through a plain SQLite connection. A run turns the
 * options of a standard book into a cached file, then opens it, measures and closes it once per
 * size, and shuts the program down at the end. The dates derive from lastDay(), which is fixed for
 * the process, so that the generated records, the month helpers and the installed clock agree. The
 * data home, the clock and the configuration are set up before a store stack is made.
 */
#include "bench/BenchBooks.h"

#include <cstdio>
#include <cstdlib>

#include "bench/BenchSupport.h"
#include "foundation/Config.h"
#include "storage/CommonData.h"
#include "storage/StoreStack.h"

namespace fs = std::filesystem;
using namespace std::chrono;

namespace mb::bench {

fs::path cacheFolder() {
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("MIRABOOK_BENCH_BOOKS"); env && *env) return env;
#ifdef MB_BENCH_BOOK_CACHE
    return MB_BENCH_BOOK_CACHE;
#else
    return fs::temp_directory_path() / "mirabook-bench-books";
#endif
}

namespace {

// yyyyMMdd of a day.
int dayKey(sys_days day) {
    const year_month_day d{day};
    // 2024-03-07 gives 20240000 + 300 + 7 = 20240307; dividing by 100 leaves the month, as
    // lastMonth() does.
    return int(d.year()) * 10000 + int(unsigned(d.month())) * 100 + int(unsigned(d.day()));
}

}  // namespace

BookOptions standardBook(std::int64_t records) {
    BookOptions options;
    options.records = records;
    options.seed = 1;
    // The last day is part of the cached file's name, so a run on another day makes another book.
    options.lastDay = dayKey(lastDay());
    options.years = 5;
    options.timeZone = "UTC";
    return options;
}

sys_days lastDay() {
    // The day the run began: a run that passes midnight keeps its books and
    // its clock (the hand clock reads this on every call). MIRABOOK_BENCH_DAY
    // (yyyyMMdd) runs on another day, to reproduce a run of that day.
    static const int d = [] {
        const char* day = std::getenv("MIRABOOK_BENCH_DAY");
        const int asked = day ? std::atoi(day) : 0;
        // atoi gives 0 for text that is no number, and a value up to 19700101 falls back to today.
        return asked > 19700101 ? asked : BookGenerator::today();
    }();
    return sys_days(year(d / 10000) / month(unsigned(d / 100 % 100)) / day(unsigned(d % 100)));
}

sys_days lastMonthStart() {
    const year_month_day d{lastDay()};
    return sys_days(d.year() / d.month() / 1);
}

int lastMonth() {
    return dayKey(lastDay()) / 100;
}

sys_days nextMonthStart() {
    const year_month_day d{lastMonthStart()};
    // Adding to a year_month carries into the year: December 2024 gives 2025-01-01.
    return sys_days((d.year() / d.month() + months(1)) / 1);
}

std::string dayText(sys_days day) {
    const year_month_day d{day};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(d.year()),
                  unsigned(d.month()), unsigned(d.day()));
    return text;
}

std::string label(std::int64_t records) {
    // Integer division drops the rest, so 1500000 reads as 1M.
    return records >= 1000000 ? std::to_string(records / 1000000) + "M"
                              : std::to_string(records / 1000) + "k";
}

double storeSeconds(sys_days day) {
    constexpr sys_days kOrigin = 2001y / January / 1;
    return static_cast<double>(duration_cast<seconds>(day - kOrigin).count());
}

fnd::Date dateOf(double storeSeconds) {
    return fnd::Date::fromReferenceSeconds(storeSeconds);
}

std::vector<std::string> uidsOf(sqlite3* db, const char* sql) {
    std::vector<std::string> out;
    sqlite3_stmt* st = nullptr;
    // A statement that does not prepare gives an empty list, as one without rows does; finalising
    // the null statement does nothing.
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return out;
}

std::string placeholders(std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += i ? ", ?" : "?";
    return out;
}

int64_t FixedClock::wallMillis() const {
    return duration_cast<milliseconds>((lastDay() + 20h).time_since_epoch()).count();
}

Program& Program::instance() {
    static Program p;
    return p;
}

bool Program::open(const fs::path& file) {
    Program& p = instance();
    // Asking again for the open book keeps its stack and cache as they are.
    if (p.stack_ && p.file_ == file) return true;
    close();
    if (!ensureHome()) return false;
    p.stack_ = std::make_unique<StoreStack>([file] { return file; });
    // The context tells whether the store opened. On failure nothing has been shared, and file_ is
    // still empty from close().
    if (!p.stack_->managedObjectContext()) {
        p.stack_.reset();
        return false;
    }
    p.file_ = file;
    // The stack is shared before the cache is reloaded, and close() undoes the two in the opposite
    // order while the stack still lives.
    StoreStack::setShared(p.stack_.get());
    CommonData::ReloadTheData();
    return true;
}

bool Program::ensureHome() {
    Program& p = instance();
    // A filled home_ marks the setup as done. When the folder cannot be made it stays empty, so
    // the next call tries again.
    if (!p.home_.empty()) return true;
    p.home_ = throwAwayHome("mirabook-bench-");
    if (p.home_.empty()) return false;
    fnd::Clock::install(&p.clock_);
    Config::initSelf();
    return true;
}

void Program::close() {
    Program& p = instance();
    if (!p.stack_) return;
    CommonData::Clean();
    StoreStack::setShared(nullptr);
    p.stack_.reset();
    p.file_.clear();
}

void Program::shutDown() {
    Program& p = instance();
    close();
    if (p.home_.empty()) return;
    // Takes back the pointer to clock_ that ensureHome() installed.
    fnd::Clock::install(nullptr);
    std::error_code ec;
    fs::remove_all(p.home_, ec);
    p.home_.clear();
}

StoreStack* Program::stack() {
    return instance().stack_.get();
}

// Without SQLITE_OPEN_CREATE a missing file is not made, so reading a wrong path leaves no empty
// database behind.
Bare::Bare(const fs::path& file, bool readOnly) {
    // One thread uses the connection, as a hand-written program would open it.
    sqlite3_open_v2(file.c_str(), &db_,
                    (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX,
                    nullptr);
}

Bare::~Bare() {
    sqlite3_close(db_);
}

bool Bare::exec(const std::string& sql) {
    char* error = nullptr;
    const bool ok = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) == SQLITE_OK;
    if (!ok) std::cerr << "bare statement: " << (error ? error : "?") << "\n";
    // The message belongs to the caller after sqlite3_exec; freeing null does nothing.
    sqlite3_free(error);
    return ok;
}

std::vector<std::int64_t> standardSizes() {
    std::vector<std::int64_t> sizes =
        quick() ? std::vector<std::int64_t>{10000} : std::vector<std::int64_t>{100000, 1000000};
    // The 3M book takes some minutes to make: only when asked for.
    if (!quick() && std::getenv("MIRABOOK_BENCH_3M")) sizes.push_back(3000000);
    return sizes;
}

int runOnStandardBooks(
    int argc, char** argv,
    const std::function<void(PairRunner&, const std::string& book, const std::filesystem::path&)>&
        measure) {
    PairRunner runner(argc, argv);
    // Status 2 means a bad command line, found before a home or a book is made; 1 means that the
    // setup or a book failed.
    if (!runner.ok()) return 2;
    const std::vector<std::int64_t> sizes = standardSizes();
    if (!Program::ensureHome()) return 1;
    for (std::int64_t records : sizes) {
        auto file = BookGenerator(standardBook(records)).cached(cacheFolder());
        if (!file) return 1;
        if (!Program::open(*file)) {
            std::cerr << "the store stack does not open " << file->string() << "\n";
            return 1;
        }
        measure(runner, label(records), *file);
        Program::close();
    }
    Program::shutDown();
    // QUICK has one size, so there is no smaller book to compare with and the growth column stays
    // empty.
    runner.printTable(quick() ? "" : "100k");
    return 0;
}

std::string schemaOf(const fs::path& file) {
    std::string sql = "BEGIN;";
    Bare db(file);
    // Tables named after a virtual table plus an underscore are left out, because creating that
    // virtual table makes them too. Indexes without sql are SQLite's own, and the rowid order
    // keeps a table ahead of its indexes.
    const bool ran = db.run(
        "SELECT sql FROM sqlite_master WHERE sql IS NOT NULL AND name NOT IN (SELECT m.name FROM "
        "sqlite_master m JOIN sqlite_master v ON v.sql LIKE 'CREATE VIRTUAL TABLE%' AND "
        "m.name LIKE v.name || '\\_%' ESCAPE '\\') ORDER BY rowid",
        {}, {}, [&](sqlite3_stmt* st) {
            sql += reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            sql += ";";
        });
    // The store's bookkeeping rows.
    db.run("SELECT COUNT(*) FROM Z_PRIMARYKEY", {}, {}, [&](sqlite3_stmt* st) {
        // Just the number of rows is taken over: a count of 3 gives keys 1 to 3, with a fixed name
        // and zeros.
        for (int i = 1; i <= sqlite3_column_int(st, 0); ++i)
            sql += "INSERT INTO Z_PRIMARYKEY VALUES (" + std::to_string(i) + ", 'E', 0, 0);";
    });
    sql += "INSERT INTO Z_METADATA VALUES (1, 'uuid', x'00');COMMIT;";
    return ran ? sql : std::string();
}

}  // namespace mb::bench
