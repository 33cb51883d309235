#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/store/Predicate.h"
#include "platform/store/Value.h"

namespace store {

// Orders by a key path of the entity or through to-one relations
// ("category.name"). Values order as SQLite orders them: NULL first, numbers,
// then texts by their bytes. Ties are broken by row order.
struct SortDescriptor {
    std::string keyPath;
    bool ascending = true;
};

struct FetchRequest {
    FetchRequest() = default;
    explicit FetchRequest(std::string entity, Predicate predicate = Predicate())
        : entityName(std::move(entity)), predicate(std::move(predicate)) {}

    std::string entityName;
    Predicate predicate;
    std::vector<SortDescriptor> sortDescriptors;
    std::size_t fetchLimit = 0;  // 0: no limit
    std::size_t fetchOffset = 0;
    // The attributes to read now (empty: all). When the rows are read keys
    // first (a sorted page of several rows, no pending changes), objects
    // not held yet get only these; the others are read on first use.
    std::vector<std::string> propertiesToFetch;
};

// A row of a keyed fetch: its primary key and the values asked for.
struct KeyedRow {
    std::int64_t key = 0;
    std::vector<Value> values;
};

// A fetch that answers computed rows instead of objects: optional group-by key
// paths, then one column per aggregate. Rows come ordered by the group keys.
struct AggregateRequest {
    enum class Function {
        Sum,  // SQLite's SUM: NULL over no values, an integer when all are integers
        Min,
        Max,
        Count,  // rows when keyPath is empty, else non-null values
    };
    struct Column {
        Function function = Function::Count;
        std::string keyPath;
        std::string name;  // the name the row answers to
    };

    AggregateRequest() = default;
    explicit AggregateRequest(std::string entity, Predicate predicate = Predicate())
        : entityName(std::move(entity)), predicate(std::move(predicate)) {}

    std::string entityName;
    Predicate predicate;
    std::vector<std::string> groupBy;
    std::vector<Column> columns;
};

// One row of an aggregate fetch: the group key paths, then the columns.
class AggregateRow {
  public:
    // The value named by a group key path or a column name; null if absent.
    const Value& operator[](std::string_view name) const;
    const std::vector<std::pair<std::string, Value>>& entries() const { return entries_; }
    void add(std::string name, Value value) {
        entries_.emplace_back(std::move(name), std::move(value));
    }

  private:
    std::vector<std::pair<std::string, Value>> entries_;
};

}  // namespace store
