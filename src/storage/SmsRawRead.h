/*
 * One attribute list drives the whole entity: each A(...) row gives a value type, a getter, a
 * setter and a mark, and the class body macro receives that list together with the entity name.
 * Only uid carries the Indexed mark. A request from fetchRequest names the entity and nothing
 * else, so it starts without a predicate.
 */
#pragma once

#include "platform/store/FetchRequest.h"
#include "storage/EntitySupport.h"

// A received bank or card message (table ZSMSRAWREAD).
#define MB_SMSRAWREAD_ATTRIBUTES(A)                      \
    A(String, uid, setUid, Indexed)                      \
    A(String, rDate, setRDate, Plain)                    \
    A(Int64, zDate, setZDate, Plain)                     \
    A(String, tel, setTel, Plain)                        \
    A(String, senderName, setSenderName, Plain)          \
    A(String, zData, setZData, Plain)                    \
    A(String, amount, setAmount, Plain)                  \
    A(String, assetName, setAssetName, Plain)            \
    A(String, assetUid, setAssetUid, Plain)              \
    A(String, toAssetUid, setToAssetUid, Plain)          \
    A(Int16, macroType, setMacroType, Plain)             \
    A(Int16, notifyType, setNotifyType, Plain)           \
    A(Int64, mmsid, setMmsid, Plain)                     \
    A(Int64, textParsingTime, setTextParsingTime, Plain) \
    A(String, type, setType, Plain)                      \
    A(String, appPackage, setAppPackage, Plain)          \
    A(String, appName, setAppName, Plain)                \
    A(Int16, isDel, setIsDel, Plain)                     \
    A(Int16, isSynced, setIsSynced, Plain)               \
    A(Int16, syncVersion, setSyncVersion, Plain)         \
    A(Double, utime, setUtime, Plain)                    \
    A(Double, syncTime, setSyncTime, Plain)

class SmsRawRead : public store::ManagedObject {
    // The entity name also settles the table name: "Z" plus the name in capitals gives
    // ZSMSRAWREAD, which StoreTable::SmsRawRead spells out again for raw SQL, so the two must
    // change together.
    MB_ENTITY_CLASS_BODY(SmsRawRead, "SmsRawRead", MB_SMSRAWREAD_ATTRIBUTES)

    static store::FetchRequest fetchRequest() { return store::FetchRequest(kEntityName); }
};
