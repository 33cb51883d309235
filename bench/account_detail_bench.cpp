// Account detail's sums and the account list's reordering through the
// program (ours) beside the statements a person would write by hand (bare),
// back to back in alternating rounds (mb::bench::PairRunner).
//
// - "detail years": the year rows of the checking account with the debit
//   card drawing on it, as account detail computes them (its first and last
//   record, every year's income and expense, the running balance). Bare:
//   one statement grouping the account set's records by calendar year.
// - "detail months": the twelve month rows of 2024 with the balance carried
//   from the year rows. Bare: one statement of the year's records grouped
//   by month.
// - "reorder 100": a drag in the account settings list among 100 accounts
//   of one group: every account renumbered and stamped, in one save. Bare:
//   100 prepared UPDATEs of the order, stamp and sync mark in one
//   transaction. Each side works on its own copy of the book; every call
//   rotates the list by one, so every account's order changes.
//
// Books: the standard books (QUICK=1: 10k), and for the reordering a copy
// with 100 more accounts in the bank group.

#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "accounts/AccountDetailSums.h"
#include "accounts/AccountOrder.h"
#include "bench/BenchBooks.h"
#include "bench/BenchSupport.h"
#include "foundation/DateHelper.h"
#include "platform/store/Context.h"
#include "storage/Asset.h"
#include "storage/CommonData.h"
#include "storage/StoreStack.h"

namespace {
namespace fs = std::filesystem;
using namespace mb::bench;

constexpr int kOrderAccounts = 100;
constexpr int kYear = 2024;
const std::string kLive = "(ZISDEL != 1 OR ZISDEL IS NULL)";

std::string checkingUid(sqlite3* db) {
    const auto uids = uidsOf(db, "SELECT ZUID FROM ZASSET WHERE ZNICNAME = 'Checking' LIMIT 1");
    return uids.empty() ? std::string() : uids.front();
}

double fold(double in, double out) {
    return in + 2 * out;
}

double oursOf(const std::vector<InOutMoney>& rows) {
    double answer = 0;
    for (const auto& r : rows) answer += fold(r.inmoney, r.outmoney);
    return answer;
}

// The grouped statement over the account set; `bucket` is the SQL of the
// period key, `window` an extra condition.
double bareSums(Bare& bare, const std::vector<std::string>& uids, const std::string& bucket,
                const std::string& window, const std::vector<double>& bounds) {
    const std::string sql =
        "SELECT " + bucket +
        " AS P, TOTAL(CASE WHEN ZDO_TYPE IN ('0', '4', '7') THEN ZAMOUNTACCOUNT ELSE 0 END), "
        "TOTAL(CASE WHEN ZDO_TYPE IN ('1', '3', '8') THEN ZAMOUNTACCOUNT ELSE 0 END) FROM "
        "ZINOUTCOME WHERE " + window + "ZASSETUID IN (" + placeholders(uids.size()) + ") AND " +
        kLive + " GROUP BY P";
    double answer = 0;
    bare.run(sql, bounds, uids, [&](sqlite3_stmt* st) {
        answer += fold(sqlite3_column_double(st, 1), sqlite3_column_double(st, 2));
    });
    return answer;
}

void detailSums(PairRunner& runner, const std::string& book, const fs::path& file) {
    Bare bare(file);
    const auto account = mb::accounts::detailAccount(checkingUid(bare.handle()));
    if (!account) {
        std::cerr << "no checking account\n";
        return;
    }
    std::vector<std::string> uids;
    for (const auto& a : account->accountSet) uids.push_back(a->uid());
    runner.note("detail " + book + ": the account set holds " + std::to_string(uids.size()) +
                " accounts");
    const int year = DateHelper::year(fnd::Date::now());
    runner.run(
        "detail years", book, [&] { return oursOf(mb::accounts::getDataYear(*account, year)); },
        [&] {
            return bareSums(bare, uids, "strftime('%Y', ZDATE + 978307200, 'unixepoch')", "", {});
        });
    const auto years = mb::accounts::getDataYear(*account, year);
    const auto* preYear = mb::accounts::preYearRow(years, kYear);
    const double from = DateHelper::makeDateByInt(kYear, 1, 1).timeIntervalSinceReferenceDate();
    const double to = DateHelper::makeDateByInt(kYear + 1, 1, 1).timeIntervalSinceReferenceDate();
    runner.run(
        "detail months", book,
        [&] { return oursOf(mb::accounts::getMonthData(*account, kYear, preYear)); },
        [&] {
            return bareSums(bare, uids, "strftime('%m', ZDATE + 978307200, 'unixepoch')",
                            "ZDATE >= ?1 AND ZDATE < ?2 AND ", {from, to});
        });
}

// A copy of the book with 100 more accounts in the bank group, for one side.
std::optional<fs::path> orderBook(const fs::path& base, const std::string& side) {
    const fs::path file = cacheFolder() / ("order-" + side + "-" + base.filename().string());
    std::error_code ec;
    fs::copy_file(base, file, fs::copy_options::overwrite_existing, ec);
    if (ec) return std::nullopt;
    Bare db(file, false);
    std::string sql = "BEGIN; ";
    for (int i = 0; i < kOrderAccounts; ++i)
        sql += "INSERT INTO ZASSET (Z_ENT, Z_OPT, ZUID, ZNICNAME, ZGROUPUID, ZORDER, ZISDEL) "
               "SELECT Z_ENT, 1, 'bench-order-" + std::to_string(i) + "', 'Order " +
               std::to_string(i) + "', '1', " + std::to_string(1000 + i) +
               ", 0 FROM Z_PRIMARYKEY WHERE Z_NAME = 'Asset'; ";
    sql += "UPDATE Z_PRIMARYKEY SET Z_MAX = (SELECT MAX(Z_PK) FROM ZASSET) WHERE Z_NAME = 'Asset'; COMMIT;";
    if (!db.exec(sql)) return std::nullopt;
    return file;
}

std::vector<std::string> orderUids(int rotation) {
    std::vector<std::string> uids;
    for (int i = 0; i < kOrderAccounts; ++i)
        uids.push_back("bench-order-" + std::to_string((i + rotation) % kOrderAccounts));
    return uids;
}

void reorder(PairRunner& runner, const std::string& book, const fs::path& base) {
    auto oursFile = orderBook(base, "ours");
    auto bareFile = orderBook(base, "bare");
    if (!oursFile || !bareFile || !Program::open(*oursFile)) {
        std::cerr << "order books not made\n";
        return;
    }
    Bare bare(*bareFile, false);
    int oursCall = 0, bareCall = 0;
    // Ours: the second row dragged below the 99th, in the rotated list.
    auto ours = [&] {
        std::vector<std::shared_ptr<Asset>> listed;
        for (const auto& uid : orderUids(++oursCall)) listed.push_back(CommonData::assetByUid(uid));
        const bool ok = mb::accounts::moveAccountOrder(listed, CommonData::assetList(), listed[1],
                                                       listed[98], true, "1");
        double answer = ok ? 0 : -1;
        for (int i = 0; i < kOrderAccounts; ++i) answer += listed[i]->Order() * (i + 1);
        return answer;
    };
    auto bareSide = [&] {
        const auto uids = orderUids(++bareCall);
        const std::int64_t now = DateHelper::timeIntervalMillisecondNow();
        sqlite3* db = bare.handle();
        sqlite3_stmt* st = nullptr;
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db, "UPDATE ZASSET SET ZORDER = ?1, ZUTIME = ?2, ZISSYNCED = 1, "
                               "ZGROUPUID = '1' WHERE ZUID = ?3", -1, &st, nullptr);
        double answer = 0;
        for (int i = 0; i < kOrderAccounts; ++i) {
            // The same places as ours: odd by position, the moved one even
            // after its target.
            const int order = i == 1 ? 100 + 2 * 98 + 2 : 100 + 2 * i + 1;
            answer += order * (i + 1);
            sqlite3_bind_int(st, 1, order);
            sqlite3_bind_int64(st, 2, now);
            sqlite3_bind_text(st, 3, uids[i].c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        return answer;
    };
    runner.run("reorder 100", book, ours, bareSide);
    Program::close();
    std::error_code ec;
    fs::remove(*oursFile, ec);
    fs::remove(*bareFile, ec);
}

}  // namespace

int main(int argc, char** argv) {
    PairRunner runner(argc, argv);
    if (!runner.ok()) return 2;
    const std::vector<std::int64_t> sizes =
        quick() ? std::vector<std::int64_t>{10000} : std::vector<std::int64_t>{100000, 1000000};
    if (!Program::ensureHome()) return 1;
    for (std::int64_t records : sizes) {
        const std::string book = label(records);
        auto file = BookGenerator(standardBook(records)).cached(cacheFolder());
        if (!file) {
            std::cerr << "book of " << records << ": " << file.error().message << "\n";
            return 1;
        }
        if (runner.selected("detail years", book) || runner.selected("detail months", book)) {
            if (!Program::open(*file)) return 1;
            detailSums(runner, book, *file);
            Program::close();
        }
        if (runner.selected("reorder 100", book)) reorder(runner, book, *file);
    }
    Program::shutDown();
    runner.printTable(quick() ? "" : "100k");
    return 0;
}
