/*
 * Defines the stored currency row from one attribute list, which the class body macro receives
 * whole. An attribute added to the list therefore needs no second edit in the class below. The uid
 * is the one attribute marked Indexed, while aId is an older number that some lookups still use.
 */
#pragma once

#include "storage/EntitySupport.h"

// A currency of the book (table ZCURRENCY).
#define MB_CURRENCY_ATTRIBUTES(A)                       \
    A(String, uid, setUid, Indexed)                     \
    A(String, mainIso, setMainIso, Plain)               \
    A(String, iso, setIso, Plain)                       \
    A(String, symbol, setSymbol, Plain)                 \
    A(String, symbolPosition, setSymbolPosition, Plain) \
    A(Int32, point, setPoint, Plain)                    \
    A(Double, rate, setRate, Plain)                     \
    A(Int32, isShow, setIsShow, Plain)                  \
    A(Int32, isMainCurrency, setIsMainCurrency, Plain)  \
    A(String, insertType, setInsertType, Plain)         \
    A(String, memo, setMemo, Plain)                     \
    A(Int32, orderSeq, setOrderSeq, Plain)              \
    A(Date, modifyDate, setModifyDate, Plain)           \
    A(Int32, isDel, setIsDel, Plain)                    \
    A(Int64, utime, setUtime, Plain)                    \
    A(Int32, isSynced, setIsSynced, Plain)              \
    A(Date, syncTime, setSyncTime, Plain)               \
    A(Int32, syncVersion, setSyncVersion, Plain)        \
    /* legacy */                                        \
    A(Int32, aId, setAId, Plain)

// The quoted entity name is given once here; the repository refers to it as kEntityName when it
// fetches and inserts.
class Currency : public store::ManagedObject {
    MB_ENTITY_CLASS_BODY(Currency, "Currency", MB_CURRENCY_ATTRIBUTES)
};
