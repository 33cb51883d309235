// The record figures on generated books (bench/BookGenerator.h): for each
// figure the records screens show, the bare SQL statement run through sqlite3
// directly (prepared, stepped and finalised per call, as the shell would),
// beside which the repository's call is measured as <Figure>_ours. Each pair
// is reported as ours / bare.
//
// Figures: a month's income and expense totals; all-time totals by
// category; the total asset sum over 60 month periods (as one GROUP BY over
// period buckets, and as the 120-column statement the repository writes);
// the widget's figures (today's, yesterday's and the month's expense).
//
// Books: 100k and 1M records (QUICK=1: one of 10k), each written on first use
// and kept in the cache folder (MIRABOOK_BENCH_BOOKS, else the build
// folder's bench-books), so the 1M book is only made when a benchmark that
// uses it runs (--benchmark_filter=/100000$ skips it).
//
// The repository reads the same book through the program's store stack,
// in a throw-away data home with a UTC device and the clock at the book's
// last day, 20:00. After the table come ours / bare per pair and, per
// benchmark run on both books, the 1M / 100k ratio (10 is linear).

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/BookGenerator.h"
#include "foundation/Config.h"
#include "foundation/EasyDate.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Date.h"
#include "storage/Asset.h"
#include "storage/CommonData.h"
#include "storage/CommonDataSeam.h"
#include "storage/InOutComeRepository.h"
#include "storage/StoreStack.h"

namespace {
namespace fs = std::filesystem;
using namespace std::chrono;

fs::path cacheFolder() {
    if (const char* env = std::getenv("MIRABOOK_BENCH_BOOKS"); env && *env) return env;
#ifdef MB_BENCH_BOOK_CACHE
    return MB_BENCH_BOOK_CACHE;
#else
    return fs::temp_directory_path() / "mirabook-bench-books";
#endif
}

void bookSizes(benchmark::internal::Benchmark* b) {
    if (mb::bench::quick())
        b->Arg(10000);
    else
        b->Arg(100000)->Arg(1000000);
}

constexpr int kLastDay = 20251231;
constexpr int kYears = 5;
constexpr int kPeriods = 60;

// Seconds since 2001 of a UTC midnight (the books are written in UTC).
double storeSeconds(sys_days day) {
    constexpr sys_days kOrigin = 2001y / January / 1;
    return static_cast<double>(duration_cast<seconds>(day - kOrigin).count());
}

struct Window {
    double start, end;  // [start, end)
};

// A generated book and the windows the figures ask for.
struct Book {
    fs::path file;
    Window month;                 // the book's last month
    Window today, yesterday;      // its last day and the one before
    std::vector<Window> periods;  // 60 months up to the last; the first from 100 years back
    std::vector<std::string> countedAssets;     // accounts in the totals
    std::vector<std::string> transferExpenses;  // transfers into these are expenses
};

std::vector<std::string> uidsOf(sqlite3* db, const char* sql) {
    std::vector<std::string> out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return out;
}

const Book* load(std::int64_t records, std::string& error) {
    static std::map<std::int64_t, Book> books;
    if (auto it = books.find(records); it != books.end()) return &it->second;

    mb::bench::BookOptions options;
    options.records = records;
    options.seed = 1;
    options.lastDay = kLastDay;
    options.years = kYears;
    options.timeZone = "UTC";
    const auto started = steady_clock::now();
    auto file = mb::bench::BookGenerator(options).cached(cacheFolder());
    if (!file) {
        error = "book of " + std::to_string(records) + ": " + file.error().message;
        return nullptr;
    }
    std::cerr << "book " << records << ": " << file->string() << " ("
              << duration<double>(steady_clock::now() - started).count() << " s)\n";

    Book b;
    b.file = *file;
    const sys_days last = 2025y / December / 31;
    const sys_days monthStart = 2025y / December / 1;
    b.month = {storeSeconds(monthStart), storeSeconds(last + days(1))};
    b.today = {storeSeconds(last), storeSeconds(last + days(1))};
    b.yesterday = {storeSeconds(last - days(1)), storeSeconds(last)};
    year_month first = 2025y / December - months(kPeriods - 1);
    for (int i = 0; i < kPeriods; ++i) {
        const year_month ym = first + months(i);
        double start = storeSeconds(sys_days(ym / 1));
        if (i == 0) start = storeSeconds(sys_days((ym - years(100)) / 1));
        b.periods.push_back({start, storeSeconds(sys_days((ym + months(1)) / 1))});
    }
    sqlite3* db = nullptr;
    sqlite3_open_v2(b.file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    // The accounts of the balance trend: counted (isReflect 0), not deleted,
    // in a live group that is not the debit cards', and the cards linked to
    // them.
    b.countedAssets = uidsOf(
        db,
        "WITH C(U) AS (SELECT A.ZUID FROM ZASSET A JOIN ZASSETGROUP G ON G.ZUID = "
        "A.ZGROUPUID WHERE IFNULL(A.ZISREFLECT, 0) = 0 AND IFNULL(A.ZISDEL, 0) NOT IN (1, 2) "
        "AND IFNULL(G.ZISDEL, 0) = 0 AND G.ZSTATUS != 3) SELECT ZUID FROM ZASSET WHERE "
        "ZUID IN (SELECT U FROM C) OR (ZCARDASSETUID IN (SELECT U FROM C) AND ZCARDASSETUID "
        "!= ZUID)");
    b.transferExpenses = uidsOf(db, "SELECT ZUID FROM ZASSET WHERE ZTRANSFEREXPENSE = 1");
    sqlite3_close(db);
    return &books.emplace(records, std::move(b)).first->second;
}

std::string placeholders(size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += i ? ", ?" : "?";
    return out;
}

// The book's last day at 20:00 UTC: "now" for the widget's figures.
class FixedClock : public fnd::Clock {
  public:
    int64_t wallMillis() const override {
        return duration_cast<milliseconds>(
                   (sys_days(2025y / December / 31) + 20h).time_since_epoch())
            .count();
    }
    int64_t monotonicMillis() const override { return 0; }
    bool advancesByItself() const override { return false; }
};

fnd::Date dateOf(double storeSeconds) {
    return fnd::Date::fromReferenceSeconds(storeSeconds);
}

// The program's store stack on one book at a time, in a throw-away data home
// with a UTC device, and the shared cache filled from that book.
class Program {
  public:
    static bool open(const fs::path& file) {
        Program& p = instance();
        if (p.stack_ && p.file_ == file) return true;
        p.close();
        if (p.home_.empty()) {
            p.home_ = mb::bench::throwAwayHome("mirabook-records-");
            if (p.home_.empty()) return false;
            fnd::Clock::install(&p.clock_);
            Config::initSelf();
        }
        p.stack_ = std::make_unique<StoreStack>([file] { return file; });
        if (!p.stack_->managedObjectContext()) {
            p.stack_.reset();
            return false;
        }
        p.file_ = file;
        StoreStack::setShared(p.stack_.get());
        CommonData::ReloadTheData();
        fillSeam();
        return true;
    }
    static void shutDown() {
        Program& p = instance();
        p.close();
        if (p.home_.empty()) return;
        fnd::Clock::install(nullptr);
        std::error_code ec;
        fs::remove_all(p.home_, ec);
        p.home_.clear();
    }

  private:
    static Program& instance() {
        static Program p;
        return p;
    }
    void close() {
        if (!stack_) return;
        CommonData::Clean();
        StoreStack::setShared(nullptr);
        stack_.reset();
        file_.clear();
    }
    // The cache's lookups the repository reads, where the cache has not
    // installed them itself.
    static void fillSeam() {
        CommonDataSeam& s = CommonDataSeam::shared();
        if (!s.currencyByUid)
            s.currencyByUid = [](const std::string& uid) { return CommonData::currencyByUid(uid); };
        if (!s.checkCardListByAsset)
            s.checkCardListByAsset = [](const std::string& uid, bool isAll) {
                return CommonData::checkCardListByAsset(uid, isAll);
            };
        if (!s.getNotCardAssetList)
            s.getNotCardAssetList = [](bool isAll) {
                return CommonData::getNotCardAssetList(isAll);
            };
        if (!s.getCardAssetNotInTransferList)
            s.getCardAssetNotInTransferList = [] {
                return CommonData::getCardAssetNotInTransferList();
            };
        if (!s.getAssetListByGroupId)
            s.getAssetListByGroupId = [](const std::string& group, bool isAll) {
                return CommonData::getAssetListByGroupId(group, isAll);
            };
        if (!s.displayDoTypeByInOutCome)
            s.displayDoTypeByInOutCome = [](const InOutCome& record, int sumType) {
                return CommonData::displayDoTypeByInOutCome(record, sumType);
            };
    }

    fs::path home_, file_;
    std::unique_ptr<StoreStack> stack_;
    FixedClock clock_;
};

class RecordsBook : public benchmark::Fixture {
  public:
    void SetUp(benchmark::State& state) override {
        std::string error;
        book_ = load(state.range(0), error);
        if (!book_) {
            state.SkipWithError(error.c_str());
            return;
        }
        if (sqlite3_open_v2(book_->file.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            state.SkipWithError("the book does not open");
    }
    // Opens the program's store stack on the same book (kept open for the
    // benchmarks that follow on it); false after reporting the error.
    bool openProgram(benchmark::State& state) {
        if (!book_ || Program::open(book_->file)) return book_ != nullptr;
        state.SkipWithError("the store stack does not open the book");
        return false;
    }
    void TearDown(benchmark::State&) override {
        sqlite3_close(db_);
        db_ = nullptr;
    }

  protected:
    // Prepares, binds doubles then texts, steps every row through `row`,
    // finalises. False when the statement fails.
    template <typename Row>
    bool run(const std::string& sql, const std::vector<double>& numbers,
             const std::vector<std::string>& texts, Row&& row) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return false;
        int i = 0;
        for (double n : numbers) sqlite3_bind_double(st, ++i, n);
        for (const std::string& t : texts)
            sqlite3_bind_text(st, ++i, t.data(), static_cast<int>(t.size()), SQLITE_STATIC);
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) row(st);
        sqlite3_finalize(st);
        return rc == SQLITE_DONE;
    }

    const Book* book_ = nullptr;
    sqlite3* db_ = nullptr;
};

constexpr const char* kLive = "(ZISDEL != 1 OR ZISDEL IS NULL)";

// ---- a month's income and expense totals

BENCHMARK_DEFINE_F(RecordsBook, MonthTotals_bare)(benchmark::State& state) {
    const std::string sql = std::string(
                                "SELECT TOTAL(CASE WHEN ZDO_TYPE IN ('0') THEN ZAMOUNT ELSE 0 "
                                "END) AS inAmount, TOTAL(CASE WHEN ZDO_TYPE IN ('1') THEN ZAMOUNT "
                                "ELSE 0 END) AS outAmount FROM ZINOUTCOME WHERE ") +
                            kLive + " AND (ZDATE >= ? AND ZDATE < ?)";
    double in = 0, out = 0;
    for (auto _ : state) {
        bool ok = run(sql, {book_->month.start, book_->month.end}, {}, [&](sqlite3_stmt* st) {
            in = sqlite3_column_double(st, 0);
            out = sqlite3_column_double(st, 1);
        });
        if (!ok) state.SkipWithError("statement failed");
    }
    state.counters["in"] = in;
    state.counters["out"] = out;
}
BENCHMARK_REGISTER_F(RecordsBook, MonthTotals_bare)
    ->Apply(bookSizes)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_DEFINE_F(RecordsBook, MonthTotals_ours)(benchmark::State& state) {
    if (!openProgram(state)) return;
    InOutComeRepository repository;
    const fnd::Date first = dateOf(book_->month.start);
    const fnd::Date last = dateOf(book_->month.end - 86400);
    InOutAmount r;
    for (auto _ : state) r = repository.sumInOutAmount("amount", false, {}, first, last);
    state.counters["in"] = r.inAmount;
    state.counters["out"] = r.outAmount;
}
BENCHMARK_REGISTER_F(RecordsBook, MonthTotals_ours)
    ->Apply(bookSizes)
    ->Unit(benchmark::kMicrosecond);

// ---- all-time totals by category

BENCHMARK_DEFINE_F(RecordsBook, CategoryTotals_bare)(benchmark::State& state) {
    const std::string sql =
        std::string(
            "SELECT ZCATEGORYUID, COUNT(Z_PK) AS count, SUM(ZAMOUNT) FROM ZINOUTCOME WHERE ") +
        kLive + " AND ZDO_TYPE IN ('0','1') GROUP BY ZCATEGORYUID";
    struct Row {
        std::string category;
        int count;
        double sum;
    };
    size_t rows = 0;
    for (auto _ : state) {
        std::vector<Row> out;
        bool ok = run(sql, {}, {}, [&](sqlite3_stmt* st) {
            const unsigned char* uid = sqlite3_column_text(st, 0);
            if (!uid || !*uid) return;  // rows without a category are left out
            out.push_back({reinterpret_cast<const char*>(uid), sqlite3_column_int(st, 1),
                           sqlite3_column_double(st, 2)});
        });
        if (!ok) state.SkipWithError("statement failed");
        rows = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK_REGISTER_F(RecordsBook, CategoryTotals_bare)
    ->Apply(bookSizes)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_DEFINE_F(RecordsBook, CategoryTotals_ours)(benchmark::State& state) {
    if (!openProgram(state)) return;
    InOutComeRepository repository;
    std::vector<CategorySum> rows;
    for (auto _ : state)
        rows = repository.sumTxGroupByCategory({}, {"0", "1"}, std::nullopt, std::nullopt);
    state.counters["rows"] = static_cast<double>(rows.size());
}
BENCHMARK_REGISTER_F(RecordsBook, CategoryTotals_ours)
    ->Apply(bookSizes)
    ->Unit(benchmark::kMillisecond);

// ---- total asset sum over 60 periods

// The account-currency amount in the main currency, as the trend sums it.
constexpr const char* kMainAmount =
    "(CASE WHEN (C.ZISMAINCURRENCY IS NULL OR C.ZISMAINCURRENCY == 1) THEN I.ZAMOUNTACCOUNT "
    "ELSE (I.ZAMOUNTACCOUNT * C.ZRATE) END)";

// Running balances from per-period in and out totals.
std::vector<double> runningBalance(const std::vector<double>& in, const std::vector<double>& out) {
    std::vector<double> balance;
    double b = 0;
    for (size_t i = 0; i < in.size(); ++i) balance.push_back(b += in[i] - out[i]);
    return balance;
}

// Each period reads its rows through the date index; the "+" keeps SQLite
// from walking the account index once per period instead (60 passes).
BENCHMARK_DEFINE_F(RecordsBook, AssetSeries60_bare)(benchmark::State& state) {
    std::string periods;
    std::vector<double> bounds;
    for (int i = 0; i < kPeriods; ++i) {
        periods += std::string(i ? ", " : "") + "(" + std::to_string(i) + ", ?, ?)";
        bounds.push_back(book_->periods[i].start);
        bounds.push_back(book_->periods[i].end);
    }
    const std::string sql =
        "WITH P(N, S, E) AS (VALUES " + periods +
        ") SELECT P.N, TOTAL(CASE WHEN I.ZDO_TYPE IN ('0','4','7') THEN " + kMainAmount +
        " ELSE 0 END), TOTAL(CASE WHEN I.ZDO_TYPE IN ('1','3','8') THEN " + kMainAmount +
        " ELSE 0 END) FROM P JOIN ZINOUTCOME I ON I.ZDATE >= P.S AND I.ZDATE < P.E "
        "LEFT JOIN ZASSET A ON A.ZUID = I.ZASSETUID LEFT JOIN ZCURRENCY C ON C.ZUID = "
        "A.ZCURRENCYUID WHERE (I.ZISDEL != 1 OR I.ZISDEL IS NULL) AND +I.ZASSETUID IN (" +
        placeholders(book_->countedAssets.size()) + ") GROUP BY P.N ORDER BY P.N";
    double last = 0;
    for (auto _ : state) {
        std::vector<double> in(kPeriods), out(kPeriods);
        bool ok = run(sql, bounds, book_->countedAssets, [&](sqlite3_stmt* st) {
            const int n = sqlite3_column_int(st, 0);
            in[n] = sqlite3_column_double(st, 1);
            out[n] = sqlite3_column_double(st, 2);
        });
        if (!ok) state.SkipWithError("statement failed");
        last = runningBalance(in, out).back();
    }
    state.counters["balance"] = last;
}
BENCHMARK_REGISTER_F(RecordsBook, AssetSeries60_bare)
    ->Apply(bookSizes)
    ->Unit(benchmark::kMillisecond);

// The same figure with the statement the repository writes: one pair of
// conditional totals per period, one pass over every live row of the
// accounts, but 120 conditional sums per row.
BENCHMARK_DEFINE_F(RecordsBook, AssetSeries60Columns_bare)(benchmark::State& state) {
    std::string columns;
    std::vector<double> bounds;
    for (int i = 0; i < kPeriods; ++i) {
        const std::string n = std::to_string(i);
        columns += std::string(i ? ", " : "") +
                   "TOTAL(CASE WHEN I.ZDO_TYPE IN ('0','4','7') AND (I.ZDATE >= ? AND I.ZDATE < ?) "
                   "THEN " +
                   kMainAmount + " ELSE 0 END) AS totalIn" + n +
                   ", TOTAL(CASE WHEN I.ZDO_TYPE IN ('1','3','8') AND (I.ZDATE >= ? AND I.ZDATE < "
                   "?) THEN " +
                   kMainAmount + " ELSE 0 END) AS totalOut" + n;
        for (int k = 0; k < 2; ++k) {
            bounds.push_back(book_->periods[i].start);
            bounds.push_back(book_->periods[i].end);
        }
    }
    const std::string sql =
        "SELECT " + columns +
        " FROM ZINOUTCOME I LEFT OUTER JOIN (SELECT ZUID, ZCARDASSETUID, ZCURRENCYUID FROM ZASSET) "
        "AS ASSET ON ASSET.ZUID = I.ZASSETUID LEFT OUTER JOIN (SELECT ZUID, ZISMAINCURRENCY, ZRATE "
        "FROM ZCURRENCY) AS C ON C.ZUID = ASSET.ZCURRENCYUID WHERE (I.ZISDEL != 1 OR I.ZISDEL IS "
        "NULL) AND I.ZASSETUID IN (" +
        placeholders(book_->countedAssets.size()) + ")";
    double last = 0;
    for (auto _ : state) {
        std::vector<double> in(kPeriods), out(kPeriods);
        bool ok = run(sql, bounds, book_->countedAssets, [&](sqlite3_stmt* st) {
            for (int i = 0; i < kPeriods; ++i) {
                in[i] = sqlite3_column_double(st, 2 * i);
                out[i] = sqlite3_column_double(st, 2 * i + 1);
            }
        });
        if (!ok) state.SkipWithError("statement failed");
        last = runningBalance(in, out).back();
    }
    state.counters["balance"] = last;
}
BENCHMARK_REGISTER_F(RecordsBook, AssetSeries60Columns_bare)
    ->Apply(bookSizes)
    ->Unit(benchmark::kMillisecond);

// normalTotalAssetSumAmount over the same accounts and periods, its ratio
// to the GROUP BY form.
BENCHMARK_DEFINE_F(RecordsBook, AssetSeries60_ours)(benchmark::State& state) {
    if (!openProgram(state)) return;
    InOutComeRepository repository;
    InOutComeRepository::Assets accounts;
    for (const std::string& uid : book_->countedAssets)
        if (auto a = CommonData::assetByUid(uid)) accounts.push_back(a);
    std::vector<InOutComeRepository::DateRange> dates;
    for (const Window& w : book_->periods)
        dates.push_back({dateOf(w.start), dateOf(w.end - 86400)});
    double last = 0;
    for (auto _ : state) {
        const std::vector<PeriodInOut> totals =
            repository.normalTotalAssetSumAmount(accounts, dates, "");
        std::vector<double> in(kPeriods), out(kPeriods);
        for (int i = 0; i < kPeriods && i < static_cast<int>(totals.size()); ++i) {
            in[i] = totals[i].totalIn;
            out[i] = totals[i].totalOut;
        }
        last = runningBalance(in, out).back();
    }
    state.counters["balance"] = last;
}
BENCHMARK_REGISTER_F(RecordsBook, AssetSeries60_ours)
    ->Apply(bookSizes)
    ->Unit(benchmark::kMillisecond);

// The balance trend as the chart asks for it: sumTrend over 60 month
// periods, which also picks the counted accounts and their linked cards
// from the cache. Beside the GROUP BY form over the same accounts.
BENCHMARK_DEFINE_F(RecordsBook, Trend60_ours)(benchmark::State& state) {
    if (!openProgram(state)) return;
    InOutComeRepository repository;
    std::vector<EasyDate> periods;
    const year_month first = 2025y / December - months(kPeriods - 1);
    for (int i = 0; i < kPeriods; ++i) {
        const year_month ym = first + months(i);
        const int intDate = static_cast<int>(ym.year()) * 10000 +
                            static_cast<int>(static_cast<unsigned>(ym.month())) * 100 + 1;
        periods.emplace_back(intDate, 6, false, 1);
    }
    double last = 0;
    for (auto _ : state) last = repository.sumTrend(periods, 6).back();
    state.counters["balance"] = last;
}
BENCHMARK_REGISTER_F(RecordsBook, Trend60_ours)->Apply(bookSizes)->Unit(benchmark::kMillisecond);

// ---- the widget's figures

BENCHMARK_DEFINE_F(RecordsBook, WidgetFigures_bare)(benchmark::State& state) {
    // Expenses, and transfers into accounts whose transfers count as expense.
    const std::string expense = "(ZDO_TYPE = '1' OR (ZDO_TYPE = '3' AND ZTOASSETUID IN (" +
                                placeholders(book_->transferExpenses.size()) + ")))";
    const std::string dayTotals =
        "SELECT TOTAL(CASE WHEN ZDATE >= ? THEN ZAMOUNT ELSE 0 END), TOTAL(CASE WHEN ZDATE < ? "
        "THEN ZAMOUNT ELSE 0 END) FROM ZINOUTCOME WHERE " +
        std::string(kLive) + " AND ZDATE >= ? AND ZDATE < ? AND " + expense;
    const std::string month = "SELECT TOTAL(ZAMOUNT) FROM ZINOUTCOME WHERE " + std::string(kLive) +
                              " AND ZDATE >= ? AND ZDATE < ? AND " + expense;
    double today = 0, yesterday = 0, period = 0;
    for (auto _ : state) {
        bool ok =
            run(dayTotals,
                {book_->today.start, book_->today.start, book_->yesterday.start, book_->today.end},
                book_->transferExpenses, [&](sqlite3_stmt* st) {
                    today = sqlite3_column_double(st, 0);
                    yesterday = sqlite3_column_double(st, 1);
                });
        ok = ok && run(month, {book_->month.start, book_->month.end}, book_->transferExpenses,
                       [&](sqlite3_stmt* st) { period = sqlite3_column_double(st, 0); });
        if (!ok) state.SkipWithError("statement failed");
    }
    state.counters["today"] = today;
    state.counters["yesterday"] = yesterday;
    state.counters["month"] = period;
}
BENCHMARK_REGISTER_F(RecordsBook, WidgetFigures_bare)
    ->Apply(bookSizes)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_DEFINE_F(RecordsBook, WidgetFigures_ours)(benchmark::State& state) {
    if (!openProgram(state)) return;
    InOutComeRepository repository;
    InOutComeRepository::WidgetFigures f;
    for (auto _ : state) f = repository.widgetFigures();
    state.counters["today"] = f.todayAmount;
    state.counters["yesterday"] = f.yesterdayAmount;
    state.counters["month"] = f.periodSpending;
}
BENCHMARK_REGISTER_F(RecordsBook, WidgetFigures_ours)
    ->Apply(bookSizes)
    ->Unit(benchmark::kMicrosecond);

// The whole widget update: the figures, their texts written into the app
// group (each key a write of the suite's file) and the reload request.
BENCHMARK_DEFINE_F(RecordsBook, WidgetUpdate)(benchmark::State& state) {
    if (!openProgram(state)) return;
    InOutComeRepository repository;
    for (auto _ : state) repository.calcTodayAndYesterdayForWidget();
}
BENCHMARK_REGISTER_F(RecordsBook, WidgetUpdate)->Apply(bookSizes)->Unit(benchmark::kMicrosecond);

// Prints the usual table, then ours / bare for each pair.
class RatioReporter : public mb::bench::RatioReporter {
  public:
    RatioReporter() : mb::bench::RatioReporter(Time::RealSeconds) {}
    // Then, per benchmark measured on both books, the 1M / 100k ratio
    // (linear growth is 10).
    void Finalize() override {
        ConsoleReporter::Finalize();
        // Figures measured beside another figure's bare statement.
        const std::map<std::string, std::string> bareOf = {{"Trend60", "AssetSeries60"}};
        for (const auto& [name, time] : times()) {
            auto cut = name.find("_ours");
            if (cut == std::string::npos) continue;
            std::string figure = name.substr(0, cut);
            auto alias = bareOf.find(figure.substr(figure.find('/') + 1));
            std::string bare =
                (alias == bareOf.end() ? figure
                                       : figure.substr(0, figure.find('/') + 1) + alias->second) +
                "_bare" + name.substr(cut + 5);
            ratio(name, bare, figure + name.substr(cut + 5) + " ours/bare");
        }
        const std::string small = "/100000", large = "/1000000";
        for (const auto& [name, time] : times()) {
            if (!name.ends_with(small)) continue;
            std::string stem = name.substr(0, name.size() - small.size());
            ratio(stem + large, name, stem + " 1M/100k", "scaling");
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    RatioReporter reporter;
    return mb::bench::runBenchmarks(
        argc, argv, reporter,
        [] {
            std::cout << "books: " << (mb::bench::quick() ? "10k" : "100k and 1M")
                      << " records, kept in " << cacheFolder().string() << "\n";
        },
        [] { Program::shutDown(); });
}
