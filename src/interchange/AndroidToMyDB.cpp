#include "interchange/AndroidToMyDB.h"

#include <chrono>
#include <map>
#include <set>
#include <string_view>
#include <vector>

#include "interchange/CrossPlatformLayout.h"
#include "interchange/EasyInitDataMake.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Uuid.h"
#include "foundation/StorableAmount.h"
#include "platform/store/Connection.h"
#include "platform/store/UntrustedFile.h"
#include "storage/CommonData.h"
#include "storage/EtcDataType.h"
#include "storage/StoreStack.h"

namespace L = CrossPlatformLayout;
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kAndroidToMyDBTag = "AndroidToMyDB";
constexpr const char* kFile = "src";  // the imported file, attached to the new store

// Tables every book has; a file without one of them is no book.
constexpr const char* kRequiredTables[] = {"INOUTCOME", "ASSETGROUP", "ASSETS",
                                           "ZCATEGORY", "ZETC",       "CURRENCY"};

// The copies in their order: transactions and tags before their links.
constexpr const char* kCopyOrder[] = {
    "ASSETGROUP", "ASSETS",        "ZCATEGORY",         "ZETC",      "BUDGET",
    "BUDGET_AMOUNT", "CURRENCY",   "FAVTRANSACTION",    "MEMO",      "PHOTO",
    "REPEATTRANSACTION", "MESSAGEMACRO2", "CODE_DATA", "CODE_LINK", "INOUTCOME",
    "TAG",        "TX_TAG",        "SMS_RAW_READ"};

std::string importExpression(const L::Column& c) {
    const std::string col = std::string(kFile) + "_t." + c.name;
    switch (c.kind) {
        case L::Kind::Text:
            return "CAST(" + col + " AS TEXT)";
        case L::Kind::Int:
            return "IFNULL(CAST(" + col + " AS INTEGER), 0)";
        case L::Kind::Real:
        case L::Kind::RealText:
            return "IFNULL(CAST(" + col + " AS REAL), 0.0)";
        case L::Kind::AsIs:
            return col;
        case L::Kind::MsDate:
            // Whole seconds: the part below a second is cut.
            return fnd::format("(CAST(%@ AS INTEGER) / 1000) - %lld", col, L::kSeconds1970To2001);
        case L::Kind::Flag:
            return "CASE WHEN IFNULL(CAST(" + col + " AS INTEGER), 0) <> 0 THEN 1 ELSE 0 END";
        case L::Kind::IntText:
            return "CAST(IFNULL(CAST(" + col + " AS INTEGER), 0) AS TEXT)";
    }
    return col;
}

bool read(const L::Column& c) {
    return c.way == L::Way::Both || c.way == L::Way::InOnly;
}

// The file's key column the copy keeps as the store's ZAID ("" for none).
std::string_view keptKey(const L::Table& t) {
    const std::string_view table = t.name;
    return table == "INOUTCOME" ? "AID" : table == "ASSETS" ? "ID" : "";
}

// The upper-case names of the tables in `schema` of the connection, read
// once: a statement per table looked up cost more than the copy of a small
// book.
using TableNames = AndroidToMyDB::TableNames;
TableNames tablesOf(const store::Connection& db, const char* schema) {
    TableNames names;
    store::Statement st =
        db.prepare(fnd::format("SELECT upper(name) FROM %@.sqlite_master WHERE type = 'table'", schema));
    while (st.next()) names.insert(st.columnText(0));
    return names;
}

bool has(const TableNames& tables, std::string_view table) {
    return tables.count(fnd::text::uppercase(table)) > 0;
}

// The store's entity numbers by entity name (the last row read of a name
// wins).
using EntityNumbers = AndroidToMyDB::EntityNumbers;
EntityNumbers entityNumbers(const store::Connection& db) {
    EntityNumbers numbers;
    store::Statement st = db.prepare("SELECT Z_NAME, Z_ENT FROM Z_PRIMARYKEY");
    while (st.next()) numbers[st.columnText(0)] = st.columnInt64(1);
    return numbers;
}

std::int64_t entityNumber(const EntityNumbers& numbers, const char* entity) {
    const auto found = numbers.find(entity);
    return found == numbers.end() ? 0 : found->second;
}

// Why the copy of the table cannot read it from the file ("" when it can,
// or when the file has no such table): a column the copy reads and the
// table lacks shows when the copy's columns are prepared, and so the file
// is refused before a store is built for it.
std::string unreadable(const store::UntrustedFile& file, const TableNames& tables, const L::Table& t) {
    if (!has(tables, t.name)) return {};
    std::string columns;
    const auto add = [&columns](std::string_view column) {
        columns += (columns.empty() ? "" : ", ") + std::string(column);
    };
    for (const L::Column& c : t.columns)
        if (read(c)) add(c.name);
    if (t.fileSyncState) add("isSynced");
    if (!keptKey(t).empty()) add(keptKey(t));
    if (columns.empty()) return {};
    // The names are the layout's own, never the file's.
    store::Statement st = file.db().prepare(fnd::format("SELECT %@ FROM %@ LIMIT 0", columns, t.name));
    if (!st.ok()) return fnd::format("%@ cannot be read: %@", t.name, file.failureOf(st.error()));
    return {};
}

// An amount column of the table that holds a value the book cannot hold
// exactly (an infinity among them), named for the refusal; "" when none.
// Such a value would be stored as it is and spoil every sum it enters.
std::string amountsBeyondBound(const store::UntrustedFile& file, const TableNames& tables,
                               const L::Table& t) {
    if (!has(tables, t.name)) return {};
    std::string test;
    for (const L::Column& c : t.columns) {
        if (!read(c) || (c.kind != L::Kind::Real && c.kind != L::Kind::RealText)) continue;
        if (std::string_view(c.attribute).find("mount") == std::string_view::npos) continue;
        test += (test.empty() ? "" : " OR ") +
                fnd::format("abs(CAST(%@ AS REAL)) > %@", c.name, std::to_string(mb::kMaxStorableAmount));
    }
    if (test.empty()) return {};
    store::Statement st =
        file.db().prepare(fnd::format("SELECT 1 FROM %@ WHERE %@ LIMIT 1", t.name, test));
    if (st.next()) return fnd::format("%@ holds an amount beyond what the book holds exactly", t.name);
    if (!st.ok()) return file.failureOf(st.error());
    return {};
}

}  // namespace

void AndroidToMyDB::removeCandidate(const fs::path& candidate) {
    std::error_code ec;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        fs::remove(candidate.string() + suffix, ec);
    fs::remove(StoreStack::openMarkerPath(candidate), ec);
}

fs::path AndroidToMyDB::candidatePath(const fs::path& store) {
    return store.parent_path() / (store.filename().string() + ".import");
}

std::string AndroidToMyDB::checkFile(const fs::path& file, const store::ReadLimits& limits) {
    std::error_code ec;
    if (fs::is_symlink(file, ec) || !fs::is_regular_file(file, ec)) return "not a file";
    // One connection with the file's caps for every check: each open parses
    // the file's whole schema again.
    auto guarded = store::UntrustedFile::open(file, false, limits);
    if (!guarded) return "cannot be opened: " + guarded.error().message;
    const store::Connection& db = (*guarded)->db();
    // The checks' statements read the file under one lock: each on its own
    // took the lock and looked for a journal beside the file again.
    const store::ReadTransaction reads(&db);
    // Damage below the schema shows when the rows are read (every row of
    // every table is), which refuses the file then; the new store is checked
    // whole before it takes the book's place.
    {
        store::Statement st = db.prepare("SELECT COUNT(*) FROM sqlite_master");
        if (!st.next()) return "not a database: " + st.error().message;
    }
    {
        store::Statement st = db.prepare("PRAGMA user_version");
        if (!st.next() || st.columnInt64(0) != L::kSchemaVersion)
            return fnd::format("schema version %lld, not %d",
                               static_cast<long long>(st.ok() ? st.columnInt64(0) : -1),
                               L::kSchemaVersion);
    }
    const TableNames tables = tablesOf(db, "main");
    for (const char* table : kRequiredTables)
        if (!has(tables, table)) return fnd::format("no table %@", table);
    for (const char* table : kCopyOrder) {
        if (std::string why = (*guarded)->checkTable(table); !why.empty()) return why;
        if (std::string why = unreadable(**guarded, tables, *L::table(table)); !why.empty()) return why;
        if (std::string why = amountsBeyondBound(**guarded, tables, *L::table(table)); !why.empty())
            return why;
    }
    return {};
}

AndroidToMyDB::Outcome AndroidToMyDB::androidToMyDB(const fs::path& file) {
    const auto started = std::chrono::steady_clock::now();
    if (std::string why = checkFile(file, limits_); !why.empty()) {
        fnd::Log::error(kAndroidToMyDBTag, "refused: " + why);
        return {false, why};
    }
    const auto checked = std::chrono::steady_clock::now();
    const fs::path candidate = candidatePath(stack_.dbFilePath());
    Outcome outcome = fill(candidate, file);
    const auto filled = std::chrono::steady_clock::now();
    if (outcome.ok) {
        if (auto r = stack_.moveStoreIntoPlace(candidate); !r)
            outcome = {false, "the new store was refused: " + r.error().message};
    }
    const auto replaced = std::chrono::steady_clock::now();
    auto secs = [](auto a, auto b) { return std::chrono::duration<double>(b - a).count(); };
    fnd::Log::debug(kAndroidToMyDBTag, fnd::format("check %f fill %f replace %f", secs(started, checked),
                                      secs(checked, filled), secs(filled, replaced)));
    removeCandidate(candidate);
    if (!outcome.ok) {
        fnd::Log::error(kAndroidToMyDBTag, "nothing imported: " + outcome.error);
        return outcome;
    }
    CommonData::ReloadTheData();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    fnd::Log::info(kAndroidToMyDBTag, fnd::format("androidToMyDB time %f", seconds));
    return outcome;
}

AndroidToMyDB::Outcome AndroidToMyDB::fill(const fs::path& candidate, const fs::path& file) {
    std::error_code ec;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        fs::remove(candidate.string() + suffix, ec);
    {
        // An empty store of the current model.
        StoreStack empty([candidate] { return candidate; });
        if (!empty.managedObjectContext()) return {false, "no new store could be made"};
    }
    // The new store is written on a connection that also reads the file,
    // so it carries the file's caps: no trigger or view of it acts, and the
    // copy stops at the deadline.
    auto guarded = store::UntrustedFile::open(candidate, true, limits_);
    if (!guarded) return {false, guarded.error().message};
    const store::Connection* db = &(*guarded)->db();
    reading_ = guarded->get();
    struct Done {
        const store::UntrustedFile*& reading;
        ~Done() { reading = nullptr; }
    } done{reading_};
    {
        store::Statement attach = db->prepare(fnd::format("ATTACH DATABASE ? AS %@", kFile));
        attach.bindText(1, file.string());
        if (auto r = attach.run(); !r) return {false, "the file cannot be opened"};
    }
    std::string error;
    bool ok = static_cast<bool>(db->exec("BEGIN IMMEDIATE"));
    const TableNames inFile = tablesOf(*db, kFile);
    const EntityNumbers numbers = entityNumbers(*db);
    for (const char* name : kCopyOrder) ok = ok && copyTable(*db, name, inFile, numbers, error);
    ok = ok && linkTxTags(*db, error) && writeDataVersion(*db, numbers, error) &&
         raiseKeyCounters(*db, numbers, error);
    ok = ok && static_cast<bool>(db->exec("COMMIT"));
    if (!ok) {
        if (db->inTransaction()) (void)db->rollback();
        if ((*guarded)->timedOut()) error = (*guarded)->failureOf({});
        return {false, error.empty() ? std::string("the store could not be written") : error};
    }
    (void)db->exec(fnd::format("DETACH DATABASE %@", kFile));
    return {true, {}};
}

bool AndroidToMyDB::copyTable(const store::Connection& db, const char* name, const TableNames& inFile,
                              const EntityNumbers& numbers, std::string& error) {
    const L::Table& t = *L::table(name);
    if (!has(inFile, t.name)) {
        fnd::Log::warning(kAndroidToMyDBTag, fnd::format("%@ error: no such table in the file", name));
        return true;
    }
    const std::int64_t entity = entityNumber(numbers, t.entity);
    if (entity == 0) {
        error = fnd::format("the store has no entity %@", t.entity);
        return false;
    }
    std::string columns = "Z_ENT, Z_OPT, ZISSYNCED", values;
    values = fnd::format("%lld, 1, %@", static_cast<long long>(entity),
                         t.fileSyncState ? "IFNULL(CAST(" + std::string(kFile) + "_t.isSynced AS INTEGER), 0)" : std::string("2"));
    for (const L::Column& c : t.columns) {
        if (!read(c)) continue;
        columns += ", " + L::storeColumn(c.attribute);
        values += ", " + importExpression(c);
    }
    const std::string_view table = t.name;
    std::string order = "_rowid_";
    if (const std::string_view key = keptKey(t); !key.empty()) {
        columns += ", ZAID";
        values += std::string(", ") + kFile + "_t." + std::string(key);
        if (table == "INOUTCOME") order = "AID";
    }
    const std::string sql =
        fnd::format("INSERT INTO %@ (%@) SELECT %@ FROM %@.%@ AS %@_t ORDER BY %@_t.%@",
                    L::storeTable(t.entity), columns, values, kFile, t.name, kFile, kFile, order);
    store::Statement st = db.prepare(sql);
    if (!st.ok() || !st.run()) {
        error = fnd::format("%@ could not be read: %@", name,
                            reading_ ? reading_->failureOf(st.error()) : st.error().message);
        return false;
    }
    return true;
}

bool AndroidToMyDB::linkTxTags(const store::Connection& db, std::string& error) {
    // A link whose record or tag is not in the book keeps its uids only.
    auto r = db.exec(
        "UPDATE ZTXTAG SET "
        "ZTX = (SELECT r.Z_PK FROM ZINOUTCOME r WHERE r.ZUID = ZTXTAG.ZTXUID ORDER BY r.Z_PK "
        "LIMIT 1), "
        "ZTAG = (SELECT g.Z_PK FROM ZTAG g WHERE g.ZUID = ZTXTAG.ZTAGUID ORDER BY g.Z_PK LIMIT 1)");
    if (!r) error = "tag links: " + r.error().message;
    return static_cast<bool>(r);
}

bool AndroidToMyDB::writeDataVersion(const store::Connection& db, const EntityNumbers& numbers,
                                     std::string& error) {
    const std::string version = std::to_string(EasyInitDataMake::kCurrentDataVersion);
    const int type = mb::EtcDataType::ios_db_version;
    // One row of the type stays (the file's own, so its uid travels on).
    store::Statement trim = db.prepare(
        "DELETE FROM ZETC WHERE ZDATATYPE = ?1 AND Z_PK > (SELECT MIN(Z_PK) FROM ZETC WHERE "
        "ZDATATYPE = ?1)");
    trim.bindInt64(1, type);
    store::Statement update = db.prepare("UPDATE ZETC SET ZDATA = ?1 WHERE ZDATATYPE = ?2");
    update.bindText(1, version).bindInt64(2, type);
    if (!trim.run() || !update.run()) {
        error = "data version: " + update.error().message;
        return false;
    }
    if (db.changes() > 0) return true;
    store::Statement insert = db.prepare(
        "INSERT INTO ZETC (Z_ENT, Z_OPT, ZDATATYPE, ZDATA, ZUID, ZISDEL, ZISSYNCED, ZDATAYTYPEKEY) "
        "VALUES (?1, 1, ?2, ?3, ?4, 0, 1, 'ios_db_version')");
    insert.bindInt64(1, entityNumber(numbers, "Etc")).bindInt64(2, type).bindText(3, version);
    insert.bindText(4, fnd::Uuid::make());
    if (!insert.run()) {
        error = "data version: " + insert.error().message;
        return false;
    }
    return true;
}

bool AndroidToMyDB::raiseKeyCounters(const store::Connection& db, const EntityNumbers& numbers,
                                     std::string& error) {
    // Later inserts of the entity layer get keys above the imported rows;
    // one statement for every table.
    std::string highest;
    for (const L::Table& t : L::tables()) {
        const std::int64_t entity = *t.entity ? entityNumber(numbers, t.entity) : 0;
        if (entity == 0) continue;
        highest += fnd::format("%@SELECT %lld AS ent, IFNULL(MAX(Z_PK), 0) AS top FROM %@",
                               highest.empty() ? "" : " UNION ALL ", static_cast<long long>(entity),
                               L::storeTable(t.entity));
    }
    if (highest.empty()) return true;
    auto r = db.exec("UPDATE Z_PRIMARYKEY SET Z_MAX = m.top FROM (" + highest +
                     ") AS m WHERE Z_PRIMARYKEY.Z_ENT = m.ent");
    if (!r) error = "key counters: " + r.error().message;
    return static_cast<bool>(r);
}
