// The record figures on generated books (bench/BookGenerator.h): each figure
// the screens show, through the repository (ours) beside the statement a
// person would write by hand in the sqlite3 shell for the same answer
// (bare), written here and never taken from the program. Both run on the
// same file with the same indexes, back to back in alternating rounds
// (mb::bench::PairRunner); the table gives the median ratio with its range
// and whether both gave the same answer.
//
// Figures: a month's income and expense totals; totals by category and by
// account, all-time and for a month; the total asset sum over 60 month
// periods and the balance trend; the widget's figures; saving 10,000 new
// records. Then what the index set costs: the same inserts with the index
// set before covering indexes, and the first open of a store written by
// another program (no indexes of ours), with its growth.
//
// Books: 100k and 1M records (QUICK=1: one of 10k), each written on first
// use and kept in the cache folder (MIRABOOK_BENCH_BOOKS, else the build
// folder's bench-books); --filter=/100k$ leaves out the 1M book.
//
// The repository reads the book through the program's store stack, in a
// throw-away data home with a UTC device and the clock at the book's last
// day, 20:00.

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchBooks.h"
#include "bench/BenchSupport.h"
#include "bench/BookGenerator.h"
#include "foundation/Config.h"
#include "foundation/EasyDate.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Uuid.h"
#include "storage/Asset.h"
#include "storage/CommonData.h"
#include "storage/InOutCome.h"
#include "storage/InOutComeRepository.h"
#include "storage/RecordSums.h"
#include "storage/StoreCodes.h"
#include "storage/StoreStack.h"

namespace {
namespace fs = std::filesystem;
using namespace std::chrono;
using namespace mb::bench;

constexpr int kPeriods = 60;
constexpr int kInserts = 10000;

struct Window {
    double start, end;  // [start, end)
};

// A generated book and the windows the figures ask for.
struct Book {
    std::string label;  // "100k"
    fs::path file;
    Window month;                 // the book's last month
    Window today, yesterday;      // its last day and the one before
    Window all;                   // every record
    std::vector<Window> periods;  // 60 months up to the last; the first from 100 years back
    std::vector<std::string> countedAssets;     // accounts in the balance trend
    std::vector<std::string> transferExpenses;  // transfers into these are expenses
    std::vector<std::string> accounts;          // every account, for new records
    std::vector<std::string> categories;
};

std::optional<Book> load(std::int64_t records) {
    const mb::bench::BookOptions options = mb::bench::standardBook(records);
    const auto started = steady_clock::now();
    auto file = mb::bench::BookGenerator(options).cached(cacheFolder());
    if (!file) {
        std::cerr << "book of " << records << ": " << file.error().message << "\n";
        return std::nullopt;
    }
    std::cerr << "book " << records << ": " << file->string() << " ("
              << duration<double>(steady_clock::now() - started).count() << " s)\n";

    Book b;
    b.label = label(records);
    b.file = *file;
    const sys_days last = lastDay();
    b.month = {storeSeconds(lastMonthStart()), storeSeconds(last + days(1))};
    b.today = {storeSeconds(last), storeSeconds(last + days(1))};
    b.yesterday = {storeSeconds(last - days(1)), storeSeconds(last)};
    const year_month_day lastMonthDay{lastMonthStart()};
    const year_month first = lastMonthDay.year() / lastMonthDay.month() - months(kPeriods - 1);
    for (int i = 0; i < kPeriods; ++i) {
        const year_month ym = first + months(i);
        double start = storeSeconds(sys_days(ym / 1));
        if (i == 0) start = storeSeconds(sys_days((ym - years(100)) / 1));
        b.periods.push_back({start, storeSeconds(sys_days((ym + months(1)) / 1))});
    }
    b.all = {b.periods.front().start, b.periods.back().end};
    sqlite3* db = nullptr;
    sqlite3_open_v2(b.file.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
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
    b.accounts = uidsOf(db, "SELECT ZUID FROM ZASSET WHERE IFNULL(ZISDEL, 0) = 0");
    b.categories = uidsOf(db, "SELECT ZUID FROM ZCATEGORY WHERE IFNULL(ZISDEL, 0) = 0");
    sqlite3_close(db);
    return b;
}

constexpr const char* kLive = "(ZISDEL != 1 OR ZISDEL IS NULL)";

// ---- a month's income and expense totals

void monthTotals(mb::bench::PairRunner& runner, const Book& b, Bare& bare) {
    RecordSums repository;
    const std::string sql = std::string(
                                "SELECT TOTAL(CASE WHEN ZDO_TYPE = '0' THEN ZAMOUNT END), "
                                "TOTAL(CASE WHEN ZDO_TYPE = '1' THEN ZAMOUNT END) FROM ZINOUTCOME "
                                "WHERE ZDATE >= ? AND ZDATE < ? AND ") +
                            kLive;
    runner.run(
        "MonthTotals", b.label,
        [&] {
            auto r = repository.sumInOutAmount("amount", false, {}, dateOf(b.month.start),
                                               dateOf(b.month.end - 86400));
            return r.inAmount + 2 * r.outAmount;
        },
        [&] {
            double in = 0, out = 0;
            bare.run(sql, {b.month.start, b.month.end}, {}, [&](sqlite3_stmt* st) {
                in = sqlite3_column_double(st, 0);
                out = sqlite3_column_double(st, 1);
            });
            return in + 2 * out;
        });
}

// ---- totals by category

void categoryTotals(mb::bench::PairRunner& runner, const Book& b, Bare& bare, bool month) {
    RecordSums repository;
    const std::string sql =
        std::string("SELECT ZCATEGORYUID, COUNT(*), SUM(ZAMOUNT) FROM ZINOUTCOME WHERE ") + kLive +
        " AND ZDO_TYPE IN ('0', '1')" + (month ? " AND ZDATE >= ? AND ZDATE < ?" : "") +
        " GROUP BY ZCATEGORYUID";
    struct Row {
        std::string category;
        int count;
        double sum;
    };
    runner.run(
        month ? "CategoryTotals month" : "CategoryTotals all", b.label,
        [&, month] {
            auto rows =
                month ? repository.sumTxGroupByCategory({}, {"0", "1"}, dateOf(b.month.start),
                                                        dateOf(b.month.end - 86400))
                      : repository.sumTxGroupByCategory({}, {"0", "1"}, std::nullopt, std::nullopt);
            double check = 0;
            for (const auto& r : rows) check += r.sum + r.count;
            return check;
        },
        [&, month] {
            std::vector<Row> rows;
            std::vector<double> window;
            if (month) window = {b.month.start, b.month.end};
            bare.run(sql, window, {}, [&](sqlite3_stmt* st) {
                const unsigned char* uid = sqlite3_column_text(st, 0);
                if (!uid || !*uid) return;  // rows without a category are left out
                rows.push_back({reinterpret_cast<const char*>(uid), sqlite3_column_int(st, 1),
                                sqlite3_column_double(st, 2)});
            });
            double check = 0;
            for (const auto& r : rows) check += r.sum + r.count;
            return check;
        });
}

// ---- totals by account (the filter screen's lines; all-time: the balances)

void accountTotals(mb::bench::PairRunner& runner, const Book& b, Bare& bare, bool month) {
    RecordSums repository;
    const std::string sql =
        std::string(
            "SELECT ZASSETUID, COUNT(*), TOTAL(CASE WHEN ZDO_TYPE = '0' THEN ZAMOUNT END), "
            "TOTAL(CASE WHEN ZDO_TYPE = '1' THEN ZAMOUNT END) FROM ZINOUTCOME WHERE ") +
        kLive + " AND ZASSETUID IS NOT NULL" + (month ? " AND ZDATE >= ? AND ZDATE < ?" : "") +
        " GROUP BY ZASSETUID";
    struct Row {
        std::string account;
        int count;
        double in, out;
    };
    runner.run(
        month ? "AccountTotals month" : "AccountTotals all", b.label,
        [&, month] {
            auto rows =
                month ? repository.sumAssetInOutForFilter("amount", dateOf(b.month.start),
                                                          dateOf(b.month.end - 86400), {})
                      : repository.sumAssetInOutForFilter("amount", std::nullopt, std::nullopt, {});
            double check = 0;
            for (const auto& r : rows)
                check +=
                    r.count + r.inAmount + 2 * r.outAmount;
            return check;
        },
        [&, month] {
            std::vector<Row> rows;
            std::vector<double> window;
            if (month) window = {b.month.start, b.month.end};
            bare.run(sql, window, {}, [&](sqlite3_stmt* st) {
                rows.push_back({reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                                sqlite3_column_int(st, 1), sqlite3_column_double(st, 2),
                                sqlite3_column_double(st, 3)});
            });
            double check = 0;
            for (const auto& r : rows) check += r.count + r.in + 2 * r.out;
            return check;
        });
}

// ---- total asset sum over 60 periods

// Period totals folded into one number that changes with any of them.
double seriesCheck(const std::vector<double>& in, const std::vector<double>& out) {
    double check = 0;
    for (size_t i = 0; i < in.size(); ++i) check += static_cast<double>(i + 1) * (in[i] - out[i]);
    return check;
}

// By hand: the rates of the accounts in another currency, read first, then
// one SELECT per period joined by UNION ALL (each a range of the date
// index; no sort), converting with those rates.
double bareSeries(const Book& b, Bare& bare) {
    const std::string list = placeholders(b.countedAssets.size());
    std::vector<std::pair<std::string, double>> rates;
    bare.run(
        "SELECT A.ZUID, C.ZRATE FROM ZASSET A JOIN ZCURRENCY C ON C.ZUID = A.ZCURRENCYUID "
        "WHERE C.ZISMAINCURRENCY = 0 AND A.ZUID IN (" +
            list + ")",
        {}, b.countedAssets, [&](sqlite3_stmt* st) {
            rates.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                               sqlite3_column_double(st, 1));
        });
    std::string amount = "I.ZAMOUNTACCOUNT";
    if (!rates.empty()) {
        amount = "CASE I.ZASSETUID";
        for (const auto& [uid, rate] : rates)
            amount += " WHEN '" + uid + "' THEN I.ZAMOUNTACCOUNT * " + std::to_string(rate);
        amount += " ELSE I.ZAMOUNTACCOUNT END";
    }
    std::string sql;
    std::vector<double> bounds;
    std::vector<std::string> texts;
    for (int i = 0; i < kPeriods; ++i) {
        sql += std::string(i ? " UNION ALL " : "") + "SELECT " + std::to_string(i) +
               ", TOTAL(CASE WHEN I.ZDO_TYPE IN ('0', '4', '7') THEN " + amount +
               " END), TOTAL(CASE WHEN I.ZDO_TYPE IN ('1', '3', '8') THEN " + amount +
               " END) FROM ZINOUTCOME I WHERE I.ZDATE >= ?" + std::to_string(2 * i + 1) +
               " AND I.ZDATE < ?" + std::to_string(2 * i + 2) +
               " AND (I.ZISDEL != 1 OR I.ZISDEL IS NULL) AND +I.ZASSETUID IN (";
        for (size_t k = 0; k < b.countedAssets.size(); ++k)
            sql += (k ? ", ?" : "?") + std::to_string(2 * kPeriods + 1 + k);
        sql += ")";
        bounds.push_back(b.periods[i].start);
        bounds.push_back(b.periods[i].end);
    }
    std::vector<double> in(kPeriods), out(kPeriods);
    bare.run(sql, bounds, b.countedAssets, [&](sqlite3_stmt* st) {
        const int n = sqlite3_column_int(st, 0);
        in[n] = sqlite3_column_double(st, 1);
        out[n] = sqlite3_column_double(st, 2);
    });
    return seriesCheck(in, out);
}

// By hand, the best plan: the rates read first, then one SELECT of the
// accounts' rows off the account index (which covers date, kind and the
// account's amount), each row put into its month by a binary search.
double bareSeriesByAccount(const Book& b, Bare& bare) {
    std::vector<std::pair<std::string, double>> rates;
    bare.run(
        "SELECT A.ZUID, C.ZRATE FROM ZASSET A JOIN ZCURRENCY C ON C.ZUID = A.ZCURRENCYUID "
        "WHERE C.ZISMAINCURRENCY = 0 AND A.ZUID IN (" +
            placeholders(b.countedAssets.size()) + ")",
        {}, b.countedAssets, [&](sqlite3_stmt* st) {
            rates.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                               sqlite3_column_double(st, 1));
        });
    std::string amount = "ZAMOUNTACCOUNT";
    if (!rates.empty()) {
        amount = "CASE ZASSETUID";
        for (const auto& [uid, rate] : rates)
            amount += " WHEN '" + uid + "' THEN ZAMOUNTACCOUNT * " + std::to_string(rate);
        amount += " ELSE ZAMOUNTACCOUNT END";
    }
    std::string uids;
    for (size_t k = 0; k < b.countedAssets.size(); ++k)
        uids += (k ? ", ?" : "?") + std::to_string(3 + k);
    std::vector<double> starts;
    for (const Window& w : b.periods) starts.push_back(w.start);
    std::vector<double> in(kPeriods), out(kPeriods);
    bare.run("SELECT ZDATE, ZDO_TYPE IN ('0', '4', '7'), " + amount +
                 " FROM ZINOUTCOME INDEXED BY MB_INOUTCOME_ASSETUID WHERE ZASSETUID IN (" + uids +
                 ") AND " + kLive +
                 " AND ZDO_TYPE IN ('0', '4', '7', '1', '3', '8') AND ZDATE >= ?1 AND ZDATE < ?2",
             {b.all.start, b.all.end}, b.countedAssets, [&](sqlite3_stmt* st) {
                 const double date = sqlite3_column_double(st, 0);
                 const auto at = std::upper_bound(starts.begin(), starts.end(), date);
                 if (at == starts.begin()) return;
                 const auto i = static_cast<std::size_t>(at - starts.begin()) - 1;
                 (sqlite3_column_int(st, 1) ? in : out)[i] += sqlite3_column_double(st, 2);
             });
    return seriesCheck(in, out);
}

void series(mb::bench::PairRunner& runner, const Book& b, Bare& bare) {
    RecordSums repository;
    InOutComeRepository::Assets accounts;
    for (const std::string& uid : b.countedAssets)
        if (auto a = CommonData::assetByUid(uid)) accounts.push_back(a);
    std::vector<RecordSums::DateRange> dates;
    for (const Window& w : b.periods) dates.push_back({dateOf(w.start), dateOf(w.end - 86400)});
    runner.run(
        "AssetSeries60", b.label,
        [&] {
            const std::vector<PeriodInOut> totals =
                repository.normalTotalAssetSumAmount(accounts, dates, "");
            std::vector<double> in(kPeriods), out(kPeriods);
            for (int i = 0; i < kPeriods; ++i) {
                in[i] = i < static_cast<int>(totals.size()) ? totals[i].totalIn : 0.0;
                out[i] = i < static_cast<int>(totals.size()) ? totals[i].totalOut : 0.0;
            }
            return seriesCheck(in, out);
        },
        [&] { return bareSeriesByAccount(b, bare); });

    // The trend as the chart asks for it: sumTrend picks the counted
    // accounts and their cards from the cache itself.
    std::vector<EasyDate> periods;
    const year_month_day lastMonthDay{lastMonthStart()};
    const year_month first = lastMonthDay.year() / lastMonthDay.month() - months(kPeriods - 1);
    for (int i = 0; i < kPeriods; ++i) {
        const year_month ym = first + months(i);
        const int intDate = static_cast<int>(ym.year()) * 10000 +
                            static_cast<int>(static_cast<unsigned>(ym.month())) * 100 + 1;
        periods.emplace_back(intDate, 6, false, 1);
    }
    runner.run(
        "Trend60", b.label,
        [&] {
            const std::vector<double> balance = repository.sumTrend(periods, 6);
            // The running balance back into period totals.
            std::vector<double> in(kPeriods), out(kPeriods);
            for (int i = 0; i < kPeriods; ++i) in[i] = balance[i] - (i ? balance[i - 1] : 0.0);
            return seriesCheck(in, out);
        },
        [&] { return bareSeriesByAccount(b, bare); });
    // The earlier bare plan (a date-index range per period) beside the best.
    runner.run(
        "AssetSeries60 date index / account index", b.label, [&] { return bareSeries(b, bare); },
        [&] { return bareSeriesByAccount(b, bare); });
}

// ---- the widget's figures

void widget(mb::bench::PairRunner& runner, const Book& b, Bare& bare) {
    RecordSums repository;
    // Spending: expenses, and transfers into a transfer-expense account from
    // another account (the book keeps no card accounting), in one pass over
    // yesterday, today and the month.
    const std::string te = placeholders(b.transferExpenses.size());
    const std::string sql =
        "SELECT TOTAL(CASE WHEN ZDATE >= ? AND ZDATE < ? THEN ZAMOUNT END), TOTAL(CASE WHEN "
        "ZDATE "
        ">= ? AND ZDATE < ? THEN ZAMOUNT END), TOTAL(CASE WHEN ZDATE >= ? AND ZDATE < ? THEN "
        "ZAMOUNT END) FROM ZINOUTCOME WHERE ZDATE >= ? AND ZDATE < ? AND " +
        std::string(kLive) + " AND (ZDO_TYPE = '1' OR (ZDO_TYPE = '3' AND ZTOASSETUID IN (" + te +
        ") AND ZASSETUID NOT IN (" + te + ")))";
    std::vector<std::string> texts = b.transferExpenses;
    texts.insert(texts.end(), b.transferExpenses.begin(), b.transferExpenses.end());
    const std::vector<double> bounds = {b.yesterday.start,
                                        b.yesterday.end,
                                        b.today.start,
                                        b.today.end,
                                        b.month.start,
                                        b.month.end,
                                        std::min(b.yesterday.start, b.month.start),
                                        std::max(b.today.end, b.month.end)};
    runner.run(
        "WidgetFigures", b.label,
        [&] {
            const auto f = repository.widgetFigures();
            return f.yesterdayAmount + 2 * f.todayAmount + 3 * f.periodSpending;
        },
        [&] {
            double yesterday = 0, today = 0, period = 0;
            bare.run(sql, bounds, texts, [&](sqlite3_stmt* st) {
                yesterday = sqlite3_column_double(st, 0);
                today = sqlite3_column_double(st, 1);
                period = sqlite3_column_double(st, 2);
            });
            return yesterday + 2 * today + 3 * period;
        });
}

// ---- saving new records

// What one new record holds; dates spread over the book's years, or its
// last month.
struct NewRecord {
    std::string uid, doType, account, toAccount, category, content;
    double date, amount;
};

std::vector<NewRecord> newRecords(const Book& b, bool recent) {
    std::mt19937_64 rng(7);
    std::vector<NewRecord> out;
    const double from = recent ? b.month.start : b.periods[1].start;
    const double span = b.month.end - from;
    for (int i = 0; i < kInserts; ++i) {
        NewRecord r;
        r.uid = fnd::Uuid::make();
        const bool transfer = i % 8 == 0;
        r.doType = transfer ? "3" : (i % 9 == 0 ? "0" : "1");
        r.account = b.accounts[rng() % b.accounts.size()];
        if (transfer) r.toAccount = b.accounts[rng() % b.accounts.size()];
        if (!transfer) r.category = b.categories[rng() % b.categories.size()];
        r.content = "payee " + std::to_string(rng() % 500);
        r.date = std::floor(from + static_cast<double>(rng() % static_cast<std::uint64_t>(span)));
        r.amount = static_cast<double>(rng() % 30000) / 100.0;
        out.push_back(std::move(r));
    }
    return out;
}

// By hand: one transaction of prepared INSERTs, the key counter raised.
double bareInsert(Bare& db, const std::vector<NewRecord>& records) {
    db.exec("BEGIN IMMEDIATE");
    std::int64_t entity = 0, pk = 0;
    db.run("SELECT Z_ENT, Z_MAX FROM Z_PRIMARYKEY WHERE Z_NAME = 'InOutCome'", {}, {},
           [&](sqlite3_stmt* st) {
               entity = sqlite3_column_int64(st, 0);
               pk = sqlite3_column_int64(st, 1);
           });
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(
        db.handle(),
        "INSERT INTO ZINOUTCOME (Z_PK, Z_ENT, Z_OPT, ZUID, ZDO_TYPE, ZDATE, "
        "ZAMOUNT, ZAMOUNTSUB, ZAMOUNTACCOUNT, ZASSETUID, ZTOASSETUID, ZCATEGORYUID, "
        "ZCONTENT, ZISDEL, ZISSYNCED) VALUES (?, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "0, 1)",
        -1, &st, nullptr);
    auto text = [&](int i, const std::string& s) {
        if (s.empty())
            sqlite3_bind_null(st, i);
        else
            sqlite3_bind_text(st, i, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
    };
    for (const auto& r : records) {
        sqlite3_bind_int64(st, 1, ++pk);
        sqlite3_bind_int64(st, 2, entity);
        text(3, r.uid);
        text(4, r.doType);
        sqlite3_bind_double(st, 5, r.date);
        for (int k = 6; k <= 8; ++k) sqlite3_bind_double(st, k, r.amount);
        text(9, r.account);
        text(10, r.toAccount);
        text(11, r.category);
        text(12, r.content);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    db.exec("UPDATE Z_PRIMARYKEY SET Z_MAX = " + std::to_string(pk) +
            " WHERE Z_NAME = 'InOutCome'");
    return db.exec("COMMIT") ? static_cast<double>(records.size()) : 0;
}

// The program: the records made in the context and saved at once.
double oursInsert(StoreStack& stack, const std::vector<NewRecord>& records) {
    store::Context* ctx = stack.managedObjectContext();
    if (!ctx) return 0;
    for (const auto& r : records) {
        auto o = mb::entity::as<InOutCome>(ctx->insertObject(InOutCome::kEntityName, r.uid));
        o->setDo_Type(r.doType);
        o->setDate(dateOf(r.date));
        o->setAmount(r.amount);
        o->setAmountSub(r.amount);
        o->setAmountAccount(r.amount);
        o->setAssetUid(r.account);
        if (!r.toAccount.empty()) o->setToAssetUid(r.toAccount);
        if (!r.category.empty()) o->setCategoryUid(r.category);
        o->setContent(r.content);
        o->setIsDel(0);
        o->setIsSynced(mb::SyncState::Pending);
    }
    return ctx->save() ? static_cast<double>(records.size()) : 0;
}

// The record indexes before covering indexes: one column each.
bool usePreviousIndexSet(const fs::path& file) {
    Bare db(file, false);
    return db.exec(
        "BEGIN; DROP INDEX IF EXISTS MB_INOUTCOME_DATE; DROP INDEX IF EXISTS "
        "MB_INOUTCOME_ASSETUID; DROP INDEX IF EXISTS MB_INOUTCOME_CATEGORYUID; "
        "CREATE INDEX MB_INOUTCOME_DATE ON ZINOUTCOME (ZDATE); "
        "CREATE INDEX MB_INOUTCOME_ASSETUID ON ZINOUTCOME (ZASSETUID); "
        "CREATE INDEX MB_INOUTCOME_CATEGORYUID ON ZINOUTCOME (ZCATEGORYUID); COMMIT; VACUUM");
}

// A copy of the book as another program would leave it: none of our
// indexes, the platform store's own on the relation columns.
bool makeForeign(const fs::path& file) {
    Bare db(file, false);
    std::vector<std::string> ours =
        uidsOf(db.handle(),
               "SELECT name FROM sqlite_master WHERE type = 'index' AND name LIKE "
               "'MB\\_%' ESCAPE '\\'");
    std::string sql = "BEGIN;";
    for (const auto& name : ours) sql += " DROP INDEX \"" + name + "\";";
    sql +=
        " CREATE INDEX ZTXTAG_TAG_INDEX ON ZTXTAG (ZTAG); CREATE INDEX ZTXTAG_TX_INDEX ON "
        "ZTXTAG (ZTX); COMMIT; VACUUM";
    return db.exec(sql);
}

// The indexes of our layout that the store makes in the foreign copy (all
// but the two that the platform store's indexes serve), as CREATE statements.
std::string missingIndexes(const fs::path& complete) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(complete.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    std::vector<std::string> creates = uidsOf(
        db,
        "SELECT sql FROM sqlite_master WHERE type = 'index' AND name LIKE 'MB\\_%' ESCAPE '\\' "
        "AND name NOT IN ('MB_TXTAG_TAG', 'MB_TXTAG_TX')");
    sqlite3_close(db);
    std::string sql = "BEGIN;";
    for (const auto& c : creates) sql += " " + c + ";";
    return sql + " COMMIT";
}

double fileMegabytes(const fs::path& file) {
    std::error_code ec;
    return static_cast<double>(fs::file_size(file, ec)) / 1e6;
}

// A work copy of `from` and what writes to it, made before each timed call.
struct Work {
    explicit Work(fs::path path) : file(std::move(path)) {}
    fs::path file;
    std::unique_ptr<StoreStack> stack;
    std::unique_ptr<Bare> bare;

    void copy(const fs::path& from) {
        stack.reset();
        bare.reset();
        fs::copy_file(from, file, fs::copy_options::overwrite_existing);
    }
    ~Work() {
        stack.reset();
        bare.reset();
        std::error_code ec;
        fs::remove(file, ec);
    }
};

void inserts(mb::bench::PairRunner& runner, const Book& b) {
    const int rounds = mb::bench::quick() ? 3 : 5;
    const auto spread = newRecords(b, false), recent = newRecords(b, true);
    Work ours(cacheFolder() / "work-ours.sqlite"), bare(cacheFolder() / "work-bare.sqlite");
    auto openStack = [](Work& w, const fs::path& from) {
        w.copy(from);
        const fs::path file = w.file;
        w.stack = std::make_unique<StoreStack>([file] { return file; });
        w.stack->managedObjectContext();
    };
    auto openBare = [](Work& w, const fs::path& from) {
        w.copy(from);
        w.bare = std::make_unique<Bare>(w.file, false);
    };
    if (runner.selected("Insert10k", b.label)) {
        mb::bench::Pair p{"Insert10k",
                          b.label,
                          [&] { return oursInsert(*ours.stack, spread); },
                          [&] { return bareInsert(*bare.bare, spread); },
                          [&] { openStack(ours, b.file); },
                          [&] { openBare(bare, b.file); }};
        p.rounds = rounds;
        p.warmUp = false;
        runner.run(p);
    }
    // The same bare inserts with the index set before covering indexes.
    for (const bool isRecent : {false, true}) {
        const std::string figure =
            std::string("Insert10k index set") + (isRecent ? " recent" : " spread");
        if (!runner.selected(figure, b.label)) continue;
        const fs::path previous = cacheFolder() / ("previous-set-" + b.file.filename().string());
        if (!fs::exists(previous)) {
            const fs::path part = previous.string() + ".part";
            fs::copy_file(b.file, part, fs::copy_options::overwrite_existing);
            if (!usePreviousIndexSet(part)) continue;
            fs::rename(part, previous);
        }
        const auto& records = isRecent ? recent : spread;
        mb::bench::Pair p{figure,
                          b.label,
                          [&] { return bareInsert(*ours.bare, records); },
                          [&] { return bareInsert(*bare.bare, records); },
                          [&] { openBare(ours, b.file); },
                          [&, previous] { openBare(bare, previous); }};
        p.rounds = rounds;
        p.warmUp = false;
        p.oursName = "now";
        p.bareName = "before";
        runner.run(p);
        if (!isRecent) {
            char line[160];
            std::snprintf(line, sizeof line,
                          "book %s: %.0f MB with the index set, %.0f MB with the one before",
                          b.label.c_str(), fileMegabytes(b.file), fileMegabytes(previous));
            runner.note(line);
        }
    }
}

// ---- the first open of a store from another program

void firstOpen(mb::bench::PairRunner& runner, const Book& b) {
    if (!runner.selected("FirstOpen foreign", b.label)) return;
    const fs::path foreign = cacheFolder() / ("foreign-" + b.file.filename().string());
    if (!fs::exists(foreign)) {
        const fs::path part = foreign.string() + ".part";
        fs::copy_file(b.file, part, fs::copy_options::overwrite_existing);
        if (!makeForeign(part)) return;
        fs::rename(part, foreign);
    }
    Work ours(cacheFolder() / "work-ours.sqlite"), bare(cacheFolder() / "work-bare.sqlite");
    const std::string creates = missingIndexes(b.file);
    double grown = 0;
    mb::bench::Pair p{"FirstOpen foreign",
                      b.label,
                      [&] {
                          const fs::path file = ours.file;
                          StoreStack stack([file] { return file; });
                          const bool ok = stack.managedObjectContext() != nullptr;
                          grown = fileMegabytes(file);
                          return ok ? 1.0 : 0.0;
                      },
                      [&] { return bare.bare->exec(creates) ? 1.0 : 0.0; },
                      [&] { ours.copy(foreign); },
                      [&] {
                          bare.copy(foreign);
                          bare.bare = std::make_unique<Bare>(bare.file, false);
                      }};
    p.rounds = mb::bench::quick() ? 1 : 3;
    p.warmUp = false;
    runner.run(p);
    char line[200];
    std::snprintf(line, sizeof line,
                  "first open of a foreign store, %s: %.0f MB -> %.0f MB (a book written with the "
                  "set: %.0f MB)",
                  b.label.c_str(), fileMegabytes(foreign), grown, fileMegabytes(b.file));
    runner.note(line);
}

// The figures' names, so that a filter can leave out a book unopened.
const char* const kFigures[] = {"MonthTotals",
                                "CategoryTotals all",
                                "CategoryTotals month",
                                "AccountTotals all",
                                "AccountTotals month",
                                "AssetSeries60",
                                "Trend60",
                                "WidgetFigures",
                                "Insert10k",
                                "Insert10k index set spread",
                                "Insert10k index set recent",
                                "FirstOpen foreign"};

}  // namespace

int main(int argc, char** argv) {
    mb::bench::PairRunner runner(argc, argv);
    if (!runner.ok()) return 2;
    const std::vector<std::int64_t> sizes = mb::bench::standardSizes();
    std::cout << "books of";
    for (auto n : sizes) std::cout << " " << label(n);
    std::cout << " records, kept in " << cacheFolder().string() << "\n";
    if (!Program::ensureHome()) return 1;
    for (std::int64_t records : sizes) {
        if (std::none_of(std::begin(kFigures), std::end(kFigures),
                         [&](const char* f) { return runner.selected(f, label(records)); }))
            continue;
        auto book = load(records);
        if (!book) return 1;
        // The program first: it brings the book to the current index set.
        if (!Program::open(book->file)) {
            std::cerr << "the store stack does not open " << book->file << "\n";
            return 1;
        }
        {
            Bare bare(book->file);
            monthTotals(runner, *book, bare);
            categoryTotals(runner, *book, bare, false);
            categoryTotals(runner, *book, bare, true);
            accountTotals(runner, *book, bare, false);
            accountTotals(runner, *book, bare, true);
            series(runner, *book, bare);
            widget(runner, *book, bare);
        }
        Program::close();
        inserts(runner, *book);
        firstOpen(runner, *book);
    }
    Program::shutDown();
    runner.printTable(mb::bench::quick() ? "" : "100k");
    return 0;
}
