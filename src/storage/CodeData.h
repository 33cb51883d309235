/*
 * Describes a code value's store row through one attribute list, which MB_ENTITY_CLASS_BODY
 * receives to build the class. Type, getter, setter and indexing of an attribute therefore change
 * together in one line, and fetchRequest starts a query on the same entity name.
 */
#pragma once

#include "platform/store/FetchRequest.h"
#include "storage/EntitySupport.h"

// A code value (table ZCODEDATA); ctime in Unix milliseconds.
#define MB_CODEDATA_ATTRIBUTES(A)                \
    A(String, uid, setUid, Indexed)              \
    A(String, code, setCode, Plain)              \
    A(String, data, setData, Plain)              \
    A(Int16, num, setNum, Plain)                 \
    A(Int64, ctime, setCtime, Plain)             \
    A(Int16, isDel, setIsDel, Plain)             \
    A(Int16, isSynced, setIsSynced, Plain)       \
    A(Int16, syncVersion, setSyncVersion, Plain) \
    A(Int64, utime, setUtime, Plain)             \
    A(Int64, syncTime, setSyncTime, Plain)

class CodeData : public store::ManagedObject {
    MB_ENTITY_CLASS_BODY(CodeData, "CodeData", MB_CODEDATA_ATTRIBUTES)

    static store::FetchRequest fetchRequest() { return store::FetchRequest(kEntityName); }
};
