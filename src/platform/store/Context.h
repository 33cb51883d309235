#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/Connection.h"
#include "platform/store/Error.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/Model.h"

namespace store {

struct StoreCore;
struct ContextImpl;

// The object context of one store: the only way objects are made, fetched,
// changed and saved. One per store, used on the main thread only. It holds at
// most one object per row (an identity map): rows fetched again come back as
// the object already held, with the values it holds. Objects with pending
// changes are held by the context until save() or rollback(); others live as
// long as someone holds them.
class Context {
  public:
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    const Model& model() const;

    // A new object of the entity with the model's default values and, when
    // the entity has a `uid` attribute, a fresh UUID (or the given uid).
    // Nothing is written until save(). nullptr for an unknown entity.
    ObjectPtr insertObject(std::string_view entityName);
    ObjectPtr insertObject(std::string_view entityName, std::string uid);

    // Removes the object's row at the next save (a hard delete). Relations of
    // other rows that point at it are cleared then. An unsaved object just
    // leaves the context.
    void deleteObject(const ObjectPtr& object);

    // The object of the row with that Z_PK, or nullptr when there is none.
    ObjectPtr objectWithPrimaryKey(std::string_view entityName, std::int64_t primaryKey);

    // Objects matching the request. Unsaved inserts, changes and deletes are
    // taken into account: the store answers for unchanged rows and the
    // predicate is evaluated in memory for the changed objects.
    Result<std::vector<ObjectPtr>> fetch(const FetchRequest& request);
    // The saved rows fetch() would answer, in its order, as their key and
    // the values of the request's propertiesToFetch (attributes, in that
    // order): one statement that makes no objects. Refused while the entity
    // holds pending changes, which the file does not show (fetch() then).
    Result<std::vector<KeyedRow>> fetchKeyed(const FetchRequest& request);
    // The objects of the rows with these keys, in their order: held ones as
    // they are, the others read by one statement (only `properties` now
    // when some are named, as propertiesToFetch). A key whose row is gone
    // gives none, unless its object is still held.
    Result<std::vector<ObjectPtr>> objectsWithPrimaryKeys(std::string_view entityName,
                                                          const std::vector<std::int64_t>& keys,
                                                          const std::vector<std::string>& properties = {});
    // The number of objects fetch() would answer.
    Result<std::size_t> count(const FetchRequest& request);
    // Grouped sums, minima, maxima and counts; pending changes included.
    Result<std::vector<AggregateRow>> aggregate(const AggregateRequest& request);

    bool hasChanges() const;
    // How the new rows of a save are numbered.
    enum class KeyOrder {
        Made,  // in the order their objects were made
        // In uid order (rows without a uid first): a large batch of random
        // uids then fills the uid index in order, each page once, instead
        // of dirtying its pages all over.
        Uid,
    };
    // Writes every pending change in one SQLite transaction. On failure
    // nothing is written and the changes stay pending.
    Result<void> save(KeyOrder order = KeyOrder::Made);
    // A transaction held open over many saves: each save() inside it writes
    // its changes without committing them, so that a long write can let go
    // of its objects batch by batch and still reach the file all at once or
    // not at all. A save inside it may add and change rows but not delete
    // them (a rollback brings changed rows back from the file, but not the
    // objects of deleted ones). A failed save inside it rolls it all back.
    // While it is held, save() is refused (another part of the program
    // must not have its changes taken back with it); its owner saves with
    // saveInTransaction().
    Result<void> beginTransaction();
    Result<void> saveInTransaction(KeyOrder order = KeyOrder::Made);
    Result<void> commitTransaction();
    // Takes back everything saved inside it and every pending change: the
    // rows it added leave the context, the rows it changed are read again.
    void rollbackTransaction();
    bool inTransaction() const;
    // Drops every pending change: new objects leave, changed ones take back
    // their saved values, deleted ones come back. Clears the undo history.
    void rollback();
    // How many times rollback() ran: a caller that batches work can tell
    // whether some part of it gave up.
    std::uint64_t rollbackCount() const;

    // The file's mark on the connection the context writes through.
    Connection::FileMark fileMark() const;
    // The entities whose rows the context's saves wrote (added, changed or
    // deleted) from `held` to `now`, by name, when those saves join the two
    // marks with nothing else written in between (none for equal marks:
    // nothing was written); nothing otherwise (another
    // connection or a statement of the context's own connection wrote, a
    // save failed or held a transaction, or the saves lie too far back).
    std::optional<std::vector<std::string>> entitiesSavedBetween(const Connection::FileMark& held,
                                                                 const Connection::FileMark& now) const;

    // Reads the object's row again (after raw SQL wrote to it); objects with
    // pending changes are left as they are.
    void refresh(const ObjectPtr& object);
    void refreshAll();
    // Forgets every object (pending changes are lost, objects are detached).
    void reset();

    // Undo: while enabled, changes made inside a group are recorded; undo()
    // closes any open group and takes the last group's changes back in the
    // context (they become pending changes again if they were saved).
    void setUndoEnabled(bool enabled);
    bool undoEnabled() const;
    void beginUndoGroup();
    void endUndoGroup();
    bool canUndo() const;
    void undo();

  private:
    friend class Store;
    friend class ManagedObject;
    friend struct ContextImpl;
    explicit Context(StoreCore& core);
    std::unique_ptr<ContextImpl> impl_;
};

}  // namespace store
