/*
 * Ties the record classes to one store stack and gives them their common fetches. The constructors
 * pass the same stack on to the category and account repositories, so all three work on the same
 * data. Subclasses read entities through fetch and first, and run raw statements through rawDB.
 */
#include "storage/RecordRepositoryBase.h"

#include "storage/CachedLookups.h"
#include "storage/InOutComeRepository.h"
#include "storage/StoreStack.h"

RecordRepositoryBase::RecordRepositoryBase() = default;

RecordRepositoryBase::RecordRepositoryBase(StoreStack& stack)
    : BaseRepository(stack), categoryRepository_(stack), assetRepository_(stack) {}

RecordRepositoryBase::RecordRepositoryBase(const BaseRepository& other)
    : BaseRepository(other),
      categoryRepository_(sibling<CategoryRepository>()),
      assetRepository_(sibling<AssetRepository>()) {}

store::Connection* RecordRepositoryBase::rawDB() const {
    return myDB();
}

RecordRepositoryBase::Records RecordRepositoryBase::fetch(const store::FetchRequest& request) {
    return fetchEntities<InOutCome>(request);
}

RecordRepositoryBase::Record RecordRepositoryBase::first(const store::Predicate& predicate) {
    // No sort is set, so which of several matches comes back is left open; no match gives null.
    store::FetchRequest request(InOutCome::kEntityName, predicate);
    request.fetchLimit = 1;
    auto rows = fetch(request);
    return rows.empty() ? nullptr : rows.front();
}

std::optional<mb::RecordKind> RecordRepositoryBase::displayDoType(const InOutCome& record,
                                                                  int sumType) {
    return CachedLookups::current().displayDoTypeByInOutCome(record, sumType);
}

InOutComeRepository RecordRepositoryBase::recordStore() const {
    return sibling<InOutComeRepository>();
}
