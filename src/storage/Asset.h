/*
 * Describes the account row as one attribute list, which the class passes to MB_ENTITY_CLASS_BODY
 * together with its entity name. Each entry gives a value type, a getter name, a setter name and
 * an Indexed or Plain mark, so a column is added or changed in the list and not in the class. An
 * account refers to its group, its currency and its paying account by uid text, and code that
 * needs those rows looks them up.
 */
#pragma once

#include "storage/EntitySupport.h"

// An account (table ZASSET).
#define MB_ASSET_ATTRIBUTES(A)                                                     \
    A(String, uid, setUid, Indexed)                                                \
    A(String, NicName, setNicName, Plain)                                          \
    A(String, groupUid, setGroupUid, Plain)                                        \
    A(String, currencyUid, setCurrencyUid, Plain)                                  \
    A(String, cardAssetUid, setCardAssetUid, Plain)                                \
    A(String, Card_DayFin, setCard_DayFin, Plain)                                  \
    A(String, Card_DayPay, setCard_DayPay, Plain)                                  \
    A(Int32, isCardAutoPay, setIsCardAutoPay, Plain)                               \
    A(Int32, card_usage_hurdle_type, setCard_usage_hurdle_type, Plain)             \
    A(Double, card_usage_hurdle_amount, setCard_usage_hurdle_amount, Plain)        \
    A(Int32, card_usage_hurdle_start_date, setCard_usage_hurdle_start_date, Plain) \
    A(Int32, transferExpense, setTransferExpense, Plain)                           \
    A(Int32, isReflect, setIsReflect, Plain)                                       \
    A(Int32, Order, setOrder, Plain)                                               \
    A(String, memo, setMemo, Plain)                                                \
    A(String, memoTitle, setMemoTitle, Plain)                                      \
    A(String, smsTel, setSmsTel, Plain)                                            \
    A(String, smsString, setSmsString, Plain)                                      \
    A(String, appPackage, setAppPackage, Plain)                                    \
    A(String, appName, setAppName, Plain)                                          \
    A(String, Card_Account_Name, setCard_Account_Name, Plain)                      \
    A(Int32, isDel, setIsDel, Plain)                                               \
    A(Int64, utime, setUtime, Plain)                                               \
    A(Int32, isSynced, setIsSynced, Plain)                                         \
    A(Date, syncTime, setSyncTime, Plain)                                          \
    A(Int32, syncVersion, setSyncVersion, Plain)                                   \
    /* legacy */                                                                   \
    A(Int32, aId, setAId, Plain)                                                   \
    A(Int32, Group_ID, setGroup_ID, Plain)                                         \
    A(Int32, currencyId, setCurrencyId, Plain)                                     \
    A(Int32, Card_Account_ID, setCard_Account_ID, Plain)                           \
    A(String, zData, setZData, Plain)                                              \
    A(String, zData1, setZData1, Plain)                                            \
    A(String, zData2, setZData2, Plain)

// The columns under "legacy" still feed AssetRepository's migrations, so they have to stay
// readable. There aId, Group_ID and Card_Account_ID become the uid, groupUid and cardAssetUid as
// decimal text, currencyId leads to a currencyUid, and zData and zData2 are parsed into isDel and
// isReflect. Card_DayFin is text too, and getStartDayByAsset parses it as a number, so "25" means
// day 25.
class Asset : public store::ManagedObject {
    MB_ENTITY_CLASS_BODY(Asset, "Asset", MB_ASSET_ATTRIBUTES)
};
