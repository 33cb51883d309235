/*
 * Gives repositories their shared access to the store, and repairs uids in the store file.
 * Ordinary work goes through the context: lookups fetch from it, new rows are inserted into it
 * unsaved, and save() writes the pending changes or rolls them back. The repair instead runs SQL
 * on the raw connection, in a fixed order: columns are added first, then '0' uids become null,
 * then duplicates are counted and renamed. Both routes start at appDelegate(), so a missing stack
 * shows up as a null context or connection, which the methods turn into an empty or failed answer.
 */
#include "storage/BaseRepository.h"

#include <algorithm>
#include <cctype>

#include "foundation/DateHelper.h"
#include "foundation/Util.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Uuid.h"
#include "storage/StoreCodes.h"
#include "storage/StoreStack.h"

namespace {

constexpr std::string_view kBaseRepositoryTag = "BaseRepository";

// The cast to unsigned char matters: std::toupper is undefined for negative values, which a plain
// char can hold for non-ASCII bytes.
std::string upper(std::string_view s) {
    std::string out(s);
    for (auto& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// A table or column name as SQL text. Names come from the program, never
// from outside; one that is not a plain identifier gives "" so that the
// statement fails. (A double-quoted name is no help here: SQLite reads an
// unknown "name" as a text, so a missing column would look present.)
std::string ident(std::string_view name) {
    // A leading digit is refused along with the empty name, since SQL would read "1abc" as
    // starting with a number.
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return "";
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return "";
    return std::string(name);
}

// Steps a prepared statement once, logging as the repairs do.
bool runLogged(store::Statement& st) {
    // Preparation and execution are logged apart, so the log tells bad SQL or a missing column
    // from a failure while running. One step is enough because the statements passed here return
    // no rows.
    if (!st.ok()) {
        fnd::Log::error(kBaseRepositoryTag, "Statement NOT Prepared: " + st.error().message);
        return false;
    }
    if (st.step() == store::Statement::Step::Error) {
        fnd::Log::error(kBaseRepositoryTag, "Query NOT Executed: " + st.error().message);
        return false;
    }
    fnd::Log::info(kBaseRepositoryTag, "Query Executed");
    return true;
}

}  // namespace

// The shared stack may not exist yet at this point. A null pointer is kept as it is, and
// appDelegate() asks again on the next use.
BaseRepository::BaseRepository() : appDelegate_(StoreStack::shared()) {}

BaseRepository::BaseRepository(StoreStack& stack) : appDelegate_(&stack) {}

StoreStack* BaseRepository::appDelegate() const {
    // Only a null pointer is looked up again; once a stack is found, this repository stays with it
    // even if the shared one changes later.
    if (!appDelegate_) appDelegate_ = StoreStack::shared();
    return appDelegate_;
}

store::Context* BaseRepository::getContext() const {
    StoreStack* stack = appDelegate();
    return stack ? stack->managedObjectContext() : nullptr;
}

store::Connection* BaseRepository::myDB() const {
    StoreStack* stack = appDelegate();
    return stack ? &stack->myDB() : nullptr;
}

store::Result<void> BaseRepository::save(std::string_view operation) {
    store::Context* ctx = getContext();
    // The check comes before any use of appDelegate() below: a non-null context proves that there
    // is a stack, so the later calls need no null test.
    if (!ctx) return store::Error::make(store::Error::Kind::Invalid, "no store");
    // The caller saves the whole batch itself.
    if (appDelegate()->defersSaves()) return {};
    // A deferred save has already returned success above, with its changes still pending in the
    // context. From here on the result is final: a failure rolls back the whole context, including
    // pending changes made through other repositories on the same stack.
    store::Result<void> saved = ctx->save();
    if (!saved) {
        ctx->rollback();
        fnd::Log::error(kBaseRepositoryTag, fnd::format("%@ failed: %@", operation, saved.error().message));
    }
    // The stack is told the outcome in both cases, after any rollback, so it does not see the
    // context with the failed changes still in it.
    appDelegate()->pendingSaved(saved.ok());
    return saved;
}

store::ObjectPtr BaseRepository::getFirst(const std::vector<store::ObjectPtr>& objects) {
    return objects.empty() ? nullptr : objects.front();
}

std::string BaseRepository::newUid() {
    return fnd::Uuid::make();
}

std::string BaseRepository::newPhotoFileName() {
    std::string name = fnd::format(mb::UidFormat::PhotoFileName, newUid());
    // The whole name is lowered, extension included. The lambda takes unsigned char for the same
    // reason as the cast in upper().
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

store::ObjectPtr BaseRepository::newObjectForEntityForName(std::string_view entityName) {
    return newObjectForEntityForName(entityName, newUid());
}

store::ObjectPtr BaseRepository::newObjectForEntityForName(std::string_view entityName,
                                                           std::string uid) {
    store::Context* ctx = getContext();
    if (!ctx) return nullptr;
    // The entity may lack isDel, so the attribute is tested before it is set. Where it exists it
    // is set to null explicitly, whatever value the insert gave it.
    store::ObjectPtr object = ctx->insertObject(entityName, std::move(uid));
    if (object && object->hasAttribute(mb::entity::CommonKey::isDel))
        object->setValue(mb::entity::CommonKey::isDel, store::Value());
    return object;
}

store::ObjectPtr BaseRepository::dataByUid(std::string_view entityName, const std::string& uid) {
    if (uid.empty() || uid == mb::PseudoUid::None) return nullptr;
    store::Context* ctx = getContext();
    if (!ctx) return nullptr;
    store::FetchRequest request(std::string(entityName),
                                store::Predicate::equal(mb::entity::CommonKey::uid, uid));
    // No sort order is given, so if several rows share the uid, which one comes back is not
    // defined. A failed fetch also gives nullptr and is not logged; the caller cannot tell it from
    // a missing row.
    request.fetchLimit = 1;
    auto result = ctx->fetch(request);
    return result ? getFirst(*result) : nullptr;
}

std::optional<std::set<std::string>> BaseRepository::uidsOfEntity(std::string_view entityName) {
    store::Context* ctx = getContext();
    if (!ctx) return std::nullopt;
    auto rows = ctx->fetch(store::FetchRequest(std::string(entityName)));
    // A failed read must not look like an entity without rows: an empty set would tell the caller
    // that no uid is taken, so failure is nullopt instead.
    if (!rows) {
        fnd::Log::error(kBaseRepositoryTag, "Error fetching uids: " + rows.error().message);
        return std::nullopt;
    }
    std::set<std::string> uids;
    for (const auto& o : *rows) uids.insert(o->value(mb::entity::CommonKey::uid).asText());
    return uids;
}

std::int64_t BaseRepository::nextAvailble(std::string_view attributeName,
                                          std::string_view entityName) {
    store::Context* ctx = getContext();
    if (!ctx) return 1;
    store::FetchRequest request{std::string(entityName)};
    // Descending order with a limit of one row brings back just the greatest value: with 3, 7 and
    // 5 stored, the row with 7 is read and the answer is 8. A missing context or failed fetch
    // answers 1, the same as an empty entity. The number is not reserved, so two calls without an
    // insert between them give the same one.
    request.sortDescriptors = {{std::string(attributeName), false}};
    request.fetchLimit = 1;
    auto result = ctx->fetch(request);
    if (!result) {
        fnd::Log::error(kBaseRepositoryTag, "Error fetching index: " + result.error().message);
        return 1;
    }
    if (result->empty()) return 1;
    return result->front()->value(attributeName).asInt64() + 1;
}

std::vector<store::ObjectPtr> BaseRepository::listSyncWithEntityName(std::string_view entityName,
                                                                     std::size_t countTop) {
    store::Context* ctx = getContext();
    if (!ctx) return {};
    store::FetchRequest request(
        std::string(entityName),
        store::Predicate::equal(mb::entity::CommonKey::isSynced, mb::SyncState::Pending));
    request.sortDescriptors = {{mb::entity::CommonKey::syncTime, false}};
    // The limit is applied after sorting, so a small countTop keeps the rows with the newest
    // syncTime. A failed fetch gives an empty list without a log line.
    request.fetchLimit = countTop;
    auto result = ctx->fetch(request);
    return result ? std::move(result.value()) : std::vector<store::ObjectPtr>{};
}

std::string BaseRepository::getAddDay(const std::string& yearMonth, int startDay) {
    int value = 0;
    // Reads the leading digits and stops at the first other character. "202403" becomes 202403,
    // which splits into year 2024 and month 3; if the start day is 5, the result is "20240305".
    // The zero in front of a one-digit day keeps the key eight characters long.
    for (char c : yearMonth) {
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
    }
    int day = Util::getStartDay(value / 100, value % 100, startDay);
    return yearMonth + (day < 10 ? fnd::format("0%d", day) : fnd::format("%d", day));
}

std::vector<std::string> BaseRepository::getIntDateWeekMonthYear(fnd::Date date, int startDay) {
    int week = DateHelper::intDefault(DateHelper::beginningOfAppWeek(date));
    int year = DateHelper::year(date);
    int month = DateHelper::month(date);
    // A day before the start day still belongs to the period that began in the previous month.
    // With a start day of 25, 10 January 2024 steps back to month 0, which becomes December 2023:
    // the month key is "202312" and the year key "2023". The week key is taken from the date
    // itself and ignores the start day.
    if (DateHelper::day(date) < Util::getStartDay(year, month, startDay)) {
        if (--month == 0) {
            month = 12;
            --year;
        }
    }
    return {fnd::format("%d", week), fnd::format("%d", year * 100 + month),
            fnd::format("%d", year)};
}

// ---- the start-up repair

void BaseRepository::fixNotUniqueUid() {
    // The check functions answer 1 for "missing", so a true condition means the column has to be
    // added. This runs before the uid loop, because updateNotUniqueUid() writes ZISDEL and needs
    // the column to be there.
    for (std::string_view table : {mb::StoreTable::Etc, mb::StoreTable::Asset})
        if (checkEtcIsdelColumn(table, "ZISDEL")) addTableColumn(table, "ZISDEL");
    if (!checkTable(mb::StoreTable::MessageMacro2) &&
        checkEtcIsdelColumn(mb::StoreTable::MessageMacro2, "ZUID"))
        addTableColumn(mb::StoreTable::MessageMacro2, "ZUID");
    for (std::string_view table : mb::StoreTable::kUidTables) {
        // Tables that are absent or have no uid column are passed over. The '0' uids must be
        // nulled before counting; otherwise rows sharing '0' would count as duplicates and be
        // renamed to texts such as "0_12".
        if (checkTable(table) || checkEtcIsdelColumn(table, "ZUID")) continue;
        updateZuidZeroNull(table);
        if (countNotUniqueUid(table) > 0) fixNotUniqueUid(table);
    }
}

int BaseRepository::checkTable(std::string_view table) {
    store::Connection* db = myDB();
    if (!db) return 1;
    // SQLite resolves table names while preparing, so a missing table fails before any row is
    // read. Any other failure, or no connection, is also answered with 1.
    store::Statement st = db->prepare("select * from " + ident(table));
    if (!st.ok()) return 1;
    return st.step() == store::Statement::Step::Error ? 1 : 0;
}

int BaseRepository::checkEtcIsdelColumn(std::string_view table, std::string_view column) {
    store::Connection* db = myDB();
    if (!db) return 1;
    // The column is named in the select list so that preparing fails when it does not exist. A
    // missing table gives 1 as well, so checkTable() is needed to tell the two apart.
    store::Statement st = db->prepare("select " + ident(column) + " from " + ident(table));
    if (!st.ok()) return 1;
    return st.step() == store::Statement::Step::Error ? 1 : 0;
}

void BaseRepository::addTableColumn(std::string_view table, std::string_view column) {
    store::Connection* db = myDB();
    if (!db) return;
    // Uids are texts, so ZUID gets a text type; other columns added here are flags kept as
    // integers. Existing rows read NULL in the new column.
    const char* type = upper(column) == "ZUID" ? "VARCHAR" : "integer";
    store::Statement st =
        db->prepare("alter table " + ident(table) + " add column " + ident(column) + " " + type);
    runLogged(st);
    fnd::Log::info(kBaseRepositoryTag, "addEtcIsdelColumn " + std::string(table) + " " + std::string(column));
}

void BaseRepository::updateZuidZeroNull(std::string_view table) {
    store::Connection* db = myDB();
    if (!db) return;
    // Nulled rows drop out of the duplicate search, whose queries skip null uids.
    store::Statement st =
        db->prepare("Update " + ident(table) + " set zuid = null where zuid = '0'");
    runLogged(st);
}

int BaseRepository::countNotUniqueUid(std::string_view table) {
    store::Connection* db = myDB();
    if (!db) return 0;
    // One result row stands for one repeated uid, not for one surplus row: uids A, A, A, B, B, C
    // count as 2. A query that cannot be prepared counts as 0, which makes the repair skip the
    // table.
    std::string sql = "select zuid from " + ident(table) +
                      " where zuid is not null group by zuid having count(*) > 1";
    store::Statement st = db->prepare(sql);
    if (!st.ok()) {
        fnd::Log::error(kBaseRepositoryTag, "query error : " + sql);
        return 0;
    }
    int count = 0;
    while (st.next()) ++count;
    return count;
}

void BaseRepository::fixNotUniqueUid(std::string_view table) {
    store::Connection* db = myDB();
    if (!db) return;
    // The oldest row of each group keeps the uid.
    std::string sql = "select zuid, min(z_pk) from " + ident(table) +
                      " where zuid is not null group by zuid having count(*) > 1";
    // The groups are collected first and the statement ends with the inner block, so no read is
    // open on the table while the updates below change the very column it groups by.
    std::vector<std::pair<std::string, std::string>> groups;  // uid, row key
    {
        store::Statement st = db->prepare(sql);
        if (!st.ok()) {
            fnd::Log::error(kBaseRepositoryTag, "query error : " + sql);
            return;
        }
        while (st.next()) groups.emplace_back(getSqliteText(st, 0), getSqliteText(st, 1));
    }
    fnd::Log::info(kBaseRepositoryTag,
                   fnd::format("tableName %@ arraypk %d", table, static_cast<int>(groups.size())));
    // The result is ignored on purpose of flow: one group that fails is logged and the next is
    // still tried.
    for (const auto& [uid, pk] : groups) updateNotUniqueUid(table, pk, uid);
}

bool BaseRepository::updateNotUniqueUid(std::string_view table, const std::string& pk,
                                        const std::string& uid) {
    store::Connection* db = myDB();
    if (!db) return false;
    // The primary key makes the new text differ within the group: if rows 3, 7 and 9 share uid "A"
    // and pk is 3, the others become "A_7" and "A_9".
    std::string set = "zuid = zuid||'_'||z_pk";
    std::string name = upper(table);
    // The comparison uses the upper-cased name, so the case of the argument does not matter. The
    // macro table is retired through its own text flag, the four tables named below are only
    // renamed and stay as they were, and the remaining tables get their deleted flag set.
    if (name == mb::StoreTable::MessageMacro2)
        set += ", " + isDelColName(table) + " = 'N'";
    else if (name != mb::StoreTable::InOutCome && name != mb::StoreTable::FavTransaction &&
             name != mb::StoreTable::RepeatTransaction && name != mb::StoreTable::Memo)
        set += ", " + isDelColName(table) + " = 1";
    // Table and column names cannot be bound as parameters and go through ident(); the key and the
    // uid are values and are bound.
    store::Statement st =
        db->prepare("Update " + ident(table) + " set " + set + " where z_pk != ? and zuid = ?");
    st.bindInt64(1, store::Value(pk).asInt64()).bindText(2, uid);
    return runLogged(st);
}

std::string BaseRepository::isDelColName(std::string_view table) {
    return upper(table) == mb::StoreTable::MessageMacro2 ? "zuseYN" : "zisdel";
}

std::string BaseRepository::getSqliteText(const store::Statement& statement, int index) {
    return statement.columnText(index);
}

std::vector<store::Value> BaseRepository::savedValues(StoreStack* stack,
                                                      const store::ManagedObject& object) {
    // A primary key of 0 marks an object that has no row in the file yet, so there is nothing to
    // read.
    if (!stack || object.primaryKey() == 0) return {};
    const store::Entity& e = object.entity();
    std::string sql = "SELECT ";
    // Columns are selected in the order of the entity's attributes, so position i of the result is
    // attribute i. restoreValues() relies on this order when it writes by index.
    for (size_t i = 0; i < e.attributes().size(); ++i)
        sql += (i ? ", " : "") + store::quoteIdentifier(e.attributes()[i].columnName());
    sql += " FROM " + store::quoteIdentifier(e.tableName()) + " WHERE Z_PK = ?";
    store::Statement st = stack->myDB().prepare(sql);
    st.bindInt64(1, object.primaryKey());
    if (!st.next()) return {};
    std::vector<store::Value> values;
    for (int i = 0; i < st.columnCount(); ++i) values.push_back(st.columnValue(i));
    return values;
}

void BaseRepository::restoreValues(store::ManagedObject& object,
                                   const std::vector<store::Value>& values) {
    // Equal values are skipped, so attributes that did not change are not set again. An empty
    // list, as savedValues() gives for an unsaved object, leaves the object untouched.
    for (size_t i = 0; i < values.size(); ++i)
        if (object.value(static_cast<int>(i)) != values[i])
            object.setValue(static_cast<int>(i), values[i]);
}

std::vector<store::ObjectPtr> BaseRepository::fetchObjects(const store::FetchRequest& request) {
    store::Context* ctx = getContext();
    if (!ctx) return {};
    auto rows = ctx->fetch(request);
    // The failure is logged here because the caller gets the same empty list as for a request that
    // matches nothing.
    if (!rows) {
        fnd::Log::error(kBaseRepositoryTag, "fetch failed: " + rows.error().message);
        return {};
    }
    return std::move(*rows);
}
