/*
 * Declares the stored category row from a single attribute list, in which each entry gives the
 * type, getter, setter and index choice that the entity macro takes when it builds the class.
 */
#pragma once

#include "storage/EntitySupport.h"

// A category of the two-level tree (entity Category, table ZCATEGORY).
#define MB_CATEGORY_ATTRIBUTES(A)                \
    A(String, uid, setUid, Indexed)              \
    A(String, pUid, setPUid, Plain)              \
    A(String, Name, setName, Plain)              \
    A(Int32, doType, setDoType, Plain)           \
    A(Int32, Status, setStatus, Plain)           \
    A(Int32, Order, setOrder, Plain)             \
    A(Int32, isDel, setIsDel, Plain)             \
    A(Int64, utime, setUtime, Plain)             \
    A(Int32, isSynced, setIsSynced, Plain)       \
    A(Date, syncTime, setSyncTime, Plain)        \
    A(Int32, syncVersion, setSyncVersion, Plain) \
    /* legacy */                                 \
    A(Int32, aId, setAId, Plain)                 \
    A(String, zData, setZData, Plain)            \
    A(Int32, Type, setType, Plain)

class CategoryMO : public store::ManagedObject {
    // Other code relies on what this yields: accessors such as uid() and setUid(), kEntityName,
    // and the Key names used in predicates.
    MB_ENTITY_CLASS_BODY(CategoryMO, "Category", MB_CATEGORY_ATTRIBUTES)
};
