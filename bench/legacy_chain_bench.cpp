// The data-version chain of an old book (EasyInitDataMake::_doMigration: the
// old model's conversions, then the numbered steps to the current version)
// on the test kit's old book at version 2050 with 100, 1,000 and 10,000 more
// old records, beside what a person would type into the sqlite3 shell to write
// the columns the chain fills on every record (its uid, its date's text and
// the uids of its account and category) in one statement and one
// transaction. Each round starts from a copy of the same old file; the copy
// and the store's open are not timed. The answer is the number of records
// with a uid: the chain also folds one of the old book's rows away, so it
// gives one fewer.

#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "bench/BenchBooks.h"
#include "bench/BenchSupport.h"
#include "interchange/EasyInitDataMake.h"
#include "storage/CommonData.h"
#include "storage/CurrencySettings.h"
#include "storage/StoreStack.h"
#include "support/book/LegacyBook.h"

namespace {
namespace fs = std::filesystem;
using namespace mb::bench;

const char* kBareChain =
    "BEGIN;"
    "UPDATE ZINOUTCOME SET ZUID = printf('%08X-LEGACY-%d', Z_PK, ZAID),"
    " ZTXDATESTR = strftime('%Y-%m-%d', ZDATE + 978307200, 'unixepoch'),"
    " ZASSETUID = (SELECT printf('%08X-ASSET', a.Z_PK) FROM ZASSET a WHERE a.ZAID = ZASSET_ID),"
    " ZCATEGORYUID = (SELECT printf('%08X-CATEGORY', c.Z_PK) FROM ZCATEGORY c"
    " WHERE c.ZAID = ZCATEGORY_ID);"
    "UPDATE ZETC SET ZDATA = '2194' WHERE ZDATATYPE = 273;"
    "COMMIT;";

double recordsWithUid(const fs::path& file) {
    Bare db(file);
    double n = -1;
    db.run("SELECT COUNT(*) FROM ZINOUTCOME WHERE ZUID IS NOT NULL", {}, {},
           [&](sqlite3_stmt* st) { n = sqlite3_column_double(st, 0); });
    return n;
}

// The old book of the tests at 2050 and `records` more records of the
// same old form, spread over its accounts, categories and the year.
bool writeOldBook(const fs::path& file, int records) {
    std::error_code ec;
    fs::remove(file, ec);
    if (!Program::open(file)) return false;
    store::Context& ctx = *Program::stack()->managedObjectContext();
    mbtest::LegacyBook::write(ctx, 2050);
    mbtest::LegacyBook book(ctx);
    const char* kinds[] = {"0", "1", "1", "1"};
    for (int i = 0; i < records; ++i)
        book.record(100 + i, kinds[i % 4], 1 + i % 2, 1 + i % 3,
                    std::to_string(100 + (i * 37) % 100000), 1 + i % 365,
                    i % 5 == 0 ? "09:30 Coffee" : "Shop " + std::to_string(i % 50));
    book.save();
    Program::close();
    return true;
}

void copyOver(const fs::path& from, const fs::path& to) {
    Program::close();
    std::error_code ec;
    fs::remove(to.string() + "-journal", ec);
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec) std::cerr << "no copy of " << from << ": " << ec.message() << "\n";
}

void run(PairRunner& runner, int records, const fs::path& dir) {
    const fs::path old = dir / ("old-" + std::to_string(records) + ".sqlite");
    const fs::path work = dir / "work.sqlite";
    if (!writeOldBook(old, records)) {
        std::cerr << "no old book of " << records << " records\n";
        return;
    }
    Pair pair{"Old book chain",
              records < 1000 ? std::to_string(records) : std::to_string(records / 1000) + "k",
              [&] {
                  if (!EasyInitDataMake::shared()._doMigration()) return -1.0;
                  return recordsWithUid(work);
              },
              [&] {
                  Bare db(work, false);
                  if (!db.exec(kBareChain)) return -1.0;
                  return recordsWithUid(work);
              },
              nullptr,
              nullptr};
    pair.beforeOurs = [&] {
        copyOver(old, work);
        if (!Program::open(work)) std::cerr << "the store stack does not open " << work << "\n";
        // The old book's money, as the tests' old books have it.
        mb::CurrencySettings::shared() = {};
        mb::CurrencySettings::shared().countryMoney = "US$";
        mb::CurrencySettings::shared().pastStandCur = "US$";
    };
    pair.beforeBare = [&] { copyOver(old, work); };
    pair.warmUp = false;
    pair.rounds = quick() ? 3 : 5;
    runner.run(pair);
    Program::close();
}

}  // namespace

int main(int argc, char** argv) {
    PairRunner runner(argc, argv);
    if (!runner.ok()) return 2;
    if (!Program::ensureHome()) return 1;
    EasyInitDataMake::shared().setAppType("");
    const fs::path dir =
        fs::temp_directory_path() / ("mb-legacy-chain-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    for (int records : {100, 1000, 10000}) run(runner, records, dir);
    Program::shutDown();
    std::error_code ec;
    fs::remove_all(dir, ec);
    runner.printTable("1k");
    return 0;
}
