/*
 * Defines the stored form of a favourite through one attribute list, where an entry gives the
 * type, name, setter and index choice of a field. The class hands that list to the entity macro,
 * and FavRepository works with the resulting getters, setters and keys. The entries below the
 * legacy mark belong to the old format; the migration there reads several of them to fill the
 * newer fields.
 */
#pragma once

#include "storage/EntitySupport.h"

// A favourite (template) record (table ZFAVTRANSACTION).
#define MB_FAVTRANSACTION_ATTRIBUTES(A)                \
    A(String, uid, setUid, Indexed)                    \
    A(Int32, doType, setDoType, Plain)                 \
    A(String, assetUid, setAssetUid, Plain)            \
    A(String, toAssetUid, setToAssetUid, Plain)        \
    A(String, categoryUid, setCategoryUid, Plain)      \
    A(String, currencyUid, setCurrencyUid, Plain)      \
    A(Double, amountSub, setAmountSub, Plain)          \
    A(String, payee, setPayee, Plain)                  \
    A(String, memo, setMemo, Plain)                    \
    A(Int32, mark, setMark, Plain)                     \
    A(Int32, order, setOrder, Plain)                   \
    A(String, currency_sub, setCurrency_sub, Plain)    \
    A(Int32, subcategory_id, setSubcategory_id, Plain) \
    A(Int32, isDel, setIsDel, Plain)                   \
    A(Int64, utime, setUtime, Plain)                   \
    A(Int32, isSynced, setIsSynced, Plain)             \
    A(Date, syncTime, setSyncTime, Plain)              \
    A(Int32, syncVersion, setSyncVersion, Plain)       \
    /* legacy */                                       \
    A(Int32, aId, setAId, Plain)                       \
    A(Int32, category_id, setCategory_id, Plain)       \
    A(Int32, categoryId, setCategoryId, Plain)         \
    A(Int32, account_id, setAccount_id, Plain)         \
    A(Int32, to_account_id, setTo_account_id, Plain)   \
    A(Int32, currencyId, setCurrencyId, Plain)         \
    A(String, amount_sub, setAmount_sub, Plain)

// Some names differ only slightly but are separate fields: amountSub is a number while amount_sub
// is text, and categoryId stands beside category_id. The migration reads amount_sub and
// categoryId, so swapping a pair would change what it copies.
class FavTransaction : public store::ManagedObject {
    MB_ENTITY_CLASS_BODY(FavTransaction, "FavTransaction", MB_FAVTRANSACTION_ATTRIBUTES)
};
