/*
 * Checks a predicate tree against the model, then runs it in one of two ways: as SQL text with
 * bound parameters, or directly on an object in memory. resolve() comes first: it turns key paths
 * into indexes, rejects misuse and folds the search text once. SqlBuilder and evaluate() both take
 * its Resolved tree, so a change to one kind of node usually has to be made in both. The SQL side
 * also relies on the two functions that registerFunctions() installs on a connection. In
 * SqlBuilder the order of calls matters, because placeholders are positional and joins pile up
 * while conditions are built.
 */
#include "platform/store/internal/Query.h"

#include <sqlite3.h>

#include "platform/store/TextIndex.h"
#include "platform/store/internal/ContextImpl.h"
#include "platform/store/internal/StoreCore.h"
#include "platform/store/internal/TextMatch.h"

namespace store::query {
namespace {

using Kind = PredicateNode::Kind;
using sqlite::Truth;

Error predicateError(std::string message) {
    return Error::make(Error::Kind::Predicate, std::move(message));
}

// The text operators would fall to the default, but resolve() marks them as stringOp and node()
// sends those through MB_STROP before it asks for an operator here.
const char* sqlOperator(Predicate::Op op) {
    switch (op) {
        case Predicate::Op::Equal:
            return "=";
        case Predicate::Op::NotEqual:
            return "!=";
        case Predicate::Op::Less:
            return "<";
        case Predicate::Op::LessEqual:
            return "<=";
        case Predicate::Op::Greater:
            return ">";
        case Predicate::Op::GreaterEqual:
            return ">=";
        default:
            return "=";
    }
}

// Equal and NotEqual both map to Equals. Callers negate the result themselves for NotEqual, so a
// new caller must do the same.
text::StringOp stringOpOf(Predicate::Op op) {
    switch (op) {
        case Predicate::Op::Contains:
            return text::StringOp::Contains;
        case Predicate::Op::BeginsWith:
            return text::StringOp::BeginsWith;
        case Predicate::Op::EndsWith:
            return text::StringOp::EndsWith;
        default:
            return text::StringOp::Equals;
    }
}

// Relies on the order of the enum: Contains, BeginsWith and EndsWith come last. A new comparison
// operator has to be declared before Contains, or it would be taken for a text operator.
bool isStringOp(Predicate::Op op) {
    return op >= Predicate::Op::Contains;
}

// The SQL function behind the string operators: (op, fold flags, haystack,
// folded needle) -> 1, 0, or NULL when either text is NULL.
void stringOperator(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // NULL is returned instead of 0 so that NOT MB_STROP(...) stays NULL too. With 0, a row
    // without text would match a negated search.
    if (sqlite3_value_type(argv[2]) == SQLITE_NULL || sqlite3_value_type(argv[3]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    auto op = static_cast<text::StringOp>(sqlite3_value_int(argv[0]));
    int flags = sqlite3_value_int(argv[1]);
    // The text is fetched before its byte count, since sqlite3_value_text may convert the value to
    // UTF-8 and the count has to describe the converted form.
    auto hay = reinterpret_cast<const char*>(sqlite3_value_text(argv[2]));
    std::string_view hayText(hay ? hay : "", static_cast<size_t>(sqlite3_value_bytes(argv[2])));
    auto needle = reinterpret_cast<const char*>(sqlite3_value_text(argv[3]));
    std::string_view needleText(needle ? needle : "",
                                static_cast<size_t>(sqlite3_value_bytes(argv[3])));
    // The needle arrives already folded by resolve(), so folding is needed on the haystack alone.
    // Case-insensitive Contains hands the unfolded text to a dedicated search, while the other
    // combinations fold the whole haystack first and then match.
    const bool found = op == text::StringOp::Contains && flags == text::kFoldCase
                           ? text::containsFoldingCase(hayText, needleText)
                           : text::match(op, text::fold(hayText, flags), needleText);
    sqlite3_result_int(ctx, found ? 1 : 0);
}

// MB_FOLD(text): the text folded to lower case as the string operators fold
// it, for the text indexes; NULL stays NULL.
void foldFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    auto chars = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    std::string folded = text::fold(
        std::string_view(chars ? chars : "", static_cast<size_t>(sqlite3_value_bytes(argv[0]))),
        text::kFoldCase);
    // SQLITE_TRANSIENT makes SQLite take its own copy, which is needed because folded is destroyed
    // when this function returns.
    sqlite3_result_text(ctx, folded.data(), static_cast<int>(folded.size()), SQLITE_TRANSIENT);
}

// Whether a relation slot points at `target` (objects by identity, saved rows
// by key).
bool slotIs(const ContextImpl::Slot& s, const ObjectPtr& target) {
    // Identity is tried first so that an object without a key yet can still match itself.
    if (s.object && s.object == target) return true;
    std::int64_t a = ContextImpl::slotPk(s), b = ContextImpl::pk(*target);
    // Key 0 means there is no row yet. Without the test for 0, two different unsaved objects would
    // both have key 0 and count as the same.
    return a != 0 && a == b;
}

// The object a key path's hops lead to, or nullptr when one is empty.
ManagedObject* endpoint(ContextImpl& context, ManagedObject& object, const KeyPath& path,
                        ObjectPtr& keepAlive) {
    // The result is a raw pointer, so keepAlive must outlive its use: it owns the object reached
    // by the last hop. related() runs before the assignment drops the previous object, so current
    // is still alive during the call. Without hops, the passed object itself is returned and
    // keepAlive is left untouched.
    ManagedObject* current = &object;
    for (int hop : path.hops) {
        keepAlive = context.related(*current, hop);
        current = keepAlive.get();
        if (!current) return nullptr;
    }
    return current;
}

// Compares a to-one relation as SQL would compare its key column. A null argument with Equal or
// NotEqual is an IS NULL or IS NOT NULL test and gives a definite answer; with an ordering
// operator it is unknown.
Truth compareRelation(const ContextImpl::Slot& slot, Predicate::Op op, const Value& arg) {
    if (arg.isNull()) {
        if (op == Predicate::Op::Equal) return sqlite::truthOf(slot.empty());
        if (op == Predicate::Op::NotEqual) return sqlite::truthOf(!slot.empty());
        return Truth::Unknown;
    }
    // An empty relation is a NULL column in the table, so comparing it with a non-null argument is
    // unknown, even for NotEqual.
    if (slot.empty()) return Truth::Unknown;
    if (const ObjectPtr* target = arg.object()) {
        // Equality goes through slotIs() and not through the keys alone, because unsaved objects
        // share key 0. The ordering operators below have nothing but the keys to compare.
        bool same = slotIs(slot, *target);
        if (op == Predicate::Op::Equal) return sqlite::truthOf(same);
        if (op == Predicate::Op::NotEqual) return sqlite::truthOf(!same);
        return holds(op, sqlite::compareForOrder(Value(ContextImpl::slotPk(slot)),
                                                 Value(ContextImpl::pk(**target))))
                   ? Truth::True
                   : Truth::False;
    }
    // An argument that is not an object is compared with the key itself, under the integer rules
    // of the key column.
    auto c = sqlite::compareWithArgument(Value(ContextImpl::slotPk(slot)),
                                         sqlite::Affinity::Integer, arg);
    if (!c) return Truth::Unknown;
    return sqlite::truthOf(holds(op, *c));
}

// Mirrors what node() writes for a Compare: MB_STROP for text operators, IS NULL or IS NOT NULL
// for null equality, and a plain comparison otherwise. For a text operator, arg must already be
// the folded text from resolve(), as only the stored value is folded here.
Truth compareValue(const Value& value, sqlite::Affinity affinity, const Resolved& n,
                   const Value& arg) {
    if (n.stringOp) {
        if (value.isNull() || arg.isNull()) return Truth::Unknown;
        bool m = text::match(stringOpOf(n.op), text::fold(value.asText(), n.fold), *arg.text());
        return sqlite::truthOf(n.op == Predicate::Op::NotEqual ? !m : m);
    }
    // True when the value's nullness is what the operator asks for. A non-null value with NotEqual
    // gives false == false, hence True; a null value with NotEqual gives true == false, hence
    // False. Unknown is not possible here.
    if (arg.isNull() && (n.op == Predicate::Op::Equal || n.op == Predicate::Op::NotEqual))
        return sqlite::truthOf(value.isNull() == (n.op == Predicate::Op::Equal));
    auto c = sqlite::compareWithArgument(value, affinity, arg);
    if (!c) return Truth::Unknown;
    return sqlite::truthOf(holds(n.op, *c));
}

}  // namespace

// Turns a three-way comparison result into a verdict: with c = -1, Less, LessEqual and NotEqual
// hold. Text operators have no order to test and give false.
bool holds(Predicate::Op op, int c) {
    switch (op) {
        case Predicate::Op::Equal:
            return c == 0;
        case Predicate::Op::NotEqual:
            return c != 0;
        case Predicate::Op::Less:
            return c < 0;
        case Predicate::Op::LessEqual:
            return c <= 0;
        case Predicate::Op::Greater:
            return c > 0;
        case Predicate::Op::GreaterEqual:
            return c >= 0;
        default:
            return false;
    }
}

// Walks the path one key at a time. Keys before the last must be to-one relations and become hops;
// the last may be an attribute or a to-one relation. For "owner.address.city", hops holds the
// indexes of owner and address, attribute is that of city, and entity is the one that declares
// city, not the root.
Result<KeyPath> resolveKeyPath(const Model& model, const Entity& root, std::string_view path) {
    KeyPath out;
    const Entity* entity = &root;
    size_t start = 0;
    while (true) {
        size_t dot = path.find('.', start);
        std::string_view key = path.substr(
            start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        bool last = dot == std::string_view::npos;
        int attribute = entity->attributeIndex(key);
        int relation = entity->relationIndex(key);
        if (last) {
            out.entity = entity->index();
            // An attribute takes precedence if a relation has the same name.
            if (attribute >= 0) {
                out.attribute = attribute;
                return out;
            }
            if (relation >= 0 && !entity->relations()[relation].isToMany()) {
                out.relation = relation;
                return out;
            }
            if (relation >= 0)
                return predicateError("to-many key '" + std::string(key) +
                                      "' needs ANY or SUBQUERY");
            return predicateError("no key '" + std::string(key) + "' on " + entity->name());
        }
        if (relation < 0 || entity->relations()[relation].isToMany())
            return predicateError("'" + std::string(key) + "' is not a to-one relation of " +
                                  entity->name());
        // The index is relative to the entity reached so far, so hops make sense only when
        // followed in order from the same root.
        out.hops.push_back(relation);
        entity = model.entities()[entity->relations()[relation].targetIndex()].get();
        start = dot + 1;
    }
}

// Builds a parallel tree with names replaced by indexes. The first error found at any depth ends
// the walk and becomes the result for the whole predicate, so an invalid part is reported even
// inside an OR whose other branch could match.
Result<Resolved> resolve(const Model& model, const Entity& root, const PredicateNode& n) {
    Resolved r;
    r.kind = n.kind;
    switch (n.kind) {
        case Kind::Invalid:
            return predicateError(n.error);
        case Kind::True:
        case Kind::False:
            return r;
        case Kind::And:
        case Kind::Or:
        case Kind::Not:
            for (const auto& child : n.children) {
                auto c = resolve(model, root, child.node());
                if (!c) return c.error();
                r.children.push_back(std::move(c.value()));
            }
            return r;
        case Kind::Any: {
            int relation = root.relationIndex(n.keyPath);
            if (relation < 0 || !root.relations()[relation].isToMany())
                return predicateError("'" + n.keyPath + "' is not a to-many relation of " +
                                      root.name());
            r.toMany = relation;
            // The condition is resolved against the relation's target, so its key paths start at
            // the related object and not at root.
            const Entity& target = *model.entities()[root.relations()[relation].targetIndex()];
            auto c = resolve(model, target, n.children[0].node());
            if (!c) return c.error();
            r.children.push_back(std::move(c.value()));
            return r;
        }
        case Kind::Compare:
        case Kind::In: {
            auto path = resolveKeyPath(model, root, n.keyPath);
            if (!path) return path.error();
            r.path = std::move(path.value());
            r.op = n.op;
            r.value = n.value;
            r.list = n.list;
            bool relationEnd = r.path.relation >= 0;
            if (n.kind == Kind::Compare) {
                // An object can be compared only where the path ends in a relation, since that is
                // where a key is stored.
                if (r.value.object() && !relationEnd)
                    return predicateError("an object is compared with attribute " + n.keyPath);
                bool folded = n.options.caseInsensitive || n.options.diacriticInsensitive;
                bool equality = n.op == Predicate::Op::Equal || n.op == Predicate::Op::NotEqual;
                // Equality with [c] or [d] becomes a text test as well: name ==[c] "Bob" runs as a
                // folded Equals. With nil it remains a plain comparison, so that it still becomes
                // IS NULL.
                r.stringOp = isStringOp(n.op) || (folded && equality && !r.value.isNull());
                if (r.stringOp) {
                    if (relationEnd)
                        return predicateError("text operator on relation " + n.keyPath);
                    r.fold = (n.options.caseInsensitive ? text::kFoldCase : 0) |
                             (n.options.diacriticInsensitive ? text::kFoldDiacritics : 0);
                    // Numbers are turned into text here, and the needle is folded once instead of
                    // per row. A null needle is kept as null, which makes the test unknown both in
                    // SQL and in memory.
                    if (!r.value.isNull()) r.value = Value(text::fold(r.value.asText(), r.fold));
                }
            } else {
                for (const auto& v : r.list)
                    if (v.object() && !relationEnd)
                        return predicateError("an object is compared with attribute " + n.keyPath);
            }
            return r;
        }
    }
    return r;
}

// A path without an attribute ends in a relation, whose column holds the integer key of the target
// row.
sqlite::Affinity affinityAt(const StoreCore& core, const KeyPath& path) {
    if (path.attribute < 0) return sqlite::Affinity::Integer;
    return core.mappings[path.entity].affinities[path.attribute];
}

SqlBuilder::SqlBuilder(const StoreCore& core, const Entity& root) : core_(core) {
    root_.entity = &root;
    root_.alias = "t0";
}

// Has to be called after where() and column(), because those add the joins that their key paths
// need to root_.joinSql. The alias written here must agree with the one set in the constructor.
std::string SqlBuilder::from() const {
    return quoteIdentifier(root_.entity->tableName()) + " t0" + root_.joinSql;
}

// Appends to params in the order in which the placeholders appear in the returned text. The caller
// has to place the pieces in the statement in the order they were built.
std::string SqlBuilder::where(const Resolved& predicate) {
    return node(root_, predicate);
}

std::string SqlBuilder::column(const KeyPath& path) {
    return columnIn(root_, path);
}

void SqlBuilder::bind(const Value& v) {
    if (const ObjectPtr* o = v.object()) {
        // An unsaved object has no row yet; key 0 matches none.
        params.emplace_back(ContextImpl::pk(**o));
        return;
    }
    params.push_back(v);
}

// Gives the qualified column for a path and adds missing joins to the scope. It writes no
// placeholders, so it can be called without disturbing the order of params.
std::string SqlBuilder::columnIn(Scope& scope, const KeyPath& path) {
    std::string alias = scope.alias;
    const Entity* entity = scope.entity;
    std::vector<int> prefix;
    for (int hop : path.hops) {
        prefix.push_back(hop);
        const Relation& rel = entity->relations()[hop];
        const Entity& target = core_.entity(rel.targetIndex());
        std::string next;
        // Joins are keyed by the hops from the start of the scope. "owner.name" and "owner.age"
        // share one join, and "owner.boss.name" reuses it and adds a second one for boss.
        for (const auto& [key, name] : scope.joins)
            if (key == prefix) next = name;
        if (next.empty()) {
            next = "j" + std::to_string(++aliases_);
            scope.joins.emplace_back(prefix, next);
            // An outer join keeps rows whose relation is empty and yields NULL for their columns,
            // just as evaluate() uses a null value when endpoint() finds no object. An inner join
            // would drop such rows even if another branch of an OR matched them.
            scope.joinSql += " LEFT OUTER JOIN " + quoteIdentifier(target.tableName()) + " " +
                             next + " ON " + next + ".Z_PK = " + alias + "." +
                             quoteIdentifier(rel.columnName());
        }
        alias = next;
        entity = &target;
    }
    const std::string& column = path.attribute >= 0
                                    ? entity->attributes()[path.attribute].columnName()
                                    : entity->relations()[path.relation].columnName();
    return alias + "." + quoteIdentifier(column);
}

// Tells whether the text index can serve this node: a case-insensitive Contains on an indexed
// attribute of the scope's own entity, or an OR made up solely of such searches for one text. It
// collects the attributes and the shared needle; after a false result these may be partly filled
// and must not be used.
bool SqlBuilder::indexedSearch(const Scope& scope, const Resolved& n, std::vector<int>& attributes,
                               const std::string*& needle) const {
    if (n.kind == Kind::Or) {
        for (const auto& c : n.children)
            if (!indexedSearch(scope, c, attributes, needle)) return false;
        return !n.children.empty();
    }
    if (n.kind != Kind::Compare || !n.stringOp || n.op != Predicate::Op::Contains ||
        n.fold != text::kFoldCase || !n.path.hops.empty() || n.path.attribute < 0 || !n.value.text())
        return false;
    const auto& indexed = scope.entity->textIndexAttributes();
    if (std::find(indexed.begin(), indexed.end(), n.path.attribute) == indexed.end()) return false;
    // One MATCH looks for one text, so branches with different needles cannot share it. In title
    // CONTAINS[c] "a" OR body CONTAINS[c] "b", the whole OR is refused, and node() then tries the
    // branches one by one.
    if (needle && *needle != *n.value.text()) return false;
    needle = n.value.text();
    if (std::find(attributes.begin(), attributes.end(), n.path.attribute) == attributes.end())
        attributes.push_back(n.path.attribute);
    return true;
}

// Puts an index lookup in front of the exact condition. An empty result means that the index does
// not apply, and node() then writes the condition in the ordinary way.
std::string SqlBuilder::sieved(Scope& scope, const Resolved& n) {
    std::vector<int> attributes;
    const std::string* needle = nullptr;
    if (sieving_ || !indexedSearch(scope, n, attributes, needle)) return {};
    const std::string match = TextIndex::matchArgument(*scope.entity, attributes, *needle);
    if (match.empty()) return {};
    // The MATCH placeholder comes first in the text, so its value must be bound before node()
    // binds those of the exact condition.
    bind(Value(match));
    const std::string index = quoteIdentifier(scope.entity->textIndexTable());
    // node() calls back into this method for the same predicate; without the flag the recursion
    // would not end. While it is set, branches inside the exact condition do not get lookups of
    // their own either.
    sieving_ = true;
    std::string exact = node(scope, n);
    sieving_ = false;
    return "(" + scope.alias + ".Z_PK IN (SELECT rowid FROM " + index + " WHERE " + index +
           " MATCH ?) AND " + exact + ")";
}

// Writes one node as SQL and binds its values as it goes. AND and OR lists come back in
// parentheses, so a parent can join them to other conditions without changing how they group.
std::string SqlBuilder::node(Scope& scope, const Resolved& n) {
    if (n.kind == Kind::Or || n.kind == Kind::Compare)
        if (std::string s = sieved(scope, n); !s.empty()) return s;
    switch (n.kind) {
        case Kind::True:
            return "1";
        case Kind::False:
        case Kind::Invalid:
            return "0";
        case Kind::Not:
            return "NOT (" + node(scope, n.children[0]) + ")";
        case Kind::And:
        case Kind::Or: {
            // An empty AND is true and an empty OR false, the same starting values that evaluate()
            // uses.
            if (n.children.empty()) return n.kind == Kind::And ? "1" : "0";
            std::string s = "(";
            for (size_t i = 0; i < n.children.size(); ++i) {
                if (i) s += n.kind == Kind::And ? " AND " : " OR ";
                s += node(scope, n.children[i]);
            }
            return s + ")";
        }
        case Kind::Any: {
            const Relation& rel = scope.entity->relations()[n.toMany];
            const Entity& target = core_.entity(rel.targetIndex());
            // The foreign key is on the to-one side, so the subquery finds the related rows
            // through the inverse relation's column, which points back to this scope's row.
            const Relation& inverse = target.relations()[rel.inverseIndex()];
            // The subquery has its own joins, but the alias counter is shared across scopes.
            // Nested conditions therefore cannot reuse a name: after j1 in the outer query, the
            // inner table is s2 and a join inside it j3.
            Scope inner{&target, "s" + std::to_string(++aliases_), {}, {}};
            // The condition is built first so that its joins are known; its
            // placeholders are the only ones in the subquery.
            std::string condition = node(inner, n.children[0]);
            return "EXISTS (SELECT 1 FROM " + quoteIdentifier(target.tableName()) + " " +
                   inner.alias + inner.joinSql + " WHERE " + inner.alias + "." +
                   quoteIdentifier(inverse.columnName()) + " = " + scope.alias + ".Z_PK AND " +
                   condition + ")";
        }
        case Kind::In: {
            // An empty list is a definite false, even for a NULL column, so NOT over it matches
            // all rows.
            if (n.list.empty()) return "0";
            std::string s = columnIn(scope, n.path) + " IN (";
            for (size_t i = 0; i < n.list.size(); ++i) {
                s += i ? ", ?" : "?";
                bind(n.list[i]);
            }
            return s + ")";
        }
        case Kind::Compare: {
            std::string column = columnIn(scope, n.path);
            if (n.stringOp) {
                bind(n.value);
                std::string call = "MB_STROP(" +
                                   std::to_string(static_cast<int>(stringOpOf(n.op))) + ", " +
                                   std::to_string(n.fold) + ", " + column + ", ?)";
                return n.op == Predicate::Op::NotEqual ? "NOT " + call : call;
            }
            // In SQL, "= NULL" is never true, so null equality needs its own form. It has no
            // placeholder, and therefore nothing is bound. An ordering operator with null goes on
            // to bind NULL and comes out unknown.
            if (n.value.isNull() && n.op == Predicate::Op::Equal) return column + " IS NULL";
            if (n.value.isNull() && n.op == Predicate::Op::NotEqual) return column + " IS NOT NULL";
            bind(n.value);
            return column + " " + sqlOperator(n.op) + " ?";
        }
    }
    return "0";
}

// Reads what column() would select for the same path: null when a hop is empty, and the key of the
// target when the path ends in a relation.
Value valueAt(ContextImpl& context, ManagedObject& object, const KeyPath& path) {
    ObjectPtr keep;
    ManagedObject* end = endpoint(context, object, path, keep);
    if (!end) return Value();
    if (path.attribute >= 0) return ContextImpl::values(*end)[path.attribute];
    const auto& slot = ContextImpl::slots(*end)[path.relation];
    return slot.empty() ? Value() : Value(ContextImpl::slotPk(slot));
}

// The in-memory counterpart of node(). Unknown is carried up as a separate result and not reduced
// to False on the way, because NOT turns False into True but leaves Unknown as it is.
Truth evaluate(ContextImpl& context, ManagedObject& object, const Resolved& n) {
    switch (n.kind) {
        case Kind::True:
            return Truth::True;
        case Kind::False:
        case Kind::Invalid:
            return Truth::False;
        case Kind::Not:
            return sqlite::truthNot(evaluate(context, object, n.children[0]));
        case Kind::And: {
            Truth t = Truth::True;
            for (const auto& c : n.children) {
                t = sqlite::truthAnd(t, evaluate(context, object, c));
                // False settles an AND whatever follows. Unknown does not stop the loop, since a
                // later False still changes the result.
                if (t == Truth::False) break;
            }
            return t;
        }
        case Kind::Or: {
            Truth t = Truth::False;
            for (const auto& c : n.children) {
                t = sqlite::truthOr(t, evaluate(context, object, c));
                if (t == Truth::True) break;
            }
            return t;
        }
        case Kind::Any: {
            // Works like EXISTS: one related object with a True condition is enough, and an
            // Unknown one is passed over. The result is therefore True or False, and an empty
            // relation gives False.
            for (const auto& related : context.relatedSet(object, n.toMany))
                if (evaluate(context, *related, n.children[0]) == Truth::True) return Truth::True;
            return Truth::False;
        }
        case Kind::Compare:
        case Kind::In: {
            ObjectPtr keep;
            ManagedObject* end = endpoint(context, object, n.path, keep);
            if (n.path.relation >= 0) {
                // If a hop led nowhere, a default slot takes the place of the relation, as the
                // outer join does with NULL columns in SQL.
                ContextImpl::Slot slot =
                    end ? ContextImpl::slots(*end)[n.path.relation] : ContextImpl::Slot();
                if (n.kind == Kind::Compare) return compareRelation(slot, n.op, n.value);
                if (n.list.empty()) return Truth::False;
                Truth t = Truth::False;
                for (const auto& v : n.list)
                    t = sqlite::truthOr(t, compareRelation(slot, Predicate::Op::Equal, v));
                return t;
            }
            Value value = end ? ContextImpl::values(*end)[n.path.attribute] : Value();
            sqlite::Affinity affinity = affinityAt(context.core, n.path);
            if (n.kind == Kind::Compare) return compareValue(value, affinity, n, n.value);
            if (n.list.empty()) return Truth::False;
            // compareValue() takes its operator from a node, so a separate one with Equal is made
            // for testing the list elements.
            Resolved eq;
            eq.op = Predicate::Op::Equal;
            Truth t = Truth::False;
            for (const auto& v : n.list) {
                // In a list NULL never matches but makes a miss unknown.
                Truth one = v.isNull() ? Truth::Unknown : compareValue(value, affinity, eq, v);
                // With the list {1, NULL}, the value 1 gives True, while 2 gives False or Unknown,
                // which is Unknown. NOT IN therefore does not match 2 either, as in SQL.
                t = sqlite::truthOr(t, one);
            }
            return t;
        }
    }
    return Truth::False;
}

}  // namespace store::query

namespace store {

// Functions belong to a single SQLite connection, so this has to run on each one before it
// prepares statements that use them. The argument counts must agree with the calls written in SQL:
// node() passes four to MB_STROP, and SQLite refuses other counts, which is why the callbacks
// ignore theirs.
Result<void> registerFunctions(const Connection& db) {
    int rc = sqlite3_create_function_v2(db.handle(), "MB_STROP", 4,
                                        SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                        nullptr, query::stringOperator, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return Error::sqlite(rc, db.errorMessage());
    // SQLite accepts only deterministic functions in index expressions, and the innocuous flag
    // lets a function be used from triggers and views even where the schema is not trusted.
    rc = sqlite3_create_function_v2(db.handle(), "MB_FOLD", 1,
                                    SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                                    query::foldFunction, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return Error::sqlite(rc, db.errorMessage());
    return {};
}

}  // namespace store
