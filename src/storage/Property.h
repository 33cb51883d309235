#pragma once

#include "storage/EntitySupport.h"

// Legacy key/value rows (table ZPROPERTY); "MEMO" rows become Memo rows.
#define MB_PROPERTY_ATTRIBUTES(A)                \
    A(String, uid, setUid, Indexed)              \
    A(String, type, setType, Plain)              \
    A(String, key, setKey, Plain)                \
    A(String, value, setValue, Plain)            \
    A(String, desc, setDesc, Plain)              \
    A(Int32, isDel, setIsDel, Plain)             \
    A(Int64, utime, setUtime, Plain)             \
    A(Int32, syncVersion, setSyncVersion, Plain) \
    /* legacy */                                 \
    A(Int32, aId, setAId, Plain)

class Property : public store::ManagedObject {
    MB_ENTITY_CLASS_BODY(Property, "Property", MB_PROPERTY_ATTRIBUTES)

    // The attribute `value` hides the generic accessors; keep them reachable.
    using store::ManagedObject::setValue;
    using store::ManagedObject::value;
};
