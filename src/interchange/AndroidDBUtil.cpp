// The import driver: recognition of a file, the uid repair, the version
// gates and order of the sections, the column readers and the settings rows.

#include "interchange/AndroidDBUtil.h"

#include <sqlite3.h>

#include <utility>

#include "foundation/PathUtil.h"
#include "foundation/StorableAmount.h"
#include "interchange/AndroidDBUtilSupport.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/store/Connection.h"
#include "platform/store/UntrustedFile.h"
#include "storage/Etc.h"
#include "storage/EtcDataType.h"
#include "storage/EtcRepository.h"
#include "storage/StoreStack.h"
#include "storage/TagRepository.h"

namespace fs = std::filesystem;
using namespace androiddb;

namespace {

// The tables of the uid repair, in its order, with their key column, their
// delete-flag column and what a repeated uid's row gets in that column.
struct RepairTable {
    const char* name;
    const char* key;
    const char* flag;
    const char* flagValue;  // nullptr: the row keeps its flag
};
constexpr RepairTable kRepairTables[] = {
    {"INOUTCOME", "AID", "is_del", nullptr},
    {"ASSETS", "ID", "zdata", "1"},
    {"ASSETGROUP", "DEVICE_ID", "is_del", "1"},
    {"ZCATEGORY", "ID", "C_IS_DEL", "1"},
    {"CURRENCY", "ID", "is_del", "1"},
    {"MESSAGEMACRO2", "AID", "USEYN", "'N'"},
    {"ZETC", "Z_PK", "isDel", "1"},
    {"BUDGET", "ID", "is_del", "1"},
    {"BUDGET_AMOUNT", "ID", "is_del", "1"},
    {"TX_TAG", "ID", "isDel", "1"},
    {"TAG", "ID", "isDel", "1"},
    {"PHOTO", "DEVICE_ID", "is_del", "1"},
    {"REPEATTRANSACTION", "DEVICE_ID", "is_del", nullptr},
    {"FAVTRANSACTION", "DEVICE_ID", "is_del", nullptr},
    {"MEMO", "ID", "isDel", nullptr},
    {"SMS_RAW_READ", "ID", "is_del", "1"},
};

const RepairTable* repairTable(std::string_view name) {
    for (const RepairTable& t : kRepairTables)
        if (fnd::text::compare(t.name, name, fnd::text::Options::CaseInsensitive) == 0) return &t;
    return nullptr;
}

// Tables every book of that edition has had, of any generation.
constexpr const char* kBookTables[] = {"INOUTCOME", "ASSETS", "ZCATEGORY", "ZETC"};
// Every table a section reads.
constexpr const char* kReadTables[] = {
    "ZCATEGORY", "ASSETGROUP", "ASSETS",   "FAVTRANSACTION", "CURRENCY",      "ZETC",
    "REPEATTRANSACTION", "INOUTCOME", "PHOTO", "SMS_RAW_READ", "BUDGET", "BUDGET_AMOUNT",
    "MEMO", "TAG", "TX_TAG", "MESSAGEMACRO2", "CODE_DATA", "CODE_LINK"};

// The error line of a statement, for logs.
std::string reason(const store::Statement& st) {
    return st.error().message.empty() ? std::string("unknown error") : st.error().message;
}

// A SELECT that fails to prepare because the file lacks a table or column
// skips its section; any other refusal means the file cannot be read.
bool isMissingSchema(const store::Statement& st) {
    return st.error().kind == store::Error::Kind::Sqlite && st.error().sqliteCode == SQLITE_ERROR;
}

}  // namespace

namespace androiddb {

void put(store::ManagedObject& object, std::string_view attribute, store::Value value) {
    if (!object.setValue(attribute, std::move(value)))
        fnd::Log::error(kAndroidDBUtilTag, fnd::format("no attribute %@ of %@", attribute, object.entity().name()));
}

fnd::Date msDate(std::int64_t milliseconds) {
    return fnd::Date::from1970Seconds(static_cast<double>(milliseconds / 1000));
}

}  // namespace androiddb

// ---- recognition

bool AndroidDBUtil::isAndroiFile(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return false;
    auto db = store::Connection::open(path, store::Connection::OpenMode::ReadOnly);
    if (!db) return false;
    store::Statement st = db->prepare("SELECT * FROM sqlite_sequence");
    if (!st.ok()) {
        fnd::Log::info(kAndroidDBUtilTag, "android db error");
        return false;
    }
    return true;
}

std::string AndroidDBUtil::checkFile(const fs::path& path) {
    std::error_code ec;
    if (fs::is_symlink(path, ec) || !fs::is_regular_file(path, ec)) return "not a file";
    auto db = store::Connection::open(path, store::Connection::OpenMode::ReadOnly);
    if (!db) return "cannot be opened: " + db.error().message;
    {
        store::Statement st = db->prepare("SELECT COUNT(*) FROM sqlite_master");
        if (!st.next()) return "not a database: " + reason(st);
    }
    {
        store::Statement st = db->prepare("PRAGMA user_version");
        if (!st.next()) return "no version: " + reason(st);
    }
    for (const char* table : kBookTables) {
        store::Statement st = db->prepare(
            "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE");
        st.bindText(1, table);
        if (!st.next()) return fnd::format("no table %@", table);
    }
    return {};
}

int AndroidDBUtil::queryUserVersion(const store::Connection& db) {
    store::Statement st = db.prepare("PRAGMA user_version;");
    if (!st.ok()) return -1;
    int version = -1;
    while (st.next()) version = st.columnInt(0);
    return version;
}

std::string_view AndroidDBUtil::aidColName(std::string_view table) {
    const RepairTable* t = repairTable(table);
    return t ? t->key : "DEVICE_ID";
}

std::string_view AndroidDBUtil::isDelColName(std::string_view table) {
    const RepairTable* t = repairTable(table);
    return t ? t->flag : "is_del";
}

// ---- column readers

std::optional<std::string> AndroidDBUtil::valueDBString(const store::Statement& st, int index) {
    if (index < 0 || index >= st.columnCount() || st.columnIsNull(index)) return std::nullopt;
    return st.columnText(index);
}

std::string AndroidDBUtil::getSqliteText(const store::Statement& st, int index) {
    return valueDBString(st, index).value_or("");
}

std::int64_t AndroidDBUtil::getSqliteLongLong(const store::Statement& st, int index) {
    return valueDBLongLongNumber(st, index).value_or(0);
}

std::int32_t AndroidDBUtil::getSqliteInt(const store::Statement& st, int index) {
    return valueDBIntNumber(st, index).value_or(0);
}

std::optional<std::int64_t> AndroidDBUtil::valueDBLongLongNumber(const store::Statement& st,
                                                                 int index) {
    auto text = valueDBString(st, index);
    if (!text) return std::nullopt;
    return fnd::text::longLongValue(*text);
}

std::optional<std::int32_t> AndroidDBUtil::valueDBIntNumber(const store::Statement& st,
                                                            int index) {
    auto text = valueDBString(st, index);
    if (!text) return std::nullopt;
    return fnd::text::intValue(*text);
}

// ---- the whole import

std::string AndroidDBUtil::prepareFile(const fs::path& path, const store::ReadLimits& limits) {
    if (std::string why = checkFile(path); !why.empty()) return why;
    auto file = store::UntrustedFile::open(path, true, limits);
    if (!file) return "cannot be opened: " + file.error().message;
    for (const char* table : kReadTables)
        if (std::string why = (*file)->checkTable(table); !why.empty()) return why;
    AndroidDBUtil repair;
    repair.androidDBFilePath_ = path;
    repair.repairUids((*file)->db());
    if ((*file)->timedOut()) return (*file)->failureOf({});
    return {};
}

int AndroidDBUtil::androidDBRecovery(const fs::path& path, bool prepared) {
    androidDBFilePath_ = path;
    failed_ = false;
    failure_.clear();
    if (!StoreStack::shared() || !StoreStack::shared()->managedObjectContext()) {
        fail("no store to import into");
        return 0;
    }
    if (!prepared) {
        if (std::string why = prepareFile(path, limits_); !why.empty()) {
            fail(why);
            return 0;
        }
    }
    auto opened = store::UntrustedFile::open(path, false, limits_);
    if (!opened) {
        fail("the file cannot be opened");
        return 0;
    }
    file_ = opened->get();
    const store::Connection& db = file_->db();
    androidDBVersion_ = queryUserVersion(db);
    const int v = androidDBVersion_;
    const std::pair<int, void (AndroidDBUtil::*)(const store::Connection&)> steps[] = {
        {0, &AndroidDBUtil::categorySection},     {0, &AndroidDBUtil::assetGroupSection},
        {0, &AndroidDBUtil::assetSection},        {0, &AndroidDBUtil::favTranSaction},
        {13, &AndroidDBUtil::currencySection},    {0, &AndroidDBUtil::etcSection},
        {0, &AndroidDBUtil::repeatSection},       {0, &AndroidDBUtil::txSection},
        {0, &AndroidDBUtil::photoSection},        {0, &AndroidDBUtil::smsRawReadSection},
        {13, &AndroidDBUtil::budgetSection},      {13, &AndroidDBUtil::budgetAmountSection},
        {15, &AndroidDBUtil::memoSection},        {18, &AndroidDBUtil::tagSection},
        {18, &AndroidDBUtil::txTgSection},        {18, &AndroidDBUtil::messageMacroSection},
        {19, &AndroidDBUtil::codeDataSection},    {19, &AndroidDBUtil::codeLinkSection},
    };
    for (const auto& [from, run] : steps) {
        if (failed_) break;
        if (from == 0 || v >= from) (this->*run)(db);
    }
    file_ = nullptr;
    return v;
}

double AndroidDBUtil::amountOf(const std::string& amount) {
    if (auto value = mb::storableAmountFromText(amount)) return *value;
    const std::string word = fnd::text::lowercase(fnd::text::trimWhitespaceAndNewlines(amount));
    // SQLite's text of a real that is not finite, and the usual spellings.
    const bool notFinite = word == "inf" || word == "-inf" || word == "+inf" ||
                           word == "infinity" || word == "-infinity" || word == "nan";
    const double lenient = fnd::text::doubleValue(amount);
    if (!notFinite && mb::isStorableAmount(lenient)) return lenient;
    fail("an amount beyond what the book holds exactly: " + amount.substr(0, 40));
    return 0;
}

void AndroidDBUtil::fail(std::string why) {
    if (failed_) return;
    failed_ = true;
    failure_ = std::move(why);
    fnd::Log::error(kAndroidDBUtilTag, "the file cannot be imported: " + failure_);
}

bool AndroidDBUtil::section(const store::Connection& db, std::string_view label,
                            std::string_view errorLine, const std::string& sql,
                            const RowReader& row) {
    fnd::Log::debug(kAndroidDBUtilTag, label);
    store::Statement st = db.prepare(sql);
    if (!st.ok()) {
        if (!isMissingSchema(st) || (file_ && file_->timedOut())) {
            fail(fnd::format("%@: %@", label, reason(st)));
            return false;
        }
        fnd::Log::warning(kAndroidDBUtilTag, fnd::format("%@: %@", errorLine, reason(st)));
        return false;
    }
    std::size_t rows = 0;
    for (;;) {
        const store::Statement::Step step = st.step();
        if (step == store::Statement::Step::Done) break;
        if (step == store::Statement::Step::Error) {
            fail(fnd::format("%@ row %d: %@", label, static_cast<int>(rows),
                             file_ ? file_->failureOf(st.error()) : reason(st)));
            return true;
        }
        if (static_cast<std::int64_t>(rows) >= limits_.rowsPerTable) {
            fail(fnd::format("%@: more than %@ rows", label, std::to_string(limits_.rowsPerTable)));
            return true;
        }
        row(st);
        // A large book is written in pieces, so the context never holds all
        // of it; the store is not the book until the whole import is through.
        if (++rows % kRowsPerSave == 0) saveSection(label);
        if (failed_) return true;
    }
    saveSection(label);
    return true;
}

void AndroidDBUtil::saveSection(std::string_view label) {
    store::Context* ctx = StoreStack::shared()->managedObjectContext();
    if (auto r = ctx->save(); !r) {
        ctx->rollback();
        fail(fnd::format("%@ not saved: %@", label, r.error().message));
    }
}

std::string AndroidDBUtil::takeUid(std::string uid) {
    if (takenUids_.count(uid)) uid = BaseRepository::newUid();
    takenUids_.insert(uid);
    return uid;
}

std::string AndroidDBUtil::photoFileName(const std::string& name) {
    // The name came from another device: only its last component can name a
    // file here, and only when it is one safe name.
    const std::size_t slash = name.find_last_of("/\\");
    std::string last = slash == std::string::npos ? name : name.substr(slash + 1);
    return PathUtil::isSafeFileName(last) ? last : std::string();
}

// ---- uid repair

void AndroidDBUtil::repairUids(const store::Connection& db) {
    for (const RepairTable& t : kRepairTables) {
        if (checkTable(db, t.name) || checkEtcIsdelColumn(db, t.name, "UID")) continue;
        androidUpdateZuidZeroNull(db, t.name);
        if (androidCountNotUniqueUid(db, t.name) > 0) androidFixNotUniqueUid(db, t.name);
    }
}

bool AndroidDBUtil::checkTable(const store::Connection& db, std::string_view table) {
    const RepairTable* t = repairTable(table);
    if (!t) return true;  // only the repair's own tables are ever named in SQL
    store::Statement st = db.prepare(fnd::format("select * from %@", t->name));
    const bool missing = !st.ok() || st.step() == store::Statement::Step::Error;
    if (missing) fnd::Log::debug(kAndroidDBUtilTag, "Query NOT Executed: " + reason(st));
    return missing;
}

bool AndroidDBUtil::checkEtcIsdelColumn(const store::Connection& db, std::string_view table,
                                        std::string_view column) {
    const RepairTable* t = repairTable(table);
    if (!t) return true;
    // The column is one of the table's own fixed names or "UID".
    const char* name = column == "UID"     ? "UID"
                       : column == t->flag ? t->flag
                       : column == t->key  ? t->key
                                           : nullptr;
    if (!name) return true;
    store::Statement st = db.prepare(fnd::format("select %@ from %@", name, t->name));
    const bool missing = !st.ok() || st.step() == store::Statement::Step::Error;
    if (missing) fnd::Log::debug(kAndroidDBUtilTag, "Query NOT Executed: " + reason(st));
    return missing;
}

void AndroidDBUtil::androidUpdateZuidZeroNull(const store::Connection& db, std::string_view table) {
    const RepairTable* t = repairTable(table);
    if (auto r = db.exec(fnd::format("Update %@ set uid = null where uid = '0'", t->name)); !r)
        fnd::Log::warning(kAndroidDBUtilTag, "Query NOT Executed: " + r.error().message);
}

int AndroidDBUtil::androidCountNotUniqueUid(const store::Connection& db, std::string_view table) {
    const RepairTable* t = repairTable(table);
    store::Statement st = db.prepare(fnd::format(
        "select uid from %@ where uid is not null group by uid having count(*) > 1", t->name));
    int count = 0;
    while (st.next()) ++count;
    if (!st.ok()) {
        fnd::Log::warning(kAndroidDBUtilTag, fnd::format("query error : %@", t->name));
        return 0;
    }
    return count;
}

void AndroidDBUtil::androidFixNotUniqueUid(const store::Connection& db, std::string_view table) {
    const RepairTable* t = repairTable(table);
    std::vector<std::pair<std::int64_t, std::string>> pairs;
    {
        store::Statement st = db.prepare(fnd::format(
            "select %@, uid from %@ group by uid having count(*) > 1", t->key, t->name));
        while (st.next())
            if (!st.columnIsNull(1))
                pairs.emplace_back(fnd::text::longLongValue(st.columnText(0)), st.columnText(1));
        if (!st.ok()) {
            fnd::Log::warning(kAndroidDBUtilTag, "Statement NOT Prepared: " + reason(st));
            return;
        }
    }
    fnd::Log::info(kAndroidDBUtilTag, fnd::format("tableName %@ arraypk %d", t->name,
                                     static_cast<int>(pairs.size())));
    if (checkEtcIsdelColumn(db, t->name, t->flag)) return;
    for (const auto& [pk, uid] : pairs) androidUpdateNotUniqueUid(db, t->name, pk, uid);
}

void AndroidDBUtil::androidUpdateNotUniqueUid(const store::Connection& db, std::string_view table,
                                              std::int64_t pk, const std::string& uid) {
    const RepairTable* t = repairTable(table);
    std::string assignments = fnd::format("uid = uid||'_'||%@", t->key);
    if (t->flagValue) assignments += fnd::format(", %@ = %@", t->flag, t->flagValue);
    store::Statement st = db.prepare(
        fnd::format("Update %@ set %@ where %@ != ? and uid = ?", t->name, assignments, t->key));
    st.bindInt64(1, pk).bindText(2, uid);
    if (auto r = st.run(); !r) fnd::Log::warning(kAndroidDBUtilTag, "Query NOT Executed: " + r.error().message);
}

// ---- settings rows

std::string AndroidDBUtil::renamedSymbol(const std::string& data) {
    static const std::pair<std::string_view, std::string_view> kRenames[] = {
        {"\xEF\xBF\xA5", "JP\xEF\xBF\xA5"},  // U+FFE5
        {"$", "US$"},
        {"R", "\xD1\x80\xD1\x83\xD0\xB1"},  // руб
        {"K\xC4\x8D ", "K\xC4\x8D"},
        {"MXN", "Mex$"},
    };
    for (const auto& [from, to] : kRenames)
        if (data == from) return std::string(to);
    return data;
}

void AndroidDBUtil::etcSection(const store::Connection& db) {
    const int v = androidDBVersion_;
    const char* sql =
        v >= 19 ? "SELECT ZDATATYPE, ZDATA, ZZDATA2, ZZDATA, ZZDATA1, dataTypeKey, uid, syncTime, "
                  "syncVersion, isDel, E_UTIME FROM ZETC"
        : v >= 16
            ? "SELECT ZDATATYPE, ZDATA, ZZDATA2, ZZDATA, ZZDATA1, dataTypeKey, uid, syncTime, "
              "syncVersion FROM ZETC"
            : "SELECT ZDATATYPE, ZDATA, ZZDATA2, ZZDATA, ZZDATA1 FROM ZETC";
    store::Context* ctx = StoreStack::shared()->managedObjectContext();
    section(db, "ETC", "Etc sql error", sql, [&](const store::Statement& st) {
        auto o = insert(Etc::kEntityName);
        put(*o, "DataType", getSqliteInt(st, 0));
        put(*o, "Data", renamedSymbol(getSqliteText(st, 1)));
        putOptional(*o, "zData", valueDBString(st, 3));
        putOptional(*o, "zData1", valueDBString(st, 4));
        putOptional(*o, "zData2", valueDBString(st, 2));
        std::string uid;
        if (v >= 16) {
            uid = getSqliteText(st, 6);
            if (const auto ms = getSqliteLongLong(st, 7)) put(*o, "syncTime", msDate(ms));
            put(*o, "syncVersion", getSqliteInt(st, 8));
            putOptional(*o, "datayTypeKey", valueDBString(st, 5));
        }
        put(*o, "uid", uid.empty() ? BaseRepository::newUid() : uid);
        if (v >= 19) {
            putOptional(*o, "isDel", valueDBIntNumber(st, 9));
            putOptional(*o, "utime", valueDBLongLongNumber(st, 10));
        }
    });
    if (failed_) return;
    const char* version = v <= 12 ? "1280" : v <= 14 ? "2190" : v == 15 ? "2191" : "2192";
    EtcRepository etc;
    std::shared_ptr<Etc> row = etc.getDBVersion();
    if (!row) {
        row = mb::entity::as<Etc>(ctx->insertObject(Etc::kEntityName, BaseRepository::newUid()));
        row->setDataType(mb::EtcDataType::ios_db_version);
    }
    row->setData(version);
    saveSection("ETC version");
}
