#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/store/Context.h"
#include "platform/store/FetchRequest.h"
#include "storage/EntitySupport.h"
#include "storage/RecordKind.h"

class TxTag;
class Photo;

// A transaction record (table ZINOUTCOME). Kinds are RecordKind; pseudo uids
// and row states are the codes of StoreCodes.h.
#define MB_INOUTCOME_ATTRIBUTES(A)                              \
    A(String, uid, setUid, Indexed)                             \
    A(String, Do_Type, setDo_Type, Plain)                       \
    A(Date, Date, setDate, Indexed)                             \
    A(String, txDateStr, setTxDateStr, Plain)                   \
    A(Double, amount, setAmount, Plain)                         \
    A(Double, amountSub, setAmountSub, Plain)                   \
    A(Double, amountAccount, setAmountAccount, Plain)           \
    A(String, currencyUid, setCurrencyUid, Plain)               \
    A(String, assetUid, setAssetUid, Indexed)                   \
    A(String, toAssetUid, setToAssetUid, Plain)                 \
    A(String, categoryUid, setCategoryUid, Indexed)             \
    A(String, Content, setContent, Plain)                       \
    A(String, memo, setMemo, Plain)                             \
    A(Int32, mark, setMark, Plain)                              \
    A(String, txUidTrans, setTxUidTrans, Indexed)               \
    A(String, txUidFee, setTxUidFee, Indexed)                   \
    A(String, cardDivideUid, setCardDivideUid, Indexed)         \
    A(String, cardDivideMonth, setCardDivideMonth, Plain)       \
    A(String, cardDivideMonthStr, setCardDivideMonthStr, Plain) \
    A(String, cardTimeStampStr, setCardTimeStampStr, Plain)     \
    A(String, smsOrigine, setSmsOrigine, Indexed)               \
    A(String, smsParseContents, setSmsParseContents, Plain)     \
    A(String, smsRDate, setSmsRDate, Plain)                     \
    A(String, lat, setLat, Plain)                               \
    A(String, lng, setLng, Plain)                               \
    A(String, gstd, setGstd, Plain)                             \
    A(String, wtime, setWtime, Plain)                           \
    A(String, paid, setPaid, Plain)                             \
    A(Int32, isDel, setIsDel, Plain)                            \
    A(Int64, utime, setUtime, Plain)                            \
    A(Int32, isSynced, setIsSynced, Plain)                      \
    A(Date, syncTime, setSyncTime, Plain)                       \
    A(Int32, syncVersion, setSyncVersion, Plain)                \
    /* legacy */                                                \
    A(Int32, aId, setAId, Plain)                                \
    A(Int32, Asset_Group, setAsset_Group, Plain)                \
    A(Int32, Asset_ID, setAsset_ID, Plain)                      \
    A(String, Asset_Name, setAsset_Name, Plain)                 \
    A(String, Asset_Nic, setAsset_Nic, Plain)                   \
    A(Int32, CardDividId, setCardDividId, Plain)                \
    A(Int32, Category_ID, setCategory_ID, Plain)                \
    A(String, Category_Name, setCategory_Name, Plain)           \
    A(Int32, categoryId, setCategoryId, Plain)                  \
    A(String, currency, setCurrency, Plain)                     \
    A(Int32, currencyId, setCurrencyId, Plain)                  \
    A(String, Money, setMoney, Plain)                           \
    A(Int32, OppositeAid, setOppositeAid, Plain)                \
    A(Int32, fee_ID, setFee_ID, Plain)                          \
    A(Int32, syncCheck, setSyncCheck, Plain)                    \
    A(String, zData1, setZData1, Plain)                         \
    A(String, zData2, setZData2, Plain)

class InOutCome : public store::ManagedObject {
    MB_ENTITY_CLASS_BODY(InOutCome, "InOutCome", MB_INOUTCOME_ATTRIBUTES)

    static store::FetchRequest fetchRequest() { return store::FetchRequest(kEntityName); }

    // The record's kind (`Do_Type`) and its setter.
    mb::RecordKind kind() const { return mb::RecordKind::of(Do_Type()); }
    void setKind(mb::RecordKind kind) { setDo_Type(kind.text()); }

    // The record's TxTag links (inverse `tx`), deleted ones included.
    std::vector<std::shared_ptr<TxTag>> txTags() const;

    // The live links ordered by their tag's orderSeq, with the links of the
    // two system tags moved to the front; empty when there are none.
    std::vector<std::shared_ptr<TxTag>> getTxTagList() const;
    bool isCardUsageException() const;
    bool isPrepayment() const;
    std::shared_ptr<TxTag> cardUsageExceptionTxTag() const;
    std::shared_ptr<TxTag> prepaymentTxTag() const;

    // The live photos of the record, by utime then fileName.
    std::vector<std::shared_ptr<Photo>> listPhoto() const;
    // The number of saved live photos, counted on the raw connection; 0 when
    // the uid is empty or the count fails.
    int countPhoto() const;
    // The same for the record with that uid.
    static int countPhoto(const std::string& uid);

    // The context of the store stack in use (nullptr when there is none).
    static store::Context* getContext();
};
