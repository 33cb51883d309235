// The import driver: recognition of a file, the uid repair, the version
// gates and order of the sections, the column readers and the settings rows.

#include "interchange/AndroidDBUtil.h"

#include <sqlite3.h>

#include <algorithm>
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
// The entries with nullptr keep a repeated row's flag and change only its uid; the others also
// have the flag column overwritten. Values are pasted into the SQL as written, which is why 'N'
// carries its own quotes.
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

// Case is ignored, so "assets" finds ASSETS. The pointer aims into the constant table and stays
// valid; null means that the repair does not know the name.
const RepairTable* repairTable(std::string_view name) {
    for (const RepairTable& t : kRepairTables)
        if (fnd::text::compare(t.name, name, fnd::text::Options::CaseInsensitive) == 0) return &t;
    return nullptr;
}

// Tables every book of that edition has had, of any generation.
constexpr const char* kBookTables[] = {"INOUTCOME", "ASSETS", "ZCATEGORY", "ZETC"};

// The error line of a statement, for logs.
std::string reason(const store::Statement& st) {
    return st.error().message.empty() ? std::string("unknown error") : st.error().message;
}

// A SELECT that fails to prepare because the file lacks a table or column
// skips its section; any other refusal means the file cannot be read.
bool isMissingSchema(const store::Statement& st) {
    // SQLITE_ERROR is the general code SQLite gives for an unknown table or column; a damaged
    // file, a lock or a read error carries another code and so does not pass as a missing section.
    return st.error().kind == store::Error::Kind::Sqlite && st.error().sqliteCode == SQLITE_ERROR;
}

}  // namespace

namespace androiddb {

void put(store::ManagedObject& object, std::string_view attribute, store::Value value) {
    // A refused attribute is logged and does not fail the import; the rest of the row goes on.
    if (!object.setValue(attribute, std::move(value)))
        fnd::Log::error(kAndroidDBUtilTag, fnd::format("no attribute %@ of %@", attribute, object.entity().name()));
}

fnd::Date msDate(std::int64_t milliseconds) {
    // The division is on integers, so part seconds are dropped: 1700000000999 gives 1700000000
    // seconds.
    return fnd::Date::from1970Seconds(static_cast<double>(milliseconds / 1000));
}

}  // namespace androiddb

// Sections run in this order, and the number is the lowest user version that has the section, 0
// meaning no gate. A file of version 15 runs everything down to MEMO and leaves out TAG, TX_TAG,
// MESSAGEMACRO2 and both CODE tables. prepare checks the tables named here and rowsToRead counts
// them, so a section added here is covered by both.
const AndroidDBUtil::Step AndroidDBUtil::kSteps[18] = {
    {0, "ZCATEGORY", &AndroidDBUtil::categorySection},
    {0, "ASSETGROUP", &AndroidDBUtil::assetGroupSection},
    {0, "ASSETS", &AndroidDBUtil::assetSection},
    {0, "FAVTRANSACTION", &AndroidDBUtil::favTranSaction},
    {13, "CURRENCY", &AndroidDBUtil::currencySection},
    {0, "ZETC", &AndroidDBUtil::etcSection},
    {0, "REPEATTRANSACTION", &AndroidDBUtil::repeatSection},
    {0, "INOUTCOME", &AndroidDBUtil::txSection},
    {0, "PHOTO", &AndroidDBUtil::photoSection},
    {0, "SMS_RAW_READ", &AndroidDBUtil::smsRawReadSection},
    {13, "BUDGET", &AndroidDBUtil::budgetSection},
    {13, "BUDGET_AMOUNT", &AndroidDBUtil::budgetAmountSection},
    {15, "MEMO", &AndroidDBUtil::memoSection},
    {18, "TAG", &AndroidDBUtil::tagSection},
    {18, "TX_TAG", &AndroidDBUtil::txTgSection},
    {18, "MESSAGEMACRO2", &AndroidDBUtil::messageMacroSection},
    {19, "CODE_DATA", &AndroidDBUtil::codeDataSection},
    {19, "CODE_LINK", &AndroidDBUtil::codeLinkSection},
};

AndroidDBUtil::AndroidDBUtil() : stack_(StoreStack::shared()) {}

AndroidDBUtil::DateSettings AndroidDBUtil::DateSettings::current() {
    return {DateTexts::ofSharedFormatter(), fnd::Locale::current(), fnd::TimeZone::current()};
}

// ---- recognition

bool AndroidDBUtil::isAndroiFile(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return false;
    auto db = store::Connection::open(path, store::Connection::OpenMode::ReadOnly);
    if (!db) return false;
    // SQLite creates sqlite_sequence once a table with AUTOINCREMENT is made, and that is the mark
    // looked for. Preparing is enough, because a missing table fails there already; no row has to
    // be read.
    store::Statement st = db->prepare("SELECT * FROM sqlite_sequence");
    if (!st.ok()) {
        fnd::Log::info(kAndroidDBUtilTag, "android db error");
        return false;
    }
    return true;
}

// Returns an empty text when the file passes, otherwise the reason. SQLite opens files lazily, so
// one that is no database shows itself only when the first query is stepped; the later checks
// build on that one.
std::string AndroidDBUtil::checkFile(const store::Connection& db) {
    {
        store::Statement st = db.prepare("SELECT COUNT(*) FROM sqlite_master");
        if (!st.next()) return "not a database: " + reason(st);
    }
    {
        store::Statement st = db.prepare("PRAGMA user_version");
        if (!st.next()) return "no version: " + reason(st);
    }
    for (const char* table : kBookTables) {
        // sqlite_master keeps a name as its CREATE statement spelled it, hence the comparison
        // without case.
        store::Statement st = db.prepare(
            "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE");
        st.bindText(1, table);
        if (!st.next()) return fnd::format("no table %@", table);
    }
    return {};
}

// -1 stands for a version that could not be read. It lies below each gate of kSteps, so only the
// ungated steps would count or run with it.
int AndroidDBUtil::queryUserVersion(const store::Connection& db) {
    store::Statement st = db.prepare("PRAGMA user_version;");
    if (!st.ok()) return -1;
    int version = -1;
    while (st.next()) version = st.columnInt(0);
    return version;
}

std::string_view AndroidDBUtil::aidColName(std::string_view table) {
    const RepairTable* t = repairTable(table);
    // Tables outside the repair list fall back to the usual column name, here and in isDelColName.
    return t ? t->key : "DEVICE_ID";
}

std::string_view AndroidDBUtil::isDelColName(std::string_view table) {
    const RepairTable* t = repairTable(table);
    return t ? t->flag : "is_del";
}

// ---- column readers

std::optional<std::string> AndroidDBUtil::valueDBString(const store::Statement& st, int index) {
    // An index outside the SELECT reads as absent, just like a NULL, so asking for a column that
    // was not fetched gives nothing.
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

// Reads through the column's text, so a number stored as text is taken too, and NULL stays
// distinct from 0. getSqliteLongLong folds both into 0 for callers that need no difference; the
// int pair works the same way.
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
    return prepare(path, limits).refusal;
}

// Checks the file and repairs its uids in place before a row reaches the store. The first check
// that fails ends it with a refusal text and a kind, TooLarge for a passed cap and Refused for the
// rest. An empty refusal means success, with rows holding the count to import. Because the repair
// writes to the file, path has to be a working copy.
AndroidDBUtil::Prepared AndroidDBUtil::prepare(const fs::path& path, const store::ReadLimits& limits) {
    Prepared out;
    auto refuse = [&out](std::string why, Failure kind) {
        out.refusal = std::move(why);
        out.kind = kind;
        return out;
    };
    std::error_code ec;
    // The link test is needed because is_regular_file follows links and would accept a link to a
    // regular file.
    if (fs::is_symlink(path, ec) || !fs::is_regular_file(path, ec)) return refuse("not a file", Failure::Refused);
    // One connection with the file's caps for every check: each open parses
    // the file's whole schema again.
    auto file = store::UntrustedFile::open(path, true, limits);
    if (!file) return refuse("cannot be opened: " + file.error().message, Failure::Refused);
    {
        // The checks' statements read the file under one lock: each on its
        // own took the lock and looked for a journal beside the file again.
        const store::ReadTransaction reads(&(*file)->db());
        if (std::string why = checkFile((*file)->db()); !why.empty()) return refuse(why, Failure::Refused);
        if (const auto size = fs::file_size(path, ec);
            !ec && static_cast<std::int64_t>(size) > limits.bytesPerFile)
            return refuse(fnd::format("the file holds more than %@ bytes", std::to_string(limits.bytesPerFile)),
                          Failure::TooLarge);
        // The version gates are not applied here: the table of each step is checked, even one that
        // this file's version will skip.
        for (const Step& step : kSteps) {
            bool pastCap = false;
            if (std::string why = (*file)->checkTable(step.table, &pastCap); !why.empty())
                return refuse(why, pastCap ? Failure::TooLarge : Failure::Refused);
        }
    }
    // The read transaction ended with the block above, so the updates of the repair do not run
    // inside it.
    AndroidDBUtil repair;
    repair.androidDBFilePath_ = path;
    repair.repairUids((*file)->db());
    // Counted after the repair and with the same gates as the import, so the number fits what will
    // be read.
    out.rows = rowsToRead((*file)->db(), queryUserVersion((*file)->db()));
    // Asked last, because the repair and the count only log or pass over a failed statement; a
    // query cut off by the time limit would otherwise just leave a count that is too low.
    if ((*file)->timedOut()) return refuse((*file)->failureOf({}), Failure::TooLarge);
    return out;
}

// Returns the file's user version, or 0 when it gave up before reading one. A failure in a later
// section still returns the version, so the outcome has to be taken from the failure state and not
// from this number. Passing prepared as true skips the checks and the uid repair, so prepare must
// have gone through on this same file before.
int AndroidDBUtil::androidDBRecovery(const fs::path& path, bool prepared) {
    androidDBFilePath_ = path;
    // What an earlier run left is cleared first: fail ignores a new failure while failed_ is set,
    // and the step loop would break at once.
    failed_ = false;
    failureKind_ = Failure::None;
    failure_.clear();
    rowsRead_ = rowsTotal_ = 0;
    if (!stack_ || !stack_->managedObjectContext()) {
        fail("no store to import into", Failure::NotWritten);
        return 0;
    }
    if (!prepared) {
        if (const Prepared prepared = prepare(path, limits_); !prepared.refusal.empty()) {
            fail(prepared.refusal, prepared.kind);
            return 0;
        }
    }
    auto opened = store::UntrustedFile::open(path, false, limits_);
    if (!opened) {
        fail("the file cannot be opened");
        return 0;
    }
    // file_ only borrows the object that opened owns, so that section can ask it about caps and
    // timeouts. It is reset before opened is destroyed at the end of this method.
    file_ = opened->get();
    const store::Connection& db = file_->db();
    // The working copy is read under one lock (only this import has it):
    // each statement on its own took the lock and looked for a journal again.
    const store::ReadTransaction reads(&db);
    androidDBVersion_ = queryUserVersion(db);
    const int v = androidDBVersion_;
    rowsTotal_ = rowsToRead(db, v);
    // The call with 0 rows announces the total before anything is read. If it returns false,
    // failed_ is set and the loop below ends before its first step.
    if (progress_ && !progress_(0, rowsTotal_)) fail("stopped", Failure::Stopped);
    for (const Step& step : kSteps) {
        if (failed_) break;
        if (step.from == 0 || v >= step.from) (this->*step.run)(db);
    }
    // A stop is still accepted at this last report, although the sections have run by then; the
    // import then counts as stopped.
    if (!failed_ && progress_ && !progress_(rowsTotal_, rowsTotal_)) fail("stopped", Failure::Stopped);
    file_ = nullptr;
    return v;
}

// Sums the tables that the import would read at version v. A table that cannot be counted adds
// nothing, so the result is a basis for progress and not a check.
std::int64_t AndroidDBUtil::rowsToRead(const store::Connection& db, int v) {
    std::int64_t rows = 0;
    for (const Step& step : kSteps) {
        if (step.from != 0 && v < step.from) continue;
        // The table is one of the fixed names above, never the file's text.
        store::Statement st = db.prepare(fnd::format("SELECT COUNT(*) FROM %@", step.table));
        if (st.next()) rows += st.columnInt64(0);
    }
    return rows;
}

// Counts one row and reports at multiples of progressEvery_; false means the callback asked to
// stop and the failure is recorded. With progressEvery_ at 100 and 1000 rows counted beforehand,
// row 1200 is reported as 1200 of 1201. progressEvery_ is a divisor and must not be 0 once a
// callback is set.
bool AndroidDBUtil::rowRead() {
    ++rowsRead_;
    if (!progress_ || rowsRead_ % progressEvery_ != 0) return true;
    // Rows past the count (a file that grew while read) keep the total ahead.
    if (progress_(rowsRead_, std::max(rowsTotal_, rowsRead_ + 1))) return true;
    fail("stopped", Failure::Stopped);
    return false;
}

store::ObjectPtr AndroidDBUtil::insert(std::string_view entity) {
    // The row starts with an empty uid, so the section has to put one itself, as etcSection does.
    return stack_->managedObjectContext()->insertObject(entity, std::string());
}

// Tries the strict reading first and falls back to the lenient one. Words for infinity and
// not-a-number are recognised by spelling, so "inf" is refused whatever number the lenient reading
// makes of it.
double AndroidDBUtil::amountOf(const std::string& amount) {
    if (auto value = mb::storableAmountFromText(amount)) return *value;
    const std::string word = fnd::text::lowercase(fnd::text::trimWhitespaceAndNewlines(amount));
    // SQLite's text of a real that is not finite, and the usual spellings.
    const bool notFinite = word == "inf" || word == "-inf" || word == "+inf" ||
                           word == "infinity" || word == "-infinity" || word == "nan";
    const double lenient = fnd::text::doubleValue(amount);
    if (!notFinite && mb::isStorableAmount(lenient)) return lenient;
    // The 0 returned after this merely completes the row; the recorded failure ends the import.
    // The message takes at most 40 bytes of the text.
    fail("an amount beyond what the book holds exactly: " + amount.substr(0, 40));
    return 0;
}

// Keeps the first failure and ignores later ones, so an error that follows from it cannot hide the
// cause. Nothing is thrown: the code carries on until section or the step loop looks at failed_.
void AndroidDBUtil::fail(std::string why, Failure kind) {
    if (failed_) return;
    failed_ = true;
    failureKind_ = kind;
    failure_ = std::move(why);
    // A stop is the person's choice, not a fault.
    if (kind == Failure::Stopped)
        fnd::Log::info(kAndroidDBUtilTag, "the import was stopped");
    else
        fnd::Log::error(kAndroidDBUtilTag, "the file cannot be imported: " + failure_);
}

// Runs one SELECT and gives each row to the reader. True means that reading began, not that it
// succeeded, since a failure midway also returns true; callers look at failed_. False means no row
// was read: either the file lacks the table or column and the import goes on, or the statement was
// refused and the import has failed.
bool AndroidDBUtil::section(const store::Connection& db, std::string_view label,
                            std::string_view errorLine, const std::string& sql,
                            const RowReader& row) {
    fnd::Log::debug(kAndroidDBUtilTag, label);
    store::Statement st = db.prepare(sql);
    if (!st.ok()) {
        // The timeout is asked as well, so that a query which ran out of time is not taken for a
        // missing table and its section quietly left out.
        if (!isMissingSchema(st) || (file_ && file_->timedOut())) {
            fail(fnd::format("%@: %@", label, reason(st)),
                 file_ && file_->pastCap(st.error()) ? Failure::TooLarge : Failure::Refused);
            return false;
        }
        fnd::Log::warning(kAndroidDBUtilTag, fnd::format("%@: %@", errorLine, reason(st)));
        return false;
    }
    std::size_t rows = 0, rowsPending = 0, bytesPending = 0;
    for (;;) {
        const store::Statement::Step step = st.step();
        if (step == store::Statement::Step::Done) break;
        if (step == store::Statement::Step::Error) {
            // rows counts the rows already read, so an error on the very first one is reported as
            // row 0.
            fail(fnd::format("%@ row %d: %@", label, static_cast<int>(rows),
                             file_ ? file_->failureOf(st.error()) : reason(st)),
                 file_ && file_->pastCap(st.error()) ? Failure::TooLarge : Failure::Refused);
            return true;
        }
        // Tested before the row is handed over: with a cap of 1000, the 1000th row arrives with
        // rows at 999 and passes, and the 1001st is refused.
        if (static_cast<std::int64_t>(rows) >= limits_.rowsPerTable) {
            fail(fnd::format("%@: more than %@ rows", label, std::to_string(limits_.rowsPerTable)),
                 Failure::TooLarge);
            return true;
        }
        row(st);
        ++rows;
        // After the row was read, so the text forms change no reading.
        for (int i = 0; i < st.columnCount(); ++i) bytesPending += st.columnTextView(i).size();
        // A large book is written in pieces, so the context never holds all
        // of it; the store is not the book until the whole import is through.
        if (++rowsPending == kRowsPerSave || bytesPending >= kBytesPerSave) {
            // Whichever limit is met first triggers the save, so a few rows with long texts count
            // as much as many short ones. Both counters restart together, which is why comparing
            // the row count with == is enough.
            saveSection(label);
            rowsPending = bytesPending = 0;
        }
        // A row that failed is not counted, because rowRead is asked only while failed_ is clear.
        if (failed_ || !rowRead()) return true;
    }
    // Writes the rows left over since the last full piece.
    saveSection(label);
    return true;
}

// A refused save is rolled back, so its rows do not come up again in a later save. Pieces saved
// before it stay in the store.
void AndroidDBUtil::saveSection(std::string_view label) {
    store::Context* ctx = stack_->managedObjectContext();
    if (auto r = ctx->save(); !r) {
        ctx->rollback();
        fail(fnd::format("%@ not saved: %@", label, r.error().message), Failure::NotWritten);
        return;
    }
    // They are found in the store from now on.
    pendingUids_.clear();
}

// Has to run before takeUid is used for an entity. It drops the uids noted for the previous one
// and builds the lookup query; without it uidSaved would find no query and fail the import, or
// would search the previous entity's table. Table and column names come from the model.
void AndroidDBUtil::startUids(std::string_view entityName) {
    pendingUids_.clear();
    uidLookup_.clear();
    const store::Entity* entity = stack_->managedObjectModel()->entityNamed(entityName);
    const int uid = entity ? entity->attributeIndex("uid") : -1;
    if (uid < 0) {
        fail(fnd::format("no uid of %@", entityName), Failure::NotWritten);
        return;
    }
    uidLookup_ = fnd::format("SELECT 1 FROM %@ WHERE %@ = ? LIMIT 1", entity->tableName(),
                             entity->attributes()[static_cast<std::size_t>(uid)].columnName());
}

// False also comes back when the store cannot be read, but the import has failed by then. The
// statement belongs to the stack and is used again for the next uid, so it is reset here and not
// closed.
bool AndroidDBUtil::uidSaved(const std::string& uid) {
    store::Statement* st = uidLookup_.empty() ? nullptr : stack_->keptStatement(uidLookup_);
    if (!st) {
        fail("the uids of the store cannot be read", Failure::NotWritten);
        return false;
    }
    st->bindText(1, uid);
    const bool found = st->next();
    if (!st->ok()) fail("the uids of the store cannot be read: " + st->error().message, Failure::NotWritten);
    // A statement left open would keep the next save from committing.
    st->reset();
    return found;
}

// Looks first among the rows not yet saved and then in the store, since the query cannot see a
// repeat within the current piece. If "a" comes twice, the first row keeps it and the second gets
// a new uid.
std::string AndroidDBUtil::takeUid(std::string uid) {
    if (pendingUids_.count(uid) || uidSaved(uid)) uid = BaseRepository::newUid();
    pendingUids_.insert(uid);
    return uid;
}

std::string AndroidDBUtil::photoFileName(const std::string& name) {
    // The name came from another device: only its last component can name a
    // file here, and only when it is one safe name.
    const std::size_t slash = name.find_last_of("/\\");
    // Either kind of slash ends a folder part: "a/b\c.jpg" gives "c.jpg". A name that PathUtil
    // refuses becomes an empty text.
    std::string last = slash == std::string::npos ? name : name.substr(slash + 1);
    return PathUtil::isSafeFileName(last) ? last : std::string();
}

// ---- uid repair

void AndroidDBUtil::repairUids(const store::Connection& db) {
    // For each table the uids of '0' are set to null before repeats are counted. In the other
    // order, rows sharing '0' would be taken for copies of one another, and in most tables flagged
    // as well.
    for (const RepairTable& t : kRepairTables) {
        // Both checks return true for something missing, so a table without a UID column is passed
        // over.
        if (checkTable(db, t.name) || checkEtcIsdelColumn(db, t.name, "UID")) continue;
        androidUpdateZuidZeroNull(db, t.name);
        if (androidCountNotUniqueUid(db, t.name) > 0) androidFixNotUniqueUid(db, t.name);
    }
}

// True means missing or unreadable. The query is stepped once because some errors appear only when
// a row is fetched; an empty table steps to its end without an error and counts as present.
bool AndroidDBUtil::checkTable(const store::Connection& db, std::string_view table) {
    const RepairTable* t = repairTable(table);
    if (!t) return true;  // only the repair's own tables are ever named in SQL
    store::Statement st = db.prepare(fnd::format("select * from %@", t->name));
    const bool missing = !st.ok() || st.step() == store::Statement::Step::Error;
    if (missing) fnd::Log::debug(kAndroidDBUtilTag, "Query NOT Executed: " + reason(st));
    return missing;
}

// True means missing, as in checkTable. A column other than "UID" or the table's own flag or key
// also gives true, without asking the file.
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

// Here and in the repair methods below, table must be a name from kRepairTables, because the entry
// found is used without a test; repairUids passes only such names. Null uids are left out of the
// search for repeats.
void AndroidDBUtil::androidUpdateZuidZeroNull(const store::Connection& db, std::string_view table) {
    const RepairTable* t = repairTable(table);
    if (auto r = db.exec(fnd::format("Update %@ set uid = null where uid = '0'", t->name)); !r)
        fnd::Log::warning(kAndroidDBUtilTag, "Query NOT Executed: " + r.error().message);
}

// Counts the uids that repeat and not their rows: "a" three times and "b" twice give 2. The caller
// only needs to know whether it is above 0.
int AndroidDBUtil::androidCountNotUniqueUid(const store::Connection& db, std::string_view table) {
    const RepairTable* t = repairTable(table);
    store::Statement st = db.prepare(fnd::format(
        "select uid from %@ where uid is not null group by uid having count(*) > 1", t->name));
    int count = 0;
    while (st.next()) ++count;
    if (!st.ok()) {
        fnd::Log::warning(kAndroidDBUtilTag, fnd::format("query error : %@", t->name));
        // A failed query reads as no repeats, so the table stays unrepaired and the preparation
        // goes on.
        return 0;
    }
    return count;
}

// Collects the repeated uids first and updates afterwards. The inner block closes the SELECT
// before the same table is written.
void AndroidDBUtil::androidFixNotUniqueUid(const store::Connection& db, std::string_view table) {
    const RepairTable* t = repairTable(table);
    std::vector<std::pair<std::int64_t, std::string>> pairs;
    {
        // The key is neither grouped nor aggregated, so SQLite takes it from one row of each
        // group; that row is the one spared by the update.
        store::Statement st = db.prepare(fnd::format(
            "select %@, uid from %@ group by uid having count(*) > 1", t->key, t->name));
        // This query does not filter nulls as the count does. GROUP BY puts them into one group,
        // which is skipped here because missing uids are not repeats.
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
    // Without its flag column the table is left as it is, even where flagValue is null and the
    // update would not touch the flag.
    if (checkEtcIsdelColumn(db, t->name, t->flag)) return;
    for (const auto& [pk, uid] : pairs) androidUpdateNotUniqueUid(db, t->name, pk, uid);
}

// Gives each row with this uid, except the one whose key is pk, a uid ending in its own key. With
// key 7 spared, rows 9 and 12 of uid "a" become "a_9" and "a_12". The flag is set in the same
// statement, so a row is never renamed without it.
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
    // Only a text that matches as a whole is replaced: "$" becomes "US$", while "US$" and "A$"
    // stay. etcSection applies this to the data of its rows whatever their type.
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
    // Newer versions only append columns, so indexes 0 to 4 mean the same in all three queries.
    // Indexes 5 to 8 need version 16, and 9 and 10 need version 19; the row reader below uses the
    // same limits.
    const char* sql =
        v >= 19 ? "SELECT ZDATATYPE, ZDATA, ZZDATA2, ZZDATA, ZZDATA1, dataTypeKey, uid, syncTime, "
                  "syncVersion, isDel, E_UTIME FROM ZETC"
        : v >= 16
            ? "SELECT ZDATATYPE, ZDATA, ZZDATA2, ZZDATA, ZZDATA1, dataTypeKey, uid, syncTime, "
              "syncVersion FROM ZETC"
            : "SELECT ZDATATYPE, ZDATA, ZZDATA2, ZZDATA, ZZDATA1 FROM ZETC";
    store::Context* ctx = stack_->managedObjectContext();
    section(db, "ETC", "Etc sql error", sql, [&](const store::Statement& st) {
        auto o = insert(Etc::kEntityName);
        put(*o, "DataType", getSqliteInt(st, 0));
        put(*o, "Data", renamedSymbol(getSqliteText(st, 1)));
        // ZZDATA2 is selected ahead of ZZDATA and ZZDATA1, hence the indexes 3, 4 and 2.
        putOptional(*o, "zData", valueDBString(st, 3));
        putOptional(*o, "zData1", valueDBString(st, 4));
        putOptional(*o, "zData2", valueDBString(st, 2));
        std::string uid;
        if (v >= 16) {
            uid = getSqliteText(st, 6);
            // A time of 0 or NULL is left unset, so it does not turn into a date in 1970.
            if (const auto ms = getSqliteLongLong(st, 7)) put(*o, "syncTime", msDate(ms));
            put(*o, "syncVersion", getSqliteInt(st, 8));
            putOptional(*o, "datayTypeKey", valueDBString(st, 5));
        }
        // Below version 16 no uid is read, so each row gets a new one, as does a newer row whose
        // uid is empty.
        put(*o, "uid", uid.empty() ? BaseRepository::newUid() : uid);
        if (v >= 19) {
            putOptional(*o, "isDel", valueDBIntNumber(st, 9));
            putOptional(*o, "utime", valueDBLongLongNumber(st, 10));
        }
    });
    // Only a failure ends here. When the ZETC rows were skipped for a missing column, the version
    // row below is still written.
    if (failed_) return;
    // A file of version 14 gives "2190"; one whose version read as -1 falls into the lowest group,
    // "1280".
    const char* version = v <= 12 ? "1280" : v <= 14 ? "2190" : v == 15 ? "2191" : "2192";
    EtcRepository etc(*stack_);
    // Looked up after the rows above were saved, so a version row already in the store is updated
    // and no second one is added.
    std::shared_ptr<Etc> row = etc.getDBVersion();
    if (!row) {
        row = mb::entity::as<Etc>(ctx->insertObject(Etc::kEntityName, BaseRepository::newUid()));
        row->setDataType(mb::EtcDataType::ios_db_version);
    }
    row->setData(version);
    // This row is made outside section, so it needs a save of its own.
    saveSection("ETC version");
}
