// The search and the records filter on generated books: through the
// program (ours) beside the statement a person would write by hand in the
// sqlite3 shell for the same answer (bare), on the same file with the same
// indexes, back to back in alternating rounds (mb::bench::PairRunner).
//
// Figures: a word searched over all time (the records whose content or
// memo holds it, ignoring case, newest first, with their totals; ours reads
// the first page of the list's records, as the screen shows it) beside the
// indexed statement and beside LIKE; the
// income and expense of a month filtered by two expense categories with
// their sub-categories (the filter screen's selected totals).
//
// Books: the standard books of 100k and 1M records (QUICK=1: 10k).

#include <sqlite3.h>

#include <string>
#include <vector>

#include "bench/BenchBooks.h"
#include "bench/BenchSupport.h"
#include "foundation/DelegateSettings.h"
#include "search/FilterTotals.h"
#include "search/FilterTreeSelection.h"
#include "search/RecordSearch.h"
#include "storage/InOutComeRepository.h"

namespace {
using namespace std::chrono;
using namespace mb::bench;

constexpr const char* kLive = "(ZISDEL != 1 OR ZISDEL IS NULL)";

// The bare side's answer: the rows' count and totals by kind.
double answerOf(Bare& bare, const std::string& sql, const std::vector<std::string>& texts) {
    double count = 0, in = 0, out = 0, moved = 0;
    bare.run(sql, {}, texts, [&](sqlite3_stmt* st) {
        ++count;
        const std::string kind = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        const double amount = sqlite3_column_double(st, 2);
        if (kind == "0") in += amount;
        if (kind == "1") out += amount;
        if (kind == "3") moved += amount;
    });
    return count + in + 2 * out + 3 * moved;
}

// A word over all time, beside the statement on an FTS5 index of the same
// texts (the book's own text index, a plain FTS5 table of trigrams: the
// limit) and beside LIKE over every row.
void searchWord(PairRunner& runner, const std::string& book, Bare& bare, const std::string& word) {
    InOutComeRepository repository;
    const std::string select = std::string("SELECT ZUID, ZDO_TYPE, ZAMOUNT FROM ZINOUTCOME WHERE ") +
                               kLive + " AND ZDO_TYPE != '4' AND ";
    const std::string order = " ORDER BY ZDATE DESC, ZUTIME DESC";
    const std::string indexed =
        select +
        "Z_PK IN (SELECT rowid FROM Z_0INOUTCOMETEXT WHERE Z_0INOUTCOMETEXT MATCH ?)" + order;
    const std::string like = select + "(ZCONTENT LIKE ? OR ZMEMO LIKE ?)" + order;
    const std::string match = "{ZCONTENT ZMEMO} : \"" + word + "\"";
    const std::string pattern = "%" + word + "%";
    auto ours = [&] {
        const auto r = RecordSearch::search(repository, {.text = word});
        return r.count() + r.income + 2 * r.expense + 3 * r.transfer;
    };
    runner.run("search \"" + word + "\", indexed statement", book, ours,
               [&] { return answerOf(bare, indexed, {match}); });
    runner.run("search \"" + word + "\", LIKE", book, ours,
               [&] { return answerOf(bare, like, {pattern, pattern}); });
}

void filteredMonth(PairRunner& runner, const std::string& book, Bare& bare) {
    InOutComeRepository repository;
    // Two expense main categories with most records, and their sub-categories.
    const auto mains = uidsOf(
        bare.handle(),
        "SELECT ZUID FROM ZCATEGORY WHERE ZDOTYPE = 1 AND ZSTATUS = 0 AND IFNULL(ZISDEL, 0) = 0 "
        "ORDER BY ZORDER LIMIT 2");
    std::vector<std::string> ids = mains;
    for (const auto& m : mains)
        for (const auto& s : uidsOf(bare.handle(),
                                    ("SELECT ZUID FROM ZCATEGORY WHERE ZPUID = '" + m + "'").c_str()))
            ids.push_back(s);
    FilterTreeSelection lists;
    *lists.arraySelectOutMenuId = ids;
    mb::DelegateSettings::shared().cardCashbookStr = "0";
    const double start = storeSeconds(lastMonthStart());
    const double end = storeSeconds(nextMonthStart());
    const std::string sql = std::string(
                                "SELECT TOTAL(CASE WHEN ZDO_TYPE = '0' THEN ZAMOUNT END), "
                                "TOTAL(CASE WHEN ZDO_TYPE = '1' THEN ZAMOUNT END) FROM ZINOUTCOME "
                                "WHERE ZDATE >= ? AND ZDATE < ? AND ") +
                            kLive + " AND ZDO_TYPE = '1' AND ZCATEGORYUID IN (" +
                            placeholders(ids.size()) + ")";
    runner.run(
        "a month's totals filtered by two categories", book,
        [&] {
            const auto t = FilterTotals::selectedTotals(dateOf(start), dateOf(end - 86400), lists);
            return t.inmoney + 2 * t.outmoney;
        },
        [&] {
            double in = 0, out = 0;
            bare.run(sql, {start, end}, ids, [&](sqlite3_stmt* st) {
                in = sqlite3_column_double(st, 0);
                out = sqlite3_column_double(st, 1);
            });
            return in + 2 * out;
        });
}

}  // namespace

int main(int argc, char** argv) {
    return runOnStandardBooks(argc, argv, [](PairRunner& runner, const std::string& book,
                                             const std::filesystem::path& file) {
        Bare bare(file);
        searchWord(runner, book, bare, "corner");
        searchWord(runner, book, bare, "dental");
        filteredMonth(runner, book, bare);
    });
}
