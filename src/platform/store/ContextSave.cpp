// The steps of Context::save: gather the pending objects, write them inside
// one transaction, and either mark them saved or leave them pending with the
// transaction undone.

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "platform/foundation/Log.h"
#include "platform/store/TextIndex.h"
#include "platform/store/internal/ContextImpl.h"

namespace store {
namespace {

// Key 0 stands for no target, so it is bound as NULL and never as a reference to a row 0.
Value slotValue(const ContextImpl::Slot& s) {
    std::int64_t pk = ContextImpl::slotPk(s);
    return pk ? Value(pk) : Value();
}

// Objects in the order of their uid texts as the uid index holds them
// (bytewise); those without a text keep their order, first.
void sortByUid(std::vector<ObjectPtr>& objects, const Entity& entity) {
    const int uid = entity.attributeIndex("uid");
    // An entity without a uid attribute keeps the order it came in.
    if (uid < 0) return;
    std::stable_sort(objects.begin(), objects.end(), [uid](const ObjectPtr& a, const ObjectPtr& b) {
        const std::string* ta = ContextImpl::values(*a)[uid].text();
        const std::string* tb = ContextImpl::values(*b)[uid].text();
        // When a text is missing, a goes first only if b has one; two objects without texts count
        // as equal, which keeps this a valid ordering. Texts "b", none, "a" come out as none, "a",
        // "b".
        if (!ta || !tb) return !ta && tb;
        return *ta < *tb;
    });
}

}  // namespace

// Sorts the pending objects into three lists per entity, indexed like `states` and the model's
// entities, and changes no object. The lists share ownership, so the objects stay alive after
// markSaved clears `pending`.
ContextImpl::PendingChanges ContextImpl::gatherChanges(Context::KeyOrder order) const {
    PendingChanges changes;
    changes.inserted.resize(states.size());
    changes.updated.resize(states.size());
    changes.deleted.resize(states.size());
    for (size_t i = 0; i < states.size(); ++i) {
        for (const auto& [raw, o] : states[i].pending) {
            // inserted_ is tested first: an object whose row was never written must not reach the
            // updates or deletes, which look rows up by key.
            if (o->inserted_)
                changes.inserted[i].push_back(o);
            else if (o->deleted_)
                changes.deleted[i].push_back(o);
            else
                changes.updated[i].push_back(o);
        }
        // Ordering by sequence_ makes the keys that assignKeys hands out follow insertion order,
        // however `pending` iterates.
        std::sort(
            changes.inserted[i].begin(), changes.inserted[i].end(),
            [](const ObjectPtr& a, const ObjectPtr& b) { return a->sequence_ < b->sequence_; });
        // This comes after the sort by sequence_ because the stable sort falls back on that order
        // for equal or missing uids.
        if (order == Context::KeyOrder::Uid)
            sortByUid(changes.inserted[i], *core.model->entities()[i]);
        // Updates and deletes in key order visit the table's pages in order.
        const auto byKey = [](const ObjectPtr& a, const ObjectPtr& b) { return a->pk_ < b->pk_; };
        std::sort(changes.updated[i].begin(), changes.updated[i].end(), byKey);
        std::sort(changes.deleted[i].begin(), changes.deleted[i].end(), byKey);
    }
    return changes;
}

// Lists each entity with at least one change once, in model order.
std::vector<std::string> ContextImpl::entitiesIn(const PendingChanges& changes) const {
    std::vector<std::string> names;
    for (size_t i = 0; i < states.size(); ++i)
        if (!changes.inserted[i].empty() || !changes.updated[i].empty() || !changes.deleted[i].empty())
            names.push_back(core.model->entities()[i]->name());
    return names;
}

// Keys come first for all entities, since an inserted row may point at an object whose row is
// written later. Deletes come last, so that clearing relations also reaches references the inserts
// and updates have just written. The first error stops the sequence and nothing is undone here;
// that is left to abandonTransaction.
Result<void> ContextImpl::writeChanges(const PendingChanges& changes) {
    if (auto r = assignKeys(changes); !r) return r;
    if (auto r = writeInserts(changes); !r) return r;
    if (auto r = writeUpdates(changes); !r) return r;
    return writeDeletes(changes);
}

// Numbers the new objects of each entity upwards from the larger of the stored counter and the
// highest Z_PK, then stores the last key as the counter. With Z_MAX 7, a highest row of 9 and
// three objects, they get 10, 11 and 12, and Z_MAX becomes 12.
Result<void> ContextImpl::assignKeys(const PendingChanges& changes) {
    const Model& m = *core.model;
    Error error;
    // Keys lie above both the counter and every row, including rows that raw
    // SQL inserted without raising the counter.
    for (size_t i = 0; i < changes.inserted.size(); ++i) {
        if (changes.inserted[i].empty()) continue;
        const Entity& e = *m.entities()[i];
        const int entityNumber = core.mappings[i].entityNumber;
        std::int64_t base = 0;
        {
            // MAX with two arguments is SQLite's scalar form, which answers NULL if either
            // argument is NULL. Each side therefore has its own IFNULL, for a missing counter row
            // and for an empty table.
            CachedStatement st = core.statements.get(
                core.db,
                "SELECT MAX(IFNULL((SELECT Z_MAX FROM Z_PRIMARYKEY WHERE Z_ENT = ?), 0), "
                "IFNULL((SELECT MAX(Z_PK) FROM " +
                    quoteIdentifier(e.tableName()) + "), 0))",
                error);
            if (!st) return error;
            st->bindInt64(1, entityNumber);
            // A SELECT without FROM yields exactly one row, so getting none here means the
            // statement failed.
            if (!st->next()) return st->error();
            base = st->columnInt64(0);
        }
        // Incrementing before assigning leaves `base` at the last key handed out, which is the
        // value the counter needs.
        for (const auto& o : changes.inserted[i]) o->pk_ = ++base;
        {
            CachedStatement st = core.statements.get(
                core.db, "UPDATE Z_PRIMARYKEY SET Z_MAX = ? WHERE Z_ENT = ?", error);
            if (!st) return error;
            st->bindInt64(1, base).bindInt64(2, entityNumber);
            if (auto r = st->run(); !r) return r;
        }
        // No row matched the UPDATE, so the entity has no counter row yet and gets one. The count
        // belongs to the latest write, so no other write may come between the two.
        if (core.db.changes() == 0) {
            CachedStatement st = core.statements.get(
                core.db,
                "INSERT INTO Z_PRIMARYKEY (Z_ENT, Z_NAME, Z_SUPER, Z_MAX) VALUES (?, ?, 0, ?)",
                error);
            if (!st) return error;
            st->bindInt64(1, entityNumber).bindText(2, e.name()).bindInt64(3, base);
            if (auto r = st->run(); !r) return r;
        }
    }
    return {};
}

// Prepares one statement per entity and runs it for each new object. The binds below must follow
// the column list exactly: key, entity number, attributes, then to-one relations.
Result<void> ContextImpl::writeInserts(const PendingChanges& changes) {
    const Model& m = *core.model;
    Error error;
    for (size_t i = 0; i < changes.inserted.size(); ++i) {
        if (changes.inserted[i].empty()) continue;
        const Entity& e = *m.entities()[i];
        // Z_OPT is the literal 1 and takes no parameter; markSaved sets opt_ to match. Two
        // attributes and one to-one relation give the marks "?, ?, 1, ?, ?, ?", with five values
        // to bind.
        std::string columns = "Z_PK, Z_ENT, Z_OPT", marks = "?, ?, 1";
        for (const auto& a : e.attributes()) {
            columns += ", " + quoteIdentifier(a.columnName());
            marks += ", ?";
        }
        for (const auto& r : e.relations()) {
            // A to-many relation has no column in this table; it is read from the inverse. The
            // bind loop below has to skip the same relations.
            if (r.isToMany()) continue;
            columns += ", " + quoteIdentifier(r.columnName());
            marks += ", ?";
        }
        CachedStatement st = core.statements.get(core.db,
                                                 "INSERT INTO " + quoteIdentifier(e.tableName()) +
                                                     " (" + columns + ") VALUES (" + marks + ")",
                                                 error);
        if (!st) return error;
        const std::string textSql = e.textIndexAttributes().empty() ? std::string() : TextIndex::insertSql(e);
        for (const auto& o : changes.inserted[i]) {
            // SQLite refuses new bindings on a statement that has been stepped and not reset.
            st->reset();
            int index = 1;
            st->bindInt64(index++, o->pk_);
            st->bindInt64(index++, core.mappings[i].entityNumber);
            // This relies on values_ holding every attribute in index order, as it does for an
            // object without a partial layout.
            for (const auto& v : o->values_) st->bind(index++, v);
            for (size_t r = 0; r < e.relations().size(); ++r)
                if (!e.relations()[r].isToMany()) st->bind(index++, slotValue(o->slots_[r]));
            if (auto res = st->run(); !res) return res;
            if (auto res = indexTexts(e, *o, textSql); !res) return res;
        }
    }
    return {};
}

// Writes the object's entry in the text index: its key as the first parameter, then the indexed
// attributes in the order the entity lists them. `sql` must come from TextIndex::insertSql for the
// same entity; it is not used when the entity indexes nothing.
Result<void> ContextImpl::indexTexts(const Entity& e, const ManagedObject& o, const std::string& sql) {
    if (e.textIndexAttributes().empty()) return {};
    Error error;
    CachedStatement st = core.statements.get(core.db, sql, error);
    if (!st) return error;
    int index = 1;
    st->bindInt64(index++, o.pk_);
    for (int a : e.textIndexAttributes()) st->bind(index++, o.values_[a]);
    return st->run();
}

// Removes the entry by key alone, so the texts it was built from are not needed.
Result<void> ContextImpl::unindexTexts(const Entity& e, const ManagedObject& o) {
    if (e.textIndexAttributes().empty()) return {};
    Error error;
    CachedStatement st = core.statements.get(core.db, TextIndex::deleteSql(e), error);
    if (!st) return error;
    st->bindInt64(1, o.pk_);
    return st->run();
}

Result<void> ContextImpl::writeUpdates(const PendingChanges& changes) {
    const Model& m = *core.model;
    // An update names the columns it changes, so its text follows the data:
    // in the store's cache such texts would push out the statements the code
    // runs again and again. The objects of this save that change the same
    // columns share one statement, finalised when the save is written.
    std::unordered_map<std::string, Statement> statements;
    for (size_t i = 0; i < changes.updated.size(); ++i) {
        const Entity& e = *m.entities()[i];
        for (const auto& o : changes.updated[i]) {
            // Only the values that changed are written, so a column that raw
            // SQL changed meanwhile keeps its value unless this object
            // changed it too.
            std::string set;
            std::vector<Value> values;
            for (size_t a = 0; a < o->values_.size(); ++a) {
                // Without a snapshot there is nothing to compare with, and every column counts as
                // changed.
                if (o->snapshot_ && o->snapshot_->values[a] == o->values_[a]) continue;
                set += quoteIdentifier(e.attributes()[a].columnName()) + " = ?, ";
                values.push_back(o->values_[a]);
            }
            for (size_t r = 0; r < e.relations().size(); ++r) {
                if (e.relations()[r].isToMany()) continue;
                if (o->snapshot_ && sameTarget(o->snapshot_->slots[r], o->slots_[r])) continue;
                set += quoteIdentifier(e.relations()[r].columnName()) + " = ?, ";
                values.push_back(slotValue(o->slots_[r]));
            }
            // A value that was changed and then set back leaves nothing to write, so the row is
            // not touched.
            if (values.empty()) continue;
            // `set` ends in a comma, which the Z_OPT term completes. Quoting aside, changed
            // columns a and b give "SET a = ?, b = ?, Z_OPT = ...", with the key as the third
            // parameter. IFNULL lets a row whose Z_OPT is NULL count from 0.
            const std::string sql = "UPDATE " + quoteIdentifier(e.tableName()) + " SET " + set +
                                    "Z_OPT = IFNULL(Z_OPT, 0) + 1 WHERE Z_PK = ?";
            // An empty Statement is created only for a text not seen before, and `added` tells
            // that it still has to be prepared.
            auto [entry, added] = statements.try_emplace(sql);
            Statement& st = entry->second;
            if (added) st = core.db.prepare(sql);
            if (!st.ok()) return st.error();
            st.reset();
            int index = 1;
            for (const auto& v : values) st.bind(index++, v);
            // After the loop `index` is already one past the last value, which is the place of the
            // key.
            st.bindInt64(index, o->pk_);
            if (auto r = st.run(); !r) return r;
            const bool textsChanged =
                std::any_of(e.textIndexAttributes().begin(), e.textIndexAttributes().end(), [&](int a) {
                    return !o->snapshot_ || !(o->snapshot_->values[a] == o->values_[a]);
                });
            if (textsChanged) {
                // The old entry goes before the new one is written, so the index holds a single
                // entry for the row.
                if (auto r = unindexTexts(e, *o); !r) return r;
                if (auto r = indexTexts(e, *o, TextIndex::insertSql(e)); !r) return r;
            }
        }
    }
    return {};
}

// Deletes the rows and their text index entries, then sets to NULL the columns that pointed at
// them. The clearing works on the tables, so it also reaches rows that no object in memory stands
// for; forgetRelationsToDeleted does the same for the objects.
Result<void> ContextImpl::writeDeletes(const PendingChanges& changes) {
    const Model& m = *core.model;
    Error error;
    for (size_t i = 0; i < changes.deleted.size(); ++i) {
        if (changes.deleted[i].empty()) continue;
        const Entity& e = *m.entities()[i];
        CachedStatement st = core.statements.get(
            core.db, "DELETE FROM " + quoteIdentifier(e.tableName()) + " WHERE Z_PK = ?", error);
        if (!st) return error;
        for (const auto& o : changes.deleted[i]) {
            st->reset();
            st->bindInt64(1, o->pk_);
            if (auto r = st->run(); !r) return r;
            if (auto r = unindexTexts(e, *o); !r) return r;
        }
        // Relations of other rows that point at the removed rows are cleared.
        for (const auto& source : m.entities()) {
            for (const auto& r : source->relations()) {
                // Any entity may point at this one, itself included, so all to-one relations of
                // the model are checked for this target.
                if (r.isToMany() || r.targetIndex() != static_cast<int>(i)) continue;
                const std::string column = quoteIdentifier(r.columnName());
                const std::string sql = "UPDATE " + quoteIdentifier(source->tableName()) + " SET " +
                                        column + " = NULL, Z_OPT = IFNULL(Z_OPT, 0) + 1 WHERE " +
                                        column + " = ?";
                CachedStatement clear = core.statements.get(core.db, sql, error);
                if (!clear) return error;
                for (const auto& o : changes.deleted[i]) {
                    clear->reset();
                    clear->bindInt64(1, o->pk_);
                    if (auto res = clear->run(); !res) return res;
                }
            }
        }
    }
    return {};
}

// Rolls back and returns the error that caused it, with a failed rollback added to its message.
// `pending` is left alone, so the same changes can be saved again.
Error ContextImpl::abandonTransaction(const PendingChanges& changes, Error error) {
    // The keys handed out were never written; the next save hands them out
    // again.
    for (const auto& list : changes.inserted)
        for (const auto& o : list) o->pk_ = 0;
    if (auto r = core.db.rollback(); !r) {
        // A transaction left open makes every later save fail to begin; the
        // caller learns that the connection is in that state.
        fnd::Log::error("store", "rollback failed: " + r.error().message);
        error.message += "; rollback failed: " + r.error().message;
    }
    return error;
}

// Writes the changes inside a transaction that stays open; `held` must be set. On failure the
// whole transaction is rolled back, including what earlier saves wrote in it, and forgetHeld
// brings the objects in line.
Result<void> ContextImpl::saveHeld(const PendingChanges& changes) {
    const bool deletes = std::any_of(changes.deleted.begin(), changes.deleted.end(),
                                     [](const auto& list) { return !list.empty(); });
    // Deletes are refused before anything is written, but they take the same failure path, so
    // asking for one also ends the held transaction. markSaved would detach the deleted objects,
    // and forgetHeld does not bring such objects back.
    Result<void> written =
        deletes ? Result<void>(Error::make(Error::Kind::Invalid,
                                           "rows cannot be deleted inside a held transaction"))
                : writeChanges(changes);
    if (!written) {
        Error error = abandonTransaction(changes, written.error());
        // The rollback has to come first, so that values read again after the refresh come from
        // the restored rows.
        forgetHeld();
        fnd::Log::error("store", "save in a held transaction failed: " + error.message);
        return error;
    }
    // The keys add up over all saves of the transaction, because objects marked saved by an
    // earlier one are no longer pending when a later one fails.
    for (size_t i = 0; i < changes.inserted.size(); ++i)
        for (const auto& o : changes.inserted[i]) held->added[i].push_back(o->pk_);
    markSaved(changes);
    return {};
}

// Takes back what earlier saves of the held transaction did in memory: objects they added lose
// their key, context and registry entry. The entries must go because later saves can hand out the
// same keys for other rows.
void ContextImpl::forgetHeld() {
    if (!held) return;
    const auto gone = std::move(held);
    for (size_t i = 0; i < gone->added.size(); ++i) {
        auto& registry = states[i].registry;
        for (std::int64_t pk : gone->added[i]) {
            auto it = registry.find(pk);
            if (it == registry.end()) continue;
            // The weak pointer lives in the registry entry, so it is locked before the entry is
            // erased.
            ObjectPtr live = it->second.lock();
            registry.erase(it);
            if (live) {
                live->context_ = nullptr;
                live->pk_ = 0;
            }
        }
    }
    // Objects read inside it may hold what it wrote.
    owner.refreshAll();
}

// Brings the objects in line with what was written; it must run only after every write succeeded,
// since it drops the snapshots that hold the earlier values.
void ContextImpl::markSaved(const PendingChanges& changes) {
    for (size_t i = 0; i < states.size(); ++i) {
        // Saves that add many rows (an import's batches) would otherwise
        // keep an entry, and the memory of its object, for every row.
        if (!changes.inserted[i].empty()) prune(states[i]);
        for (const auto& o : changes.inserted[i]) {
            o->inserted_ = false;
            o->opt_ = 1;
            states[i].registry[o->pk_] = o;
        }
        // Dropping the snapshot ends isUpdated(), and the next change is compared with the values
        // just saved.
        for (const auto& o : changes.updated[i]) {
            o->snapshot_.reset();
            ++o->opt_;
        }
        for (const auto& o : changes.deleted[i]) {
            o->snapshot_.reset();
            detach(*o);
        }
        states[i].pending.clear();
    }
    // This walks the registries, so it runs once the inserted objects have been entered there.
    forgetRelationsToDeleted(changes);
}

// Empties the to-one slots of registered objects that point at a deleted row, so that none leads
// to an object that is gone.
void ContextImpl::forgetRelationsToDeleted(const PendingChanges& changes) {
    std::unordered_set<const ManagedObject*> gone;
    std::vector<std::unordered_set<std::int64_t>> goneKeys(states.size());
    for (size_t i = 0; i < changes.deleted.size(); ++i) {
        for (const auto& o : changes.deleted[i]) {
            gone.insert(o.get());
            goneKeys[i].insert(o->pk_);
        }
    }
    if (gone.empty()) return;
    for (const auto& source : core.model->entities()) {
        std::vector<size_t> relations;
        for (size_t r = 0; r < source->relations().size(); ++r) {
            const Relation& rel = source->relations()[r];
            // Only relations whose target entity lost rows matter; the rest need no walk through
            // the registry.
            if (!rel.isToMany() && !goneKeys[rel.targetIndex()].empty()) relations.push_back(r);
        }
        if (relations.empty()) continue;
        for (auto& [pk, weak] : states[source->index()].registry) {
            ObjectPtr o = weak.lock();
            if (!o) continue;
            for (size_t r : relations) {
                auto& slot = o->slots_[r];
                const int target = source->relations()[r].targetIndex();
                // A slot with a known object is matched by identity, one with only a key by the
                // keys deleted from its target entity. Deleting key 5 of one entity thus leaves a
                // slot for key 5 of another alone.
                if ((slot.object && gone.count(slot.object.get())) ||
                    (!slot.object && goneKeys[target].count(slot.pk)))
                    slot = Slot();
            }
        }
    }
}

}  // namespace store
