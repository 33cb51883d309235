// The imports of a small file, where what every import pays before its
// rows is most of the time: the cross-platform database of a small book
// (ours: AndroidToMyDB, the file's checks, a new store beside the book, its
// check and the swap) and a small backup of the other edition (ours:
// EasyInitDataMake::restoreAndroid, the checks and uid repair of the file,
// its rows read into a store of its own, the migrations, the check and the
// swap), each beside one sqlite3_exec of the new store's schema in one
// transaction on a new file, the physical limit of the store every import
// builds. The files are the store fuzz targets' seeds. Alternating rounds
// (mb::bench::PairRunner).
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "bench/BenchBooks.h"
#include "bench/BenchSupport.h"
#include "interchange/AndroidToMyDB.h"
#include "interchange/EasyInitDataMake.h"
#include "storage/StoreStack.h"

namespace fs = std::filesystem;

namespace {

using namespace mb::bench;

}  // namespace

int main(int argc, char** argv) {
    PairRunner runner(argc, argv);
    if (!runner.ok()) return 2;
    if (!Program::ensureHome()) return 1;
    const fs::path seeds = MB_FUZZ_SEEDS;
    const fs::path dir = fs::temp_directory_path() / ("mb-small-import-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path book = dir / "quenta.sqlite", bare = dir / "bare-new.sqlite",
                   crossPlatform = dir / "small-book.sqlite", other = dir / "small-backup.db";
    { StoreStack(([book] { return book; })).managedObjectContext(); }
    const std::string schema = newStoreSchema(book);
    if (schema.empty() || !Program::open(book)) {
        std::cerr << "no book to import into\n";
        return 1;
    }
    const auto bareSide = [&] { return execOnNewFile(bare, schema) ? 1.0 : -1.0; };
    const auto beforeBare = [&] { mb::bench::removeStore(bare); };

    Pair cross{"Cross-platform import", "small", [&] {
                   auto outcome = AndroidToMyDB(*Program::stack()).androidToMyDB(crossPlatform);
                   return outcome.ok ? 1.0 : -1.0;
               },
               bareSide, [&] { mb::bench::copyOver(seeds / "crossplatform" / "small-book.sqlite", crossPlatform); },
               beforeBare};
    cross.oursName = "AndroidToMyDB";
    cross.bareName = "one exec of the schema";
    runner.run(cross);

    // The repair of uids writes to the file it reads: each call reads a copy.
    Pair restore{"Other edition restore", "small", [&] {
                     return EasyInitDataMake::shared().restoreAndroid(other.string()) ? 1.0 : -1.0;
                 },
                 bareSide, [&] { mb::bench::copyOver(seeds / "androidbackup" / "small-backup.db", other); },
                 beforeBare};
    restore.oursName = "restoreAndroid";
    restore.bareName = "one exec of the schema";
    runner.run(restore);

    Program::close();
    Program::shutDown();
    std::error_code ec;
    fs::remove_all(dir, ec);
    runner.printTable();
    return 0;
}
