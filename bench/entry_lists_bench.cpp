// The entry screen's lists on a generated book, each beside what a person
// would write by hand, back to back in alternating rounds
// (mb::bench::PairRunner):
// - a keystroke of the content suggestions once the list has loaded (the
//   suggestions ranked in memory) beside one grouped LIKE statement per
//   keystroke, as a hand-written search would run;
// - the favourites' record picker (201 rows, each instalment plan once)
//   beside one statement walked newest first with the plans skipped by hand,
//   stopping at 201 rows.
// The first load of the suggestions is timed once and printed as a note.

#include <chrono>
#include <filesystem>
#include <iostream>
#include <string>
#include <unordered_set>

#include "bench/BenchBooks.h"
#include "bench/BenchSupport.h"
#include "screenkit/controls/AutoCompleteViewController.h"
#include "entry/FavViewController.h"
#include "storage/InOutCome.h"
#include "storage/InOutComeRepository.h"

namespace {

namespace fs = std::filesystem;
using namespace mb::bench;

// The suggestions' window: 15 months and a day before the book's last day.
double windowStart() {
    using namespace std::chrono;
    return storeSeconds(sys_days(2024y / September / 30));
}

void suggestions(PairRunner& runner, const std::string& book, const fs::path& file) {
    const auto t0 = std::chrono::steady_clock::now();
    auto list = std::make_shared<AutoCompleteViewController>();
    const double load =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    runner.note("suggestions " + book + ": first load " + formatSeconds(load));

    // The keystrokes of a content the book uses: its first one to three
    // letters, over and over.
    const auto uses = InOutComeRepository().contentUses(dateOf(windowStart()));
    if (uses.empty()) {
        runner.note("suggestions " + book + ": the book has no contents");
        return;
    }
    const std::string word = uses.front().content;
    std::vector<std::string> typed;
    for (size_t n = 1; n <= std::min<size_t>(3, word.size()); ++n) typed.push_back(word.substr(0, n));
    size_t oursAt = 0, bareAt = 0;
    Bare bare(file);
    const std::string sql =
        "SELECT ZCONTENT, COUNT(*), MAX(ZDATE) FROM ZINOUTCOME WHERE (ZISDEL != 1 OR ZISDEL IS "
        "NULL) AND ZDATE >= ? AND ZCONTENT LIKE ? GROUP BY ZCONTENT ORDER BY COUNT(*) DESC, "
        "MAX(ZDATE) DESC LIMIT 30";
    runner.run(
        "suggestions per keystroke", book,
        [&] {
            list->search(typed[oursAt++ % typed.size()]);
            return static_cast<double>(list->searchResult().size());
        },
        [&] {
            double rows = 0;
            bare.run(sql, {windowStart()}, {"%" + typed[bareAt++ % typed.size()] + "%"},
                     [&](sqlite3_stmt*) { ++rows; });
            return rows;
        });
}

void picker(PairRunner& runner, const std::string& book, const fs::path& file) {
    Bare bare(file);
    InOutComeRepository repo;
    runner.run(
        "favourites record picker", book,
        [&] {
            return static_cast<double>(
                repo.recentRecordsForFavourites(FavViewController::kMaxRows).size());
        },
        [&] {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(bare.handle(),
                               "SELECT ZUID, ZCARDDIVIDEUID FROM ZINOUTCOME WHERE (ZISDEL != 1 OR "
                               "ZISDEL IS NULL) AND ZDO_TYPE IN ('0', '1', '4') ORDER BY ZDATE DESC",
                               -1, &st, nullptr);
            std::unordered_set<std::string> plans;
            size_t taken = 0;
            while (taken < FavViewController::kMaxRows && sqlite3_step(st) == SQLITE_ROW) {
                const auto* plan = sqlite3_column_text(st, 1);
                if (plan && *plan && !plans.insert(reinterpret_cast<const char*>(plan)).second)
                    continue;
                ++taken;
            }
            sqlite3_finalize(st);
            return static_cast<double>(taken);
        });
}

}  // namespace

int main(int argc, char** argv) {
    PairRunner runner(argc, argv);
    if (!runner.ok()) return 2;
    const std::int64_t records = quick() ? 10000 : 1000000;
    const std::string book = label(records);
    if (!Program::ensureHome()) return 1;
    auto cached = BookGenerator(standardBook(records)).cached(cacheFolder());
    if (!cached) {
        std::cerr << "book: " << cached.error().message << "\n";
        return 1;
    }
    // A copy, so that the program's index set never changes the cached book.
    const fs::path file = fs::temp_directory_path() / ("mirabook-entry-lists-" + book + ".sqlite");
    fs::copy_file(*cached, file, fs::copy_options::overwrite_existing);
    if (!Program::open(file)) {
        std::cerr << "the store stack does not open " << file << "\n";
        return 1;
    }
    if (runner.selected("suggestions per keystroke", book)) suggestions(runner, book, file);
    if (runner.selected("favourites record picker", book)) picker(runner, book, file);
    Program::close();
    Program::shutDown();
    std::error_code ec;
    fs::remove(file, ec);
    runner.printTable();
    return 0;
}
