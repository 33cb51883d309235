// Start-up on the day an automatic card payment is booked, beside start-up
// on another day, on a generated book: the whole program (delegate, shared
// cache, records tab and its start-up chain) from launch until the chain's
// timers have all run, under a clock moved by hand so that the chain's
// fixed waits cost nothing and only the work is timed.
//
// Each start runs in a process of its own (this program with --start), as
// a person's start does. "Another day" is a home whose first start booked
// the payment; the payment day is a copy of that home with the payment's
// records and the day's payment marker taken away, so the two differ only
// in the payment (which the payment day's start books again: checked). The two are started in alternating
// rounds; printed are the medians with their ranges and their ratio.
//
// Books: 1M records (QUICK=1: 10k), made on first use and kept in the cache
// folder (MIRABOOK_BENCH_BOOKS, else the build folder's bench-books).

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "accounts/CardAutoPayment.h"
#include "app/AppContext.h"
#include "app/AppWiring.h"
#include "app/quentaAppDelegate.h"
#include "bench/BenchBooks.h"
#include "bench/BenchSupport.h"
#include "bench/BookGenerator.h"
#include "bench/HandClock.h"
#include "foundation/Config.h"
#include "foundation/PathUtil.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/UserDefaults.h"

namespace {
namespace fs = std::filesystem;
using namespace std::chrono;

// One start on `home`: the store is copied from `book` first when given;
// `forgetPayment` takes the day's payment marker away. Prints the
// milliseconds from launch to the chain's end.
int startOnce(const fs::path& home, const fs::path& book, bool forgetPayment) {
    mb::bench::useHome(home);
    static mb::bench::HandClock clock(mb::bench::lastDay() + 20h);
    fnd::Clock::install(&clock);
    Config::initSelf();
    if (!book.empty()) {
        const fs::path store = PathUtil::dbFilePath();
        fs::create_directories(store.parent_path());
        fs::copy_file(book, store, fs::copy_options::overwrite_existing);
    }
    if (forgetPayment)
        fnd::UserDefaults::standardUserDefaults().removeObjectForKey(CardAutoPayment::kMarkerKey);

    const auto t0 = steady_clock::now();
    AppContext context;
    AppWiring::installServices();
    auto app = std::make_shared<quentaAppDelegate>(context);
    app->didFinishLaunchingWithOptions();
    app->applicationDidBecomeActive();
    mb::bench::settle(clock, [] { return false; }, 10);
    const double ms = duration<double, std::milli>(steady_clock::now() - t0).count();
    std::printf("%.3f\n", ms);
    std::fflush(stdout);
    // The store stays as it is: no unwinding of the program's objects.
    std::_Exit(0);
}

// Runs one start in a child process and reads its figure; -1 on failure.
double timedStart(const std::string& self, const fs::path& home, const fs::path& book,
                  bool forgetPayment) {
    std::string cmd = "'" + self + "' --start '" + home.string() + "'";
    if (!book.empty()) cmd += " --book '" + book.string() + "'";
    if (forgetPayment) cmd += " --forget-payment";
    cmd += " 2>/dev/null";
    FILE* pipe = ::popen(cmd.c_str(), "r");
    if (!pipe) return -1;
    double ms = -1;
    if (std::fscanf(pipe, "%lf", &ms) != 1) ms = -1;
    if (::pclose(pipe) != 0) return -1;
    return ms;
}

// Runs `sql` on the store file; the changed rows, or -1.
long long execute(const fs::path& store, const char* sql) {
    sqlite3* db = nullptr;
    long long n = -1;
    if (sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
        sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK)
        n = sqlite3_changes64(db);
    sqlite3_close(db);
    return n;
}

long long count(const fs::path& store, const char* sql) {
    sqlite3* db = nullptr;
    long long n = -1;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        n = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return n;
}

// The automatic payment's legs: "<card uid>_<yyyy-MM-dd>_<kind>".
#define MB_PAYMENT_LEGS "ZUID GLOB '*_[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]_[0-9]'"
constexpr const char* kDeletePaymentLegs = "DELETE FROM ZINOUTCOME WHERE " MB_PAYMENT_LEGS;
constexpr const char* kCountPaymentLegs = "SELECT COUNT(*) FROM ZINOUTCOME WHERE " MB_PAYMENT_LEGS;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::string(argv[1]) == "--start") {
        fs::path book;
        bool forget = false;
        for (int i = 3; i < argc; ++i) {
            const std::string a = argv[i];
            if (a == "--book" && i + 1 < argc) book = argv[++i];
            if (a == "--forget-payment") forget = true;
        }
        return startOnce(argv[2], book, forget);
    }

    const bool quick = mb::bench::quick();
    auto book = mb::bench::BookGenerator(mb::bench::standardBook(quick ? 10000 : 1000000))
                    .cached(mb::bench::cacheFolder());
    if (!book) {
        std::fprintf(stderr, "book: %s\n", book.error().message.c_str());
        return 1;
    }
    const fs::path work = mb::bench::throwAwayHome("mirabook-payday-");
    Config::initSelf();
    const std::string self = fs::canonical("/proc/self/exe").string();
    const fs::path otherDay = work / "otherday", payDay = work / "payday";
    // The store's place inside a home.
    const fs::path inHome = fs::relative(PathUtil::dbFilePath(), work);

    if (timedStart(self, otherDay, *book, false) < 0) {
        std::fprintf(stderr, "the first start failed\n");
        return 1;
    }
    const int rounds = quick ? 2 : 7;
    std::vector<double> pay, other;
    long long booked = 0;
    for (int r = 0; r < rounds; ++r) {
        fs::remove_all(payDay);
        fs::copy(otherDay, payDay, fs::copy_options::recursive);
        booked = execute(payDay / inHome, kDeletePaymentLegs);
        if (booked <= 0) {
            std::fprintf(stderr, "the book's first start booked no automatic payment\n");
            return 1;
        }
        const double p = timedStart(self, payDay, {}, true);
        const double o = timedStart(self, otherDay, {}, false);
        if (p < 0 || o < 0) {
            std::fprintf(stderr, "a start failed\n");
            return 1;
        }
        if (count(payDay / inHome, kCountPaymentLegs) != booked) {
            std::fprintf(stderr, "the payment day's start did not book the payment again\n");
            return 1;
        }
        pay.push_back(p);
        other.push_back(o);
    }
    const auto [pLow, pHigh] = std::minmax_element(pay.begin(), pay.end());
    const auto [oLow, oHigh] = std::minmax_element(other.begin(), other.end());
    std::printf("start-up to the chain's end, %s records, %d alternating rounds\n",
                quick ? "10k" : "1M", rounds);
    std::printf("card-payment day: median %.1f ms (range %.1f-%.1f)\n", median(pay), *pLow, *pHigh);
    std::printf("another day:      median %.1f ms (range %.1f-%.1f)\n", median(other), *oLow, *oHigh);
    std::printf("ratio payment day / another day = %.2f\n", median(pay) / median(other));
    std::printf("payment legs booked on the payment day: %lld\n", booked);
    fs::remove_all(work);
    return 0;
}
