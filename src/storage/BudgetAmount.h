/*
 * Declares the stored amount of a budget for a starting period. The row is tied to its budget by
 * the text in budgetUid, and budgetPeriod is a key such as 202403 for a month.
 */
#pragma once

#include "storage/EntitySupport.h"

// A budget's amount from one period on (table ZBUDGETAMOUNT).
#define MB_BUDGETAMOUNT_ATTRIBUTES(A)              \
    A(String, uid, setUid, Indexed)                \
    A(String, budgetUid, setBudgetUid, Plain)      \
    A(Int32, budgetPeriod, setBudgetPeriod, Plain) \
    A(Double, amount, setAmount, Plain)            \
    A(Int32, isDel, setIsDel, Plain)               \
    A(Int64, utime, setUtime, Plain)               \
    A(Int32, isSynced, setIsSynced, Plain)         \
    A(Date, syncTime, setSyncTime, Plain)          \
    A(Int32, syncVersion, setSyncVersion, Plain)   \
    /* legacy */                                   \
    A(Int32, aId, setAId, Plain)                   \
    A(Int32, budgetId, setBudgetId, Plain)

// BudgetRepository picks the amount in force by comparing budgetPeriod as a number.
class BudgetAmount : public store::ManagedObject {
    MB_ENTITY_CLASS_BODY(BudgetAmount, "BudgetAmount", MB_BUDGETAMOUNT_ATTRIBUTES)
};
