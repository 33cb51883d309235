#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/store/Value.h"

namespace store {

struct PredicateNode;

// A value given to a predicate format: one value, or a list for IN.
class Argument {
  public:
    template <typename T, std::enable_if_t<std::is_constructible_v<Value, T>, int> = 0>
    Argument(T&& v) : value_(std::forward<T>(v)) {}
    Argument(std::vector<Value> list) : list_(std::move(list)), isList_(true) {}
    Argument(const std::vector<std::string>& list);

    bool isList() const { return isList_; }
    const Value& value() const { return value_; }
    const std::vector<Value>& list() const { return list_; }

  private:
    Value value_;
    std::vector<Value> list_;
    bool isList_ = false;
};

// A condition on the objects of one entity. It compiles to SQL with bound
// parameters (key paths are checked against the model, values never enter the
// SQL text) and evaluates in memory with SQLite's rules, so both agree: a
// comparison with NULL is unknown, a text column compared with a number
// compares texts, a numeric column compared with a numeric text compares
// numbers. A default predicate matches everything.
class Predicate {
  public:
    enum class Op {
        Equal,
        NotEqual,
        Less,
        LessEqual,
        Greater,
        GreaterEqual,
        Contains,
        BeginsWith,
        EndsWith
    };
    // [c] and [d] of the format strings.
    struct Options {
        bool caseInsensitive = false;
        bool diacriticInsensitive = false;
    };

    Predicate();

    // Parses the predicate format language: key paths (through to-one
    // relations with '.'), ==, =, !=, <>, <, <=, >, >=, IN, CONTAINS,
    // BEGINSWITH, ENDSWITH with [c], [d], [cd]; AND/&&, OR/||, NOT/!;
    // nil/NULL, TRUE/FALSE/YES/NO, numbers, quoted texts, {a, b} lists;
    // ANY rel.key op value and SUBQUERY(rel, $x, pred).@count (> 0, != 0,
    // == 0) over a to-many relation; TRUEPREDICATE, FALSEPREDICATE.
    // %@, %d, %i, %ld, %lld, %u, %f, %lf and %K take the next argument
    // (%K a key path). A malformed format gives an invalid predicate.
    static Predicate parse(std::string_view format, const std::vector<Argument>& args = {});

    static Predicate truePredicate();
    static Predicate falsePredicate();
    static Predicate compare(std::string keyPath, Op op, Value value);
    static Predicate compare(std::string keyPath, Op op, Value value, Options options);
    static Predicate equal(std::string keyPath, Value value) {
        return compare(std::move(keyPath), Op::Equal, std::move(value));
    }
    static Predicate notEqual(std::string keyPath, Value value) {
        return compare(std::move(keyPath), Op::NotEqual, std::move(value));
    }
    static Predicate isNull(std::string keyPath) { return equal(std::move(keyPath), Value()); }
    static Predicate isNotNull(std::string keyPath) {
        return notEqual(std::move(keyPath), Value());
    }
    // One placeholder per value; an empty list matches nothing.
    static Predicate in(std::string keyPath, std::vector<Value> values);
    // At least one object of the to-many relation matches `condition`
    // (a predicate on the relation's target entity).
    static Predicate any(std::string toManyKey, Predicate condition);
    static Predicate allOf(std::vector<Predicate> parts);
    static Predicate anyOf(std::vector<Predicate> parts);
    static Predicate negate(Predicate part);

    bool isValid() const;
    // Why the predicate is invalid; empty when it is valid.
    std::string error() const;
    // A readable form for logs and test messages.
    std::string description() const;

    const PredicateNode& node() const { return *node_; }

  private:
    explicit Predicate(std::shared_ptr<const PredicateNode> node) : node_(std::move(node)) {}
    friend class PredicateParser;
    std::shared_ptr<const PredicateNode> node_;
};

inline Predicate operator&&(Predicate a, Predicate b) {
    return Predicate::allOf({std::move(a), std::move(b)});
}
inline Predicate operator||(Predicate a, Predicate b) {
    return Predicate::anyOf({std::move(a), std::move(b)});
}
inline Predicate operator!(Predicate a) {
    return Predicate::negate(std::move(a));
}

// The tree behind a predicate.
struct PredicateNode {
    enum class Kind { True, False, Compare, In, And, Or, Not, Any, Invalid };
    Kind kind = Kind::True;
    std::string keyPath;  // Compare, In; the to-many relation for Any
    Predicate::Op op = Predicate::Op::Equal;
    Predicate::Options options;
    Value value;
    std::vector<Value> list;          // In
    std::vector<Predicate> children;  // And, Or, Not, Any (its condition)
    std::string error;                // Invalid
};

}  // namespace store
