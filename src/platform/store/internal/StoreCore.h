#pragma once

// What a store keeps beside its context: the connection, the shared model and
// how this file maps it. Internal to the store layer.

#include <filesystem>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/store/Connection.h"
#include "platform/store/Model.h"
#include "platform/store/Sqlite.h"

namespace store {

// How one entity sits in this file.
struct EntityMapping {
    int entityNumber = 0;                      // Z_ENT
    std::vector<sqlite::Affinity> affinities;  // per attribute, from the file's declared types
    std::string selectColumns;                 // "t0.Z_PK, t0.Z_OPT, t0.Z..." in model order
};

// A prepared statement lent out by the cache. It is reset when the lease
// ends, so no read lock lingers on the file.
class CachedStatement {
  public:
    struct Entry {
        Statement statement;
        bool inUse = false;
    };
    CachedStatement() = default;
    explicit CachedStatement(std::shared_ptr<Entry> entry) : entry_(std::move(entry)) {
        entry_->inUse = true;
    }
    ~CachedStatement() { release(); }
    CachedStatement(CachedStatement&& o) noexcept : entry_(std::move(o.entry_)) {}
    CachedStatement& operator=(CachedStatement&& o) noexcept {
        release();
        entry_ = std::move(o.entry_);
        return *this;
    }
    explicit operator bool() const { return entry_ != nullptr; }
    Statement* operator->() { return &entry_->statement; }
    Statement& operator*() { return entry_->statement; }

  private:
    void release() {
        if (!entry_) return;
        entry_->statement.reset();
        entry_->inUse = false;
        entry_.reset();
    }
    std::shared_ptr<Entry> entry_;
};

// Prepared statements kept for reuse, keyed by their SQL text. A statement
// still lent out is never handed out twice (a fresh one is prepared), and one
// pushed out of the cache lives on until its lease ends. An update's text
// follows the columns it changes, so updates are kept by their save alone
// (writeUpdates); an old book's conversion uses about a hundred others.
class StatementCache {
  public:
    explicit StatementCache(size_t capacity = 128) : capacity_(capacity) {}
    // An empty lease when the SQL cannot be prepared (`error` says why).
    CachedStatement get(const Connection& db, const std::string& sql, Error& error);
    void clear() {
        map_.clear();
        order_.clear();
    }

  private:
    using Entry = CachedStatement::Entry;
    size_t capacity_;
    std::list<std::string> order_;  // most recent first
    std::unordered_map<std::string,
                       std::pair<std::shared_ptr<Entry>, std::list<std::string>::iterator>>
        map_;
};

struct StoreCore {
    std::filesystem::path path;
    std::shared_ptr<const Model> model;
    Connection db;
    std::vector<EntityMapping> mappings;  // by entity index
    StatementCache statements;

    const Entity& entity(int index) const { return *model->entities()[index]; }
};

// Brings the file to the model's layout (Schema.cpp).
Result<void> prepareSchema(StoreCore& core);
// Registers the SQL functions behind the string operators and the text
// indexes (Query.cpp).
Result<void> registerFunctions(const Connection& db);

}  // namespace store
