// The whole-store transfers of the sync engine on the generated books,
// against the test kit's fake cloud on loopback, each beside what a person
// would do by hand for the same result, in alternating rounds
// (mb::bench::PairRunner), with the peak resident memory of each side:
// - upload: ours is SyncCore::uploadSqliteWithPath (the cross-platform
//   export of the store into a file, the upload address, the PUT streamed
//   from the file, the bookkeeping); bare is the export as one INSERT …
//   SELECT between attached files (the transaction table with its indexes,
//   which holds all but a few dozen rows) and one curl PUT of the file to a
//   signed address of the same fake;
// - download: ours is SyncCore::downloadSqliteWithUrl of the gzip-compressed
//   export (the GET streamed to a file, gunzip file to file, the checked
//   import that replaces the store); bare is one curl GET into a file,
//   `gzip -dc` into the store file, and one INSERT … SELECT from the
//   attached file into an empty store.
// QUICK=1 uses the 10k book.

#include <curl/curl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "bench/BenchBooks.h"
#include "bench/BenchSupport.h"
#include "foundation/CurrentUser.h"
#include "foundation/PathUtil.h"
#include "interchange/MyDBCopyAndroid.h"
#include "online/CloudSettings.h"
#include "online/CurrencyRateClient.h"
#include "online/SyncCore.h"
#include "platform/foundation/Gzip.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/Reachability.h"
#include "storage/StoreStack.h"
#include "cloudfake/FakeCloud.h"

namespace {
namespace fs = std::filesystem;
using namespace mb::bench;

// The transaction table of the cross-platform layout and the two copies (as
// the interchange benchmark writes them by hand).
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

// Source and target columns pair up by position, so edit both lists together. ZDATE holds seconds
// since 2001; adding 978307200 makes them Unix seconds, and the factor 1000 makes milliseconds:
// 700000000 becomes the text "1678307200000.0". AID isn't given, so SQLite numbers the rows in the
// order of Z_PK. The store must be attached under the name `book`.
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

// Turns the export's dates back: the cast takes the whole number at the start of the text, so
// "1678307200000.0" / 1000 - 978307200 gives 700000000. Both steps are integer arithmetic, which
// drops fractions of a second. Z_ENT is looked up by name in the target store, and the export must
// be attached as `src`.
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

// Writing 5 here makes Linux set the process's peak resident size back to its current size, so
// each side starts its own measurement. Memory already resident at this moment still counts in the
// new peak.
void resetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}
// VmHWM is given in kB: "VmHWM: 204800 kB" gives 200. stod skips the blanks after the label and
// stops before the unit. Without such a line the result is 0, which never raises a kept maximum.
double peakMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// Stays at -1 if the query yields no row, the same value the two sides of a pair return for a
// failure.
double countRows(const fs::path& file, const char* table) {
    Bare db(file);
    double n = -1;
    db.run(std::string("SELECT COUNT(*) FROM ") + table, {}, {},
           [&](sqlite3_stmt* st) { n = sqlite3_column_double(st, 0); });
    return n;
}

// The journal goes with the file, because SQLite could otherwise play a leftover journal back into
// a new database of the same name.
void removeFile(const fs::path& file) {
    std::error_code ec;
    for (const char* suffix : {"", "-journal"}) fs::remove(file.string() + suffix, ec);
}

// One curl transfer as the command-line tool makes it: PUT from a file, or
// GET into a file. False unless the status is 200.
bool curlTransfer(const std::string& url, const fs::path& file, bool put) {
    CURL* curl = curl_easy_init();
    if (!curl) return false;
    // Opening for a GET empties the file first, so nothing of an earlier round remains in it.
    std::FILE* f = std::fopen(file.c_str(), put ? "rb" : "wb");
    if (!f) {
        curl_easy_cleanup(curl);
        return false;
    }
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    std::error_code ec;
    if (put) {
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        // No read or write callback is set, so libcurl uses its defaults, fread and fwrite, which
        // expect exactly such a FILE pointer.
        curl_easy_setopt(curl, CURLOPT_READDATA, f);
        // With the size known beforehand, curl can announce the length of the body as a plain file
        // upload does.
        curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE,
                         static_cast<curl_off_t>(fs::file_size(file, ec)));
    } else {
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, f);
    }
    const CURLcode rc = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    // Closing writes out what is still buffered, so a caller may read the downloaded file only
    // after this function has returned.
    std::fclose(f);
    // An HTTP error such as 404 still gives CURLE_OK, because curl isn't told to fail on it; the
    // status has to be checked as well.
    return rc == CURLE_OK && status == 200;
}

// Runs the main loop until the flag is set (the client's answers land there).
void runUntil(const bool& done) {
    while (!done) fnd::RunLoop::main().runOnce(0.01);
}

// The peak of each side over its rounds.
struct Peaks {
    // Both start at 0 and only grow, as each round stores the larger of the old value and its own
    // peak.
    double ours = 0, bare = 0;
};

// Measures the upload pair, prepares a compressed export on the fake server, then measures the
// download pair. The order matters: the export is made from `work` before the download replaces
// that store. If the preparation fails, the function returns early and the remaining pairs are not
// run.
void run(PairRunner& runner, const std::string& book, const fs::path& base, const fs::path& dir,
         mbtest::FakeCloud& cloud) {
    const fs::path work = dir / "work.sqlite", bareOut = dir / "bare-out.sqlite",
                   empty = dir / "empty.sqlite", target = dir / "bare-in.sqlite",
                   got = dir / "bare-got.sqlite.gz";
    std::error_code ec;
    // The download replaces the open store, so the work happens on a copy and the cached book
    // stays as it was generated.
    fs::copy_file(base, work, fs::copy_options::overwrite_existing, ec);
    if (ec || !Program::open(work)) {
        std::cerr << "no working copy of " << base << "\n";
        return;
    }
    SyncCore sync(*Program::stack());
    int version = 1;
    Peaks upload;
    Pair uploadPair{"Store upload", book,
                    [&] {
                        resetPeak();
                        bool done = false;
                        bool ok = false;
                        // Every round uploads under a new version, starting at 2, and the stored
                        // file's name begins with it: "2_19_3_1_u1.sqlite". The lookup after the
                        // upload therefore finds this round's file and not an earlier one.
                        ++version;
                        // The callback writes to locals of this round by reference, so the round
                        // must not return before it has run; runUntil keeps it here, turning the
                        // main loop that delivers the answer.
                        sync.uploadSqliteWithPath(work, version, 1, [&](auto error) {
                            ok = !error;
                            done = true;
                        });
                        runUntil(done);
                        // The peak is read before the rows are counted, so the check doesn't add
                        // to the measured memory.
                        upload.ours = std::max(upload.ours, peakMiB());
                        const std::string name = std::to_string(version) + "_19_3_1_u1.sqlite";
                        const auto stored = cloud.file("u1", 3, name);
                        return ok && stored ? countRows(stored->path, "INOUTCOME") : -1.0;
                    },
                    [&] {
                        resetPeak();
                        removeFile(bareOut);
                        {
                            // SQLite takes an empty file as a new database, so creating one is
                            // enough for the tables to be written into it.
                            std::ofstream(bareOut.string()).close();
                            Bare db(bareOut, false);
                            const std::string attach = "ATTACH DATABASE '" + work.string() + "' AS book";
                            // The indexes are made before the copy, so every inserted row updates
                            // them too. The first step that fails ends the round with -1.
                            if (!db.exec(kTxTable) || !db.exec(attach) || !db.exec("BEGIN") ||
                                !db.exec(kExportCopy) || !db.exec("COMMIT"))
                                return -1.0;
                        }
                        // The block above has closed the database by now, so the file is complete
                        // when curl reads it.
                        const std::string url = cloud.signedAddress("u1", 3, "bare.sqlite");
                        if (!curlTransfer(url, bareOut, true)) return -1.0;
                        upload.bare = std::max(upload.bare, peakMiB());
                        const auto stored = cloud.file("u1", 3, "bare.sqlite");
                        return stored ? countRows(stored->path, "INOUTCOME") : -1.0;
                    },
                    nullptr, nullptr};
    uploadPair.warmUp = false;
    uploadPair.rounds = quick() ? 3 : 3;
    runner.run(uploadPair);

    // The server's store for the download: the export, gzip-compressed.
    const std::string gzName = "90_19_3_1_u1.sqlite.gz";
    const fs::path exported = dir / "export.sqlite", zipped = dir / gzName;
    // Both download sides fetch this one file, so they start from the same bytes.
    if (!MyDBCopyAndroid().copy(work, exported) || !fnd::Gzip::compressFile(exported, zipped).ok()) {
        std::cerr << "no server store for the download\n";
        return;
    }
    cloud.putFile("u1", 3, {gzName, "", "application/gzip", 0, zipped});
    const std::string url = cloud.signedAddress("u1", 3, gzName);
    {
        removeFile(empty);
        // Opening a stack on a missing file writes the model's whole layout, which gives an empty
        // store. It is closed at the end of this block, before the file is copied as the target of
        // the bare import.
        StoreStack fresh([empty] { return empty; });
        if (!fresh.managedObjectContext()) return;
    }
    Peaks download;
    Pair downloadPair{"Store download", book,
                      [&] {
                          resetPeak();
                          // The result is returned directly, so there is no main loop to turn
                          // here. The version 90 matches the start of gzName.
                          const auto error = sync.downloadSqliteWithUrl(url, "application/gzip", gzName, 90, 1);
                          download.ours = std::max(download.ours, peakMiB());
                          // The import replaces the store behind `work`, so counting there shows
                          // what arrived.
                          return error ? -1.0 : countRows(work, "ZINOUTCOME");
                      },
                      [&] {
                          resetPeak();
                          if (!curlTransfer(url, got, false)) return -1.0;
                          const fs::path plain = dir / "bare-got.sqlite";
                          const std::string gunzip =
                              "gzip -dc '" + got.string() + "' > '" + plain.string() + "'";
                          // gzip runs as a process of its own, so its memory isn't part of the
                          // bare peak, which covers only this process.
                          if (std::system(gunzip.c_str()) != 0) return -1.0;
                          {
                              Bare db(target, false);
                              const std::string attach = "ATTACH DATABASE '" + plain.string() + "' AS src";
                              if (!db.exec(attach) || !db.exec("BEGIN") || !db.exec(kImportCopy) ||
                                  !db.exec("COMMIT"))
                                  return -1.0;
                          }
                          download.bare = std::max(download.bare, peakMiB());
                          // These two are removed in the round itself, as the clean-up at the end
                          // of run doesn't list them.
                          removeFile(got);
                          removeFile(plain);
                          return countRows(target, "ZINOUTCOME");
                      },
                      nullptr, nullptr};
    // Each bare round starts from a new copy of the empty store; otherwise the rows of the
    // previous round would still be in the target.
    downloadPair.beforeBare = [&] {
        removeFile(target);
        fs::copy_file(empty, target, fs::copy_options::overwrite_existing, ec);
    };
    downloadPair.warmUp = false;
    downloadPair.rounds = 3;
    runner.run(downloadPair);
    runner.note("peak resident memory, upload " + book + ": ours " + std::to_string(upload.ours) +
                " MiB, bare " + std::to_string(upload.bare) + " MiB");
    runner.note("peak resident memory, download " + book + ": ours " + std::to_string(download.ours) +
                " MiB, bare " + std::to_string(download.bare) + " MiB");
    // The program's store is closed before its file is deleted.
    Program::close();
    for (const fs::path& f : {work, bareOut, empty, target, exported, zipped}) removeFile(f);
}

}  // namespace

// Sets up the fake cloud and a signed-in user first, because run expects both. Exit code 2 means
// the runner didn't accept its start, 1 that the set-up failed.
int main(int argc, char** argv) {
    PairRunner runner(argc, argv);
    if (!runner.ok()) return 2;
    if (!Program::ensureHome()) return 1;
    fs::create_directories(PathUtil::document());
    fs::create_directories(PathUtil::support());
    const fs::path dir = fs::temp_directory_path() / ("mb-store-transfer-bench-" + std::to_string(getpid()));
    fs::create_directories(dir / "storage");
    mbtest::FakeCloud cloud;
    // Stored files are kept on disk so that run can open an uploaded one as a database and count
    // its rows.
    cloud.storeFilesIn(dir / "storage");
    mbtest::FakeCloud::User user;
    user.id = "u1";
    user.email = "kim@example.com";
    cloud.addUser(user);
    // User "u1" and book 3 are repeated as literals in run, in signed addresses, lookups and file
    // names, so they must change together.
    cloud.addBook("u1", 3, "Book", true);
    net::Reachability::setOverride(2);
    // Both the rate client and, through the source on the next line, the cloud settings now point
    // to the fake, so this must come before the sign-in and the transfers.
    CurrencyRateClient::setServerBase(cloud.base());
    CloudSettings::setApiBaseSource([] { return CurrencyRateClient::serverBase(); });
    if (!CurrentUser::setLoginInfo(cloud.signInReply("u1", "bench"))) return 1;

    // The full run uses a million records; QUICK=1 brings it down to 10000.
    const std::int64_t records = quick() ? 10000 : 1000000;
    auto base = BookGenerator(standardBook(records)).cached(cacheFolder());
    if (!base) {
        std::cerr << "book of " << records << ": " << base.error().message << "\n";
        return 1;
    }
    run(runner, label(records), *base, dir, cloud);
    // Shutting the program down comes before its server addresses are reset and its folder is
    // deleted.
    Program::shutDown();
    CloudSettings::setApiBaseSource(nullptr);
    CurrencyRateClient::setServerBase(std::nullopt);
    std::error_code ec;
    fs::remove_all(dir, ec);
    runner.printTable();
    return 0;
}
