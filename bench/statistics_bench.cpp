// The statistics tab's category page on generated books: the direction's
// totals and its rows by main category with the account groups' transfer
// rows, for a month, a year and all time, with and without an account
// filter (ours: the two repository calls the page makes), beside the
// statements a person would write by hand for the same figures (bare): the
// income and expense totals in one grouped statement, the expenses grouped
// by main category through a join on the categories, and the outgoing
// transfers into transfer-expense accounts grouped by the target's group.
// Both sides use the same indexes and run back to back in alternating
// rounds (mb::bench::PairRunner).
//
// Books: 100k and 1M records (QUICK=1: 10k), the clock at the book's last
// day, 20:00. The filter is the book's first three accounts.

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "bench/BenchBooks.h"
#include "bench/BenchSupport.h"
#include "bench/BookGenerator.h"
#include "foundation/DateHelper.h"
#include "storage/Asset.h"
#include "storage/CategoryRepository.h"
#include "storage/CommonData.h"
#include "storage/RecordSums.h"

namespace {
namespace fs = std::filesystem;
using namespace mb::bench;

const std::string kLive = "(I.ZISDEL != 1 OR I.ZISDEL IS NULL)";

struct Period {
    const char* name;
    fnd::Date start, end;  // the first and the last day
};

struct Accounts {
    std::vector<std::string> filter;           // the filtered accounts
    std::vector<std::string> transferExpense;  // every flagged account
};

// The expense rows by category by hand: one grouped statement over the
// index that serves it best (the date index for a window of up to a year,
// else the covering category index in order, a filter through the account
// index), each category folded into its main one through the categories'
// parents. The answer is the rows' sum.
double bareRows(Bare& db, double start, double end, const std::vector<std::string>& filter) {
    std::map<std::string, std::string> mainOf;
    db.run("SELECT ZUID, ZPUID FROM ZCATEGORY WHERE ZSTATUS = 2", {}, {}, [&](sqlite3_stmt* st) {
        const auto* uid = sqlite3_column_text(st, 0);
        const auto* parent = sqlite3_column_text(st, 1);
        if (uid && parent) mainOf[reinterpret_cast<const char*>(uid)] = reinterpret_cast<const char*>(parent);
    });
    const bool longWindow = end - start > 366 * 86400.0;
    const std::string window = longWindow ? " AND +I.ZDATE >= ? AND +I.ZDATE < ?" : " AND I.ZDATE >= ? AND I.ZDATE < ?";
    const std::string accounts =
        filter.empty() ? ""
                       : std::string(longWindow ? " AND I.ZASSETUID IN (" : " AND +I.ZASSETUID IN (") +
                             placeholders(filter.size()) + ")";
    std::map<std::string, double> rows;
    db.run("SELECT I.ZCATEGORYUID, TOTAL(I.ZAMOUNT) FROM ZINOUTCOME I WHERE " + kLive + window +
               " AND I.ZDO_TYPE = '1'" + accounts + " GROUP BY I.ZCATEGORYUID",
           {start, end}, filter, [&](sqlite3_stmt* st) {
               const auto* raw = sqlite3_column_text(st, 0);
               if (!raw || !*raw) return;
               const std::string uid = reinterpret_cast<const char*>(raw);
               const auto parent = mainOf.find(uid);
               rows[parent == mainOf.end() ? uid : parent->second] += sqlite3_column_double(st, 1);
           });
    double answer = 0;
    for (const auto& [uid, money] : rows) answer += money;
    return answer;
}

// The transfer rows by hand: outgoing transfers into flagged accounts by the
// target's group (with a filter only the filtered flagged accounts count).
double bareTransfers(Bare& db, double start, double end, const std::vector<std::string>& filter,
                     const std::vector<std::string>& te, bool incomeToo) {
    std::vector<std::string> flagged;
    for (const auto& uid : te)
        if (filter.empty() || std::find(filter.begin(), filter.end(), uid) != filter.end()) flagged.push_back(uid);
    if (flagged.empty()) return 0;
    double answer = 0;
    const std::string window = " AND I.ZDATE >= ? AND I.ZDATE < ?";
    const std::string in = "(" + placeholders(flagged.size()) + ")";
    std::vector<std::string> twice = flagged;
    twice.insert(twice.end(), flagged.begin(), flagged.end());
    db.run("SELECT A.ZGROUPUID, TOTAL(I.ZAMOUNT) FROM ZINOUTCOME I JOIN ZASSET A ON A.ZUID = "
           "I.ZTOASSETUID WHERE " +
               kLive + window + " AND I.ZDO_TYPE = '3' AND I.ZTOASSETUID IN " + in +
               " AND I.ZASSETUID NOT IN " + in + " GROUP BY A.ZGROUPUID",
           {start, end}, twice, [&](sqlite3_stmt* st) { answer += sqlite3_column_double(st, 1); });
    // Out of a flagged account into an ordinary one: income.
    if (incomeToo)
        db.run("SELECT TOTAL(I.ZAMOUNT) FROM ZINOUTCOME I WHERE " + kLive + window +
                   " AND I.ZDO_TYPE = '3' AND I.ZASSETUID IN " + in + " AND I.ZTOASSETUID NOT IN " + in,
               {start, end}, twice, [&](sqlite3_stmt* st) { answer += sqlite3_column_double(st, 0); });
    return answer;
}

// The page's figures by hand: the totals in one grouped statement, the rows
// and the transfers (counted in the expense total and in their rows).
double bare(Bare& db, double start, double end, const std::vector<std::string>& filter,
            const std::vector<std::string>& te) {
    double answer = 0;
    const std::string window = " AND I.ZDATE >= ? AND I.ZDATE < ?";
    const std::string accounts =
        filter.empty() ? "" : " AND +I.ZASSETUID IN (" + placeholders(filter.size()) + ")";
    db.run("SELECT I.ZDO_TYPE, TOTAL(I.ZAMOUNT) FROM ZINOUTCOME I WHERE " + kLive + window +
               " AND I.ZDO_TYPE IN ('0', '1')" + accounts + " GROUP BY I.ZDO_TYPE",
           {start, end}, filter, [&](sqlite3_stmt* st) { answer += sqlite3_column_double(st, 1); });
    answer += bareRows(db, start, end, filter);
    answer += bareTransfers(db, start, end, filter, te, true);
    answer += bareTransfers(db, start, end, filter, te, false);
    return answer;
}

// The rows alone, as the page asks for them.
double oursRows(const Period& p, const std::vector<std::string>& filter) {
    double answer = 0;
    for (const auto& row : CategoryRepository().cateCal(6, p.start, p.end, "", 1, filter)) answer += row.money;
    return answer;
}

// The category sums alone (no transfer rows), folded into main categories.
double oursCategorySums(const Period& p, const std::vector<std::string>& filter) {
    RecordSums records;
    CategorySumSource::Assets assets;
    for (const auto& uid : filter)
        if (auto a = CommonData::assetByUid(uid)) assets.push_back(a);
    double answer = 0;
    for (const auto& row : records.sumTxGroupByCategory(assets, {"1"}, p.start, p.end)) answer += row.sum;
    return answer;
}

// The page's data path: totals, then the rows.
double ours(const Period& p, const std::vector<std::string>& filter) {
    RecordSums records;
    CategoryRepository categories;
    const auto totals = records.getInOutSumMoneyByDateForCategory(p.start, p.end, filter);
    double answer = totals[0] + totals[1];
    for (const auto& row : categories.cateCal(6, p.start, p.end, "", 1, filter)) answer += row.money;
    return answer;
}

Accounts accounts() {
    Accounts a;
    for (const auto& asset : CommonData::assetList()) {
        if (a.filter.size() < 3) a.filter.push_back(asset->uid());
        if (asset->transferExpense() == 1) a.transferExpense.push_back(asset->uid());
    }
    return a;
}

void measure(PairRunner& runner, const std::string& book, const fs::path& file) {
    Bare db(file);
    const Accounts a = accounts();
    const fnd::Date now = fnd::Date::now();
    double first = 0;
    db.run("SELECT MIN(ZDATE) FROM ZINOUTCOME", {}, {}, [&](sqlite3_stmt* st) { first = sqlite3_column_double(st, 0); });
    const fnd::Date today = DateHelper::dateFromInt(DateHelper::intDefault(now)).value_or(now);
    const Period periods[] = {
        {"a month", DateHelper::beginningOfMonth(now), DateHelper::endOfMonth(now)},
        {"a year", DateHelper::beginningOfYear(now), DateHelper::endOfYear(now)},
        {"all time", DateHelper::dateFromInt(DateHelper::intDefault(dateOf(first))).value_or(dateOf(first)), today},
    };
    for (const Period& raw : periods) {
        Period p = raw;
        p.start = DateHelper::dateFromInt(DateHelper::intDefault(raw.start)).value_or(raw.start);
        p.end = DateHelper::dateFromInt(DateHelper::intDefault(raw.end)).value_or(raw.end);
        const double s = p.start.timeIntervalSinceReferenceDate();
        const double e = DateHelper::addDay(p.end, 1).timeIntervalSinceReferenceDate();
        for (bool filtered : {false, true}) {
            const std::vector<std::string> filter = filtered ? a.filter : std::vector<std::string>{};
            const std::string suffix = std::string(p.name) + (filtered ? ", filter" : "");
            runner.run("category rows, " + suffix, book, [&] { return oursRows(p, filter); },
                       [&] { return bareRows(db, s, e, filter) + bareTransfers(db, s, e, filter, a.transferExpense, false); });
            if (std::string(p.name) == "all time")
                runner.run("category sums, " + suffix, book, [&] { return oursCategorySums(p, filter); },
                           [&] { return bareRows(db, s, e, filter); });
            runner.run("page totals and rows, " + suffix, book, [&] { return ours(p, filter); },
                       [&] { return bare(db, s, e, filter, a.transferExpense); });
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    return runOnStandardBooks(argc, argv, measure);
}
