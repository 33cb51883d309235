/*
 * Takes one input as raw bytes, reads it as an SQLite file and, when the whole file is readable
 * and accepted, copies the tables it knows into a new store file. The run function drives this: it
 * writes the bytes to disk, reads every row, checks version and table names, then hands the table
 * list to build. The paths, the schema script and the column map come from a fixture made once on
 * the first call. Later calls reuse the same file names, so two runs at once in one process would
 * overwrite each other's files.
 */
#include "ImportFloor.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "FuzzSupport.h"
#include "foundation/PathUtil.h"
#include "interchange/CrossPlatformLayout.h"
#include "platform/store/Store.h"
#include "storage/QuentaModel.h"

namespace importfloor {
namespace {

namespace fs = std::filesystem;
namespace L = CrossPlatformLayout;

// The cast to unsigned char is needed because toupper is undefined for negative values. Both sides
// of each name lookup are folded, so a file's "zdate" matches "ZDATE".
std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// A table of the file the copy fills, and the store's names for it.
struct Copy {
    std::string storeTable;
    std::vector<std::pair<std::string, std::string>> columns;  // upper-case file name, store name
};

// The input is rewritten on each run, the new store grows in `built`, and a finished one is
// renamed to `book`. All three share a folder, so the rename stays within one file system.
struct Fixture {
    fs::path folder, file, built, book;
    std::string schema;                  // the store's tables and indexes, one script
    std::map<std::string, Copy> copies;  // by upper-case file table
};

// The store's schema as a new store holds it, read once from a store made
// at start (as a person would paste it into the program), without the text
// index's own tables, which its CREATE VIRTUAL TABLE makes.
std::string storeSchema(const fs::path& scratch) {
    {
        // The block ends the store's lifetime before plain SQLite opens the same file.
        auto store = store::Store::open(scratch, QuentaModel::shared());
        if (!store) std::abort();
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(scratch.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        std::abort();
    std::set<std::string> virtuals;
    std::vector<std::pair<std::string, std::string>> entries;
    sqlite3_stmt* st = nullptr;
    // Automatic indexes have no SQL text and cannot be created by hand, so they are left out.
    // Rowid order puts a table ahead of its indexes.
    sqlite3_prepare_v2(db,
                       "SELECT name, sql FROM sqlite_master WHERE sql IS NOT NULL ORDER BY rowid",
                       -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::string name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        std::string sql = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        if (sql.rfind("CREATE VIRTUAL TABLE", 0) == 0) virtuals.insert(name + "_");
        entries.emplace_back(std::move(name), std::move(sql));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    std::string script = "BEGIN;\n";
    // Filtering waits until all prefixes are known. A virtual table T gives the prefix "T_", so
    // T_data is dropped while T itself stays.
    for (const auto& [name, sql] : entries) {
        bool shadow = false;
        for (const auto& prefix : virtuals) shadow = shadow || name.rfind(prefix, 0) == 0;
        if (!shadow) script += sql + ";\n";
    }
    std::error_code ec;
    fs::remove(scratch, ec);
    return script + "COMMIT;";
}

Fixture& fixture() {
    // Built on the first call and kept until the process ends.
    static Fixture* f = [] {
        mbfuzz::useThrowAwayHome();
        auto* out = new Fixture;
        out->folder = PathUtil::documentTempDirectory();
        fs::create_directories(out->folder);
        out->file = out->folder / "floor-input.db";
        out->built = out->folder / "floor-built.db";
        out->book = out->folder / "floor-book.db";
        out->schema = storeSchema(out->folder / "floor-schema.db");
        for (const L::Table& t : L::tables()) {
            if (!*t.entity) continue;
            Copy copy{L::storeTable(t.entity), {}};
            // Only columns that carry values into the store are mapped; one without a store
            // attribute has nowhere to go.
            for (const L::Column& c : t.columns)
                if (*c.attribute && (c.way == L::Way::Both || c.way == L::Way::InOnly))
                    copy.columns.emplace_back(upper(c.name), L::storeColumn(c.attribute));
            out->copies.emplace(upper(t.name), std::move(copy));
        }
        return out;
    }();
    return *f;
}

// As any reader of a file from outside opens it: no trigger or view of the
// file acts (a view read fails).
bool guard(sqlite3* db) {
    // Starts at 1, so the first test passes only if SQLite itself reports the setting as 0.
    int off = 1;
    return sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, &off) == SQLITE_OK &&
           off == 0 && sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, &off) == SQLITE_OK &&
           off == 0;
}

bool exec(sqlite3* db, const std::string& sql) {
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Every row of every table (and view) of the file, read once; the tables and
// their columns (upper case). False when the file cannot be read whole.
bool readAll(sqlite3* db, std::map<std::string, std::set<std::string>>& tables, int& userVersion) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &st, nullptr) != SQLITE_OK) return false;
    userVersion = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
    sqlite3_finalize(st);
    if (sqlite3_prepare_v2(
            db,
            "SELECT m.name, p.name FROM sqlite_master m JOIN pragma_table_info(m.name) p "
            "WHERE m.type IN ('table', 'view')",
            -1, &st, nullptr) != SQLITE_OK)
        return false;
    int rc;
    // Tables keep the file's own spelling, which later queries quote, while columns are folded for
    // lookup.
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        tables[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))].insert(
            upper(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))));
    sqlite3_finalize(st);
    // A read error ends the loop just as the last row does; only SQLITE_DONE proves that
    // everything was read.
    if (rc != SQLITE_DONE) return false;
    for (const auto& [table, columns] : tables) {
        std::string sql = "SELECT * FROM \"" + table + "\"";
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return false;
        const int n = sqlite3_column_count(st);
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            for (int i = 0; i < n; ++i) sqlite3_column_text(st, i);
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) return false;
    }
    return true;
}

// The new store: its schema, the file's rows, the store's check, the rename.
bool build(const Fixture& f, const std::map<std::string, std::set<std::string>>& tables) {
    std::error_code ec;
    // A leftover file would make the schema's CREATE statements fail.
    fs::remove(f.built, ec);
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(f.built.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                              nullptr) == SQLITE_OK;
    // The schema script has its own BEGIN and COMMIT, so it must run before the copy's transaction
    // opens.
    ok = ok && guard(db) && exec(db, f.schema);
    ok = ok && exec(db, "ATTACH DATABASE '" + f.file.string() + "' AS src");
    ok = ok && exec(db, "BEGIN");
    for (const auto& [table, columns] : tables) {
        const auto copy = f.copies.find(upper(table));
        if (!ok || copy == f.copies.end()) continue;
        std::string into, from;
        // Only columns present on both sides are copied. With A to ZA and B to ZB mapped and a
        // file holding just B, the statement inserts ZB from B, and ZA takes its default.
        for (const auto& [fileColumn, storeColumn] : copy->second.columns) {
            if (!columns.count(fileColumn)) continue;
            into += (into.empty() ? "" : ", ") + storeColumn;
            from += (from.empty() ? "" : ", ") + fileColumn;
        }
        if (into.empty()) continue;
        ok = exec(db, "INSERT INTO " + copy->second.storeTable + " (" + into + ") SELECT " + from +
                          " FROM src.\"" + table + "\"");
    }
    // Detaching comes after the commit, because an open transaction may still hold the source
    // file.
    ok = ok && exec(db, "COMMIT") && exec(db, "DETACH DATABASE src");
    if (ok) {
        sqlite3_stmt* st = nullptr;
        ok = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr) == SQLITE_OK &&
             sqlite3_step(st) == SQLITE_ROW &&
             std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    // The connection is closed before the rename, which replaces the book of an earlier run in one
    // step. On failure that earlier book stays as it was.
    ok = ok && std::rename(f.built.c_str(), f.book.c_str()) == 0;
    if (!ok) fs::remove(f.built, ec);
    return ok;
}

}  // namespace

int run(const uint8_t* data, size_t size, const Accepts& accepts) {
    const Fixture& f = fixture();
    {
        std::ofstream out(f.file, std::ios::binary | std::ios::trunc);
        // The stream closes with this block, flushing the bytes before SQLite opens the file.
        // Empty input leaves a zero-byte file, which SQLite reads as a database with no tables and
        // version 0.
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    sqlite3* db = nullptr;
    std::map<std::string, std::set<std::string>> tables;
    int version = -1;
    bool ok = sqlite3_open_v2(f.file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
              guard(db) && readAll(db, tables, version);
    sqlite3_close(db);
    // A negative userVersion accepts any version.
    ok = ok && (accepts.userVersion < 0 || version == accepts.userVersion);
    std::set<std::string> names;
    for (const auto& [table, columns] : tables) names.insert(upper(table));
    // The required names must be upper case, since they are compared with folded ones.
    for (const auto& t : accepts.tables) ok = ok && names.count(t);
    // The result is dropped, so a refused file and a built store both return 0.
    if (ok) (void)build(f, tables);
    return 0;
}

}  // namespace importfloor
