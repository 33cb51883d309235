/*
 * Declares the row class of the built-in macro list, which MessageMacroSource hands out as shared
 * pointers. The attribute list feeds the entity macro, and fetchRequest supplies a request that
 * names the entity and sets no condition. Such a request therefore also matches rows whose useYN
 * is "N", unless the caller narrows it.
 */
#pragma once

#include "platform/store/FetchRequest.h"
#include "storage/EntitySupport.h"

// A message-parsing macro (table ZMESSAGEMACRO2). It has no isDel: useYN
// "N" means not in use.
#define MB_MESSAGEMACRO2_ATTRIBUTES(A)                  \
    A(String, uid, setUid, Indexed)                     \
    A(String, macroAssetName, setMacroAssetName, Plain) \
    A(Int16, macroType, setMacroType, Plain)            \
    A(String, conAssetUid, setConAssetUid, Plain)       \
    A(String, smsTel, setSmsTel, Plain)                 \
    A(String, appPackage, setAppPackage, Plain)         \
    A(String, appName, setAppName, Plain)               \
    A(String, modiDate, setModiDate, Plain)             \
    A(String, useYN, setUseYN, Plain)                   \
    A(Int16, orderSeq, setOrderSeq, Plain)              \
    A(Int64, utime, setUtime, Plain)                    \
    A(Int16, isSynced, setIsSynced, Plain)              \
    A(Int64, syncTime, setSyncTime, Plain)

class MessageMacro2 : public store::ManagedObject {
    MB_ENTITY_CLASS_BODY(MessageMacro2, "MessageMacro2", MB_MESSAGEMACRO2_ATTRIBUTES)

    static store::FetchRequest fetchRequest() { return store::FetchRequest(kEntityName); }
};
