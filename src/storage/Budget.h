/*
 * Declares the stored budget row through an attribute list in which an entry gives the type, the
 * getter, the setter and whether the column is indexed. The row holds what is budgeted (target,
 * direction, kind and period type) while the amounts in use live in BudgetAmount rows that point
 * back to its uid. BudgetRepository deletes a budget by setting isDel, so readers have to filter
 * on it.
 */
#pragma once

#include "storage/EntitySupport.h"

// A budget (table ZBUDGET); its uid is composed (mb::UidFormat::Budget).
#define MB_BUDGET_ATTRIBUTES(A)                      \
    A(String, uid, setUid, Indexed)                  \
    A(String, targetUid, setTargetUid, Plain)        \
    A(String, doTypeStr, setDoTypeStr, Plain)        \
    A(Int32, transTypeInt, setTransTypeInt, Plain)   \
    A(Int32, periodTypeInt, setPeriodTypeInt, Plain) \
    A(Int32, totalTypeInt, setTotalTypeInt, Plain)   \
    A(Int32, order, setOrder, Plain)                 \
    A(Int32, isDel, setIsDel, Plain)                 \
    A(Int64, utime, setUtime, Plain)                 \
    A(Int32, isSynced, setIsSynced, Plain)           \
    A(Date, syncTime, setSyncTime, Plain)            \
    A(Int32, syncVersion, setSyncVersion, Plain)     \
    /* legacy */                                     \
    A(Int32, aId, setAId, Plain)                     \
    A(String, name, setName, Plain)                  \
    A(String, key, setKey, Plain)                    \
    A(Int32, status, setStatus, Plain)               \
    A(Int32, transfer, setTransfer, Plain)           \
    A(Double, budgetMoney, setBudgetMoney, Plain)    \
    A(String, conIdStr, setConIdStr, Plain)          \
    A(String, moneyStr, setMoneyStr, Plain)          \
    A(String, dayStr, setDayStr, Plain)

// The list is passed to the body macro by name, so a new attribute is added there and not in the
// class.
class Budget : public store::ManagedObject {
    MB_ENTITY_CLASS_BODY(Budget, "Budget", MB_BUDGET_ATTRIBUTES)
};
