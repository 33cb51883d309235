/*
 * Builds the live-row test twice, as a fetch predicate and as SQL text; the two must stay in step.
 */
#include "storage/LiveRows.h"

#include "storage/EntitySupport.h"

namespace mb {

store::Predicate liveRows() {
    return store::Predicate::isNull(mb::entity::CommonKey::isDel) ||
           store::Predicate::notEqual(mb::entity::CommonKey::isDel, IsDel::Deleted);
}

std::string liveRowsSql(std::string_view table) {
    const std::string column = table.empty() ? "ZISDEL" : std::string(table) + ".ZISDEL";
    // In SQL, NULL != n is not true, so null needs its own test; the parentheses let a caller add
    // AND.
    return "(" + column + " != " + std::to_string(IsDel::Deleted) + " OR " + column + " IS NULL)";
}

}  // namespace mb
