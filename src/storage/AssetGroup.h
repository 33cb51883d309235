/*
 * Describes the account group row as one attribute list that the class hands to
 * MB_ENTITY_CLASS_BODY. Accounts point at a group through its uid, and Status separates
 * credit-card and debit-card groups from ordinary ones.
 */
#pragma once

#include "storage/EntitySupport.h"

// An account group (table ZASSETGROUP).
#define MB_ASSETGROUP_ATTRIBUTES(A)                     \
    A(String, uid, setUid, Indexed)                     \
    A(String, AssetGroupName, setAssetGroupName, Plain) \
    A(Int32, Status, setStatus, Plain)                  \
    A(Int32, Order, setOrder, Plain)                    \
    A(Int32, isDel, setIsDel, Plain)                    \
    A(Int64, utime, setUtime, Plain)                    \
    A(Int32, isSynced, setIsSynced, Plain)              \
    A(Date, syncTime, setSyncTime, Plain)               \
    A(Int32, syncVersion, setSyncVersion, Plain)        \
    /* legacy */                                        \
    A(Int32, aId, setAId, Plain)

// The legacy aId matters to migrations: a group without a uid receives its aId as text.
class AssetGroup : public store::ManagedObject {
    MB_ENTITY_CLASS_BODY(AssetGroup, "AssetGroup", MB_ASSETGROUP_ATTRIBUTES)
};
