// The object store beside bare SQLite statements doing the same work, on a
// synthetic book: one save of many inserts, a month of records by date, one
// record by uid. Each pair is reported with the ratio store / bare.
//
// Book size: 100k records (10k inserts per save); QUICK=1 makes it 10k (1k).

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/foundation/Uuid.h"
#include "platform/store/Store.h"

namespace {
namespace fs = std::filesystem;
using store::AttributeType;

// QUICK is read from the environment at every call, and only the exact value "1" counts, so an
// unset variable or "true" gives the full size.
bool quick() {
    const char* q = std::getenv("QUICK");
    return q && std::string(q) == "1";
}
int bookSize() {
    return quick() ? 10000 : 100000;
}
// One save adds a tenth of the book: 100000 / 10 = 10000 inserts, or 1000 with QUICK=1.
int insertCount() {
    return bookSize() / 10;
}

constexpr double kDay = 86400.0;
constexpr double kStart = 700000000.0;  // 2023-03-07, seconds since 2001
// makeFields spreads records over these 1095 days in turn, so the 100k book has about 91 records
// on each day.
constexpr int kDays = 3 * 365;

// The store writes this model as the table ZINOUTCOME, and the bare SQL names those columns by
// hand (Do_Type becomes ZDO_TYPE). Renaming an attribute here means changing kColumns too. The
// bare queries search ZUID and ZDATE in files laid out from this model, so both sides of a pair
// work on the same layout and indexes.
std::shared_ptr<store::Model> benchModel() {
    auto model = std::make_shared<store::Model>();
    model->entity("InOutCome")
        .attribute("uid", AttributeType::String)
        .indexed()
        .attribute("Do_Type", AttributeType::String)
        .attribute("Date", AttributeType::Date)
        .indexed()
        .attribute("assetUid", AttributeType::String)
        .indexed()
        .attribute("toAssetUid", AttributeType::String)
        .attribute("categoryUid", AttributeType::String)
        .attribute("amount", AttributeType::Double)
        .attribute("Content", AttributeType::String)
        .attribute("memo", AttributeType::String)
        .attribute("txUidTrans", AttributeType::String)
        .indexed()
        .attribute("isDel", AttributeType::Int32)
        .attribute("isSynced", AttributeType::Int16)
        .attribute("utime", AttributeType::Int64);
    model->finalize();
    return model;
}

// The order of these 13 columns is a contract: bindFields binds parameters in this order, readRow
// reads results in it, and both INSERT texts carry 13 placeholders for it. Change all of them
// together.
const char* const kColumns =
    "ZUID, ZDO_TYPE, ZDATE, ZASSETUID, ZTOASSETUID, ZCATEGORYUID, ZAMOUNT, ZCONTENT, ZMEMO, "
    "ZTXUIDTRANS, ZISDEL, ZISSYNCED, ZUTIME";

// The values of one record, ready for either side. makeFields never sets toAsset and pair, so they
// stay empty and are written as empty text, not as NULL.
struct Fields {
    std::string uid, doType;
    double date;
    std::string asset, toAsset, category;
    double amount;
    std::string content, memo, pair;
    int isDel, isSynced;
    std::int64_t utime;
};

// Six numbers are drawn from rng per record, in a fixed order, so the same seed and the same i
// give the same values on both sides. The uid is the exception: it doesn't come from rng. Adding
// or moving a draw changes every later record.
Fields makeFields(std::mt19937& rng, int i) {
    Fields f;
    f.uid = fnd::Uuid::make();
    f.doType = std::to_string(rng() % 2);
    // The day repeats after kDays records and the random part stays below 86400, so a record never
    // leaves its day: records 0 and 1095 both fall on day 0, record 400 on day 400.
    f.date = kStart + static_cast<double>(i % kDays) * kDay + static_cast<double>(rng() % 86400);
    f.asset = "asset-" + std::to_string(rng() % 12);
    f.category = "category-" + std::to_string(rng() % 40);
    f.amount = static_cast<double>(rng() % 100000) / 100.0;
    f.content = "payee " + std::to_string(rng() % 500);
    f.memo = i % 5 == 0 ? "a note about this record" : "";
    f.isDel = i % 50 == 0 ? 1 : 0;
    f.isSynced = 2;
    f.utime = 1700000000000 + i;
    return f;
}

// `first` is the SQL parameter number, counted from 1, that takes the uid; the other values follow
// it. It is 1 when kColumns leads the parameters and 2 when Z_PK comes before them.
void bindFields(sqlite3_stmt* st, const Fields& f, int first) {
    auto text = [&](int i, const std::string& s) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the bound string may
        // change or go away before the step.
        sqlite3_bind_text(st, first + i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    };
    text(0, f.uid);
    text(1, f.doType);
    sqlite3_bind_double(st, first + 2, f.date);
    text(3, f.asset);
    text(4, f.toAsset);
    text(5, f.category);
    sqlite3_bind_double(st, first + 6, f.amount);
    text(7, f.content);
    text(8, f.memo);
    text(9, f.pair);
    sqlite3_bind_int(st, first + 10, f.isDel);
    sqlite3_bind_int(st, first + 11, f.isSynced);
    sqlite3_bind_int64(st, first + 12, f.utime);
}

// The uid isn't set here because the caller already hands it to insertObject. The other twelve
// values match the columns bindFields fills.
void setFields(store::ManagedObject& o, const Fields& f) {
    o.setValue("Do_Type", f.doType);
    o.setValue("Date", fnd::Date::fromReferenceSeconds(f.date));
    o.setValue("assetUid", f.asset);
    o.setValue("toAssetUid", f.toAsset);
    o.setValue("categoryUid", f.category);
    o.setValue("amount", f.amount);
    o.setValue("Content", f.content);
    o.setValue("memo", f.memo);
    o.setValue("txUidTrans", f.pair);
    o.setValue("isDel", f.isDel);
    o.setValue("isSynced", f.isSynced);
    o.setValue("utime", f.utime);
}

// The generator: a book of `count` records, written once per process.
struct Book {
    // The save benchmarks work on copies of `pristine`, while the fetch benchmarks open it
    // directly, so nothing may add or remove rows in it after book() has filled it.
    fs::path folder, pristine;
    // Holds the uid of every hundredth record, 1000 for the full book, as the keys for the lookups
    // by uid.
    std::vector<std::string> uids;
};

// The first call builds the book and later calls return the same object. main makes that first
// call before the benchmarks run, which keeps the generation out of their times.
const Book& book() {
    static Book b = [] {
        Book b;
        // The process id in the name keeps two runs at the same time from writing to the same
        // folder.
        b.folder =
            fs::temp_directory_path() / ("mirabook-store-bench-" + std::to_string(::getpid()));
        fs::create_directories(b.folder);
        b.pristine = b.folder / "book.sqlite";
        { auto s = store::Store::open(b.pristine, benchModel()); }  // layout and indexes
        sqlite3* db = nullptr;
        sqlite3_open(b.pristine.c_str(), &db);
        // One transaction around all rows; without it every INSERT would be committed to disk on
        // its own.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        // The store has already been opened and closed on this file, so ZINOUTCOME exists. Z_PK
        // isn't given, and the counter in Z_PRIMARYKEY isn't touched by this statement.
        std::string sql = std::string("INSERT INTO ZINOUTCOME (Z_ENT, Z_OPT, ") + kColumns +
                          ") VALUES (1, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
        sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
        std::mt19937 rng(42);
        for (int i = 0; i < bookSize(); ++i) {
            Fields f = makeFields(rng, i);
            if (i % 100 == 0) b.uids.push_back(f.uid);
            bindFields(st, f, 1);
            sqlite3_step(st);
            // A statement that has been stepped must be reset before new values can be bound to
            // it.
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(book().folder, ec);
        });
        return b;
    }();
    return b;
}

// Every call overwrites the same work.sqlite, so the database opened on the previous copy must be
// closed first. Starting each iteration from a fresh copy keeps the table from growing from one
// save to the next.
fs::path freshCopy() {
    fs::path copy = book().folder / "work.sqlite";
    fs::copy_file(book().pristine, copy, fs::copy_options::overwrite_existing);
    return copy;
}

// ---- one save of many inserts

void BM_SaveInserts_store(benchmark::State& state) {
    // The clock covers creating the objects, setting their values and the save. Copying the book,
    // opening the store, generating the fields and closing happen while timing is paused.
    auto model = benchModel();
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<store::Store> s = std::move(store::Store::open(freshCopy(), model).value());
        // The seed is the same as in the bare benchmark, so both insert the same values apart from
        // the uids.
        std::mt19937 rng(7);
        std::vector<Fields> fields;
        for (int i = 0; i < insertCount(); ++i) fields.push_back(makeFields(rng, i));
        state.ResumeTiming();
        auto& ctx = s->context();
        for (const auto& f : fields) setFields(*ctx.insertObject("InOutCome", f.uid), f);
        if (!ctx.save()) state.SkipWithError("save failed");
        state.PauseTiming();
        // Closes the store before the next freshCopy overwrites its file. `ctx` refers into the
        // store and must not be used after this.
        s.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * insertCount());
}

// Does by hand what a save needs: take the write lock, find the next key, insert the rows, store
// the new counter and commit.
void BM_SaveInserts_bare(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        fs::path path = freshCopy();
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        std::mt19937 rng(7);
        std::vector<Fields> fields;
        for (int i = 0; i < insertCount(); ++i) fields.push_back(makeFields(rng, i));
        state.ResumeTiming();
        // IMMEDIATE takes the write lock before the highest key is read, so no other writer can
        // use the same keys before the inserts.
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_stmt* maxPk = nullptr;
        // The key starts from the greater of the stored counter and the highest Z_PK in the table,
        // since rows may have been added without moving the counter. Each IFNULL matters: MAX with
        // two arguments gives NULL if either one is NULL, as with a missing counter row or an
        // empty table.
        sqlite3_prepare_v2(db,
                           "SELECT MAX(IFNULL((SELECT Z_MAX FROM Z_PRIMARYKEY WHERE Z_ENT = 1), "
                           "0), IFNULL((SELECT MAX(Z_PK) FROM ZINOUTCOME), 0))",
                           -1, &maxPk, nullptr);
        sqlite3_step(maxPk);
        std::int64_t pk = sqlite3_column_int64(maxPk, 0);
        sqlite3_finalize(maxPk);
        sqlite3_stmt* st = nullptr;
        std::string sql = std::string("INSERT INTO ZINOUTCOME (Z_PK, Z_ENT, Z_OPT, ") + kColumns +
                          ") VALUES (?, 1, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
        sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
        for (const auto& f : fields) {
            // Parameter 1 is Z_PK, which is why bindFields starts at 2. The increment comes first:
            // with a highest key of 100000 the first new row gets 100001.
            sqlite3_bind_int64(st, 1, ++pk);
            bindFields(st, f, 2);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        // After the loop pk is the last key used. Writing it inside the same transaction commits
        // the counter and the rows together or not at all.
        std::string counter =
            "UPDATE Z_PRIMARYKEY SET Z_MAX = " + std::to_string(pk) + " WHERE Z_ENT = 1";
        sqlite3_exec(db, counter.c_str(), nullptr, nullptr, nullptr);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        state.PauseTiming();
        sqlite3_close(db);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * insertCount());
}

// ---- a month of records by date, newest first

constexpr double kMonthStart = kStart + 400 * kDay;
// The end is exclusive, and the window covers whole generated days 400 to 429. In the full book
// each of these days has 91 records, so a fetch gives 30 * 91 = 2730 rows; with QUICK=1 it is 30 *
// 9 = 270.
constexpr double kMonthEnd = kMonthStart + 30 * kDay;

// The store is opened once, outside the timed loop, while the request and its predicate are built
// anew in every iteration and so count towards the time.
void BM_FetchMonth_store(benchmark::State& state) {
    auto s = std::move(store::Store::open(book().pristine, benchModel()).value());
    auto& ctx = s->context();
    size_t rows = 0;
    for (auto _ : state) {
        // Objects are not kept between iterations, so each fetch builds them.
        store::FetchRequest r(
            "InOutCome", store::Predicate::parse("Date >= %@ AND Date < %@",
                                                 {fnd::Date::fromReferenceSeconds(kMonthStart),
                                                  fnd::Date::fromReferenceSeconds(kMonthEnd)}));
        r.sortDescriptors = {{"Date", false}};
        auto result = ctx.fetch(r);
        rows = result->size();
        benchmark::DoNotOptimize(result->data());
    }
    state.counters["rows"] = static_cast<double>(rows);
}

// What a bare statement does to hand the same rows over: every column read.
struct Row {
    // The first two fields take Z_PK and Z_OPT; the rest follow kColumns, because readRow fills
    // the struct by position.
    std::int64_t pk, opt;
    std::string uid, doType;
    double date;
    std::string asset, toAsset, category;
    double amount;
    std::string content, memo, pair;
    std::int64_t isDel, isSynced, utime;
};

// The text is fetched before its length, so sqlite3_column_bytes reports the size of that same
// UTF-8 form. The bytes are copied because SQLite's pointer lasts only until the next step or
// reset. NULL comes back as an empty string.
std::string textAt(sqlite3_stmt* st, int i) {
    const unsigned char* t = sqlite3_column_text(st, i);
    return t ? std::string(reinterpret_cast<const char*>(t),
                           static_cast<size_t>(sqlite3_column_bytes(st, i)))
             : std::string();
}

// Expects a SELECT of Z_PK, Z_OPT and then kColumns, so a column sits two places after its
// position in kColumns: ZDATE is at 2 there and is read from 4.
Row readRow(sqlite3_stmt* st) {
    return Row{sqlite3_column_int64(st, 0),
               sqlite3_column_int64(st, 1),
               textAt(st, 2),
               textAt(st, 3),
               sqlite3_column_double(st, 4),
               textAt(st, 5),
               textAt(st, 6),
               textAt(st, 7),
               sqlite3_column_double(st, 8),
               textAt(st, 9),
               textAt(st, 10),
               textAt(st, 11),
               sqlite3_column_int64(st, 12),
               sqlite3_column_int64(st, 13),
               sqlite3_column_int64(st, 14)};
}

// The statement is prepared once before the loop, so an iteration pays for binding, stepping and
// copying the rows out, but not for parsing SQL.
void BM_FetchMonth_bare(benchmark::State& state) {
    sqlite3* db = nullptr;
    sqlite3_open(book().pristine.c_str(), &db);
    std::string sql = std::string("SELECT Z_PK, Z_OPT, ") + kColumns +
                      " FROM ZINOUTCOME WHERE ZDATE >= ? AND ZDATE < ? ORDER BY ZDATE DESC, Z_PK";
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    size_t rows = 0;
    for (auto _ : state) {
        std::vector<Row> out;
        sqlite3_bind_double(st, 1, kMonthStart);
        sqlite3_bind_double(st, 2, kMonthEnd);
        while (sqlite3_step(st) == SQLITE_ROW) out.push_back(readRow(st));
        sqlite3_reset(st);
        rows = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["rows"] = static_cast<double>(rows);
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// ---- one record by uid

void BM_FetchByUid_store(benchmark::State& state) {
    auto s = std::move(store::Store::open(book().pristine, benchModel()).value());
    auto& ctx = s->context();
    const auto& uids = book().uids;
    size_t i = 0;
    for (auto _ : state) {
        // The index wraps round, so the lookups go through all sampled uids in turn; with 1000 of
        // them, iteration 1001 asks for the first again.
        auto result = ctx.fetch(store::FetchRequest(
            "InOutCome", store::Predicate::parse("uid == %@", {uids[i++ % uids.size()]})));
        if (!result || result->size() != 1) state.SkipWithError("uid not found");
        benchmark::DoNotOptimize(result->data());
    }
}

void BM_FetchByUid_bare(benchmark::State& state) {
    sqlite3* db = nullptr;
    sqlite3_open(book().pristine.c_str(), &db);
    std::string sql = std::string("SELECT Z_PK, Z_OPT, ") + kColumns +
                      " FROM ZINOUTCOME WHERE ZUID = ? ORDER BY Z_PK";
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    const auto& uids = book().uids;
    size_t i = 0;
    for (auto _ : state) {
        std::vector<Row> out;
        const std::string& uid = uids[i++ % uids.size()];
        sqlite3_bind_text(st, 1, uid.data(), static_cast<int>(uid.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(st) == SQLITE_ROW) out.push_back(readRow(st));
        sqlite3_reset(st);
        // Two matches are an error here as well as none, since a uid must name exactly one record.
        if (out.size() != 1) state.SkipWithError("uid not found");
        benchmark::DoNotOptimize(out.data());
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// A save waits for the disk, which CPU time leaves out, so the save pair is measured by the wall
// clock. This also adds "/real_time" to the reported names.
BENCHMARK(BM_SaveInserts_store)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveInserts_bare)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FetchMonth_store)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FetchMonth_bare)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FetchByUid_store)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FetchByUid_bare)->Unit(benchmark::kMicrosecond);

// Prints the usual table, then store / bare for each pair.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    RatioReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}
    // Keeps one time per reported name; if a name comes again through repetitions, the last time
    // wins. Runs that ended in an error are left out, so their pair gets no ratio.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            if (run.error_occurred) continue;
            std::string name = run.benchmark_name();
            // This is the time per iteration in the unit of the benchmark. Both halves of a pair
            // must therefore be registered with the same unit; milliseconds against microseconds
            // would put the ratio off by a factor of 1000.
            times_[name] = run.GetAdjustedRealTime();
        }
    }
    // The ratios wait until here because the bare half of a pair runs after the store half.
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const auto& [name, time] : times_) {
            auto cut = name.rfind("_store");
            if (cut == std::string::npos) continue;
            // The 6 is the length of "_store". What follows it is kept, so
            // "BM_SaveInserts_store/real_time" looks for "BM_SaveInserts_bare/real_time".
            std::string bare = name.substr(0, cut) + "_bare" + name.substr(cut + 6);
            auto it = times_.find(bare);
            // A filter on the command line may have run only one half of the pair, and a zero time
            // can't be divided by.
            if (it == times_.end() || it->second <= 0) continue;
            // Above 1 the store is slower: 30 ms against 20 ms prints 1.5.
            std::cout << "ratio " << name.substr(0, cut) << " store/bare = " << time / it->second
                      << "\n";
        }
    }

  private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    // Initialize takes its own flags out of argv, so whatever is left for the next check is
    // unknown and ends the program with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    std::cout << "book: " << bookSize() << " records, " << insertCount() << " inserts per save\n";
    book();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
