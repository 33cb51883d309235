#pragma once

#include <memory>
#include <vector>

#include "platform/store/FetchRequest.h"
#include "storage/EntitySupport.h"

class TxTag;

// A tag (table ZTAG); the two system tags have fixed uids (mb::SystemTag).
#define MB_TAG_ATTRIBUTES(A)               \
    A(String, uid, setUid, Indexed)        \
    A(String, name, setName, Plain)        \
    A(Int64, orderSeq, setOrderSeq, Plain) \
    A(Int16, isDel, setIsDel, Plain)       \
    A(Int64, utime, setUtime, Plain)       \
    A(Int16, isSynced, setIsSynced, Plain) \
    A(Date, syncTime, setSyncTime, Plain)  \
    A(Int16, syncVersion, setSyncVersion, Plain)

class Tag : public store::ManagedObject {
    MB_ENTITY_CLASS_BODY(Tag, "Tag", MB_TAG_ATTRIBUTES)

    static store::FetchRequest fetchRequest() { return store::FetchRequest(kEntityName); }

    // Links to records (inverse `tag`), deleted ones included.
    std::vector<std::shared_ptr<TxTag>> txTags() const;
};
