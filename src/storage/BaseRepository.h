#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/store/Connection.h"
#include "platform/store/Context.h"
#include "platform/store/ManagedObject.h"
#include "storage/EntitySupport.h"

class StoreStack;

// The base of every repository: the one context of the store stack, new
// rows with fresh uids, lookups by uid, the next free order number, the
// rows waiting for the change journal, month-start helpers, and the
// start-up repair of the store file on the raw connection. Repositories are
// plain objects made wherever they are needed; they cache nothing, so an
// object fetched by one can be changed and saved by another.
class BaseRepository {
  public:
    // Works on StoreStack::shared().
    BaseRepository();
    explicit BaseRepository(StoreStack& stack);
    virtual ~BaseRepository() = default;

    // The stack's context; nullptr when there is no stack or no store.
    store::Context* getContext() const;

    static store::ObjectPtr getFirst(const std::vector<store::ObjectPtr>& objects);
    // A fresh UUID text, upper-case with hyphens.
    static std::string newUid();
    // A fresh UUID with ".jpg", lower-cased.
    static std::string newPhotoFileName();

    // A new object of the entity with a fresh (or the given) uid and isDel
    // null (live); nothing is saved. nullptr without a context.
    store::ObjectPtr newObjectForEntityForName(std::string_view entityName);
    store::ObjectPtr newObjectForEntityForName(std::string_view entityName, std::string uid);
    // The first object whose uid is the text, deleted rows included; nullptr
    // for "" and "0", which name no row.
    store::ObjectPtr dataByUid(std::string_view entityName, const std::string& uid);
    // The uid of every row of the entity, unsaved ones included (one read
    // in place of a dataByUid per row); nothing when the read fails.
    std::optional<std::set<std::string>> uidsOfEntity(std::string_view entityName);
    // The greatest value of the integer attribute plus 1 (deleted rows and
    // unsaved changes count); 1 for an empty entity.
    std::int64_t nextAvailble(std::string_view attributeName, std::string_view entityName);
    // Rows with isSynced 1, newest syncTime first, at most `countTop` (0: all).
    std::vector<store::ObjectPtr> listSyncWithEntityName(std::string_view entityName,
                                                         std::size_t countTop);

    // "yyyyMM" → "yyyyMMdd" with the period's first day of that month
    // (Util::getStartDay).
    static std::string getAddDay(const std::string& yearMonth, int startDay);
    // The keys of the week (yyyyMMdd of its first day), month period
    // (yyyyMM) and year (yyyy) containing the date.
    static std::vector<std::string> getIntDateWeekMonthYear(fnd::Date date, int startDay);

    // The start-up repair on the raw connection: missing columns added,
    // uids '0' made null and duplicated uids made unique. Each step logs and
    // goes on when it fails.
    void fixNotUniqueUid();
    // 1 when the table (column) is missing, else 0.
    int checkTable(std::string_view table);
    int checkEtcIsdelColumn(std::string_view table, std::string_view column);
    void addTableColumn(std::string_view table, std::string_view column);
    void updateZuidZeroNull(std::string_view table);
    // The number of uids held by more than one row.
    int countNotUniqueUid(std::string_view table);
    void fixNotUniqueUid(std::string_view table);
    // Renames every row with the uid except row `pk` to "<uid>_<Z_PK>";
    // retires them in the tables where a duplicate cannot stay live.
    bool updateNotUniqueUid(std::string_view table, const std::string& pk, const std::string& uid);
    static std::string isDelColName(std::string_view table);
    // The column as text, "" for NULL.
    static std::string getSqliteText(const store::Statement& statement, int index);

  protected:
    // The one save of every repository. When the context's save fails, the
    // context is rolled back (every pending change is dropped, so the
    // failure cannot make the saves that follow fail too), the failure is
    // logged as "<operation> failed: <reason>" and returned. Without a
    // store it fails without a log line.
    store::Result<void> save(std::string_view operation);
    // save() for operations that answer nothing: the failure is rolled back
    // and logged there, which is all such a caller can do with it.
    void saveLogged(std::string_view operation) { static_cast<void>(save(operation)); }

    // The objects the request finds, as the entity's class; empty (with a
    // log line) without a context or when the fetch fails.
    template <class Entity>
    std::vector<std::shared_ptr<Entity>> fetchEntities(const store::FetchRequest& request) {
        return mb::entity::as<Entity>(fetchObjects(request));
    }
    std::vector<store::ObjectPtr> fetchObjects(const store::FetchRequest& request);

    // The stack, taken from StoreStack::shared() when none was given.
    StoreStack* appDelegate() const;
    store::Connection* myDB() const;

    // The object's attribute values as the store file holds them (before
    // unsaved changes), read on the raw connection; empty when not saved.
    static std::vector<store::Value> savedValues(StoreStack* stack,
                                                 const store::ManagedObject& object);
    // Takes the object back to `values` in the context (as an undo would).
    static void restoreValues(store::ManagedObject& object,
                              const std::vector<store::Value>& values);

  private:
    mutable StoreStack* appDelegate_ = nullptr;
};
