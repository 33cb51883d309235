// What every new book, restore and import pays before its own work, in
// alternating rounds, each beside the physical limit of the same work:
// - new store: a store stack made on a missing file and opened (the whole
//   layout of the model written) beside one sqlite3_exec of the same
//   schema's statements in one transaction on a new file;
// - open: a store stack opened on a copy of the generated book (its checks,
//   the layout compared and brought, the key counters) beside an open of
//   the file that reads its schema once;
// - refused restore: BackupUtil::restoreDB of a file that is no store, with
//   a stack open on a copy of the book, beside the copy of its bytes beside
//   the book and the integrity check that refuses it.
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "backup/BackupUtil.h"
#include "bench/BenchBooks.h"
#include "bench/BenchSupport.h"
#include "foundation/Config.h"
#include "storage/StoreStack.h"

namespace fs = std::filesystem;

namespace {

void removeStore(const fs::path& file) {
    std::error_code ec;
    fs::remove(file, ec);
    fs::remove(StoreStack::openMarkerPath(file), ec);
    fs::remove(file.string() + "-journal", ec);
}

bool bareExec(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
              sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

bool copyOf(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    return fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
}

mb::bench::Pair pairOf(std::string figure, std::string book, std::string bareName) {
    mb::bench::Pair pair;
    pair.figure = std::move(figure);
    pair.book = std::move(book);
    pair.oursName = "StoreStack";
    pair.bareName = std::move(bareName);
    return pair;
}

void newStore(mb::bench::PairRunner& runner, const std::string& book, const fs::path& out) {
    if (!runner.selected("new store", book)) return;
    const fs::path ours = out / "new.sqlite";
    const fs::path bare = out / "bare-new.sqlite";
    removeStore(ours);
    { StoreStack(([ours] { return ours; })).managedObjectContext(); }
    const std::string schema = mb::bench::schemaOf(ours);
    mb::bench::Pair pair = pairOf("new store", book, "one exec of the schema");
    pair.beforeOurs = [=] { removeStore(ours); };
    pair.beforeBare = [=] { removeStore(bare); };
    pair.ours = [=] {
        StoreStack stack([ours] { return ours; });
        return stack.managedObjectContext() ? 1.0 : -1.0;
    };
    pair.bare = [=] { return !schema.empty() && bareExec(bare, schema) ? 1.0 : -1.0; };
    runner.run(pair);
}

void open(mb::bench::PairRunner& runner, const std::string& book, const fs::path& file,
          const fs::path& out) {
    if (!runner.selected("open", book)) return;
    const fs::path copy = out / "open.sqlite";
    removeStore(copy);
    if (!copyOf(file, copy)) return;
    mb::bench::Pair pair = pairOf("open", book, "open + schema read");
    pair.ours = [=] {
        StoreStack stack([copy] { return copy; });
        return stack.managedObjectContext() ? 1.0 : -1.0;
    };
    pair.bare = [=] { return bareExec(copy, "SELECT COUNT(*) FROM sqlite_master") ? 1.0 : -1.0; };
    runner.run(pair);
}

void refusedRestore(mb::bench::PairRunner& runner, const std::string& book, const fs::path& file,
                    const fs::path& out) {
    if (!runner.selected("refused restore", book)) return;
    const fs::path target = out / "quenta.sqlite";
    const fs::path garbage = out / "garbage.ztbak";
    removeStore(target);
    if (!copyOf(file, target)) return;
    std::ofstream(garbage, std::ios::binary) << std::string(4096, 'x');
    StoreStack* program = StoreStack::shared();
    auto stack = std::make_unique<StoreStack>([target] { return target; });
    if (!stack->managedObjectContext()) return;
    StoreStack::setShared(stack.get());
    mb::bench::Pair pair = pairOf("refused restore", book, "copy + integrity_check");
    pair.oursName = "restoreDB";
    pair.ours = [&] {
        bool ok = true;
        BackupUtil().restoreDB(garbage, [&](bool done) { ok = done; });
        return !ok && stack->managedObjectContext() ? 1.0 : -1.0;
    };
    pair.bare = [=] {
        const fs::path incoming = out / "incoming.sqlite";
        const bool refused = copyOf(garbage, incoming) &&
                             !bareExec(incoming, "PRAGMA integrity_check");
        removeStore(incoming);
        return refused ? 1.0 : -1.0;
    };
    runner.run(pair);
    StoreStack::setShared(program);
    stack.reset();
    removeStore(target);
}

}  // namespace

int main(int argc, char** argv) {
    Config::initSelf();
    return mb::bench::runOnStandardBooks(
        argc, argv, [](mb::bench::PairRunner& runner, const std::string& book, const fs::path& file) {
            const fs::path out = fs::temp_directory_path() / ("mirabook-store-open-" + book);
            std::error_code ec;
            fs::remove_all(out, ec);
            fs::create_directories(out);
            newStore(runner, book, out);
            open(runner, book, file, out);
            refusedRestore(runner, book, file, out);
            fs::remove_all(out, ec);
        });
}
