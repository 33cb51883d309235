#include "platform/store/Context.h"

#include <algorithm>
#include <map>
#include <unordered_set>

#include "platform/foundation/Log.h"
#include "platform/foundation/Uuid.h"
#include "platform/store/ContextImpl.h"

namespace store {
namespace {

using query::Resolved;

Value slotValue(const ContextImpl::Slot& s) {
    std::int64_t pk = ContextImpl::slotPk(s);
    return pk ? Value(pk) : Value();
}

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
    bool any = false, approx = false, overflow = false;
    std::int64_t integer = 0;
    double real = 0.0;
    for (const Value& v : values) {
        if (v.isNull()) continue;
        Value n = v;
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

Context::~Context() {
    reset();
}

const Model& Context::model() const {
    return *impl_->core.model;
}

ObjectPtr Context::insertObject(std::string_view entityName) {
    const Entity* e = impl_->entityNamed(entityName);
    if (e && e->hasAttribute("uid")) return insertObject(entityName, fnd::Uuid::make());
    return insertObject(entityName, std::string());
}

ObjectPtr Context::insertObject(std::string_view entityName, std::string uid) {
    const Entity* e = impl_->entityNamed(entityName);
    if (!e) {
        fnd::Log::error("store", "no entity " + std::string(entityName));
        return nullptr;
    }
    ObjectPtr o = impl_->create(e->index());
    const auto& affinities = impl_->core.mappings[e->index()].affinities;
    for (size_t i = 0; i < e->attributes().size(); ++i)
        o->values_[i] =
            sqlite::applyStorageAffinity(e->attributes()[i].defaultValue(), affinities[i]);
    if (int uidIndex = e->attributeIndex("uid"); uidIndex >= 0 && !uid.empty())
        o->values_[uidIndex] =
            sqlite::applyStorageAffinity(Value(std::move(uid)), affinities[uidIndex]);
    o->inserted_ = true;
    o->sequence_ = impl_->nextSequence++;
    impl_->states[e->index()].pending.try_emplace(o.get(), o);
    impl_->recordUndo({ContextImpl::UndoAction::Kind::Insert, o, -1, {}, {}});
    return o;
}

void Context::deleteObject(const ObjectPtr& o) {
    if (!o || o->context_ != this || o->deleted_) return;
    impl_->recordUndo({ContextImpl::UndoAction::Kind::Delete, o, -1, {}, {}});
    auto& pending = impl_->states[o->entity().index()].pending;
    o->deleted_ = true;
    if (o->inserted_) {
        // Never written: it simply leaves.
        o->inserted_ = false;
        pending.erase(o.get());
        impl_->detach(*o);
        return;
    }
    pending.try_emplace(o.get(), o);
}

ObjectPtr Context::objectWithPrimaryKey(std::string_view entityName, std::int64_t primaryKey) {
    const Entity* e = impl_->entityNamed(entityName);
    if (!e || primaryKey <= 0) return nullptr;
    return impl_->objectWithPk(e->index(), primaryKey);
}

Result<std::vector<ObjectPtr>> Context::fetch(const FetchRequest& request) {
    const Entity* e = impl_->entityNamed(request.entityName);
    if (!e) return Error::make(Error::Kind::Model, "no entity " + request.entityName);
    auto predicate = query::resolve(model(), *e, request.predicate.node());
    if (!predicate) return predicate.error();
    return impl_->fetch(*e, *predicate, request.sortDescriptors, request.fetchLimit,
                        request.fetchOffset);
}

Result<std::size_t> Context::count(const FetchRequest& request) {
    const Entity* e = impl_->entityNamed(request.entityName);
    if (!e) return Error::make(Error::Kind::Model, "no entity " + request.entityName);
    auto predicate = query::resolve(model(), *e, request.predicate.node());
    if (!predicate) return predicate.error();
    auto& state = impl_->states[e->index()];
    StoreCore& core = impl_->core;
    query::SqlBuilder builder(core, *e);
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
        for (const auto& [raw, object] : state.pending)
            if (object->pk_ != 0) pendingKeys.insert(object->pk_);
        Statement::Step step;
        while ((step = st->step()) == Statement::Step::Row)
            if (!pendingKeys.count(st->columnInt64(0))) ++total;
        if (step == Statement::Step::Error) return st->error();
        total += impl_->pendingMatches(*e, *predicate).size();
    }
    total = total > request.fetchOffset ? total - request.fetchOffset : 0;
    if (request.fetchLimit > 0) total = std::min(total, request.fetchLimit);
    return total;
}

Result<std::vector<AggregateRow>> Context::aggregate(const AggregateRequest& request) {
    using Function = AggregateRequest::Function;
    const Entity* e = impl_->entityNamed(request.entityName);
    if (!e) return Error::make(Error::Kind::Model, "no entity " + request.entityName);
    auto predicate = query::resolve(model(), *e, request.predicate.node());
    if (!predicate) return predicate.error();
    auto groupPaths = resolvePaths(model(), *e, request.groupBy);
    if (!groupPaths) return groupPaths.error();
    std::vector<std::string> columnKeys;
    for (const auto& c : request.columns)
        if (!c.keyPath.empty()) columnKeys.push_back(c.keyPath);
    auto columnPaths = resolvePaths(model(), *e, columnKeys);
    if (!columnPaths) return columnPaths.error();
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
        if (select.empty()) select = "COUNT(*)";
        std::string sql = "SELECT " + select + " FROM " + builder.from() + " WHERE " + where;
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
            for (const auto& g : request.groupBy) row.add(g, st->columnValue(column++));
            for (const auto& c : request.columns) row.add(c.name, st->columnValue(column++));
            rows.push_back(std::move(row));
        }
        if (step == Statement::Step::Error) return st->error();
        return rows;
    }

    // Pending changes: aggregate the merged objects in memory, as SQLite would.
    auto objects = impl_->fetch(*e, *predicate, {}, 0, 0);
    if (!objects) return objects.error();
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
                result = Value(static_cast<std::int64_t>(std::count_if(
                    values.begin(), values.end(), [](const Value& v) { return !v.isNull(); })));
            } else {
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

Result<void> Context::save() {
    if (!hasChanges()) return {};
    StoreCore& core = impl_->core;
    const Model& m = *core.model;
    auto& states = impl_->states;

    // Gather the work by entity; inserts in the order they were made.
    std::vector<std::vector<ObjectPtr>> inserted(states.size()), updated(states.size()),
        deleted(states.size());
    for (size_t i = 0; i < states.size(); ++i) {
        for (const auto& [raw, o] : states[i].pending) {
            if (o->inserted_)
                inserted[i].push_back(o);
            else if (o->deleted_)
                deleted[i].push_back(o);
            else
                updated[i].push_back(o);
        }
        std::sort(
            inserted[i].begin(), inserted[i].end(),
            [](const ObjectPtr& a, const ObjectPtr& b) { return a->sequence_ < b->sequence_; });
        std::sort(deleted[i].begin(), deleted[i].end(),
                  [](const ObjectPtr& a, const ObjectPtr& b) { return a->pk_ < b->pk_; });
    }

    if (auto r = core.db.exec("BEGIN IMMEDIATE"); !r) return r;
    Error error;
    auto prepared = [&](const std::string& sql) {
        return core.statements.get(core.db, sql, error);
    };
    auto body = [&]() -> Result<void> {
        // Keys: above both the counter and every row, including rows that
        // raw SQL inserted without raising the counter.
        for (size_t i = 0; i < states.size(); ++i) {
            if (inserted[i].empty()) continue;
            const Entity& e = *m.entities()[i];
            int entityNumber = core.mappings[i].entityNumber;
            std::int64_t base = 0;
            {
                CachedStatement st = prepared(
                    "SELECT MAX(IFNULL((SELECT Z_MAX FROM Z_PRIMARYKEY WHERE Z_ENT = ?), 0), "
                    "IFNULL((SELECT MAX(Z_PK) FROM " +
                    quoteIdentifier(e.tableName()) + "), 0))");
                if (!st) return error;
                st->bindInt64(1, entityNumber);
                if (!st->next()) return st->error();
                base = st->columnInt64(0);
            }
            for (auto& o : inserted[i]) o->pk_ = ++base;
            {
                CachedStatement st = prepared("UPDATE Z_PRIMARYKEY SET Z_MAX = ? WHERE Z_ENT = ?");
                if (!st) return error;
                st->bindInt64(1, base).bindInt64(2, entityNumber);
                if (auto r = st->run(); !r) return r;
            }
            if (core.db.changes() == 0) {
                CachedStatement st = prepared(
                    "INSERT INTO Z_PRIMARYKEY (Z_ENT, Z_NAME, Z_SUPER, Z_MAX) VALUES (?, ?, 0, ?)");
                if (!st) return error;
                st->bindInt64(1, entityNumber).bindText(2, e.name()).bindInt64(3, base);
                if (auto r = st->run(); !r) return r;
            }
        }
        for (size_t i = 0; i < states.size(); ++i) {
            if (inserted[i].empty()) continue;
            const Entity& e = *m.entities()[i];
            std::string columns = "Z_PK, Z_ENT, Z_OPT", marks = "?, ?, 1";
            for (const auto& a : e.attributes()) {
                columns += ", " + quoteIdentifier(a.columnName());
                marks += ", ?";
            }
            for (const auto& r : e.relations()) {
                if (r.isToMany()) continue;
                columns += ", " + quoteIdentifier(r.columnName());
                marks += ", ?";
            }
            CachedStatement st = prepared("INSERT INTO " + quoteIdentifier(e.tableName()) + " (" +
                                          columns + ") VALUES (" + marks + ")");
            if (!st) return error;
            for (const auto& o : inserted[i]) {
                st->reset();
                int index = 1;
                st->bindInt64(index++, o->pk_);
                st->bindInt64(index++, core.mappings[i].entityNumber);
                for (const auto& v : o->values_) st->bind(index++, v);
                for (size_t r = 0; r < e.relations().size(); ++r)
                    if (!e.relations()[r].isToMany()) st->bind(index++, slotValue(o->slots_[r]));
                if (auto res = st->run(); !res) return res;
            }
        }
        for (size_t i = 0; i < states.size(); ++i) {
            const Entity& e = *m.entities()[i];
            for (const auto& o : updated[i]) {
                // Only the values that changed are written, so a column that
                // raw SQL changed meanwhile keeps its value unless this
                // object changed it too.
                std::string set;
                std::vector<Value> values;
                for (size_t a = 0; a < o->values_.size(); ++a) {
                    if (o->snapshot_ && o->snapshot_->values[a] == o->values_[a]) continue;
                    set += quoteIdentifier(e.attributes()[a].columnName()) + " = ?, ";
                    values.push_back(o->values_[a]);
                }
                for (size_t r = 0; r < e.relations().size(); ++r) {
                    if (e.relations()[r].isToMany()) continue;
                    if (o->snapshot_ &&
                        ContextImpl::sameTarget(o->snapshot_->slots[r], o->slots_[r]))
                        continue;
                    set += quoteIdentifier(e.relations()[r].columnName()) + " = ?, ";
                    values.push_back(slotValue(o->slots_[r]));
                }
                if (values.empty()) continue;
                CachedStatement st = prepared("UPDATE " + quoteIdentifier(e.tableName()) + " SET " +
                                              set + "Z_OPT = IFNULL(Z_OPT, 0) + 1 WHERE Z_PK = ?");
                if (!st) return error;
                int index = 1;
                for (const auto& v : values) st->bind(index++, v);
                st->bindInt64(index, o->pk_);
                if (auto r = st->run(); !r) return r;
            }
        }
        for (size_t i = 0; i < states.size(); ++i) {
            if (deleted[i].empty()) continue;
            const Entity& e = *m.entities()[i];
            CachedStatement st =
                prepared("DELETE FROM " + quoteIdentifier(e.tableName()) + " WHERE Z_PK = ?");
            if (!st) return error;
            for (const auto& o : deleted[i]) {
                st->reset();
                st->bindInt64(1, o->pk_);
                if (auto r = st->run(); !r) return r;
            }
            // Relations pointing at the removed rows are cleared.
            for (const auto& source : m.entities()) {
                for (const auto& r : source->relations()) {
                    if (r.isToMany() || r.targetIndex() != static_cast<int>(i)) continue;
                    CachedStatement clear =
                        prepared("UPDATE " + quoteIdentifier(source->tableName()) + " SET " +
                                 quoteIdentifier(r.columnName()) +
                                 " = NULL, Z_OPT = IFNULL(Z_OPT, 0) + 1 WHERE " +
                                 quoteIdentifier(r.columnName()) + " = ?");
                    if (!clear) return error;
                    for (const auto& o : deleted[i]) {
                        clear->reset();
                        clear->bindInt64(1, o->pk_);
                        if (auto res = clear->run(); !res) return res;
                    }
                }
            }
        }
        return {};
    };
    Result<void> result = body();
    if (result) result = core.db.exec("COMMIT");
    if (!result) {
        core.db.exec("ROLLBACK");
        for (auto& list : inserted)
            for (auto& o : list) o->pk_ = 0;
        fnd::Log::error("store", "save failed: " + result.error().message);
        return result;
    }

    // Written: the objects are clean now.
    std::unordered_set<const ManagedObject*> gone;
    std::vector<std::unordered_set<std::int64_t>> goneKeys(states.size());
    for (size_t i = 0; i < states.size(); ++i) {
        for (auto& o : inserted[i]) {
            o->inserted_ = false;
            o->opt_ = 1;
            states[i].registry[o->pk_] = o;
        }
        for (auto& o : updated[i]) {
            o->snapshot_.reset();
            ++o->opt_;
        }
        for (auto& o : deleted[i]) {
            gone.insert(o.get());
            goneKeys[i].insert(o->pk_);
            o->snapshot_.reset();
            impl_->detach(*o);
        }
        states[i].pending.clear();
    }
    if (!gone.empty()) {
        for (const auto& source : m.entities()) {
            std::vector<size_t> relations;
            for (size_t r = 0; r < source->relations().size(); ++r) {
                const Relation& rel = source->relations()[r];
                if (!rel.isToMany() && !goneKeys[rel.targetIndex()].empty()) relations.push_back(r);
            }
            if (relations.empty()) continue;
            for (auto& [pk, weak] : states[source->index()].registry) {
                ObjectPtr o = weak.lock();
                if (!o) continue;
                for (size_t r : relations) {
                    auto& slot = o->slots_[r];
                    int target = source->relations()[r].targetIndex();
                    if ((slot.object && gone.count(slot.object.get())) ||
                        (!slot.object && goneKeys[target].count(slot.pk)))
                        slot = ContextImpl::Slot();
                }
            }
        }
    }
    return {};
}

void Context::rollback() {
    for (auto& state : impl_->states) {
        std::vector<ObjectPtr> pending;
        for (auto& [raw, o] : state.pending) pending.push_back(o);
        state.pending.clear();
        for (auto& o : pending) {
            if (o->inserted_) {
                o->inserted_ = false;
                impl_->detach(*o);
                continue;
            }
            if (o->snapshot_) {
                o->values_ = std::move(o->snapshot_->values);
                o->slots_ = std::move(o->snapshot_->slots);
                o->snapshot_.reset();
            }
            o->deleted_ = false;
        }
    }
    impl_->undoGroups.clear();
    impl_->openGroups = 0;
}

void Context::refresh(const ObjectPtr& o) {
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
    std::vector<ObjectPtr> live;
    for (auto& state : impl_->states)
        for (auto& [pk, weak] : state.registry)
            if (ObjectPtr o = weak.lock()) live.push_back(std::move(o));
    for (auto& o : live) refresh(o);
}

void Context::reset() {
    std::vector<ObjectPtr> live;
    for (auto& state : impl_->states) {
        for (auto& [pk, weak] : state.registry)
            if (ObjectPtr o = weak.lock()) live.push_back(std::move(o));
        for (auto& [raw, o] : state.pending) live.push_back(o);
        state.registry.clear();
        state.pending.clear();
    }
    for (auto& o : live) {
        o->context_ = nullptr;
        o->inserted_ = o->deleted_ = false;
        o->snapshot_.reset();
    }
    impl_->undoGroups.clear();
    impl_->openGroups = 0;
}

void Context::setUndoEnabled(bool enabled) {
    impl_->undoEnabled = enabled;
    impl_->undoGroups.clear();
    impl_->openGroups = 0;
}

bool Context::undoEnabled() const {
    return impl_->undoEnabled;
}

void Context::beginUndoGroup() {
    if (!impl_->undoEnabled) return;
    if (impl_->openGroups++ == 0) impl_->undoGroups.emplace_back();
}

void Context::endUndoGroup() {
    if (impl_->openGroups > 0) --impl_->openGroups;
}

bool Context::canUndo() const {
    for (const auto& g : impl_->undoGroups)
        if (!g.empty()) return true;
    return false;
}

void Context::undo() {
    impl_->openGroups = 0;
    // Empty groups undo nothing; the last group with changes is taken back.
    while (!impl_->undoGroups.empty() && impl_->undoGroups.back().empty())
        impl_->undoGroups.pop_back();
    if (impl_->undoGroups.empty()) return;
    std::vector<ContextImpl::UndoAction> group = std::move(impl_->undoGroups.back());
    impl_->undoGroups.pop_back();
    impl_->undoing = true;
    using Kind = ContextImpl::UndoAction::Kind;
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
                if (o->context_ == this && o->deleted_) {
                    o->deleted_ = false;
                    if (!o->snapshot_) impl_->states[o->entity().index()].pending.erase(o.get());
                } else if (!o->context_) {
                    impl_->reinsert(o);
                }
                break;
        }
    }
    impl_->undoing = false;
}

// ---------------------------------------------------------------------------

const Value& AggregateRow::operator[](std::string_view name) const {
    static const Value null;
    for (const auto& [key, value] : entries_)
        if (key == name) return value;
    return null;
}

}  // namespace store
