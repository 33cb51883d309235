/*
 * Opens a store file against a finalized model and owns what works on it: one core with the
 * connection, the mappings and a cache of prepared statements, and one context built over that
 * core. Opening goes through connection, SQL functions and schema in turn, and a Store exists only
 * once all three succeed. The cache lends statements by SQL text and drops the least recently
 * used.
 */
#include "platform/store/Store.h"

#include "platform/store/internal/ContextImpl.h"
#include "platform/store/internal/StoreCore.h"

namespace store {

CachedStatement StatementCache::get(const Connection& db, const std::string& sql, Error& error) {
    if (auto it = map_.find(sql); it != map_.end()) {
        auto& [entry, position] = it->second;
        if (!entry->inUse) {
            // Splicing moves the list node without invalidating iterators, so the position kept in
            // map_ stays good.
            order_.splice(order_.begin(), order_, position);
            return CachedStatement(entry);
        }
        // Already lent out further up the stack: use a statement of its own.
        auto fresh = std::make_shared<Entry>();
        fresh->statement = db.prepare(sql);
        if (!fresh->statement.ok()) {
            error = fresh->statement.error();
            return CachedStatement();
        }
        // This entry enters neither map_ nor order_, so it takes no capacity and the next nested
        // use prepares again.
        return CachedStatement(fresh);
    }
    auto entry = std::make_shared<Entry>();
    entry->statement = db.prepare(sql);
    if (!entry->statement.ok()) {
        error = entry->statement.error();
        return CachedStatement();
    }
    order_.push_front(sql);
    map_.emplace(sql, std::make_pair(entry, order_.begin()));
    // With capacity 2 and B, A in order, adding C gives C, B, A and drops A. The key is read from
    // order_ before its node is popped.
    while (map_.size() > capacity_) {
        map_.erase(order_.back());
        order_.pop_back();
    }
    return CachedStatement(entry);
}

Result<std::unique_ptr<Store>> Store::open(const std::filesystem::path& path,
                                           std::shared_ptr<const Model> model) {
    if (!model || !model->isFinal())
        return Error::make(Error::Kind::Model, "the model must be finalized before a store opens");
    auto core = std::make_unique<StoreCore>();
    core->path = path;
    core->model = std::move(model);
    auto db = Connection::open(path, Connection::OpenMode::Create);
    if (!db) return db.error();
    core->db = std::move(db.value());
    if (auto r = registerFunctions(core->db); !r) return r.error();
    if (auto r = prepareSchema(*core); !r) return r.error();
    return std::unique_ptr<Store>(new Store(std::move(core)));
}

// Reading *core_ relies on core_ being declared before context_.
Store::Store(std::unique_ptr<StoreCore> core)
    : core_(std::move(core)), context_(new Context(*core_)) {}

Store::~Store() {
    // Context first, as it works on the core; then the statements, since SQLite wants them
    // finalized before their connection closes.
    context_.reset();
    core_->statements.clear();
}

const std::filesystem::path& Store::path() const {
    return core_->path;
}

const Model& Store::model() const {
    return *core_->model;
}

Context& Store::context() {
    return *context_;
}

int Store::entityNumber(std::string_view entityName) const {
    const Entity* e = core_->model->entityNamed(entityName);
    return e ? core_->mappings[e->index()].entityNumber : 0;
}

// Functions registered in open() and the flag given to stopWhen() belong to core_->db and don't
// carry over to this connection.
Result<Connection> Store::openConnection() const {
    return Connection::open(core_->path);
}

void Store::stopWhen(const std::atomic<bool>* stop) {
    core_->db.stopWhen(stop);
}

}  // namespace store
