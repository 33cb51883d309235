#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <vector>

#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Uuid.h"
#include "platform/store/TextIndex.h"
#include "platform/store/internal/StoreCore.h"

namespace store {
namespace {

std::string upper(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Index names of our own, so they never meet the ones the platform's store
// makes (Z<ENTITY>_<NAME>_INDEX) in files written elsewhere.
std::string indexName(const Entity& e, const std::string& name) {
    return "MB_" + upper(e.name()) + "_" + upper(name);
}

std::string metadataPlist(const std::string& uuid) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist "
           "version=\"1.0\">\n<dict>\n\t<key>NSStoreType</key>\n\t<string>SQLite</"
           "string>\n\t<key>NSStoreUUID</key>\n\t<string>" +
           uuid + "</string>\n</dict>\n</plist>\n";
}

Result<void> run(const Connection& db, const std::string& sql) {
    return db.exec(sql);
}

Result<void> createMetaTables(const Connection& db) {
    if (!db.tableExists("Z_PRIMARYKEY")) {
        auto r = run(db,
                     "CREATE TABLE Z_PRIMARYKEY (Z_ENT INTEGER PRIMARY KEY, Z_NAME VARCHAR, "
                     "Z_SUPER INTEGER, Z_MAX INTEGER)");
        if (!r) return r;
    }
    if (!db.tableExists("Z_METADATA")) {
        auto r = run(db,
                     "CREATE TABLE Z_METADATA (Z_VERSION INTEGER PRIMARY KEY, Z_UUID VARCHAR(255), "
                     "Z_PLIST BLOB)");
        if (!r) return r;
    }
    Statement count = db.prepare("SELECT COUNT(*) FROM Z_METADATA");
    if (!count.next()) return count.error();
    if (count.columnInt64(0) == 0) {
        std::string uuid = fnd::Uuid::make();
        std::string plist = metadataPlist(uuid);
        Statement insert =
            db.prepare("INSERT INTO Z_METADATA (Z_VERSION, Z_UUID, Z_PLIST) VALUES (1, ?, ?)");
        insert.bindText(1, uuid).bindBlob(2, Blob(plist.begin(), plist.end()));
        if (auto r = insert.run(); !r) return r;
    }
    return {};
}

// Entity numbers come from the file when it has them; new entities get the
// numbers after the highest one (alphabetical order in a new file).
Result<void> assignEntityNumbers(StoreCore& core) {
    const Connection& db = core.db;
    std::map<std::string, int> known;
    int highest = 0;
    Statement rows = db.prepare("SELECT Z_ENT, Z_NAME FROM Z_PRIMARYKEY");
    while (rows.next()) {
        int number = rows.columnInt(0);
        known[rows.columnText(1)] = number;
        highest = std::max(highest, number);
    }
    if (!rows.ok()) return rows.error();
    Statement insert =
        db.prepare("INSERT INTO Z_PRIMARYKEY (Z_ENT, Z_NAME, Z_SUPER, Z_MAX) VALUES (?, ?, 0, 0)");
    for (const auto& e : core.model->entities()) {
        auto it = known.find(e->name());
        int number = it != known.end() ? it->second : ++highest;
        core.mappings[e->index()].entityNumber = number;
        if (it == known.end()) {
            insert.reset();
            insert.bindInt64(1, number).bindText(2, e->name());
            if (auto r = insert.run(); !r) return r;
        }
    }
    return {};
}

// An index the file has: its name, its columns (upper case; "" for an
// expression) and whether it covers only some rows.
struct IndexInfo {
    std::string name;
    std::vector<std::string> columns;
    bool partial = false;
};

// An index the model asks for: its name, its columns (upper case), and
// whether it must be our own even where another index serves its lookups.
struct WantedIndex {
    std::string name;
    std::vector<std::string> columns;
    bool ownAlways = false;
};

std::vector<WantedIndex> wantedIndexes(const Entity& e) {
    std::vector<WantedIndex> wanted;
    for (const auto& a : e.attributes()) {
        if (!a.indexed()) continue;
        std::vector<std::string> columns;
        for (const auto& c : a.indexColumns()) columns.push_back(upper(c));
        wanted.push_back({indexName(e, a.name()), std::move(columns), a.name() == "uid"});
    }
    // To-many relations are read through these columns.
    for (const auto& rel : e.relations())
        if (!rel.isToMany()) wanted.push_back({indexName(e, rel.name()), {upper(rel.columnName())}, false});
    return wanted;
}

// The statements this program makes the entity's table and indexes with,
// as SQLite keeps them in the file's schema.
std::string createTableSql(const Entity& e) {
    std::string sql = "CREATE TABLE " + quoteIdentifier(e.tableName()) +
                      " (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER";
    for (const auto& a : e.attributes())
        sql += ", " + quoteIdentifier(a.columnName()) + " " + std::string(a.declaredType());
    for (const auto& r : e.relations())
        if (!r.isToMany()) sql += ", " + quoteIdentifier(r.columnName()) + " INTEGER";
    return sql + ")";
}

std::string createIndexSql(const Entity& e, const WantedIndex& w) {
    std::string columns;
    for (const auto& c : w.columns) columns += (columns.empty() ? "" : ", ") + quoteIdentifier(c);
    return "CREATE INDEX " + quoteIdentifier(w.name) + " ON " + quoteIdentifier(e.tableName()) + " (" +
           columns + ")";
}

// The columns of a table made by createTableSql.
std::vector<ColumnInfo> modelColumns(const Entity& e) {
    std::vector<ColumnInfo> columns = {
        {"Z_PK", "INTEGER", false, true}, {"Z_ENT", "INTEGER"}, {"Z_OPT", "INTEGER"}};
    for (const auto& a : e.attributes()) columns.push_back({a.columnName(), std::string(a.declaredType())});
    for (const auto& r : e.relations())
        if (!r.isToMany()) columns.push_back({r.columnName(), "INTEGER"});
    return columns;
}

// What the file holds of a model table.
struct TableLayout {
    std::vector<ColumnInfo> columns;
    std::vector<IndexInfo> indexes;
};
using Layouts = std::map<std::string, TableLayout>;  // by upper-case table name

// Every index of every table, by upper-case table name, in one statement.
Result<std::map<std::string, std::vector<IndexInfo>>> readIndexes(const Connection& db) {
    std::map<std::string, std::vector<IndexInfo>> out;
    Statement st = db.prepare(
        "SELECT m.name, il.name, il.partial, ii.name FROM sqlite_master m "
        "JOIN pragma_index_list(m.name) il JOIN pragma_index_info(il.name) ii "
        "WHERE m.type = 'table' ORDER BY m.name, il.name, ii.seqno");
    while (st.next()) {
        auto& list = out[upper(st.columnText(0))];
        const std::string name = st.columnText(1);
        if (list.empty() || list.back().name != name)
            list.push_back({name, {}, st.columnInt(2) != 0});
        list.back().columns.push_back(upper(st.columnText(3)));
    }
    if (!st.ok()) return st.error();
    return out;
}

// Every column of every plain table, by upper-case table name, in one
// statement: a statement per table cost as much as the rest of an open of a
// current file. Virtual tables are left out (reading their columns needs
// their module); a model table is never one.
Result<std::map<std::string, std::vector<ColumnInfo>>> readColumns(const Connection& db) {
    std::map<std::string, std::vector<ColumnInfo>> out;
    Statement st = db.prepare(
        "SELECT m.name, c.name, c.type, c.\"notnull\", c.pk FROM sqlite_master m "
        "JOIN pragma_table_info(m.name) c WHERE m.type = 'table' AND "
        "m.sql NOT LIKE 'CREATE VIRTUAL TABLE%' ORDER BY m.name, c.cid");
    while (st.next())
        out[upper(st.columnText(0))].push_back(
            {st.columnText(1), st.columnText(2), st.columnInt(3) != 0, st.columnInt(4) != 0});
    if (!st.ok()) return st.error();
    return out;
}

// The layout of every model table the file has, from one read of its
// schema when each table and each of its indexes was made by the statement
// this program makes it with (a file this program wrote and has opened
// before): the statement's text is what SQLite reads the columns from.
// Any other file (another program's, an older layout, a column added since)
// has its columns and indexes read from SQLite, table by table.
Result<Layouts> readLayouts(const Connection& db, const Model& model) {
    struct Made {
        std::string sql;
        std::vector<std::pair<std::string, std::string>> indexes;  // name, statement
    };
    std::map<std::string, Made> schema;
    {
        Statement st = db.prepare(
            "SELECT type, upper(tbl_name), name, sql FROM sqlite_master WHERE type IN ('table', "
            "'index')");
        while (st.next()) {
            Made& made = schema[st.columnText(1)];
            if (st.columnText(0) == "table") made.sql = st.columnText(3);
            else made.indexes.emplace_back(upper(st.columnText(2)), st.columnText(3));
        }
        if (!st.ok()) return st.error();
    }
    Layouts out;
    bool asMade = true;
    for (const auto& e : model.entities()) {
        const auto found = schema.find(upper(e->tableName()));
        if (found == schema.end()) continue;
        if (found->second.sql != createTableSql(*e)) {
            asMade = false;
            break;
        }
        const std::vector<WantedIndex> wanted = wantedIndexes(*e);
        TableLayout layout{modelColumns(*e), {}};
        for (const auto& index : found->second.indexes) {
            auto w = std::find_if(wanted.begin(), wanted.end(),
                                  [&](const WantedIndex& w) { return upper(w.name) == index.first; });
            if (w == wanted.end() || index.second != createIndexSql(*e, *w)) {
                asMade = false;
                break;
            }
            layout.indexes.push_back({w->name, w->columns, false});
        }
        if (!asMade) break;
        out.emplace(found->first, std::move(layout));
    }
    if (asMade) return out;
    out.clear();
    auto indexes = readIndexes(db);
    if (!indexes) return indexes.error();
    auto columns = readColumns(db);
    if (!columns) return columns.error();
    for (auto& [table, list] : *columns) out[table].columns = std::move(list);
    for (auto& [table, list] : *indexes) out[table].indexes = std::move(list);
    return out;
}

bool startsWith(const std::vector<std::string>& columns, const std::vector<std::string>& prefix) {
    return columns.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), columns.begin());
}

// Brings the table's indexes to the model's set: our own (MB_…) that the
// model no longer has, or has with other columns, are dropped; a wanted one
// is made unless it is there, or another index of the file starts with the
// same columns (one the platform's store made, say), which serves the same
// lookups. The uid index is always our own: the layer above takes its
// presence to mean that this program has opened the table before.
// A file whose indexes match costs one read of the schema and no writes.
Result<void> bringIndexes(StoreCore& core, const Entity& e, std::vector<IndexInfo> existing) {
    const Connection& db = core.db;
    const std::vector<WantedIndex> wanted = wantedIndexes(e);

    auto isOurs = [](const std::string& name) { return upper(name).rfind("MB_", 0) == 0; };
    auto drop = [&](const std::string& name) {
        return run(db, "DROP INDEX " + quoteIdentifier(name));
    };
    std::vector<IndexInfo> kept;
    for (auto& x : existing) {
        auto w = std::find_if(wanted.begin(), wanted.end(),
                              [&](const WantedIndex& w) { return upper(w.name) == upper(x.name); });
        const bool current = w != wanted.end() && w->columns == x.columns && !x.partial;
        if (isOurs(x.name) && !current) {
            if (auto r = drop(x.name); !r) return r;
            continue;
        }
        kept.push_back(std::move(x));
    }
    for (const auto& w : wanted) {
        const bool present = std::any_of(kept.begin(), kept.end(), [&](const IndexInfo& x) {
            if (x.partial) return false;
            if (upper(x.name) == upper(w.name)) return true;
            return !w.ownAlways && startsWith(x.columns, w.columns);
        });
        if (present) continue;
        if (auto r = run(db, createIndexSql(e, w)); !r) return r;
        kept.push_back({w.name, w.columns, false});
    }
    return {};
}

Result<void> bringTable(StoreCore& core, const Entity& e, const std::vector<IndexInfo>& existing,
                        std::vector<ColumnInfo> info) {
    const Connection& db = core.db;
    EntityMapping& map = core.mappings[e.index()];
    std::string table = quoteIdentifier(e.tableName());
    if (info.empty()) {
        if (auto r = run(db, createTableSql(e)); !r) return r;
        info = modelColumns(e);
    }
    std::map<std::string, std::string> declared;  // upper-case column name -> declared type
    for (const auto& c : info) declared[upper(c.name)] = c.declaredType;
    // Lightweight migration: add what the model has and the file lacks.
    auto ensure = [&](const std::string& column, std::string_view type) -> Result<void> {
        if (declared.count(upper(column))) return {};
        auto r = run(db, "ALTER TABLE " + table + " ADD COLUMN " + quoteIdentifier(column) + " " +
                             std::string(type));
        if (r) declared[upper(column)] = std::string(type);
        return r;
    };
    for (const char* meta : {"Z_ENT", "Z_OPT"})
        if (auto r = ensure(meta, "INTEGER"); !r) return r;
    map.affinities.clear();
    for (const auto& a : e.attributes()) {
        if (auto r = ensure(a.columnName(), a.declaredType()); !r) return r;
        // The file's own declared type decides how SQLite stores and compares.
        map.affinities.push_back(sqlite::affinityOf(declared[upper(a.columnName())]));
    }
    for (const auto& rel : e.relations())
        if (!rel.isToMany())
            if (auto r = ensure(rel.columnName(), "INTEGER"); !r) return r;

    if (auto r = bringIndexes(core, e, existing); !r) return r;

    map.selectColumns = "t0.Z_PK, t0.Z_OPT";
    for (const auto& a : e.attributes())
        map.selectColumns += ", t0." + quoteIdentifier(a.columnName());
    for (const auto& rel : e.relations())
        if (!rel.isToMany()) map.selectColumns += ", t0." + quoteIdentifier(rel.columnName());
    return {};
}

// Rows inserted with raw SQL take Z_PK from SQLite without touching Z_MAX;
// raising Z_MAX to the highest key keeps new keys clear of them.
// One statement for every table the file had before the open (a table
// made by the open holds no rows): a statement each cost more than the
// update itself.
Result<void> raiseKeyCounters(StoreCore& core, const std::vector<const Entity*>& found) {
    std::string highest;
    for (const Entity* e : found)
        highest += std::string(highest.empty() ? "" : " UNION ALL ") + "SELECT " +
                   std::to_string(core.mappings[e->index()].entityNumber) + " AS ent, MAX(Z_PK) AS top FROM " +
                   quoteIdentifier(e->tableName());
    if (highest.empty()) return {};
    return run(core.db, "UPDATE Z_PRIMARYKEY SET Z_MAX = m.top FROM (" + highest +
                            ") AS m WHERE Z_PRIMARYKEY.Z_ENT = m.ent AND IFNULL(Z_PRIMARYKEY.Z_MAX, 0) < "
                            "IFNULL(m.top, 0)");
}

}  // namespace

Result<void> prepareSchema(StoreCore& core) {
    const Connection& db = core.db;
    // Also the first read of the file: a file that is not a database fails here.
    Statement mode = db.prepare("PRAGMA journal_mode=DELETE");
    if (!mode.next()) return mode.error();
    // A file kept with a write-ahead log by another program cannot switch
    // while that program has it open; it still works, only not as one file.
    if (std::string journal = mode.columnText(0); journal != "delete")
        fnd::Log::warning(
            "store", "journal mode stays " + journal + " for " + fnd::FileUtil::logName(core.path));
    mode = Statement();
    core.mappings.assign(core.model->entities().size(), EntityMapping());

    if (auto r = db.exec("BEGIN IMMEDIATE"); !r) return r;
    auto body = [&]() -> Result<void> {
        if (auto r = createMetaTables(db); !r) return r;
        if (auto r = assignEntityNumbers(core); !r) return r;
        auto layouts = readLayouts(db, *core.model);
        if (!layouts) return layouts.error();
        std::vector<const Entity*> found;
        for (const auto& e : core.model->entities()) {
            auto there = layouts->find(upper(e->tableName()));
            TableLayout none;
            TableLayout& layout = there != layouts->end() ? there->second : none;
            // With no columns read, bringTable makes the table.
            if (!layout.columns.empty()) found.push_back(e.get());
            if (auto r = bringTable(core, *e, layout.indexes, std::move(layout.columns)); !r)
                return r;
            if (auto r = TextIndex::bring(db, *e); !r) return r;
        }
        return raiseKeyCounters(core, found);
    };
    Result<void> result = body();
    if (!result) {
        if (auto r = db.rollback(); !r)
            fnd::Log::error("store", "rollback of the layout update failed: " + r.error().message);
        return result;
    }
    return db.exec("COMMIT");
}

}  // namespace store
