#pragma once

// The state behind a Context. Internal to the store layer.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/foundation/ThreadCheck.h"
#include "platform/store/Context.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/MarkChain.h"
#include "platform/store/internal/Query.h"
#include "platform/store/internal/StoreCore.h"

namespace store {

struct ContextImpl {
    using Slot = ManagedObject::Slot;

    ContextImpl(Context& owner, StoreCore& core);

    // The connection a context writes through.
    static Connection& connectionOf(Context& context) { return context.impl_->core.db; }
    static ContextImpl& of(Context& context) { return *context.impl_; }

    Context& owner;
    StoreCore& core;
    // The thread that made the context (the one that opened the store): a
    // context is used only there, a worker's as much as the main thread's.
    std::thread::id ownerThread = std::this_thread::get_id();
    // Debug builds log a use from another thread.
    void checkThread(std::string_view what) const { fnd::ThreadCheck::onThread(ownerThread, what); }

    struct EntityState {
        // One object per row; objects without pending changes are not kept
        // alive by the context.
        std::unordered_map<std::int64_t, std::weak_ptr<ManagedObject>> registry;
        size_t pruneAt = 4096;
        // Objects with pending changes, held until save or rollback.
        std::unordered_map<ManagedObject*, ObjectPtr> pending;
    };
    std::vector<EntityState> states;
    std::uint64_t nextSequence = 1;

    struct UndoAction {
        enum class Kind { Value, Slot, Insert, Delete } kind;
        ObjectPtr object;
        int index = -1;
        Value oldValue;
        Slot oldSlot;
    };
    bool undoEnabled = false;
    bool undoing = false;
    int openGroups = 0;
    std::uint64_t rollbacks = 0;
    std::vector<std::vector<UndoAction>> undoGroups;

    // While a transaction is held open (Context::beginTransaction): the
    // keys of the rows its saves added, by entity index, so that its
    // rollback can forget them (every other object is read again then).
    struct HeldTransaction {
        std::vector<std::vector<std::int64_t>> added;
    };
    std::unique_ptr<HeldTransaction> held;
    // The entities each of the last committed saves wrote, a few saves back
    // (Context::entitiesSavedBetween).
    MarkChain<std::vector<std::string>> saves{16};
    // Forgets what the held transaction wrote once its rows are gone.
    void forgetHeld();
    // Open read batches (ReadBatch), and whether the read transaction on the
    // connection is theirs.
    int readBatches = 0;
    bool readOpen = false;
    // Ends the batches' read transaction, before a write of the context takes
    // the connection (a read transaction has nothing to lose: one that cannot
    // end cleanly is rolled back, so the write never lands inside it).
    void pauseRead();
    // Begins it again while a batch is open and the connection is free.
    void resumeRead();

    // Object access for the store layer (every value read).
    static std::vector<Value>& values(ManagedObject& o) {
        if (o.unread_) o.fireFault();
        return o.values_;
    }
    static std::vector<Slot>& slots(ManagedObject& o) { return o.slots_; }
    static std::int64_t pk(const ManagedObject& o) { return o.pk_; }
    static std::uint64_t sequence(const ManagedObject& o) { return o.sequence_; }
    // The target's key (0 while the target is unsaved).
    static std::int64_t slotPk(const Slot& s) { return s.object ? s.object->pk_ : s.pk; }
    // Whether two slots name the same target (saved rows by key, unsaved
    // objects by identity).
    static bool sameTarget(const Slot& a, const Slot& b);

    const Entity* entityNamed(std::string_view name) const { return core.model->entityNamed(name); }
    std::shared_ptr<const Entity> sharedEntity(int index) const;

    // The columns a partial fetch reads: the key and version, the fetched
    // attributes, then every to-one key (as the mapping's selectColumns).
    struct Partial {
        std::vector<int> attributes;                  // fetched, in column order
        std::shared_ptr<const PartialLayout> layout;    // where the objects keep them
        std::string columns;
    };
    // nullptr for an empty list (every attribute); an error for a name the
    // entity lacks.
    Result<std::shared_ptr<const Partial>> partialOf(const Entity& entity,
                                                     const std::vector<std::string>& names) const;

    ObjectPtr create(int entityIndex, const PartialLayout* partial = nullptr);
    // The object of the current row of a statement whose first columns are
    // the mapping's selectColumns (starting at `first`), or the partial
    // fetch's columns. A held object comes back as it is.
    ObjectPtr materialize(int entityIndex, const Statement& st, int first = 0,
                          const Partial* partial = nullptr);
    // A new object for the row, set into its (empty or expired) registry
    // entry.
    ObjectPtr materializeInto(std::weak_ptr<ManagedObject>& entry, int entityIndex,
                              const Statement& st, int first, const Partial* partial);
    void load(ManagedObject& o, const Statement& st, int first);
    // The to-one keys, from `column` on.
    static void loadSlots(ManagedObject& o, const Statement& st, int column);
    void loadPartial(ManagedObject& o, const Statement& st, const Partial& partial);
    // Reads the attributes a partial fetch left out, from the row as it is.
    void fillFault(ManagedObject& o);
    // The statement reading one row by key with every column.
    CachedStatement rowStatement(int entityIndex, Error& error);
    ObjectPtr objectWithPk(int entityIndex, std::int64_t pk);
    void prune(EntityState& state);

    // Change tracking, called before a change is applied.
    void willChange(ManagedObject& o);
    void recordUndo(UndoAction action);
    bool recordingUndo() const;
    void setValueTracked(ManagedObject& o, int index, Value v);
    void setSlotTracked(ManagedObject& o, int index, Slot s);

    ObjectPtr related(ManagedObject& o, int relationIndex);
    std::vector<ObjectPtr> relatedSet(ManagedObject& o, int relationIndex);

    // `partial`: the attributes to read now when the rows are read keys
    // first (others on first use); nullptr reads every attribute.
    Result<std::vector<ObjectPtr>> fetch(const Entity& entity, const query::Resolved& predicate,
                                         const std::vector<SortDescriptor>& sort, size_t limit,
                                         size_t offset, const Partial* partial = nullptr);
    // The cached statement of `sql` with the builder's values bound and, for
    // a page, " LIMIT ? OFFSET ?" added and bound (no limit: -1).
    CachedStatement boundStatement(query::SqlBuilder& builder, std::string sql, bool page,
                                   size_t limit, size_t offset, Error& error);
    // The sort's key paths, their columns and its ORDER BY text (each
    // column followed by ", ", to take the tie-break by key).
    struct Ordering {
        std::vector<query::KeyPath> paths;
        std::vector<std::string> columns;
        std::string order;
    };
    Result<Ordering> orderingOf(query::SqlBuilder& builder, const Entity& entity,
                                const std::vector<SortDescriptor>& sort);
    Result<std::vector<KeyedRow>> fetchKeyed(const Entity& entity, const query::Resolved& predicate,
                                             const FetchRequest& request);
    // The keys of the first `limit` rows in the sort's order, ties by key.
    // `order` is the sort's ORDER BY without a tie-break.
    Result<std::vector<std::int64_t>> firstKeys(query::SqlBuilder& builder, const std::string& where,
                                                const std::vector<std::string>& columns,
                                                const std::string& order, size_t limit);
    // The objects of the keys, in their order: held ones as they are, the
    // others read in one statement. A key whose row is gone is left out.
    Result<std::vector<ObjectPtr>> objectsWithKeys(const Entity& entity,
                                                   const std::vector<std::int64_t>& keys,
                                                   const Partial* partial = nullptr);
    std::vector<ObjectPtr> pendingMatches(const Entity& entity, const query::Resolved& predicate);

    void detach(ManagedObject& o);
    void reinsert(const ObjectPtr& o);

    // The steps of a save (ContextSave.cpp). The pending objects by entity
    // index; inserts in the order of their keys to be (`order`), updates
    // and deletes by key.
    struct PendingChanges {
        std::vector<std::vector<ObjectPtr>> inserted, updated, deleted;
    };
    PendingChanges gatherChanges(Context::KeyOrder order) const;
    // The names of the entities the changes write.
    std::vector<std::string> entitiesIn(const PendingChanges& changes) const;
    // Inside an open transaction: assignKeys, writeInserts, writeUpdates and
    // writeDeletes, stopping at the first failure.
    Result<void> writeChanges(const PendingChanges& changes);
    Result<void> assignKeys(const PendingChanges& changes);
    Result<void> writeInserts(const PendingChanges& changes);
    Result<void> writeUpdates(const PendingChanges& changes);
    Result<void> writeDeletes(const PendingChanges& changes);
    // The object's row in its entity's text index (none without one).
    // `sql`: TextIndex::insertSql(e), made once for a run of rows.
    Result<void> indexTexts(const Entity& e, const ManagedObject& o, const std::string& sql);
    Result<void> unindexTexts(const Entity& e, const ManagedObject& o);
    // After a failure: takes back the keys handed out and rolls the
    // transaction back; answers the save's error, extended when the
    // rollback failed too. The objects stay pending.
    Error abandonTransaction(const PendingChanges& changes, Error error);
    // A save inside the held transaction: written, not committed.
    Result<void> saveHeld(const PendingChanges& changes);
    // After the commit: the objects are clean, deleted ones leave, and
    // relations that pointed at them are cleared in memory.
    void markSaved(const PendingChanges& changes);
    void forgetRelationsToDeleted(const PendingChanges& changes);
};

}  // namespace store
