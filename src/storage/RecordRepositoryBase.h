#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/foundation/Date.h"
#include "storage/Asset.h"
#include "storage/AssetRepository.h"
#include "storage/BaseRepository.h"
#include "storage/CategoryMO.h"
#include "storage/CategoryRepository.h"
#include "storage/InOutCome.h"
#include "storage/InOutValues.h"

class InOutComeRepository;

// The base of the classes that read and write the records table: its
// value types, the fetches by predicate and the account and category
// repositories on the same stack. Like every repository it caches nothing.
//
// Date ranges run from the first day inclusive to the day after the last
// day exclusive, and apply only when both days are given. Live records have
// isDel null or not 1. An empty account or category list means every account
// or category. Kinds are the texts of mb::DoType. Main thread only; the raw
// statements run on the stack's `myDB` and see what the context has saved.
class RecordRepositoryBase : public BaseRepository {
  public:
    using Record = std::shared_ptr<InOutCome>;
    using Records = std::vector<Record>;
    using Assets = std::vector<std::shared_ptr<Asset>>;
    using Categories = std::vector<std::shared_ptr<CategoryMO>>;
    using Strings = std::vector<std::string>;
    using OptDate = std::optional<fnd::Date>;
    // An element of a day list: a record or a carry-over row.
    using DayItem = std::variant<Record, CarryoverRow>;
    // The text of a date in a fixed pattern, as DateHelper::stringWithFormat
    // writes it.
    using DateText = std::function<std::string(fnd::Date, const std::string& pattern)>;

    // The classes of the table take these constructors as their own: on
    // StoreStack::shared(), on the stack given, or on the stack of another
    // repository.
    RecordRepositoryBase();
    explicit RecordRepositoryBase(StoreStack& stack);
    explicit RecordRepositoryBase(const BaseRepository& other);

    CategoryRepository& categoryRepository() { return categoryRepository_; }
    AssetRepository& assetRepository() { return assetRepository_; }

  protected:
    // A sibling class on the same stack (a fresh one, as repositories
    // cache nothing).
    template <class Sibling>
    Sibling sibling() const {
        StoreStack* stack = appDelegate();
        return stack ? Sibling(*stack) : Sibling();
    }
    store::Connection* rawDB() const;
    Records fetch(const store::FetchRequest& request);
    Record first(const store::Predicate& predicate);
    // The kind the shared cache counts the record as (none when it is not
    // there).
    static std::optional<mb::RecordKind> displayDoType(const InOutCome& record, int sumType);
    // The record store on the same stack, for lookups and stamped saves.
    InOutComeRepository recordStore() const;

    CategoryRepository categoryRepository_;
    AssetRepository assetRepository_;
};
