// The cross-platform database: the export of a book (ours, MyDBCopyAndroid)
// beside the copy a person would type into the sqlite3 shell (bare): the
// output's transaction table with its indexes, then one INSERT INTO …
// SELECT from the attached store; and the import of that file (ours,
// AndroidToMyDB: file checks, a new store beside the old one, its check and
// the swap) beside one INSERT INTO … SELECT from the attached file into an
// empty store; and the restore of that file as a backup of the other
// edition beside the same copy. The transaction table holds all but a few dozen rows of the
// generated books, so the bare sides copy it alone. Back to back in
// alternating rounds (mb::bench::PairRunner).
//
// Books: the standard books of 100k and 1M records (QUICK=1: 10k).

#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "bench/BenchBooks.h"
#include "bench/BenchSupport.h"
#include "interchange/AndroidToMyDB.h"
#include "interchange/EasyInitDataMake.h"
#include "interchange/MyDBCopyAndroid.h"
#include "storage/StoreStack.h"

namespace {
namespace fs = std::filesystem;
using namespace mb::bench;

const char* kTxTable =
    "CREATE TABLE INOUTCOME (AID INTEGER PRIMARY KEY, uid TEXT, assetUid TEXT, CARDDIVIDMONTH "
    "VARCHAR, ctgUid TEXT, toAssetUid TEXT, ZCONTENT VARCHAR, ZDATE VARCHAR, WDATE VARCHAR, "
    "wtime TEXT, paid TEXT, DO_TYPE VARCHAR, ZMONEY VARCHAR, txUidTrans TEXT, ZDATA VARCHAR, "
    "SMS_RDATE VARCHAR, IN_ZMONEY VARCHAR, ASSET_NIC VARCHAR, CATEGORY_NAME VARCHAR, "
    "cardDivideUid TEXT, CARD_DIVIDE_MONTH_STR VARCHAR, MARK INTEGER, txUidFee TEXT, SMS_ORIGIN "
    "VARCHAR, SMS_PARSE_CONTENT VARCHAR, IS_DEL INTEGER, UTIME INTEGER, currencyUid TEXT, "
    "AMOUNT_ACCOUNT REAL, lat TEXT, lng TEXT, gstd TEXT, isSynced integer, syncTime real, "
    "syncVersion integer);"
    "CREATE INDEX INOUTCOME_IDX2 ON INOUTCOME (DO_TYPE);"
    "CREATE INDEX INOUTCOME_IDX3 ON INOUTCOME (ZDATE);"
    "CREATE INDEX INOUTCOME_IDX4 ON INOUTCOME (WDATE);"
    "CREATE INDEX INOUTCOME_IDX5 ON INOUTCOME (SMS_RDATE);"
    "CREATE INDEX INOUTCOME_IDX6 ON INOUTCOME (UTIME);"
    "CREATE INDEX INOUTCOME_IDX7 ON INOUTCOME (assetUid);"
    "CREATE INDEX INOUTCOME_IDX8 ON INOUTCOME (ctgUid);"
    "CREATE INDEX INOUTCOME_IDX9 ON INOUTCOME (currencyUid);"
    "CREATE UNIQUE INDEX UNIQUE_IDX_INOUTCOME_UID ON INOUTCOME (uid);";

const char* kExportCopy =
    "INSERT INTO INOUTCOME (uid, assetUid, CARDDIVIDMONTH, ctgUid, toAssetUid, ZCONTENT, ZDATE, "
    "WDATE, wtime, DO_TYPE, ZMONEY, txUidTrans, ZDATA, SMS_RDATE, IN_ZMONEY, ASSET_NIC, "
    "CATEGORY_NAME, cardDivideUid, CARD_DIVIDE_MONTH_STR, MARK, txUidFee, SMS_ORIGIN, "
    "SMS_PARSE_CONTENT, IS_DEL, UTIME, currencyUid, AMOUNT_ACCOUNT, lat, lng, gstd, isSynced) "
    "SELECT ZUID, ZASSETUID, ZCARDDIVIDEMONTH, ZCATEGORYUID, ZTOASSETUID, ZCONTENT, "
    "CAST((ZDATE + 978307200) * 1000.0 AS TEXT), ZTXDATESTR, ZWTIME, ZDO_TYPE, CAST(ZAMOUNT AS "
    "TEXT), ZTXUIDTRANS, ZMEMO, ZSMSRDATE, CAST(ZAMOUNTSUB AS TEXT), ZASSET_NIC, "
    "ZCATEGORY_NAME, ZCARDDIVIDEUID, ZCARDDIVIDEMONTHSTR, ZMARK, ZTXUIDFEE, ZSMSORIGINE, "
    "ZSMSPARSECONTENTS, ZISDEL, ZUTIME, ZCURRENCYUID, ZAMOUNTACCOUNT, ZLAT, ZLNG, ZGSTD, 2 "
    "FROM book.ZINOUTCOME ORDER BY Z_PK";

const char* kImportCopy =
    "INSERT INTO ZINOUTCOME (Z_ENT, Z_OPT, ZISSYNCED, ZUID, ZASSETUID, ZCARDDIVIDEMONTH, "
    "ZCATEGORYUID, ZTOASSETUID, ZCONTENT, ZDATE, ZTXDATESTR, ZWTIME, ZPAID, ZDO_TYPE, ZAMOUNT, "
    "ZTXUIDTRANS, ZMEMO, ZAMOUNTSUB, ZASSET_NIC, ZCATEGORY_NAME, ZCARDDIVIDEUID, "
    "ZCARDDIVIDEMONTHSTR, ZMARK, ZTXUIDFEE, ZSMSORIGINE, ZSMSPARSECONTENTS, ZISDEL, ZUTIME, "
    "ZCURRENCYUID, ZAMOUNTACCOUNT, ZLAT, ZLNG, ZGSTD, ZAID) SELECT (SELECT Z_ENT FROM "
    "Z_PRIMARYKEY WHERE Z_NAME = 'InOutCome'), 1, 2, uid, assetUid, CARDDIVIDMONTH, ctgUid, "
    "toAssetUid, ZCONTENT, CAST(ZDATE AS INTEGER) / 1000 - 978307200, WDATE, wtime, paid, "
    "DO_TYPE, ZMONEY, txUidTrans, ZDATA, IN_ZMONEY, ASSET_NIC, CATEGORY_NAME, cardDivideUid, "
    "CARD_DIVIDE_MONTH_STR, MARK, txUidFee, SMS_ORIGIN, SMS_PARSE_CONTENT, IS_DEL, UTIME, "
    "currencyUid, AMOUNT_ACCOUNT, lat, lng, gstd, AID FROM src.INOUTCOME ORDER BY AID";

double countRows(const fs::path& file, const char* table) {
    Bare db(file);
    double n = -1;
    db.run(std::string("SELECT COUNT(*) FROM ") + table, {}, {},
           [&](sqlite3_stmt* st) { n = sqlite3_column_double(st, 0); });
    return n;
}

void removeFile(const fs::path& file) {
    std::error_code ec;
    for (const char* suffix : {"", "-journal"}) fs::remove(file.string() + suffix, ec);
}

void run(PairRunner& runner, const std::string& book, const fs::path& base, const fs::path& dir) {
    const fs::path work = dir / "work.sqlite", ours = dir / "ours-out.sqlite",
                   bare = dir / "bare-out.sqlite", empty = dir / "empty.sqlite",
                   target = dir / "bare-in.sqlite";
    std::error_code ec;
    fs::copy_file(base, work, fs::copy_options::overwrite_existing, ec);
    if (ec || !Program::open(work)) {
        std::cerr << "no working copy of " << base << "\n";
        return;
    }
    Pair exportPair{"Export", book,
                    [&] {
                        if (!MyDBCopyAndroid().copy(work, ours)) return -1.0;
                        return countRows(ours, "INOUTCOME");
                    },
                    [&] {
                        removeFile(bare);
                        std::ofstream(bare.string()).close();  // the shell makes the file
                        Bare db(bare, false);
                        const std::string attach = "ATTACH DATABASE '" + work.string() + "' AS book";
                        if (!db.exec(kTxTable) || !db.exec(attach) || !db.exec("BEGIN") ||
                            !db.exec(kExportCopy) || !db.exec("COMMIT"))
                            return -1.0;
                        return countRows(bare, "INOUTCOME");
                    }, nullptr, nullptr};
    exportPair.warmUp = false;
    exportPair.rounds = quick() ? 3 : 5;
    runner.run(exportPair);

    // The imports read the export's file; with the export filtered out it is
    // written once here.
    const bool readsTheExport =
        runner.selected("Import", book) || runner.selected("Other edition restore", book);
    if (!fs::exists(ours) && readsTheExport && !MyDBCopyAndroid().copy(work, ours)) {
        std::cerr << "no export of " << base << " to import\n";
        return;
    }
    // An empty store of the program, for the bare import to fill.
    {
        removeFile(empty);
        StoreStack fresh([empty] { return empty; });
        if (!fresh.managedObjectContext()) return;
    }
    Pair importPair{"Import", book,
                    [&] {
                        auto outcome = AndroidToMyDB(*Program::stack()).androidToMyDB(ours);
                        if (!outcome.ok) return -1.0;
                        return countRows(work, "ZINOUTCOME");
                    },
                    [&] {
                        Bare db(target, false);
                        const std::string attach = "ATTACH DATABASE '" + ours.string() + "' AS src";
                        if (!db.exec(attach) || !db.exec("BEGIN") || !db.exec(kImportCopy) ||
                            !db.exec("COMMIT"))
                            return -1.0;
                        return countRows(target, "ZINOUTCOME");
                    }, nullptr, nullptr};
    importPair.beforeBare = [&] {
        removeFile(target);
        fs::copy_file(empty, target, fs::copy_options::overwrite_existing, ec);
    };
    importPair.warmUp = false;
    importPair.rounds = quick() ? 3 : 5;
    runner.run(importPair);

    // The restore of the same file as a backup of the other edition (ours:
    // EasyInitDataMake::restoreAndroid, the check and uid repair of the
    // file, its rows read a statement step at a time into a store of its
    // own, the migrations and the swap) beside the same bare copy. The
    // repair changes the file, so each round reads a copy.
    const fs::path other = dir / "other-edition.sqlite";
    Pair otherPair{"Other edition restore", book,
                   [&] {
                       if (!EasyInitDataMake::shared().restoreAndroid(other.string())) return -1.0;
                       return countRows(work, "ZINOUTCOME");
                   },
                   importPair.bare, nullptr, importPair.beforeBare};
    otherPair.beforeOurs = [&] {
        removeFile(other);
        fs::copy_file(ours, other, fs::copy_options::overwrite_existing, ec);
    };
    otherPair.warmUp = false;
    otherPair.rounds = quick() ? 3 : 5;
    runner.run(otherPair);
    Program::close();
    for (const fs::path& f : {work, ours, bare, empty, target, other}) removeFile(f);
}

}  // namespace

int main(int argc, char** argv) {
    PairRunner runner(argc, argv);
    if (!runner.ok()) return 2;
    const std::vector<std::int64_t> sizes =
        quick() ? std::vector<std::int64_t>{10000} : std::vector<std::int64_t>{100000, 1000000};
    if (!Program::ensureHome()) return 1;
    const fs::path dir = fs::temp_directory_path() / ("mb-interchange-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    for (std::int64_t records : sizes) {
        auto base = BookGenerator(standardBook(records)).cached(cacheFolder());
        if (!base) {
            std::cerr << "book of " << records << ": " << base.error().message << "\n";
            return 1;
        }
        run(runner, label(records), *base, dir);
    }
    Program::shutDown();
    std::error_code ec;
    fs::remove_all(dir, ec);
    runner.printTable(quick() ? "" : "100k");
    return 0;
}
