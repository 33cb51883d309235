#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/store/Connection.h"
#include "platform/store/Context.h"
#include "platform/store/Error.h"
#include "platform/store/Model.h"

namespace store {

// A store file in the layout of the platform's object store: one table
// Z<ENTITY> per entity with Z_PK, Z_ENT, Z_OPT and a column Z<ATTRIBUTE> per
// attribute, to-one relations as columns holding the target's Z_PK,
// Z_PRIMARYKEY and Z_METADATA, dates as seconds since 2001 in TIMESTAMP
// columns, journal_mode=DELETE and no AUTOINCREMENT. Opening a file adds the
// tables, columns and indexes the model has and the file lacks; columns the
// model does not know are left alone.
class Store {
  public:
    // Opens (creating when missing) the file with a finalized model.
    static Result<std::unique_ptr<Store>> open(const std::filesystem::path& path,
                                               std::shared_ptr<const Model> model);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    const std::filesystem::path& path() const;
    const Model& model() const;
    Context& context();

    // Z_ENT of the entity in this file (files number their entities
    // themselves); 0 for an unknown entity.
    int entityNumber(std::string_view entityName) const;

    // A second connection on the same file, for raw SQL. It sees what the
    // context has saved.
    Result<Connection> openConnection() const;

    // The context's statements fail at once while *stop is true (nullptr:
    // never), as Connection::stopWhen; for work on a store that a stop
    // throws away.
    void stopWhen(const std::atomic<bool>* stop);

  private:
    explicit Store(std::unique_ptr<StoreCore> core);
    std::unique_ptr<StoreCore> core_;
    std::unique_ptr<Context> context_;
};

}  // namespace store
