#pragma once

// Predicates, sort keys and aggregates turned into SQL over the store's
// tables, and the same predicates evaluated on objects in memory. Internal to
// the store layer.

#include <string>
#include <string_view>
#include <vector>

#include "platform/store/Error.h"
#include "platform/store/Model.h"
#include "platform/store/Predicate.h"
#include "platform/store/Sqlite.h"

namespace store {

class ManagedObject;
struct ContextImpl;
struct StoreCore;

namespace query {

// A key path checked against the model: to-one hops from the root entity,
// ending at an attribute or at a to-one relation of `entity`.
struct KeyPath {
    std::vector<int> hops;  // relation indexes, each in the entity reached so far
    int entity = -1;        // index of the entity the last key belongs to
    int attribute = -1;
    int relation = -1;
};

// Whether a three-way comparison result satisfies a comparison operator.
bool holds(Predicate::Op op, int comparison);

Result<KeyPath> resolveKeyPath(const Model& model, const Entity& root, std::string_view path);

// A predicate with its key paths resolved and its text needles folded.
struct Resolved {
    PredicateNode::Kind kind = PredicateNode::Kind::True;
    KeyPath path;
    Predicate::Op op = Predicate::Op::Equal;
    bool stringOp = false;  // evaluated by the string-operator function
    int fold = 0;           // text::FoldFlags
    Value value;
    std::vector<Value> list;
    std::vector<Resolved> children;
    int toMany = -1;  // Any: the to-many relation of the scope entity
};

Result<Resolved> resolve(const Model& model, const Entity& root, const PredicateNode& node);

// Builds the FROM, WHERE and column texts of one statement; values go into
// `params` in the order their placeholders appear.
class SqlBuilder {
  public:
    SqlBuilder(const StoreCore& core, const Entity& root);
    std::string where(const Resolved& predicate);
    std::string column(const KeyPath& path);
    std::string from() const;
    std::vector<Value> params;

  private:
    struct Scope {
        const Entity* entity;
        std::string alias;
        std::vector<std::pair<std::vector<int>, std::string>> joins;
        std::string joinSql;
    };
    std::string node(Scope& scope, const Resolved& n);
    // A search for a part of a text in attributes of the scope's text index
    // gets the index's lookup of the text in front, as a sieve (the exact
    // comparison stays): `n` alone or an OR of such searches for one text.
    std::string sieved(Scope& scope, const Resolved& n);
    bool indexedSearch(const Scope& scope, const Resolved& n, std::vector<int>& attributes,
                       const std::string*& needle) const;
    std::string columnIn(Scope& scope, const KeyPath& path);
    void bind(const Value& v);

    const StoreCore& core_;
    Scope root_;
    int aliases_ = 0;
    bool sieving_ = false;
};

// SQLite's answer for `object` (three-valued).
sqlite::Truth evaluate(ContextImpl& context, ManagedObject& object, const Resolved& predicate);
// The value a key path reaches from `object` (NULL when a hop is empty); a
// relation at the end gives the target's Z_PK.
Value valueAt(ContextImpl& context, ManagedObject& object, const KeyPath& path);
// The affinity of the column a key path ends at.
sqlite::Affinity affinityAt(const StoreCore& core, const KeyPath& path);

}  // namespace query
}  // namespace store
