/*
 * Keeps store objects in memory and carries their changes to SQLite as one unit of work. Each
 * entity has a state with a registry of weak pointers, keyed by primary key, and a pending map
 * that holds strong pointers to inserted, changed or deleted objects until a save or rollback.
 * Count and aggregate run wholly in SQL while nothing is pending for the entity; otherwise they
 * merge the pending objects with the rows. A save either opens and commits its own transaction or,
 * between beginTransaction and commitTransaction, writes into the held one. Undo replays recorded
 * actions backwards through the same pending maps.
 */
#include "platform/store/Context.h"

#include <algorithm>
#include <map>
#include <unordered_set>

#include "platform/foundation/Log.h"
#include "platform/foundation/Uuid.h"
#include "platform/store/internal/ContextImpl.h"

namespace store {
namespace {

// A write of the context takes the connection from the read batches for its
// own transaction and gives it back when it ends (ReadBatch).
class WriteOutsideReads {
  public:
    // The pairing relies on scope: a function that declares this object resumes reading on every
    // return path, early error returns included.
    explicit WriteOutsideReads(ContextImpl& impl) : impl_(impl) { impl_.pauseRead(); }
    ~WriteOutsideReads() { impl_.resumeRead(); }
    WriteOutsideReads(const WriteOutsideReads&) = delete;
    WriteOutsideReads& operator=(const WriteOutsideReads&) = delete;

  private:
    ContextImpl& impl_;
};

using query::Resolved;

// Resolves in order and stops at the first bad path. The result has exactly one entry for each
// input, in the same order, and aggregate relies on that when it walks paths and columns side by
// side.
Result<std::vector<query::KeyPath>> resolvePaths(const Model& model, const Entity& entity,
                                                 const std::vector<std::string>& paths) {
    std::vector<query::KeyPath> out;
    for (const auto& p : paths) {
        auto r = query::resolveKeyPath(model, entity, p);
        if (!r) return r.error();
        out.push_back(std::move(r.value()));
    }
    return out;
}

// SQLite's SUM over values as stored: NULL when there are none, an integer
// while every value is one, else the real total.
Value sqliteSum(const std::vector<Value>& values) {
    // The real total is summed from the first value on, beside the integer one, because a later
    // real value or an integer overflow switches the answer to it. So 1, NULL, 2 gives the integer
    // 3, while 1, 2.5 gives 3.5, and NULLs alone give NULL.
    bool any = false, approx = false, overflow = false;
    std::int64_t integer = 0;
    double real = 0.0;
    for (const Value& v : values) {
        if (v.isNull()) continue;
        Value n = v;
        // Text that reads as a number is summed as that number, so "4" and 3 still give the
        // integer 7.
        if (const std::string* t = v.text()) {
            Value parsed = sqlite::parseNumber(*t);
            if (!parsed.isNull()) n = parsed;
        }
        any = true;
        if (const std::int64_t* i = n.integer()) {
            real += static_cast<double>(*i);
            if (!approx && !overflow && __builtin_add_overflow(integer, *i, &integer))
                approx = overflow = true;
        } else {
            real += n.asDouble();
            approx = true;
        }
    }
    if (!any) return Value();
    if (approx) return Value(real);
    return Value(integer);
}

}  // namespace

Context::Context(StoreCore& core) : impl_(std::make_unique<ContextImpl>(*this, core)) {}

// Objects may outlive the context in a caller's hands. The reset loads what they have not read yet
// while the connection is still reachable, then cuts their pointer to this context.
Context::~Context() {
    reset();
}

const Model& Context::model() const {
    return *impl_->core.model;
}

// An entity with a "uid" attribute gets a fresh one here. An unknown entity falls through to the
// overload below, which logs it and returns null.
ObjectPtr Context::insertObject(std::string_view entityName) {
    impl_->checkThread("Context::insertObject");
    const Entity* e = impl_->entityNamed(entityName);
    if (e && e->hasAttribute("uid")) return insertObject(entityName, fnd::Uuid::make());
    return insertObject(entityName, std::string());
}

// Nothing is written to the file here; the object waits in the pending map until a save. An empty
// uid leaves the attribute at its default, and a uid given for an entity without that attribute is
// ignored.
ObjectPtr Context::insertObject(std::string_view entityName, std::string uid) {
    impl_->checkThread("Context::insertObject");
    const Entity* e = impl_->entityNamed(entityName);
    if (!e) {
        fnd::Log::error("store", "no entity " + std::string(entityName));
        return nullptr;
    }
    ObjectPtr o = impl_->create(e->index());
    // Defaults and the uid go through the column's storage affinity, so an unsaved object holds
    // values in the form its row would have. Comparisons in memory can then agree with those made
    // in SQL.
    const auto& affinities = impl_->core.mappings[e->index()].affinities;
    for (size_t i = 0; i < e->attributes().size(); ++i)
        o->values_[i] =
            sqlite::applyStorageAffinity(e->attributes()[i].defaultValue(), affinities[i]);
    if (int uidIndex = e->attributeIndex("uid"); uidIndex >= 0 && !uid.empty())
        o->values_[uidIndex] =
            sqlite::applyStorageAffinity(Value(std::move(uid)), affinities[uidIndex]);
    o->inserted_ = true;
    o->sequence_ = impl_->nextSequence++;
    // The map's strong pointer keeps the new object alive even if the caller drops its own before
    // saving.
    impl_->states[e->index()].pending.try_emplace(o.get(), o);
    impl_->recordUndo({ContextImpl::UndoAction::Kind::Insert, o, -1, {}, {}});
    return o;
}

// A null object, one of another context and one already deleted are ignored, so a repeated delete
// records no second undo action.
void Context::deleteObject(const ObjectPtr& o) {
    impl_->checkThread("Context::deleteObject");
    if (!o || o->context_ != this || o->deleted_) return;
    // An undo may write the row again: it needs every value.
    if (o->unread_) impl_->fillFault(*o);
    impl_->recordUndo({ContextImpl::UndoAction::Kind::Delete, o, -1, {}, {}});
    // The entry is looked up by the raw pointer, not by primary key, since an unsaved object may
    // have no key yet.
    auto& pending = impl_->states[o->entity().index()].pending;
    o->deleted_ = true;
    if (o->inserted_) {
        // Never written: it simply leaves.
        o->inserted_ = false;
        pending.erase(o.get());
        impl_->detach(*o);
        return;
    }
    // The row stays in the file until a save. If the object already had pending changes, its entry
    // is kept as it is and the deleted flag alone turns the change into a deletion.
    pending.try_emplace(o.get(), o);
}

// Valid keys start at 1, so zero or a negative key answers null without a lookup.
ObjectPtr Context::objectWithPrimaryKey(std::string_view entityName, std::int64_t primaryKey) {
    impl_->checkThread("Context::objectWithPrimaryKey");
    const Entity* e = impl_->entityNamed(entityName);
    if (!e || primaryKey <= 0) return nullptr;
    return impl_->objectWithPk(e->index(), primaryKey);
}

// Entity, predicate and property list are resolved before any row is read, so a wrong name comes
// back as an error and never as an empty result.
Result<std::vector<ObjectPtr>> Context::fetch(const FetchRequest& request) {
    impl_->checkThread("Context::fetch");
    const Entity* e = impl_->entityNamed(request.entityName);
    if (!e) return Error::make(Error::Kind::Model, "no entity " + request.entityName);
    auto predicate = query::resolve(model(), *e, request.predicate.node());
    if (!predicate) return predicate.error();
    auto partial = impl_->partialOf(*e, request.propertiesToFetch);
    if (!partial) return partial.error();
    // The partial description is passed as a plain pointer; the local result owns it until the
    // call returns.
    return impl_->fetch(*e, *predicate, request.sortDescriptors, request.fetchLimit,
                        request.fetchOffset, partial.value().get());
}

Result<std::vector<KeyedRow>> Context::fetchKeyed(const FetchRequest& request) {
    impl_->checkThread("Context::fetchKeyed");
    const Entity* e = impl_->entityNamed(request.entityName);
    if (!e) return Error::make(Error::Kind::Model, "no entity " + request.entityName);
    auto predicate = query::resolve(model(), *e, request.predicate.node());
    if (!predicate) return predicate.error();
    return impl_->fetchKeyed(*e, *predicate, request);
}

Result<std::vector<ObjectPtr>> Context::objectsWithPrimaryKeys(std::string_view entityName,
                                                              const std::vector<std::int64_t>& keys,
                                                              const std::vector<std::string>& properties) {
    impl_->checkThread("Context::objectsWithPrimaryKeys");
    const Entity* e = impl_->entityNamed(entityName);
    if (!e) return Error::make(Error::Kind::Model, "no entity " + std::string(entityName));
    auto partial = impl_->partialOf(*e, properties);
    if (!partial) return partial.error();
    return impl_->objectsWithKeys(*e, keys, partial.value().get());
}

// With nothing pending, SQLite counts. Otherwise the rows of pending objects are left out and
// those objects are judged by their values in memory. Ten matching rows, two of them pending and
// one of those still matching, plus one new match, give 8 + 2 = 10.
Result<std::size_t> Context::count(const FetchRequest& request) {
    impl_->checkThread("Context::count");
    const Entity* e = impl_->entityNamed(request.entityName);
    if (!e) return Error::make(Error::Kind::Model, "no entity " + request.entityName);
    auto predicate = query::resolve(model(), *e, request.predicate.node());
    if (!predicate) return predicate.error();
    auto& state = impl_->states[e->index()];
    StoreCore& core = impl_->core;
    query::SqlBuilder builder(core, *e);
    // The builder gathers parameters as it writes the condition, so params is read only after this
    // call. They are bound below from index 1 in the order they were gathered.
    std::string where = builder.where(*predicate);
    const bool merge = !state.pending.empty();
    std::string sql = std::string("SELECT ") + (merge ? "t0.Z_PK" : "COUNT(*)") + " FROM " +
                      builder.from() + " WHERE " + where;
    Error error;
    CachedStatement st = core.statements.get(core.db, sql, error);
    if (!st) return error;
    int index = 1;
    for (const auto& v : builder.params) st->bind(index++, v);
    size_t total = 0;
    if (!merge) {
        if (!st->next()) return st->error();
        total = static_cast<size_t>(st->columnInt64(0));
    } else {
        std::unordered_set<std::int64_t> pendingKeys;
        // Objects without a key have no row to leave out; they can enter the total only through
        // pendingMatches.
        for (const auto& [raw, object] : state.pending)
            if (object->pk_ != 0) pendingKeys.insert(object->pk_);
        Statement::Step step;
        while ((step = st->step()) == Statement::Step::Row)
            if (!pendingKeys.count(st->columnInt64(0))) ++total;
        if (step == Statement::Step::Error) return st->error();
        total += impl_->pendingMatches(*e, *predicate).size();
    }
    // The total is unsigned, so the test keeps an offset past the end from wrapping: 3 matches
    // with offset 5 give 0. The limit applies after the offset, and a limit of 0 means none: 10
    // matches, offset 8 and limit 5 give 2.
    total = total > request.fetchOffset ? total - request.fetchOffset : 0;
    if (request.fetchLimit > 0) total = std::min(total, request.fetchLimit);
    return total;
}

// Answers from SQL when the entity has nothing pending, and otherwise groups the merged objects in
// memory. A change to grouping, NULL handling or row order must be made in both halves, or results
// would shift with unsaved edits.
Result<std::vector<AggregateRow>> Context::aggregate(const AggregateRequest& request) {
    impl_->checkThread("Context::aggregate");
    using Function = AggregateRequest::Function;
    const Entity* e = impl_->entityNamed(request.entityName);
    if (!e) return Error::make(Error::Kind::Model, "no entity " + request.entityName);
    auto predicate = query::resolve(model(), *e, request.predicate.node());
    if (!predicate) return predicate.error();
    auto groupPaths = resolvePaths(model(), *e, request.groupBy);
    if (!groupPaths) return groupPaths.error();
    // Columns without a key path are skipped, so columnPaths can be shorter than the request's
    // columns. For COUNT(*), SUM(a), MAX(b) it holds a and b, and keyIndex moves only at a column
    // that has a path: 0 for the sum, 1 for the maximum.
    std::vector<std::string> columnKeys;
    for (const auto& c : request.columns)
        if (!c.keyPath.empty()) columnKeys.push_back(c.keyPath);
    auto columnPaths = resolvePaths(model(), *e, columnKeys);
    if (!columnPaths) return columnPaths.error();
    // Only a count makes sense without a path, since it counts rows. Checking here lets both
    // halves below treat an empty path as COUNT(*).
    for (const auto& c : request.columns)
        if (c.keyPath.empty() && c.function != Function::Count)
            return Error::make(Error::Kind::Predicate,
                               "aggregate '" + c.name + "' needs a key path");

    std::vector<AggregateRow> rows;
    if (impl_->states[e->index()].pending.empty()) {
        StoreCore& core = impl_->core;
        query::SqlBuilder builder(core, *e);
        std::string where = builder.where(*predicate);
        std::string groups, select;
        for (const auto& p : *groupPaths) {
            std::string column = builder.column(p);
            groups += (groups.empty() ? "" : ", ") + column;
            select += (select.empty() ? "" : ", ") + column;
        }
        size_t keyIndex = 0;
        for (const auto& c : request.columns) {
            std::string expr;
            if (c.keyPath.empty()) {
                expr = "COUNT(*)";
            } else {
                std::string column = builder.column((*columnPaths)[keyIndex++]);
                const char* fn = c.function == Function::Sum   ? "SUM"
                                 : c.function == Function::Min ? "MIN"
                                 : c.function == Function::Max ? "MAX"
                                                               : "COUNT";
                expr = std::string(fn) + "(" + column + ")";
            }
            select += (select.empty() ? "" : ", ") + expr;
        }
        // A request with neither groups nor columns still needs something to select. The count is
        // never copied into the row, so the answer is one row without entries.
        if (select.empty()) select = "COUNT(*)";
        std::string sql = "SELECT " + select + " FROM " + builder.from() + " WHERE " + where;
        // Sorting by the group columns fixes the row order, which the ordered map reproduces in
        // the other half.
        if (!groups.empty()) sql += " GROUP BY " + groups + " ORDER BY " + groups;
        Error error;
        CachedStatement st = core.statements.get(core.db, sql, error);
        if (!st) return error;
        int index = 1;
        for (const auto& v : builder.params) st->bind(index++, v);
        Statement::Step step;
        while ((step = st->step()) == Statement::Step::Row) {
            AggregateRow row;
            int column = 0;
            // Columns are read by position, so this must follow the order of the select list:
            // group columns first, then the aggregates.
            for (const auto& g : request.groupBy) row.add(g, st->columnValue(column++));
            for (const auto& c : request.columns) row.add(c.name, st->columnValue(column++));
            rows.push_back(std::move(row));
        }
        // A failure part way through discards the rows already read, so a caller never takes a
        // partial answer for a whole one.
        if (step == Statement::Step::Error) return st->error();
        return rows;
    }

    // Pending changes: aggregate the merged objects in memory, as SQLite would.
    auto objects = impl_->fetch(*e, *predicate, {}, 0, 0);
    if (!objects) return objects.error();
    // Compares keys value by value, the first difference deciding: (1, "b") comes before (2, "a").
    // Indexing b by a's length is sound because every key has one value for each group path.
    auto less = [](const std::vector<Value>& a, const std::vector<Value>& b) {
        for (size_t i = 0; i < a.size(); ++i)
            if (int c = sqlite::compareForOrder(a[i], b[i]); c != 0) return c < 0;
        return false;
    };
    std::map<std::vector<Value>, std::vector<ObjectPtr>, decltype(less)> groups(less);
    for (auto& o : *objects) {
        std::vector<Value> key;
        for (const auto& p : *groupPaths) key.push_back(query::valueAt(*impl_, *o, p));
        groups[key].push_back(o);
    }
    // An SQL aggregate without GROUP BY gives one row even when nothing matches. The empty group
    // yields it here, with a count of 0 and NULL for a sum, minimum or maximum. With grouping, no
    // match means no rows.
    if (request.groupBy.empty() && groups.empty()) groups[{}];
    for (const auto& [key, members] : groups) {
        AggregateRow row;
        for (size_t i = 0; i < key.size(); ++i) row.add(request.groupBy[i], key[i]);
        size_t keyIndex = 0;
        for (const auto& c : request.columns) {
            if (c.keyPath.empty()) {
                row.add(c.name, Value(static_cast<std::int64_t>(members.size())));
                continue;
            }
            const query::KeyPath& path = (*columnPaths)[keyIndex++];
            std::vector<Value> values;
            for (const auto& o : members) values.push_back(query::valueAt(*impl_, *o, path));
            Value result;
            if (c.function == Function::Sum) {
                result = sqliteSum(values);
            } else if (c.function == Function::Count) {
                // COUNT of a column leaves out NULLs, unlike the plain member count used when
                // there is no path.
                result = Value(static_cast<std::int64_t>(std::count_if(
                    values.begin(), values.end(), [](const Value& v) { return !v.isNull(); })));
            } else {
                // A NULL result stands for no value seen yet, which is unambiguous because NULL
                // inputs are skipped. For a minimum over 5, NULL, 3 the result goes from 5 to 3;
                // an equal value does not replace the earlier one.
                for (const auto& v : values) {
                    if (v.isNull()) continue;
                    int cmp = result.isNull() ? 0 : sqlite::compareForOrder(v, result);
                    if (result.isNull() || (c.function == Function::Min ? cmp < 0 : cmp > 0))
                        result = v;
                }
            }
            row.add(c.name, std::move(result));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

bool Context::hasChanges() const {
    for (const auto& s : impl_->states)
        if (!s.pending.empty()) return true;
    return false;
}

Result<void> Context::save(KeyOrder order) {
    impl_->checkThread("Context::save");
    if (!hasChanges()) return {};
    const ContextImpl::PendingChanges changes = impl_->gatherChanges(order);
    // SQLite transactions do not nest, so a BEGIN inside the held one would fail. Within a long
    // write, saveInTransaction is the way to write.
    if (impl_->held) {
        fnd::Log::warning("store", "a save was refused while a long write holds the book");
        return Error::make(Error::Kind::Invalid, "the book is held by a long write");
    }
    // The first mark is taken under the write lock, so no other writer's
    // commit comes between it and this save's.
    const WriteOutsideReads write(*impl_);
    Connection::FileMark before;
    // IMMEDIATE takes the write lock at the start, so a competing writer makes this statement fail
    // before any row has been written.
    Result<void> written = impl_->core.db.exec("BEGIN IMMEDIATE");
    if (written) {
        before = impl_->core.db.fileMark();
        written = impl_->writeChanges(changes);
    }
    if (written) written = impl_->core.db.exec("COMMIT");
    // A failed BEGIN, write or COMMIT all end here, so the objects are marked as saved only after
    // the commit has succeeded.
    if (!written) {
        Error error = impl_->abandonTransaction(changes, written.error());
        fnd::Log::error("store", "save failed: " + error.message);
        return error;
    }
    impl_->markSaved(changes);
    // The text index writes its rows at the commit, so the second mark comes
    // after it; another writer's commit since moves the file's version, and
    // then the save is not noted (the chain breaks there).
    const Connection::FileMark after = impl_->core.db.fileMark();
    // SQLite's data_version does not move for commits made on the same connection, so equal
    // versions mean that only this save lies between the two marks.
    if (after.dataVersion == before.dataVersion)
        impl_->saves.note(before, after, impl_->entitiesIn(changes));
    return {};
}

Connection::FileMark Context::fileMark() const {
    return impl_->core.db.fileMark();
}

// An empty list says that nothing changed between the marks; nullopt says that the noted saves do
// not link them, so the caller must assume any entity may have changed.
std::optional<std::vector<std::string>> Context::entitiesSavedBetween(
    const Connection::FileMark& held, const Connection::FileMark& now) const {
    if (held == now) return std::vector<std::string>{};
    const auto noted = impl_->saves.between(held, now);
    if (!noted) return std::nullopt;
    std::vector<std::string> names;
    // Several saves may name the same entity. Each name is kept once, in the order it first
    // appears.
    for (const auto* saved : *noted)
        for (const auto& name : *saved)
            if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    return names;
}

Result<void> Context::beginTransaction() {
    impl_->checkThread("Context::beginTransaction");
    if (impl_->held) return Error::make(Error::Kind::Invalid, "a transaction is already held");
    // Changes made before belong to no one's transaction.
    if (auto saved = save(); !saved) return saved;
    const WriteOutsideReads write(*impl_);
    if (auto begun = impl_->core.db.exec("BEGIN IMMEDIATE"); !begun) return begun;
    // Held is set only once BEGIN has succeeded, so a failed begin leaves no transaction to end.
    // The lists in added are sized to match the entity states.
    impl_->held = std::make_unique<ContextImpl::HeldTransaction>();
    impl_->held->added.resize(impl_->states.size());
    return {};
}

// Writes the pending changes into the open transaction without committing, so they become
// permanent only with commitTransaction.
Result<void> Context::saveInTransaction(KeyOrder order) {
    impl_->checkThread("Context::saveInTransaction");
    if (!impl_->held) return Error::make(Error::Kind::Invalid, "no transaction is held");
    if (!hasChanges()) return {};
    return impl_->saveHeld(impl_->gatherChanges(order));
}

Result<void> Context::commitTransaction() {
    impl_->checkThread("Context::commitTransaction");
    if (!impl_->held) return Error::make(Error::Kind::Invalid, "no transaction is held");
    // Changes still pending are written first, so the commit includes them. If that fails, its
    // error is returned and COMMIT is not tried.
    if (auto saved = saveInTransaction(); !saved) return saved;
    // A COMMIT that fails can leave the transaction open in SQLite, so it is rolled back here and
    // the original error is what the caller gets.
    if (auto committed = impl_->core.db.exec("COMMIT"); !committed) {
        rollbackTransaction();
        return committed;
    }
    impl_->held.reset();
    impl_->resumeRead();
    return {};
}

// Pending objects are restored first, whether or not a transaction is held; without one this is
// the same as rollback().
void Context::rollbackTransaction() {
    impl_->checkThread("Context::rollbackTransaction");
    rollback();
    if (!impl_->held) return;
    if (auto r = impl_->core.db.rollback(); !r)
        fnd::Log::error("store", "rollback failed: " + r.error().message);
    impl_->forgetHeld();
    impl_->resumeRead();
}

bool Context::inTransaction() const {
    return impl_->held != nullptr;
}

// Goes up with every rollback, even one that found nothing pending, so two equal readings mean
// none ran in between.
std::uint64_t Context::rollbackCount() const {
    return impl_->rollbacks;
}

void Context::rollback() {
    impl_->checkThread("Context::rollback");
    ++impl_->rollbacks;
    for (auto& state : impl_->states) {
        // The strong pointers are copied out before the map is cleared, so the objects stay alive
        // while they are restored or detached.
        std::vector<ObjectPtr> pending;
        for (auto& [raw, o] : state.pending) pending.push_back(o);
        state.pending.clear();
        for (auto& o : pending) {
            if (o->inserted_) {
                o->inserted_ = false;
                impl_->detach(*o);
                continue;
            }
            // A snapshot holds the values and slots from before the changes. An object that was
            // only deleted has none and needs just its flag cleared.
            if (o->snapshot_) {
                o->values_ = std::move(o->snapshot_->values);
                o->slots_ = std::move(o->snapshot_->slots);
                o->snapshot_.reset();
            }
            o->deleted_ = false;
        }
    }
    // The recorded actions describe changes that are now gone, so replaying them would put wrong
    // values back.
    impl_->undoGroups.clear();
    impl_->openGroups = 0;
}

// An object with unsaved changes is left alone, since loading its row would overwrite them; one
// without a key has no row to load. If the row is missing or the statement fails, the object keeps
// its present values.
void Context::refresh(const ObjectPtr& o) {
    impl_->checkThread("Context::refresh");
    if (!o || o->context_ != this || o->hasChanges() || o->pk_ == 0) return;
    StoreCore& core = impl_->core;
    int index = o->entity().index();
    std::string sql = "SELECT " + core.mappings[index].selectColumns + " FROM " +
                      quoteIdentifier(o->entity().tableName()) + " t0 WHERE t0.Z_PK = ?";
    Error error;
    CachedStatement st = core.statements.get(core.db, sql, error);
    if (!st) return;
    st->bindInt64(1, o->pk_);
    if (st->next()) impl_->load(*o, *st, 0);
}

void Context::refreshAll() {
    impl_->checkThread("Context::refreshAll");
    // Locking the weak pointers first keeps each object alive through the loop and leaves the
    // registry free to change while rows are loaded.
    std::vector<ObjectPtr> live;
    for (auto& state : impl_->states)
        for (auto& [pk, weak] : state.registry)
            if (ObjectPtr o = weak.lock()) live.push_back(std::move(o));
    for (auto& o : live) refresh(o);
}

// Cuts every known object loose without restoring it: unlike rollback, edited values stay on the
// detached objects. Both maps are searched because a pending object need not be in the registry.
void Context::reset() {
    impl_->checkThread("Context::reset");
    std::vector<ObjectPtr> live;
    for (auto& state : impl_->states) {
        for (auto& [pk, weak] : state.registry)
            if (ObjectPtr o = weak.lock()) live.push_back(std::move(o));
        for (auto& [raw, o] : state.pending) live.push_back(o);
        state.registry.clear();
        state.pending.clear();
    }
    // Detached objects cannot read their row any more.
    for (auto& o : live)
        if (o->unread_) impl_->fillFault(*o);
    // This runs as a separate pass so that every unread object is filled before any loses its
    // context. An object listed twice is simply set to the same state again.
    for (auto& o : live) {
        o->context_ = nullptr;
        o->inserted_ = o->deleted_ = false;
        o->snapshot_.reset();
    }
    impl_->undoGroups.clear();
    impl_->openGroups = 0;
}

// Switching either way drops the history, since actions recorded before a gap could not be
// replayed correctly over changes made during it.
void Context::setUndoEnabled(bool enabled) {
    impl_->undoEnabled = enabled;
    impl_->undoGroups.clear();
    impl_->openGroups = 0;
}

bool Context::undoEnabled() const {
    return impl_->undoEnabled;
}

// Groups nest by counting, and only the outermost begin opens one. Begin, begin, end, end moves
// the count through 1, 2, 1, 0 and leaves a single group, undone in one step.
void Context::beginUndoGroup() {
    if (!impl_->undoEnabled) return;
    if (impl_->openGroups++ == 0) impl_->undoGroups.emplace_back();
}

void Context::endUndoGroup() {
    // A surplus end is ignored, as is one whose begin came while undo was disabled.
    if (impl_->openGroups > 0) --impl_->openGroups;
}

bool Context::canUndo() const {
    for (const auto& g : impl_->undoGroups)
        if (!g.empty()) return true;
    return false;
}

void Context::undo() {
    impl_->checkThread("Context::undo");
    // A group still open is closed by the undo, so its later end call finds the count at zero and
    // does nothing.
    impl_->openGroups = 0;
    // Empty groups undo nothing; the last group with changes is taken back.
    while (!impl_->undoGroups.empty() && impl_->undoGroups.back().empty())
        impl_->undoGroups.pop_back();
    if (impl_->undoGroups.empty()) return;
    // The group leaves the history before it is replayed, because the replay calls deleteObject
    // and the tracked setters, which also serve ordinary edits. The undoing flag is raised for the
    // whole loop to tell the two apart.
    std::vector<ContextImpl::UndoAction> group = std::move(impl_->undoGroups.back());
    impl_->undoGroups.pop_back();
    impl_->undoing = true;
    using Kind = ContextImpl::UndoAction::Kind;
    // Newest first, since each action holds the value from just before it. A value changed from 1
    // to 2 to 3 recorded 1 and 2, so it goes back to 2 and then to 1.
    for (auto it = group.rbegin(); it != group.rend(); ++it) {
        const ObjectPtr& o = it->object;
        switch (it->kind) {
            case Kind::Value:
                if (o->context_ == this) impl_->setValueTracked(*o, it->index, it->oldValue);
                break;
            case Kind::Slot:
                if (o->context_ == this) impl_->setSlotTracked(*o, it->index, it->oldSlot);
                break;
            case Kind::Insert:
                if (o->context_ != this) break;
                // An insert not yet saved just leaves the context. One saved since has a row, so
                // it becomes an ordinary deletion that the next save writes.
                if (o->inserted_) {
                    o->inserted_ = false;
                    o->deleted_ = true;
                    impl_->states[o->entity().index()].pending.erase(o.get());
                    impl_->detach(*o);
                } else {
                    deleteObject(o);
                }
                break;
            case Kind::Delete:
                // The deletion is still pending, so clearing the flag revives the object. It
                // leaves the pending map only without a snapshot; with one it has other unsaved
                // changes that must still be written.
                if (o->context_ == this && o->deleted_) {
                    o->deleted_ = false;
                    if (!o->snapshot_) impl_->states[o->entity().index()].pending.erase(o.get());
                } else if (!o->context_) {
                    // The object has already left the context, so it must be registered again as
                    // an insertion rather than merely unflagged.
                    impl_->reinsert(o);
                }
                break;
        }
    }
    impl_->undoing = false;
}

// ---------------------------------------------------------------------------

const Value& AggregateRow::operator[](std::string_view name) const {
    // The static gives a missing name a reference that stays valid after the call. A missing name
    // therefore looks the same as a stored NULL, and if two entries share a name the first one
    // wins.
    static const Value null;
    for (const auto& [key, value] : entries_)
        if (key == name) return value;
    return null;
}

}  // namespace store
