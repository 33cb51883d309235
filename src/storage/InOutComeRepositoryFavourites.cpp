// The records the favourites' record picker offers.

#include <unordered_set>

#include "storage/InOutComeRepository.h"
#include "storage/RecordRepositorySupport.h"
#include "storage/LiveRows.h"

namespace {

// Rows read per page beyond the rows wanted: a plan of many months takes one
// row of the list, so a page may give fewer rows than it reads.
constexpr std::size_t kPageSlack = 64;

}  // namespace

InOutComeRepository::Records InOutComeRepository::recentRecordsForFavourites(std::size_t limit) {
    using store::Predicate;
    Records out;
    if (limit == 0) return out;
    store::FetchRequest request(
        InOutCome::kEntityName,
        mb::liveRows() && Predicate::in(InOutCome::Key::Do_Type, {store::Value(std::string("0")),
                                                                  store::Value(std::string("1")),
                                                                  store::Value(std::string("4"))}));
    request.sortDescriptors = {{InOutCome::Key::Date, false}};
    const std::size_t pageRows = limit + kPageSlack;
    request.fetchLimit = pageRows;
    std::unordered_set<std::string> plans;
    while (out.size() < limit) {
        const Records page = fetch(request);
        for (const auto& record : page) {
            const std::string plan = record->cardDivideUid();
            if (!plan.empty() && !plans.insert(plan).second) continue;
            out.push_back(record);
            if (out.size() == limit) break;
        }
        if (page.size() < pageRows) break;
        request.fetchOffset += pageRows;
    }
    return out;
}
