#pragma once

// Helpers shared by the files of BudgetRepository. Internal to storage.

#include <string>
#include <vector>

#include "foundation/DateHelper.h"
#include "foundation/PeriodType.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/Predicate.h"
#include "storage/Budget.h"
#include "storage/BudgetAmount.h"
#include "storage/BudgetRepository.h"
#include "storage/LiveRows.h"
#include "storage/StoreCodes.h"

namespace mb::budgets {

using BudgetKey = Budget::Key;
using AmountKey = BudgetAmount::Key;

inline store::Predicate live() {
    return mb::liveRows();
}

// `doTypeStr` of a direction.
inline std::string direction(int inOutType) {
    return std::to_string(inOutType);
}

// Budgets of the direction and period type, any target.
inline store::Predicate ofDirection(int inOutType, int periodType) {
    return store::Predicate::equal(BudgetKey::doTypeStr, direction(inOutType)) &&
           store::Predicate::equal(BudgetKey::periodTypeInt, periodType);
}

inline store::Predicate isTotal() {
    return store::Predicate::equal(BudgetKey::totalTypeInt, mb::BudgetTotal::Total);
}

// Not a total budget; rows of the old format never set the total type.
inline store::Predicate isSingle() {
    return store::Predicate::isNull(BudgetKey::totalTypeInt) ||
           store::Predicate::equal(BudgetKey::totalTypeInt, mb::BudgetTotal::Single);
}

// The key an amount in force is compared with: a week's is the day itself
// (keys of weeks are their first days, so no later than any day of theirs).
inline int inForceKey(int dayInt, int periodType) {
    switch (periodType) {
        case mb::PeriodType::Week:
            return dayInt;
        case mb::PeriodType::Month:
            return dayInt / 100;
        case mb::PeriodType::Year:
            return dayInt / 10000;
        default:
            return 0;
    }
}

// The key of the day for exact and total look-ups and for writes.
inline int exactKey(int dayInt, int periodType) {
    if (periodType == mb::PeriodType::Month) return dayInt / 100;
    if (periodType == mb::PeriodType::Year) return dayInt / 10000;
    return dayInt;
}

inline store::Predicate notAfter(int key) {
    return store::Predicate::compare(AmountKey::budgetPeriod, store::Predicate::Op::LessEqual, key);
}

// Greatest key first; equal keys keep the store's row order.
inline std::vector<store::SortDescriptor> latestFirst() {
    return {{AmountKey::budgetPeriod, false}};
}

// utime now and the change mark.
inline void stamp(store::ManagedObject& row) {
    row.setValue(mb::entity::CommonKey::utime,
                 store::Value(DateHelper::timeIntervalMillisecondNow()));
    row.setValue(mb::entity::CommonKey::isSynced, store::Value(mb::SyncState::Pending));
}

}  // namespace mb::budgets
