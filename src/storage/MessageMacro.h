/*
 * Declares a stored row class from one attribute list: each entry gives the attribute's type,
 * getter, setter and whether it is Indexed or Plain, and the list is passed whole to the entity
 * macro.
 */
#pragma once

#include "storage/EntitySupport.h"

// The older macro entity (table ZMESSAGEMACRO), read only by the macro
// migrations.
#define MB_MESSAGEMACRO_ATTRIBUTES(A)             \
    A(String, uid, setUid, Indexed)               \
    A(Int32, aId, setAId, Plain)                  \
    A(String, conAssetUid, setConAssetUid, Plain) \
    A(Int32, ConAssetID, setConAssetID, Plain)    \
    A(Int32, orderSeq, setOrderSeq, Plain)        \
    A(Int32, Order, setOrder, Plain)              \
    A(String, MacroAssetName, setMacroAssetName, Plain)

class MessageMacro : public store::ManagedObject {
    MB_ENTITY_CLASS_BODY(MessageMacro, "MessageMacro", MB_MESSAGEMACRO_ATTRIBUTES)
};
