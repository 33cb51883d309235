/*
 * Describes the store row that ties a code to a row elsewhere, built from one attribute list as a
 * whole. The target is held as plain text, tableName with tableUid, and the code as codeUid, so
 * resolving either end takes a separate lookup by uid.
 */
#pragma once

#include "platform/store/FetchRequest.h"
#include "storage/EntitySupport.h"

// A link from a code to a row of another table (table ZCODELINK).
#define MB_CODELINK_ATTRIBUTES(A)                \
    A(String, uid, setUid, Indexed)              \
    A(String, codeUid, setCodeUid, Plain)        \
    A(String, tableName, setTableName, Plain)    \
    A(String, tableUid, setTableUid, Plain)      \
    A(Int16, orderSeq, setOrderSeq, Plain)       \
    A(Int64, ctime, setCtime, Plain)             \
    A(Int16, isDel, setIsDel, Plain)             \
    A(Int16, isSynced, setIsSynced, Plain)       \
    A(Int16, syncVersion, setSyncVersion, Plain) \
    A(Int64, utime, setUtime, Plain)             \
    A(Int64, syncTime, setSyncTime, Plain)

class CodeLink : public store::ManagedObject {
    MB_ENTITY_CLASS_BODY(CodeLink, "CodeLink", MB_CODELINK_ATTRIBUTES)

    static store::FetchRequest fetchRequest() { return store::FetchRequest(kEntityName); }
};
