/*
 * Turns rows into objects and keeps them unique per key, tracks changes to them, and answers
 * queries from the file and from pending changes together. Each entity has one EntityState: a
 * registry of weak references by primary key, and a pending map that owns the changed objects.
 * Reads go through materialize() or objectsWithKeys(), which give back a live registered object
 * before making a new one. Writes go through the tracked setters, which call willChange() to take
 * a snapshot before the value is replaced. Partial objects carry a layout of what was read and are
 * completed by fillFault() before a change.
 */
#include "platform/store/internal/ContextImpl.h"

#include <algorithm>

#include "platform/foundation/Log.h"

namespace store {
namespace {

using query::Resolved;

// Unsaved objects sort after every row: they get the next keys when saved.
std::uint64_t orderKey(const ManagedObject& o) {
    // A saved row with key 7 gives 7; an unsaved object with sequence 3 gives 2^62 + 3, so unsaved
    // objects follow the rows and keep their own order.
    std::int64_t pk = ContextImpl::pk(o);
    return pk > 0 ? static_cast<std::uint64_t>(pk) : (1ULL << 62) + ContextImpl::sequence(o);
}

}  // namespace

// Two slots naming the same row are equal even when one holds just the key and the other the
// object, so following a relation does not make it look changed. Without a key on both sides the
// object pointers decide, which is how unsaved targets are told apart.
bool ContextImpl::sameTarget(const Slot& a, const Slot& b) {
    if (a.empty() || b.empty()) return a.empty() == b.empty();
    std::int64_t pa = slotPk(a), pb = slotPk(b);
    if (pa != 0 && pb != 0) return pa == pb;
    return a.object == b.object;
}

// The states are sized once, one per entity, and indexed by the entity's index without a check
// elsewhere in this code.
ContextImpl::ContextImpl(Context& owner, StoreCore& core) : owner(owner), core(core) {
    states.resize(core.model->entities().size());
}

// The pointer shares ownership of the whole model while pointing at one entity, so an object
// holding it keeps the model alive too.
std::shared_ptr<const Entity> ContextImpl::sharedEntity(int index) const {
    return std::shared_ptr<const Entity>(core.model, core.model->entities()[index].get());
}

// Makes a bare object, neither registered nor pending; the caller does that. A factory that gives
// nothing falls back to a plain ManagedObject.
ObjectPtr ContextImpl::create(int entityIndex, const PartialLayout* partial) {
    ObjectInit init{sharedEntity(entityIndex), &owner, partial};
    ObjectPtr o = core.entity(entityIndex).factory()(init);
    if (!o) o = std::make_shared<ManagedObject>(init);
    return o;
}

// Reads the keys of the to-one relations, starting at `column`. A to-many relation has no column
// here and must not advance the count: with relations to-one, to-many, to-one and column 5, slots
// 0 and 2 come from columns 5 and 6. Target objects are not loaded; related() finds them on
// demand.
void ContextImpl::loadSlots(ManagedObject& o, const Statement& st, int column) {
    const auto& relations = o.entity().relations();
    for (size_t i = 0; i < relations.size(); ++i) {
        if (relations[i].isToMany()) continue;
        Slot s;
        if (!st.columnIsNull(column)) s.pk = st.columnInt64(column);
        o.slots_[i] = std::move(s);
        ++column;
    }
}

// Depends on the column order of selectColumns: key, Z_OPT, the attributes, then the to-one
// relations. With first = 0 and three attributes, the values come from columns 2 to 4 and the
// relations start at 5.
void ContextImpl::load(ManagedObject& o, const Statement& st, int first) {
    o.pk_ = st.columnInt64(first);
    o.opt_ = st.columnInt64(first + 1);
    int column = first + 2;
    // A partial object kept only what it read: a whole read gives every
    // attribute its place again.
    o.values_.resize(o.attributeCount());
    for (auto& v : o.values_) v = st.columnValue(column++);
    // Without a layout the object counts as whole, and fillFault() leaves it alone.
    o.unread_.reset();
    loadSlots(o, st, column);
}

// Expects the columns in the order partialOf() wrote them, starting at column 0.
void ContextImpl::loadPartial(ManagedObject& o, const Statement& st, const Partial& partial) {
    o.pk_ = st.columnInt64(0);
    o.opt_ = st.columnInt64(1);
    int column = 2;
    // Packed in the order read (the object was made with room for them).
    for (std::size_t at = 0; at < partial.attributes.size(); ++at)
        o.values_[at] = st.columnValue(column++);
    // The layout stays with the object: it tells which attribute each packed value belongs to and
    // which ones fillFault() must still read.
    o.unread_ = partial.layout;
    loadSlots(o, st, column);
}

// Works out the column list and layout for reading some of the attributes. Empty `names` give a
// null pointer, which callers take to mean whole rows. An unknown name is an error before any SQL
// is built.
Result<std::shared_ptr<const ContextImpl::Partial>> ContextImpl::partialOf(
    const Entity& entity, const std::vector<std::string>& names) const {
    if (names.empty()) return std::shared_ptr<const Partial>();
    auto partial = std::make_shared<Partial>();
    auto layout = std::make_shared<PartialLayout>();
    layout->position.assign(entity.attributes().size(), -1);
    for (const auto& name : names) {
        const int index = entity.attributeIndex(name);
        if (index < 0)
            return Error::make(Error::Kind::Model, entity.name() + " has no attribute " + name);
        // Zero is just a mark here; the loop below gives the real places. Marking first makes a
        // repeated name count once and puts the columns in model order, whatever order was asked
        // for.
        layout->position[static_cast<size_t>(index)] = 0;
    }
    partial->columns = "t0.Z_PK, t0.Z_OPT";
    for (size_t a = 0; a < layout->position.size(); ++a) {
        if (layout->position[a] < 0) continue;
        // For attributes a, b, c, d and names {d, b, d}, the positions become {-1, 0, -1, 1} and
        // the attributes read are {1, 3}.
        layout->position[a] = static_cast<int>(partial->attributes.size());
        partial->attributes.push_back(static_cast<int>(a));
        partial->columns += ", t0." + quoteIdentifier(entity.attributes()[a].columnName());
    }
    // To-one relations are read even when not named, so the slots of a partial object are complete
    // and need no later read.
    for (const auto& rel : entity.relations())
        if (!rel.isToMany()) partial->columns += ", t0." + quoteIdentifier(rel.columnName());
    layout->count = partial->attributes.size();
    partial->layout = std::move(layout);
    return std::shared_ptr<const Partial>(std::move(partial));
}

// The key is a parameter, so the text is the same for each row of an entity and the cached
// statement can be reused. On failure the result tests false and `error` says why.
CachedStatement ContextImpl::rowStatement(int entityIndex, Error& error) {
    const std::string sql = "SELECT " + core.mappings[entityIndex].selectColumns + " FROM " +
                            quoteIdentifier(core.entity(entityIndex).tableName()) +
                            " t0 WHERE t0.Z_PK = ?";
    return core.statements.get(core.db, sql, error);
}

// Completes a partial object in place. It does nothing for a whole one, so callers may call it
// freely.
void ContextImpl::fillFault(ManagedObject& o) {
    // Held in a local because the loop at the end still needs the positions after spreadValues()
    // has rearranged the object.
    const auto layout = o.unread_;
    if (!layout) return;
    o.spreadValues();
    // A key of 0 means there is no row to read from.
    if (o.pk_ == 0) return;
    Error error;
    CachedStatement st = rowStatement(o.entity().index(), error);
    if (!st) {
        fnd::Log::error("store", "cannot read " + o.entity().name() + ": " + error.message);
        return;
    }
    st->bindInt64(1, o.pk_);
    if (!st->next()) {
        // The row went away under the object (raw SQL): the attributes not
        // read stay empty.
        fnd::Log::warning("store", o.entity().name() + " row gone before it was read whole");
        return;
    }
    // Just the attributes marked -1 are filled, so values read earlier are kept even if the row
    // has changed since. Key and Z_OPT come first in the row, so attribute 3 is column 5.
    for (size_t a = 0; a < layout->position.size(); ++a)
        if (layout->position[a] < 0) o.values_[a] = st->columnValue(static_cast<int>(a) + 2);
}

// Drops registry entries whose objects are gone. The threshold keeps the cost of the full scan
// spread over many additions: 3000 survivors put the next scan at 6000 entries, 1000 survivors at
// 4096. Erasing invalidates pointers to the erased entries, so objectsWithKeys() waits until it
// has finished with its own.
void ContextImpl::prune(EntityState& state) {
    if (state.registry.size() < state.pruneAt) return;
    for (auto it = state.registry.begin(); it != state.registry.end();)
        it = it->second.expired() ? state.registry.erase(it) : std::next(it);
    state.pruneAt = std::max<size_t>(4096, state.registry.size() * 2);
}

// Keeps one object per row: if the registered object is still alive it is returned as it is and
// the row's values are ignored. An expired entry is filled again.
ObjectPtr ContextImpl::materialize(int entityIndex, const Statement& st, int first,
                                   const Partial* partial) {
    EntityState& state = states[entityIndex];
    std::int64_t pk = st.columnInt64(first);
    auto [it, added] = state.registry.try_emplace(pk);
    if (!added)
        if (ObjectPtr live = it->second.lock()) return live;
    ObjectPtr o = materializeInto(it->second, entityIndex, st, first, partial);
    // `o` holds the new object, so its own entry cannot be taken for an expired one here.
    prune(state);
    return o;
}

// The caller must have checked that `entry` has no live object, or two objects would stand for one
// row. With `partial` given, `first` is not used.
ObjectPtr ContextImpl::materializeInto(std::weak_ptr<ManagedObject>& entry, int entityIndex,
                                       const Statement& st, int first, const Partial* partial) {
    ObjectPtr o = create(entityIndex, partial ? partial->layout.get() : nullptr);
    if (partial) loadPartial(*o, st, *partial);
    else load(*o, st, first);
    entry = o;
    return o;
}

// A live object is returned without reading the file. nullptr stands for a missing row as well as
// a failed read; the failure is logged.
ObjectPtr ContextImpl::objectWithPk(int entityIndex, std::int64_t pk) {
    EntityState& state = states[entityIndex];
    if (auto it = state.registry.find(pk); it != state.registry.end())
        if (ObjectPtr live = it->second.lock()) return live;
    Error error;
    CachedStatement st = rowStatement(entityIndex, error);
    if (!st) {
        fnd::Log::error("store", "cannot read " + core.entity(entityIndex).name() + ": " +
                                     error.message);
        return nullptr;
    }
    st->bindInt64(1, pk);
    if (!st->next()) return nullptr;
    return materialize(entityIndex, *st);
}

// Must run before the change itself, since it copies the state that is about to be replaced.
void ContextImpl::willChange(ManagedObject& o) {
    // The snapshot needs each attribute at its full index, so a partial object is completed first.
    if (o.unread_) fillFault(o);
    // A new object, or one changed before, is pending already: a batch sets
    // many values on each object, and each look-up in a large pending map
    // costs.
    if (o.inserted_ || o.snapshot_) return;
    o.snapshot_ = std::make_unique<ManagedObject::Snapshot>();
    o.snapshot_->values = o.values_;
    o.snapshot_->slots = o.slots_;
    // The map entry owns the object, so a change is not lost when the caller lets go of it.
    states[o.entity().index()].pending.try_emplace(&o, o.shared_from_this());
}

bool ContextImpl::recordingUndo() const {
    return undoEnabled && !undoing && openGroups != 0;
}

// While a group is open, undoGroups must have that group as its last element; back() relies on it.
void ContextImpl::recordUndo(UndoAction action) {
    if (!recordingUndo()) return;
    undoGroups.back().push_back(std::move(action));
}

// Changes one attribute. Setting an equal value leaves the object as it was: no snapshot, no
// pending entry, no undo record.
void ContextImpl::setValueTracked(ManagedObject& o, int index, Value v) {
    checkThread("ManagedObject::setValue");
    // `index` counts all attributes, while a partial object's values are packed, so it must be
    // completed before the value can be looked up.
    if (o.unread_) fillFault(o);
    if (o.values_[index] == v) return;
    willChange(o);
    // The old value is copied only when undo keeps it.
    if (recordingUndo())
        recordUndo({UndoAction::Kind::Value, o.shared_from_this(), index, o.values_[index], {}});
    o.values_[index] = std::move(v);
}

// Changes one to-one relation on this object's side alone; relatedSet() finds the other side by
// querying. The comparison needs no fill, as slots are complete even in partial objects.
void ContextImpl::setSlotTracked(ManagedObject& o, int index, Slot s) {
    checkThread("ManagedObject::setRelated");
    if (sameTarget(o.slots_[index], s)) return;
    willChange(o);
    if (recordingUndo())
        recordUndo({UndoAction::Kind::Slot, o.shared_from_this(), index, {}, o.slots_[index]});
    o.slots_[index] = std::move(s);
}

// Follows a to-one relation. The object found is stored directly in the slot, without
// willChange(), because the target stays the same. If the row is missing or unreadable the slot
// keeps its key and the next call tries again.
ObjectPtr ContextImpl::related(ManagedObject& o, int relationIndex) {
    Slot& slot = o.slots_[relationIndex];
    if (slot.object) return slot.object;
    if (slot.pk == 0) return nullptr;
    ObjectPtr target = objectWithPk(o.entity().relations()[relationIndex].targetIndex(), slot.pk);
    // Keeping the target spares the next lookup; it is the same target.
    if (target) slot.object = target;
    return target;
}

// Answers a to-many relation by fetching the target objects whose inverse relation equals this
// object. Going through fetch() takes unsaved changes into account, and with no sort the order is
// by key, unsaved objects last. A failed read is logged and gives an empty list.
std::vector<ObjectPtr> ContextImpl::relatedSet(ManagedObject& o, int relationIndex) {
    const Relation& rel = o.entity().relations()[relationIndex];
    const Entity& target = core.entity(rel.targetIndex());
    Resolved byInverse;
    byInverse.kind = PredicateNode::Kind::Compare;
    byInverse.path.entity = target.index();
    byInverse.path.relation = rel.inverseIndex();
    byInverse.op = Predicate::Op::Equal;
    byInverse.value = Value(o.shared_from_this());
    auto result = fetch(target, byInverse, {}, 0, 0);
    if (!result) {
        fnd::Log::error("store", "cannot read " + o.entity().name() + "." + rel.name() + ": " +
                                     result.error().message);
        return {};
    }
    return std::move(result.value());
}

std::vector<ObjectPtr> ContextImpl::pendingMatches(const Entity& entity,
                                                   const Resolved& predicate) {
    std::vector<ObjectPtr> candidates;
    // Candidates are gathered before any is evaluated, so no predicate runs while the pending map
    // is being walked.
    for (const auto& [raw, object] : states[entity.index()].pending)
        if (!object->deleted_) candidates.push_back(object);
    std::vector<ObjectPtr> out;
    // Like a SQL WHERE, this keeps an object on True alone; an unknown result leaves it out.
    for (auto& o : candidates)
        if (query::evaluate(*this, *o, predicate) == sqlite::Truth::True) out.push_back(o);
    return out;
}

// Binds in the order of the text: the predicate's parameters, then limit and offset. Page numbers
// are parameters too, so different pages share one cached statement.
CachedStatement ContextImpl::boundStatement(query::SqlBuilder& builder, std::string sql,
                                           bool page, size_t limit, size_t offset, Error& error) {
    if (page) sql += " LIMIT ? OFFSET ?";
    CachedStatement st = core.statements.get(core.db, sql, error);
    if (!st) return st;
    int index = 1;
    for (const auto& v : builder.params) st->bind(index++, v);
    if (page) {
        // SQLite reads a negative limit as no limit: limit 0 with offset 20 becomes LIMIT -1
        // OFFSET 20.
        st->bindInt64(index++, limit > 0 ? static_cast<std::int64_t>(limit) : -1);
        st->bindInt64(index++, static_cast<std::int64_t>(offset));
    }
    return st;
}

// Each term in `order` ends with a comma and a space, so a caller can append t0.Z_PK directly, and
// an empty sort leaves just the key. The columns serve firstKeys(), the paths the sort in memory.
Result<ContextImpl::Ordering> ContextImpl::orderingOf(query::SqlBuilder& builder,
                                                      const Entity& entity,
                                                      const std::vector<SortDescriptor>& sort) {
    Ordering o;
    for (const auto& d : sort) {
        auto p = query::resolveKeyPath(*core.model, entity, d.keyPath);
        if (!p) return p.error();
        o.columns.push_back(builder.column(p.value()));
        o.order += o.columns.back() + (d.ascending ? ", " : " DESC, ");
        o.paths.push_back(std::move(p.value()));
    }
    return o;
}

Result<std::vector<KeyedRow>> ContextImpl::fetchKeyed(const Entity& entity,
                                                      const Resolved& predicate,
                                                      const FetchRequest& request) {
    if (!states[entity.index()].pending.empty())
        return Error::make(Error::Kind::Invalid,
                           "keyed rows of " + entity.name() + " while changes are pending");
    query::SqlBuilder builder(core, entity);
    std::string where = builder.where(predicate);
    auto ordering = orderingOf(builder, entity, request.sortDescriptors);
    if (!ordering) return ordering.error();
    std::string select = "t0.Z_PK";
    for (const auto& name : request.propertiesToFetch) {
        auto p = query::resolveKeyPath(*core.model, entity, name);
        if (!p) return p.error();
        select += ", " + builder.column(p.value());
    }
    // The FROM clause is asked for after the sort and property columns have gone through the
    // builder. The final key makes the order definite among equal rows.
    const std::string sql = "SELECT " + select + " FROM " + builder.from() + " WHERE " + where +
                            " ORDER BY " + ordering.value().order + "t0.Z_PK";
    const bool page = request.fetchLimit > 0 || request.fetchOffset > 0;
    Error error;
    CachedStatement st =
        boundStatement(builder, sql, page, request.fetchLimit, request.fetchOffset, error);
    if (!st) return error;
    const int n = static_cast<int>(request.propertiesToFetch.size());
    std::vector<KeyedRow> rows;
    Statement::Step step;
    while ((step = st->step()) == Statement::Step::Row) {
        KeyedRow row{st->columnInt64(0), {}};
        row.values.reserve(n);
        for (int i = 1; i <= n; ++i) row.values.push_back(st->columnValue(i));
        rows.push_back(std::move(row));
    }
    // The loop ends on the last row and on an error alike; without this check a broken read would
    // pass for a complete answer.
    if (step == Statement::Step::Error) return st->error();
    return rows;
}

// Takes one of three ways: a sorted page without pending changes reads keys first and then
// objects; other reads without pending changes make objects straight from the rows; with pending
// changes, all matching rows are read, merged with the changed objects, sorted and cut in memory.
// `partial` applies to the keys-first way alone.
Result<std::vector<ObjectPtr>> ContextImpl::fetch(const Entity& entity, const Resolved& predicate,
                                                  const std::vector<SortDescriptor>& sort,
                                                  size_t limit, size_t offset,
                                                  const Partial* partial) {
    query::SqlBuilder builder(core, entity);
    std::string where = builder.where(predicate);
    auto ordering = orderingOf(builder, entity, sort);
    if (!ordering) return ordering.error();
    const std::vector<query::KeyPath>& sortPaths = ordering.value().paths;
    const std::vector<std::string>& sortColumns = ordering.value().columns;
    std::string order = ordering.value().order;
    EntityState& state = states[entity.index()];
    const bool merge = !state.pending.empty();
    // A sorted page of several rows reads its keys first: the order and the
    // cut come from an index alone where one covers them (only keys go
    // through the sort), and objects already held are not read again, as a
    // list shown and read again keeps them; a partial fetch reads only its
    // attributes of the others. A page from the start is ordered by the sort
    // alone (firstKeys), so such an index gives the rows in order and stops
    // at the limit. Pending changes are merged from full rows below.
    if (!merge && limit > 1 && !sort.empty() && offset == 0) {
        // Cuts the trailing comma and space, as firstKeys() sorts without the key.
        order.resize(order.size() - 2);
        auto keys = firstKeys(builder, where, sortColumns, order, limit);
        if (!keys) return keys.error();
        return objectsWithKeys(entity, keys.value(), partial);
    }
    const bool keysFirst = !merge && limit > 1 && !sort.empty();
    std::string sql =
        "SELECT " +
        (keysFirst ? std::string("t0.Z_PK") : core.mappings[entity.index()].selectColumns) +
        " FROM " + builder.from() + " WHERE " + where + " ORDER BY " + order + "t0.Z_PK";
    // While merging, SQL must not cut the page: a changed object may enter, leave or move within
    // the result, so the cut waits until after the sort.
    const bool page = !merge && (limit > 0 || offset > 0);
    Error error;
    CachedStatement st = boundStatement(builder, sql, page, limit, offset, error);
    if (!st) return error;
    std::vector<ObjectPtr> out;
    Statement::Step step;
    if (keysFirst) {
        std::vector<std::int64_t> keys;
        while ((step = st->step()) == Statement::Step::Row) keys.push_back(st->columnInt64(0));
        if (step == Statement::Step::Error) return st->error();
        return objectsWithKeys(entity, keys, partial);
    }
    while ((step = st->step()) == Statement::Step::Row) {
        if (merge) {
            // Changed and deleted rows are answered from memory below.
            auto it = state.registry.find(st->columnInt64(0));
            // A changed object may no longer match although its saved row does. Skipping it here
            // also keeps it from appearing twice once pendingMatches() is added.
            if (it != state.registry.end())
                if (ObjectPtr live = it->second.lock(); live && state.pending.count(live.get()))
                    continue;
        }
        out.push_back(materialize(entity.index(), *st));
    }
    if (step == Statement::Step::Error) return st->error();
    if (!merge) return out;

    for (auto& o : pendingMatches(entity, predicate)) out.push_back(std::move(o));
    struct Keyed {
        std::vector<Value> keys;
        std::uint64_t order;
        ObjectPtr object;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(out.size());
    for (auto& o : out) {
        Keyed k{{}, orderKey(*o), o};
        for (const auto& p : sortPaths) k.keys.push_back(query::valueAt(*this, *o, p));
        keyed.push_back(std::move(k));
    }
    // Uses the same rules as the SQL order: each descriptor in turn, then the key, so results do
    // not change order merely because something is pending.
    std::sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) {
        for (size_t i = 0; i < sort.size(); ++i) {
            int c = sqlite::compareForOrder(a.keys[i], b.keys[i]);
            if (c != 0) return sort[i].ascending ? c < 0 : c > 0;
        }
        return a.order < b.order;
    });
    out.clear();
    // With offset 10, limit 5 and 12 objects, this gives those at 10 and 11; an offset past the
    // end gives none.
    for (size_t i = offset; i < keyed.size() && (limit == 0 || out.size() < limit); ++i)
        out.push_back(std::move(keyed[i].object));
    return out;
}

// Gives the first `limit` keys in sort order, ties by key, without putting the key in the main
// ORDER BY. Needs at least one sort column and a limit above zero.
Result<std::vector<std::int64_t>> ContextImpl::firstKeys(query::SqlBuilder& builder,
                                                         const std::string& where,
                                                         const std::vector<std::string>& columns,
                                                         const std::string& order, size_t limit) {
    // Row i's sort keys are values[i * n, i * n + n).
    const size_t n = columns.size();
    std::vector<std::int64_t> keys;
    std::vector<Value> values;
    auto same = [&](size_t a, size_t b) {
        for (size_t c = 0; c < n; ++c)
            if (sqlite::compareForOrder(values[a * n + c], values[b * n + c]) != 0) return false;
        return true;
    };
    std::string select = "SELECT t0.Z_PK";
    for (const auto& c : columns) select += ", " + c;
    Error error;
    CachedStatement st = core.statements.get(
        core.db, select + " FROM " + builder.from() + " WHERE " + where + " ORDER BY " + order + " LIMIT ?",
        error);
    if (!st) return error;
    int index = 1;
    for (const auto& v : builder.params) st->bind(index++, v);
    st->bindInt64(index, static_cast<std::int64_t>(limit));
    // A limit may stand for "all" (a huge number): reserve no more than a
    // list's page.
    keys.reserve(std::min<size_t>(limit, 4096));
    values.reserve(keys.capacity() * n);
    Statement::Step step;
    while ((step = st->step()) == Statement::Step::Row) {
        keys.push_back(st->columnInt64(0));
        for (size_t c = 0; c < n; ++c) values.push_back(st->columnValue(static_cast<int>(c) + 1));
    }
    if (step == Statement::Step::Error) return st->error();

    // Fewer rows than the limit means nothing was cut, and the ties need just the sort below.
    if (keys.size() == limit) {
        // The limit may cut a run of equal sort keys: the run is read whole
        // and the rows of lowest key kept, as a tie-break by key would.
        const std::vector<Value> last(values.end() - static_cast<std::ptrdiff_t>(n), values.end());
        // Steps back to the start of the last run. With limit 4 and sort values a, b, b, b, `kept`
        // goes from 3 to 1; the query below then reads the three lowest keys among all the b rows.
        size_t kept = keys.size() - 1;
        while (kept > 0 && same(kept - 1, keys.size() - 1)) --kept;
        keys.resize(kept);
        values.resize(kept * n);
        std::string tie = "SELECT t0.Z_PK FROM " + builder.from() + " WHERE " + where;
        // IS matches NULL with NULL, where = would find no rows for a run of empty sort values.
        for (const auto& c : columns) tie += " AND " + c + " IS ?";
        CachedStatement t = core.statements.get(core.db, tie + " ORDER BY t0.Z_PK LIMIT ?", error);
        if (!t) return error;
        index = 1;
        for (const auto& v : builder.params) t->bind(index++, v);
        for (const auto& v : last) t->bind(index++, v);
        t->bindInt64(index, static_cast<std::int64_t>(limit - kept));
        while ((step = t->step()) == Statement::Step::Row) {
            keys.push_back(t->columnInt64(0));
            // Each added row gets the run's sort values, so that same() still works on it below.
            values.insert(values.end(), last.begin(), last.end());
        }
        if (step == Statement::Step::Error) return t->error();
    }
    // Ties in key order.
    for (size_t i = 0; i < keys.size();) {
        size_t j = i + 1;
        while (j < keys.size() && same(i, j)) ++j;
        // Moving the keys alone is enough, as the sort values within a run are equal.
        if (j - i > 1)
            std::sort(keys.begin() + static_cast<std::ptrdiff_t>(i),
                      keys.begin() + static_cast<std::ptrdiff_t>(j));
        i = j;
    }
    return keys;
}

// Gives objects in the order of `keys`, reading just those not held. Keys without a row are left
// out, so the result can be shorter and its places need not match those of `keys`.
Result<std::vector<ObjectPtr>> ContextImpl::objectsWithKeys(const Entity& entity,
                                                            const std::vector<std::int64_t>& keys,
                                                            const Partial* partial) {
    EntityState& state = states[entity.index()];
    std::vector<ObjectPtr> out(keys.size());
    // The keys not held: their place in `out` and their registry entry,
    // made now so that each key is looked up once. Entries stay in place
    // while the registry grows; no pruning until the rows are read.
    struct Unread {
        std::size_t at;
        std::weak_ptr<ManagedObject>* entry;
    };
    std::vector<Unread> unread;
    std::string list = "[";
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // An entry made for a key whose row turns out to be gone stays empty; it counts as expired
        // and is dropped by a later prune().
        auto [it, added] = state.registry.try_emplace(keys[i]);
        if (!added)
            if ((out[i] = it->second.lock())) continue;
        if (!unread.empty()) list += ',';
        list += std::to_string(keys[i]);
        unread.push_back({i, &it->second});
    }
    if (!unread.empty()) {
        // One statement for every row not held: the keys go in as one JSON
        // array, so the text (and the cached statement) stays the same, and
        // each key finds its row by the primary key.
        const std::string sql = "SELECT " +
                                (partial ? partial->columns
                                         : core.mappings[entity.index()].selectColumns) +
                                " FROM json_each(?) k CROSS JOIN " +
                                quoteIdentifier(entity.tableName()) + " t0 ON t0.Z_PK = k.value";
        Error error;
        CachedStatement st = core.statements.get(core.db, sql, error);
        if (!st) return error;
        st->bindText(1, list + "]");
        // The rows come in the order of the array (json_each drives the
        // join), so the search goes on from the last key found; a key
        // whose row is gone has none.
        std::size_t next = 0;
        // Finds the waiting key of a row, starting after the last match and wrapping round. With
        // 4, 9, 2 waiting and row 9 gone, key 4 matches at once and key 2 after one step past 9.
        auto unreadOf = [&](std::int64_t pk) -> const Unread* {
            for (std::size_t k = 0; k < unread.size(); ++k) {
                std::size_t n = next + k;
                if (n >= unread.size()) n -= unread.size();
                if (keys[unread[n].at] == pk) {
                    next = n + 1;
                    return &unread[n];
                }
            }
            return nullptr;
        };
        Statement::Step step;
        while ((step = st->step()) == Statement::Step::Row) {
            const Unread* u = unreadOf(st->columnInt64(0));
            // A key listed twice gives its object once.
            if (!u || !u->entry->expired()) continue;
            out[u->at] = materializeInto(*u->entry, entity.index(), *st, 0, partial);
        }
        // From here the entry pointers are no longer used, so entries may be erased; the objects
        // just made are held by `out` and stay registered.
        prune(state);
        if (step == Statement::Step::Error) return st->error();
    }
    std::erase(out, nullptr);
    return out;
}

// Cuts the object off from the context. The registry entry goes if it is expired or refers to this
// object; a different live object under the same key keeps its entry. The pending map is not
// touched.
void ContextImpl::detach(ManagedObject& o) {
    if (o.pk_ != 0) {
        auto& registry = states[o.entity().index()].registry;
        if (auto it = registry.find(o.pk_); it != registry.end()) {
            ObjectPtr live = it->second.lock();
            if (!live || live.get() == &o) registry.erase(it);
        }
    }
    o.context_ = nullptr;
}

// Makes an object pending as a new one: key 0 drops its tie to any earlier row, and the new
// sequence number places it after the unsaved objects made before. The registry is not updated
// here, so an entry under the old key has to be dropped beforehand, while the key is still known.
void ContextImpl::reinsert(const ObjectPtr& o) {
    o->context_ = &owner;
    o->pk_ = 0;
    o->opt_ = 0;
    o->inserted_ = true;
    o->deleted_ = false;
    // A new object has no saved values to go back to, and willChange() takes no snapshot while
    // `inserted_` is set.
    o->snapshot_.reset();
    o->sequence_ = nextSequence++;
    states[o->entity().index()].pending.try_emplace(o.get(), o);
}

}  // namespace store
