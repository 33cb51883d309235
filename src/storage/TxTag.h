#pragma once

#include <memory>

#include "platform/store/FetchRequest.h"
#include "storage/EntitySupport.h"

class InOutCome;
class Tag;

// A link of a tag to a record (table ZTXTAG); removed by isDel = 1, the
// relations stay.
#define MB_TXTAG_ATTRIBUTES(A)             \
    A(String, uid, setUid, Indexed)        \
    A(String, txUid, setTxUid, Indexed)    \
    A(String, tagUid, setTagUid, Indexed)  \
    A(String, objName, setObjName, Plain)  \
    A(Int64, orderSeq, setOrderSeq, Plain) \
    A(Int16, isDel, setIsDel, Plain)       \
    A(Int64, utime, setUtime, Plain)       \
    A(Int16, isSynced, setIsSynced, Plain) \
    A(Date, syncTime, setSyncTime, Plain)  \
    A(Int16, syncVersion, setSyncVersion, Plain)

class TxTag : public store::ManagedObject {
    MB_ENTITY_CLASS_BODY(TxTag, "TxTag", MB_TXTAG_ATTRIBUTES)

    static store::FetchRequest fetchRequest() { return store::FetchRequest(kEntityName); }

    std::shared_ptr<Tag> tag() const;
    // False (nothing changes) for an object of another context.
    bool setTag(const std::shared_ptr<Tag>& tag);
    std::shared_ptr<InOutCome> tx() const;
    bool setTx(const std::shared_ptr<InOutCome>& tx);
};
