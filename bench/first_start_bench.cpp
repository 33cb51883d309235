// A person's first start, in alternating rounds, each beside the least the
// same writes cost by hand:
// - first-run rows: EasyInitDataMake::makeFirstRunData on a new, empty store
//   beside the same rows with one prepared INSERT per table in one
//   transaction (the key counters raised by one prepared UPDATE) and the
//   settings it writes in one file write (temporary file, fsync, rename);
// - first start: the delegate's start on a new data home (the store made,
//   the first-run book written, the cache read, the tabs and the window
//   built; the launch overlay, a designed animation, is not waited for)
//   beside the new store's schema in one exec, then the same rows and the
//   settings file of the first start, written as above.
// The rows are the ones the program wrote, read back from its store.
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/AppContext.h"
#include "app/AppWiring.h"
#include "app/quentaAppDelegate.h"
#include "bench/BenchBooks.h"
#include "bench/BenchSupport.h"
#include "foundation/Config.h"
#include "foundation/PathUtil.h"
#include "interchange/EasyInitDataMake.h"
#include "platform/foundation/DataHome.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/UserDefaults.h"
#include "storage/StoreStack.h"

namespace fs = std::filesystem;

namespace {

// One table's rows as SQLite answered them.
struct Rows {
    std::string table;
    std::vector<std::string> columns;
    std::vector<std::vector<sqlite3_value*>> values;
};

// Every row of the model's tables and the key counters, from the store at
// `file`; the values stay until `release`.
std::vector<Rows> rowsOf(const fs::path& file) {
    std::vector<Rows> out;
    mb::bench::Bare db(file);
    std::vector<std::string> tables;
    db.run(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'Z%' AND name NOT IN "
        "('Z_METADATA', 'Z_PRIMARYKEY') AND sql NOT LIKE 'CREATE VIRTUAL TABLE%' AND name NOT IN "
        "(SELECT m.name FROM sqlite_master m JOIN sqlite_master v ON v.sql LIKE "
        "'CREATE VIRTUAL TABLE%' AND m.name LIKE v.name || '\\_%' ESCAPE '\\')",
        {}, {}, [&](sqlite3_stmt* st) {
            tables.push_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        });
    for (const auto& table : tables) {
        Rows rows{table, {}, {}};
        db.run("SELECT * FROM " + table + " ORDER BY rowid", {}, {}, [&](sqlite3_stmt* st) {
            if (rows.columns.empty())
                for (int c = 0; c < sqlite3_column_count(st); ++c)
                    rows.columns.push_back(sqlite3_column_name(st, c));
            std::vector<sqlite3_value*> row;
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                row.push_back(sqlite3_value_dup(sqlite3_column_value(st, c)));
            rows.values.push_back(std::move(row));
        });
        if (!rows.values.empty()) out.push_back(std::move(rows));
    }
    Rows counters{"Z_PRIMARYKEY", {"Z_MAX", "Z_ENT"}, {}};
    db.run("SELECT Z_MAX, Z_ENT FROM Z_PRIMARYKEY WHERE Z_MAX > 0", {}, {}, [&](sqlite3_stmt* st) {
        counters.values.push_back({sqlite3_value_dup(sqlite3_column_value(st, 0)),
                                   sqlite3_value_dup(sqlite3_column_value(st, 1))});
    });
    out.push_back(std::move(counters));
    return out;
}

void release(std::vector<Rows>& all) {
    for (auto& rows : all)
        for (auto& row : rows.values)
            for (sqlite3_value* v : row) sqlite3_value_free(v);
    all.clear();
}

// The rows written as a hand-written program writes them: a prepared
// statement per table, in one transaction, after `schema` when given.
bool writeRows(const fs::path& file, const std::string& schema, const std::vector<Rows>& all) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(file.c_str(), &db) == SQLITE_OK;
    if (ok && !schema.empty())
        ok = sqlite3_exec(db, schema.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    ok = ok && sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (const auto& rows : all) {
        if (!ok) break;
        std::string sql;
        if (rows.table == "Z_PRIMARYKEY") {
            sql = "UPDATE Z_PRIMARYKEY SET Z_MAX = ? WHERE Z_ENT = ?";
        } else {
            std::string names, marks;
            for (const auto& c : rows.columns) {
                names += (names.empty() ? "" : ", ") + c;
                marks += marks.empty() ? "?" : ", ?";
            }
            sql = "INSERT INTO " + rows.table + " (" + names + ") VALUES (" + marks + ")";
        }
        sqlite3_stmt* st = nullptr;
        ok = sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK;
        for (const auto& row : rows.values) {
            if (!ok) break;
            for (size_t c = 0; c < row.size(); ++c)
                sqlite3_bind_value(st, static_cast<int>(c + 1), row[c]);
            ok = sqlite3_step(st) == SQLITE_DONE;
            if (!ok) std::fprintf(stderr, "bare %s: %s\n", rows.table.c_str(), sqlite3_errmsg(db));
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
    }
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// A temporary file beside the target, its bytes synced, renamed into place.
bool writeFile(const fs::path& path, const std::string& bytes) {
    const std::string temp = path.string() + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    return ok && ::rename(temp.c_str(), path.c_str()) == 0;
}

void removeStore(const fs::path& file) {
    std::error_code ec;
    fs::remove(file, ec);
    fs::remove(StoreStack::openMarkerPath(file), ec);
    fs::remove(file.string() + "-journal", ec);
}

std::string settingsText() {
    return fnd::FileUtil::readAll(fnd::UserDefaults::standardUserDefaults().filePath())
        .value_or("");
}

// A pair whose calls write files: one call a side and round, no warm-up.
mb::bench::Pair writingPair(std::string figure, std::string oursName, std::string bareName) {
    mb::bench::Pair pair;
    pair.figure = std::move(figure);
    pair.oursName = std::move(oursName);
    pair.bareName = std::move(bareName);
    pair.warmUp = false;
    return pair;
}

void firstRunRows(mb::bench::PairRunner& runner, const fs::path& out) {
    if (!runner.selected("first-run rows", "")) return;
    const fs::path ours = out / "ours.sqlite";
    const fs::path empty = out / "empty.sqlite";
    const fs::path bare = out / "bare.sqlite";
    const fs::path bareSettings = out / "bare-settings.json";
    removeStore(empty);
    {
        StoreStack(([empty] { return empty; })).managedObjectContext();
    }
    // The rows and settings the program writes, read once from its own run.
    std::unique_ptr<StoreStack> stack;
    auto freshStore = [&] {
        StoreStack::setShared(nullptr);
        stack.reset();
        removeStore(ours);
        fs::copy_file(empty, ours);
        stack = std::make_unique<StoreStack>([ours] { return ours; });
        stack->managedObjectContext();
        StoreStack::setShared(stack.get());
        fnd::UserDefaults::removePersistentDomainForName(fnd::UserDefaults::kStandardName);
    };
    freshStore();
    if (!EasyInitDataMake::shared().makeFirstRunData(0)) {
        std::fprintf(stderr, "the first-run data was not written\n");
        return;
    }
    auto rows = std::make_shared<std::vector<Rows>>(rowsOf(ours));
    const std::string settings = settingsText();

    mb::bench::Pair pair =
        writingPair("first-run rows", "makeFirstRunData", "prepared INSERTs, one transaction");
    pair.beforeOurs = freshStore;
    pair.beforeBare = [=] {
        removeStore(bare);
        fs::copy_file(empty, bare);
    };
    pair.ours = [] { return EasyInitDataMake::shared().makeFirstRunData(0) ? 1.0 : -1.0; };
    pair.bare = [=] {
        return writeRows(bare, "", *rows) && writeFile(bareSettings, settings) ? 1.0 : -1.0;
    };
    runner.run(pair);
    StoreStack::setShared(nullptr);
    stack.reset();
    release(*rows);
}

void firstStart(mb::bench::PairRunner& runner, const fs::path& out) {
    if (!runner.selected("first start", "")) return;
    std::unique_ptr<AppContext> context;
    std::shared_ptr<quentaAppDelegate> app;
    int homes = 0;
    auto freshHome = [&] {
        app.reset();
        context.reset();
        const fs::path home = out / ("home-" + std::to_string(++homes));
        std::error_code ec;
        fs::remove_all(out / ("home-" + std::to_string(homes - 2)), ec);
        fs::create_directories(home);
        mb::bench::useHome(home);
        fnd::DataHome::ensureLayout();
        fnd::UserDefaults::resetStandardUserDefaults();
        Config::initSelf();
        context = std::make_unique<AppContext>();
        AppWiring::installServices();
    };
    auto start = [&] {
        app = std::make_shared<quentaAppDelegate>(*context);
        return app->didFinishLaunchingWithOptions() ? 1.0 : -1.0;
    };
    // What a first start writes, read once from one.
    freshHome();
    start();
    const fs::path store = PathUtil::dbFilePath();
    const std::string schema = mb::bench::newStoreSchema(store);
    auto rows = std::make_shared<std::vector<Rows>>(rowsOf(store));
    const std::string settings = settingsText();
    const fs::path bare = out / "bare-start.sqlite";
    const fs::path bareSettings = out / "bare-start-settings.json";

    mb::bench::Pair pair =
        writingPair("first start", "didFinishLaunching", "schema + the same rows + settings");
    pair.beforeOurs = freshHome;
    pair.beforeBare = [=] { removeStore(bare); };
    pair.ours = start;
    pair.bare = [=] {
        return !schema.empty() && writeRows(bare, schema, *rows) &&
                       writeFile(bareSettings, settings)
                   ? 1.0
                   : -1.0;
    };
    runner.run(pair);
    app.reset();
    context.reset();
    release(*rows);
}

}  // namespace

int main(int argc, char** argv) {
    mb::bench::PairRunner runner(argc, argv);
    if (!runner.ok()) return 2;
    const fs::path out = mb::bench::throwAwayHome("mirabook-first-start-");
    if (out.empty()) return 1;
    Config::initSelf();
    firstRunRows(runner, out);
    firstStart(runner, out);
    runner.printTable();
    std::error_code ec;
    fs::remove_all(out, ec);
    return 0;
}
