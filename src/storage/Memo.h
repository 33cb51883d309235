/*
 * Defines the stored note through one attribute list: each A entry gives a column's type, getter,
 * setter and indexing, and MB_ENTITY_CLASS_BODY takes the list to build the class. The repository
 * reaches the columns through accessors such as setIsDel and keys such as Memo::Key::memoTime, so
 * renaming an entry affects both.
 */
#pragma once

#include "platform/store/FetchRequest.h"
#include "storage/EntitySupport.h"

// A note (table ZMEMO); times in Unix milliseconds.
#define MB_MEMO_ATTRIBUTES(A)                      \
    A(String, uid, setUid, Indexed)                \
    A(String, title, setTitle, Plain)              \
    A(String, content, setContent, Plain)          \
    A(String, color, setColor, Plain)              \
    A(String, memoDate, setMemoDate, Plain)        \
    A(Int64, memoTime, setMemoTime, Indexed)       \
    A(Int32, pinned, setPinned, Plain)             \
    A(Int64, pinnedTime, setPinnedTime, Plain)     \
    A(Int32, orderSeq, setOrderSeq, Plain)         \
    A(Int32, del_syncTime, setDel_syncTime, Plain) \
    A(Int32, isDel, setIsDel, Plain)               \
    A(Int64, utime, setUtime, Plain)               \
    A(Int16, isSynced, setIsSynced, Plain)         \
    A(Date, syncTime, setSyncTime, Plain)          \
    A(Int32, syncVersion, setSyncVersion, Plain)

// The quoted name is the entity name under which fetches and new objects ask the store for memos.
class Memo : public store::ManagedObject {
    MB_ENTITY_CLASS_BODY(Memo, "Memo", MB_MEMO_ATTRIBUTES)

    static store::FetchRequest fetchRequest() { return store::FetchRequest(kEntityName); }
};
