/*
 * Tells CloudData, table by table, which short key maps to which attribute of which entity, and
 * overrides the steps where a table departs from the common merge. The base class walks each list
 * to read, send and apply a record, so a new plain key takes only a new line in its list. The
 * overrides cover what counts as a removal, how currencies are matched, how dates and times are
 * stored, and how a tag link is tied to its two rows.
 */
#include "storage/CloudRecords.h"

#include <cmath>

#include "foundation/DateHelper.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "storage/LiveRows.h"
#include "storage/StoreCodes.h"

namespace {

using FT = CloudData::FieldType;
using CV = CloudData::Conversion;
using Fields = std::vector<CloudData::Field>;

constexpr const char* kCloudRecordsTag = "CloudData";

// "<main ISO>_<ISO>" split in exactly two parts, else nothing.
std::optional<std::pair<std::string, std::string>> isoPair(const std::string& uid) {
    // "USD_EUR" gives USD and EUR; "USD" and "A_B_C" give nothing. A half may be empty: "_EUR"
    // gives an empty text and EUR.
    const auto bar = uid.find('_');
    if (bar == std::string::npos || uid.find('_', bar + 1) != std::string::npos)
        return std::nullopt;
    return std::make_pair(uid.substr(0, bar), uid.substr(bar + 1));
}

}  // namespace

// The entity name is what SyncContext fetches, inserts and indexes by, so it has to be the store's
// own name, which can be far from the class name: TxData works on "InOutCome", UserSettingData on
// "Etc".
#define MB_ENTITY_OF(Class, Entity) \
    const char* Class::entityName() const { return Entity; }

MB_ENTITY_OF(AssetGroupData, "AssetGroup")
MB_ENTITY_OF(AssetData, "Asset")
MB_ENTITY_OF(CurrencyData, "Currency")
MB_ENTITY_OF(BudgetData, "Budget")
MB_ENTITY_OF(BudgetAmountData, "BudgetAmount")
MB_ENTITY_OF(MemoData, "Memo")
MB_ENTITY_OF(RepeatData, "RepeatTransaction")
MB_ENTITY_OF(PhotoData, "Photo")
MB_ENTITY_OF(CategoryData, "Category")
MB_ENTITY_OF(UserSettingData, "Etc")
MB_ENTITY_OF(TxData, "InOutCome")
MB_ENTITY_OF(FavTxData, "FavTransaction")
MB_ENTITY_OF(TagData, "Tag")
MB_ENTITY_OF(TxTagData, "TxTag")
MB_ENTITY_OF(MacroData, "MessageMacro2")
MB_ENTITY_OF(SmsData, "SmsRawRead")
MB_ENTITY_OF(CodeLinkData, "CodeLink")
MB_ENTITY_OF(CodeDataData, "CodeData")

#undef MB_ENTITY_OF

// ---- key lists, in declaration order

const Fields& AssetGroupData::fieldList() {
    // Left is the key on the wire, right the attribute in the store; a line without a conversion
    // is Plain. The list is built once at first use and then shared, and records hold their values
    // by position in it, so it has to stay constant while the program runs.
    static const Fields f = {
        {"uid", FT::Text, "uid", CV::LookupKey},
        {"isDel", FT::Int32, "isDel"},
        {"name", FT::Text, "AssetGroupName"},
        {"order", FT::Int32, "Order"},
        {"type", FT::Int32, "Status"},
    };
    return f;
}

// The two card days are integers on the wire but text in the store: 15 is written as "15" and
// parsed back when the row is read. memoTitle has no attribute: it is sent as an empty text, and
// whatever is received for it is dropped.
const Fields& AssetData::fieldList() {
    static const Fields f = {
        {"uid", FT::Text, "uid", CV::LookupKey},
        {"curUid", FT::Text, "currencyUid"},
        {"cardAsUid", FT::Text, "cardAssetUid"},
        {"cardDayFin", FT::Int32, "Card_DayFin", CV::DecimalText},
        {"cardDayPay", FT::Int32, "Card_DayPay", CV::DecimalText},
        {"cardUsageHurdleAmt", FT::Double, "card_usage_hurdle_amount"},
        {"cardUsageHurdleType", FT::Int32, "card_usage_hurdle_type"},
        {"cardUsageHurdleStartDate", FT::Int64, "card_usage_hurdle_start_date"},
        {"asgUid", FT::Text, "groupUid"},
        {"isCardAutoPay", FT::Int32, "isCardAutoPay"},
        {"isDel", FT::Int32, "isDel"},
        {"isReflect", FT::Int32, "isReflect"},
        {"isTransExpense", FT::Int32, "transferExpense"},
        {"memo", FT::Text, "memo"},
        {"memoTitle", FT::Text, nullptr, CV::NotStored},
        {"name", FT::Text, "NicName"},
        {"order", FT::Int32, "Order"},
        {"smsString", FT::Text, "smsString"},
        {"smsTel", FT::Text, "smsTel"},
        {"appName", FT::Text, "appName"},
        {"appPackage", FT::Text, "appPackage"},
    };
    return f;
}

// The two Boolean keys store true for any non-zero number, so a received 2 counts as 1. mainIso
// and iso are plain fields besides being the lookup pair, so a winning record also writes them
// into the row it matched.
const Fields& CurrencyData::fieldList() {
    static const Fields f = {
        {"uid", FT::Text, "uid", CV::LookupKey},
        {"mainIso", FT::Text, "mainIso"},
        {"iso", FT::Text, "iso"},
        {"symbol", FT::Text, "symbol"},
        {"memo", FT::Text, "memo"},
        {"rate", FT::Double, "rate"},
        {"insertType", FT::Text, "insertType"},
        {"isMainCur", FT::Int32, "isMainCurrency", CV::Boolean},
        {"symbolPosition", FT::Text, "symbolPosition"},
        {"decimalPoint", FT::Int32, "point"},
        {"order", FT::Int32, "orderSeq"},
        {"isShow", FT::Int32, "isShow", CV::Boolean},
        {"isDel", FT::Int32, "isDel"},
    };
    return f;
}

// doType is kept as text in the store. isTotal is an ordinary field here, but writeField also
// consults it to decide what happens to targetUid.
const Fields& BudgetData::fieldList() {
    static const Fields f = {
        {"uid", FT::Text, "uid", CV::LookupKey},
        {"periodType", FT::Int32, "periodTypeInt"},
        {"targetUid", FT::Text, "targetUid"},
        {"doType", FT::Int32, "doTypeStr", CV::DecimalText},
        {"isTotal", FT::Int32, "totalTypeInt"},
        {"transferType", FT::Int32, "transTypeInt"},
        {"isDel", FT::Int32, "isDel"},
        {"order", FT::Int32, "order"},
    };
    return f;
}

// The owning budget is known only by its uid as plain text; applying the record neither looks that
// budget up nor requires it to exist.
const Fields& BudgetAmountData::fieldList() {
    static const Fields f = {
        {"uid", FT::Text, "uid", CV::LookupKey},
        {"isDel", FT::Int32, "isDel"},
        {"amt", FT::Double, "amount"},
        {"budPeriod", FT::Int32, "budgetPeriod"},
        {"budgetUid", FT::Text, "budgetUid"},
    };
    return f;
}

// The two time keys are Int64, so values above 2147483647 pass whole; as Int32 they would be cut
// to that limit.
const Fields& MemoData::fieldList() {
    static const Fields f = {
        {"uid", FT::Text, "uid", CV::LookupKey},
        {"title", FT::Text, "title"},
        {"content", FT::Text, "content"},
        {"memoDate", FT::Text, "memoDate"},
        {"memoTime", FT::Int64, "memoTime"},
        {"pinned", FT::Int32, "pinned"},
        {"pinnedTime", FT::Int64, "pinnedTime"},
        {"color", FT::Text, "color"},
        {"isDel", FT::Int32, "isDel"},
    };
    return f;
}

// doType is an integer attribute here, while TxData keeps its own as decimal text. nextDate and
// endDate are likewise stored as the integers received, without the conversion to a date that
// TxData makes for txDate.
const Fields& RepeatData::fieldList() {
    static const Fields f = {
        {"uid", FT::Text, "uid", CV::LookupKey},
        {"asUid", FT::Text, "assetUid"},
        {"amtSub", FT::Double, "amountSub"},
        {"ctgUid", FT::Text, "categoryUid"},
        {"curUid", FT::Text, "currencyUid"},
        {"doType", FT::Int32, "doType"},
        {"endDate", FT::Int64, "endDate"},
        {"isDel", FT::Int32, "isDel"},
        {"mark", FT::Int32, "mark"},
        {"memo", FT::Text, "memo"},
        {"nextDate", FT::Int64, "nextDate"},
        {"payee", FT::Text, "payee"},
        {"repeatType", FT::Int32, "repeatType"},
        {"toAsUid", FT::Text, "toAssetUid"},
    };
    return f;
}

// Only the description of a photo travels in this record: its transaction, size, names and path.
// No key carries the image itself.
const Fields& PhotoData::fieldList() {
    static const Fields f = {
        {"uid", FT::Text, "uid", CV::LookupKey},
        {"isDel", FT::Int32, "isDel"},
        {"txUid", FT::Text, "txUid"},
        {"fileSize", FT::Int64, "fileSize"},
        {"fileName", FT::Text, "fileName"},
        {"orgFileName", FT::Text, "orgFileName"},
        {"orgFilePath", FT::Text, "orgFilePath"},
    };
    return f;
}

// pUid is stored as received, without checking that a category with that uid is present, so
// records may arrive in either order.
const Fields& CategoryData::fieldList() {
    static const Fields f = {
        {"uid", FT::Text, "uid", CV::LookupKey},
        {"doType", FT::Int32, "doType"},
        {"isDel", FT::Int32, "isDel"},
        {"name", FT::Text, "Name"},
        {"order", FT::Int32, "Order"},
        {"pUid", FT::Text, "pUid"},
        {"type", FT::Int32, "Status"},
    };
    return f;
}

// Spelling counts as part of the format: a key that differs from the sender's, "datayTypeKey"
// included, would read as absent, and a winning record would then write null over the stored text.
const Fields& UserSettingData::fieldList() {
    static const Fields f = {
        {"uid", FT::Text, "uid", CV::LookupKey},
        {"dataType", FT::Int32, "DataType"},
        {"data", FT::Text, "Data"},
        {"zData", FT::Text, "zData"},
        {"isDel", FT::Int32, "isDel"},
        {"datayTypeKey", FT::Text, "datayTypeKey"},
    };
    return f;
}

// cardDivideMonth and doType are integers on the wire and decimal text in the store. txDate is
// listed as Int64, but its attribute holds a date, so the overrides of initWithData and writeField
// below convert it. txDateStr is stored as received, yet worked out afresh from the date when a
// row is read for sending.
const Fields& TxData::fieldList() {
    static const Fields f = {
        {"uid", FT::Text, "uid", CV::LookupKey},
        {"asUid", FT::Text, "assetUid"},
        {"amt", FT::Double, "amount"},
        {"amtSub", FT::Double, "amountSub"},
        {"amtAs", FT::Double, "amountAccount"},
        {"cardDivideUid", FT::Text, "cardDivideUid"},
        {"cardDivideMonthStr", FT::Text, "cardDivideMonthStr"},
        {"cardDivideMonth", FT::Int32, "cardDivideMonth", CV::DecimalText},
        {"ctgUid", FT::Text, "categoryUid"},
        {"curUid", FT::Text, "currencyUid"},
        {"doType", FT::Int32, "Do_Type", CV::DecimalText},
        {"txUidFee", FT::Text, "txUidFee"},
        {"isDel", FT::Int32, "isDel"},
        {"mark", FT::Int32, "mark"},
        {"memo", FT::Text, "memo"},
        {"content", FT::Text, "Content"},
        {"smsOrigin", FT::Text, "smsOrigine"},
        {"smsParseContent", FT::Text, "smsParseContents"},
        {"toAsUid", FT::Text, "toAssetUid"},
        {"txUidTrans", FT::Text, "txUidTrans"},
        {"txDate", FT::Int64, "Date"},
        {"txDateStr", FT::Text, "txDateStr"},
        {"smsRdate", FT::Text, "smsRDate"},
    };
    return f;
}

// As in RepeatData, doType is an integer attribute and the only amount is amtSub; the amt and
// amtAs of TxData have no counterpart here.
const Fields& FavTxData::fieldList() {
    static const Fields f = {
        {"uid", FT::Text, "uid", CV::LookupKey},
        {"asUid", FT::Text, "assetUid"},
        {"amtSub", FT::Double, "amountSub"},
        {"ctgUid", FT::Text, "categoryUid"},
        {"curUid", FT::Text, "currencyUid"},
        {"doType", FT::Int32, "doType"},
        {"isDel", FT::Int32, "isDel"},
        {"mark", FT::Int32, "mark"},
        {"memo", FT::Text, "memo"},
        {"order", FT::Int32, "order"},
        {"payee", FT::Text, "payee"},
        {"toAsUid", FT::Text, "toAssetUid"},
    };
    return f;
}

// A received order is limited to the int32 range, so 3000000000 is stored as 2147483647, while an
// order read from a row is sent at full width.
const Fields& TagData::fieldList() {
    static const Fields f = {
        {"isDel", FT::Int16, "isDel"},
        {"name", FT::Text, "name"},
        {"order", FT::Int64, "orderSeq", CV::ReadAsInt32},
        {"uid", FT::Text, "uid", CV::LookupKey},
    };
    return f;
}

// tagUid and txUid are stored as text and are also what afterWrite uses to tie the row to its tag
// and transaction.
const Fields& TxTagData::fieldList() {
    static const Fields f = {
        {"isDel", FT::Int16, "isDel"},
        {"tagUid", FT::Text, "tagUid"},
        {"txUid", FT::Text, "txUid"},
        {"uid", FT::Text, "uid", CV::LookupKey},
        {"objName", FT::Text, "objName"},
        {"order", FT::Int64, "orderSeq", CV::ReadAsInt32},
    };
    return f;
}

// There is no isDel key; useYN takes its place, which is why isDeletion is overridden for this
// class.
const Fields& MacroData::fieldList() {
    static const Fields f = {
        {"appName", FT::Text, "appName"},
        {"appPkg", FT::Text, "appPackage"},
        {"conAsUid", FT::Text, "conAssetUid"},
        {"macroAsName", FT::Text, "macroAssetName"},
        {"macroType", FT::Int16, "macroType"},
        {"smsTel", FT::Text, "smsTel"},
        {"uid", FT::Text, "uid", CV::LookupKey},
        {"useYN", FT::Text, "useYN"},
    };
    return f;
}

// amt is a text here, unlike the amounts of the other tables, so a record sending it as a JSON
// number is refused whole. utime is not listed because it comes from mDate, and this class stores
// it in its own way.
const Fields& SmsData::fieldList() {
    static const Fields f = {
        {"amt", FT::Text, "amount"},
        {"appName", FT::Text, "appName"},
        {"appPkg", FT::Text, "appPackage"},
        {"asUid", FT::Text, "assetUid"},
        {"isDel", FT::Int16, "isDel"},
        {"mmsid", FT::Int64, "mmsid", CV::ReadAsInt32},
        {"notifyType", FT::Int16, "notifyType"},
        {"rDate", FT::Text, "rDate"},
        {"senderName", FT::Text, "senderName"},
        {"tel", FT::Text, "tel"},
        {"txtParseTime", FT::Int64, "textParsingTime"},
        {"toAsUid", FT::Text, "toAssetUid"},
        {"type", FT::Text, "type"},
        {"uid", FT::Text, "uid", CV::LookupKey},
        {"zData", FT::Text, "zData"},
        {"zDate", FT::Int64, "zDate"},
    };
    return f;
}

// The linked row is named by table and uid, both stored as plain text and not looked up. orderSeq
// is 16 bits wide and wraps beyond that: 40000 is read as -25536.
const Fields& CodeLinkData::fieldList() {
    static const Fields f = {
        {"codeUid", FT::Text, "codeUid"},
        {"isDel", FT::Int16, "isDel"},
        {"orderSeq", FT::Int16, "orderSeq"},
        {"tableName", FT::Text, "tableName"},
        {"tableUid", FT::Text, "tableUid"},
        {"uid", FT::Text, "uid", CV::LookupKey},
        {"ctime", FT::Int64, "ctime"},
    };
    return f;
}

// ctime is an ordinary field that travels with the record and takes no part in the merge, which
// compares only utime with mDate.
const Fields& CodeDataData::fieldList() {
    static const Fields f = {
        {"code", FT::Text, "code"},
        {"data", FT::Text, "data"},
        {"isDel", FT::Int16, "isDel"},
        {"num", FT::Int16, "num"},
        {"uid", FT::Text, "uid", CV::LookupKey},
        {"ctime", FT::Int64, "ctime"},
    };
    return f;
}

// ---- what differs from the pattern

bool AssetGroupData::isDeletion() const {
    // Groups have three removal codes. The answer matters only when the store lacks the row: a
    // record with one of these codes then creates nothing, while one with another code inserts the
    // group with its isDel as given.
    const auto d = value("isDel").asInt64();
    return d == mb::IsDel::Deleted || d == mb::IsDel::AssetRemoved ||
           d == mb::IsDel::GroupRetired;
}

// Accounts are judged by isLiveAccount instead of the isLiveRow test that the base class uses,
// since their isDel codes follow their own rule.
bool AssetData::isDeletion() const {
    return !mb::isLiveAccount(static_cast<int>(value("isDel").asInt64()));
}

void CurrencyData::initWithData(const store::ManagedObject& row) {
    CloudData::initWithData(row);
    // A row with insertType "I" is sent under a uid made from its ISO pair instead of its stored
    // one. Only the record changes; the row keeps its uid.
    if (row.stringValue("insertType") == "I")
        setValue("uid", store::Value(fnd::format(mb::UidFormat::CatalogueCurrency,
                                                 row.stringValue("mainIso"),
                                                 row.stringValue("iso"))));
}

// A uid that splits into an ISO pair is matched by that pair alone, so the row found may carry
// another uid. If no row has the pair, there is no second try by uid, and getSaveData goes on to
// make a row.
store::ObjectPtr CurrencyData::findRow() {
    if (!cloudContext_) return nullptr;
    if (auto pair = isoPair(uid())) return cloudContext_->getObjByMainIso_Iso(pair->first,
                                                                              pair->second);
    return cloudContext_->getObjByUid(entityName(), uid());
}

store::ObjectPtr CurrencyData::newRow() {
    store::ObjectPtr row = CloudData::newRow();
    if (!row) return nullptr;
    // Sets the pair taken from the uid at once, so the new row can be matched by it; getSaveData
    // then writes the record's own mainIso and iso over these.
    if (auto pair = isoPair(uid())) {
        row->setValue("mainIso", store::Value(pair->first));
        row->setValue("iso", store::Value(pair->second));
    }
    return row;
}

// isTotal is read from the record, not from the row. All values were read before the first write,
// so it does not matter that isTotal comes after targetUid in the list.
void BudgetData::writeField(store::ManagedObject& row, const Field& field,
                            const store::Value& value) const {
    // A total budget has no target, whatever the record names.
    if (std::string_view(field.key) == "targetUid" && this->value("isTotal").asInt64() == 1) {
        row.setValue(field.attribute, store::Value(std::string()));
        return;
    }
    CloudData::writeField(row, field, value);
}

// Replaces what the base class took from the date attribute. A date 1700000000.5 seconds after
// 1970 is sent as 1700000000500, with its text formed from the same date so that the two agree. A
// row without a date sends 0 and an empty text.
void TxData::initWithData(const store::ManagedObject& row) {
    CloudData::initWithData(row);
    const std::optional<fnd::Date> date = row.dateValue("Date");
    std::int64_t millis = 0;
    std::string day;
    if (date) {
        millis = static_cast<std::int64_t>(std::trunc(date->timeIntervalSince1970() * 1000.0));
        day = DateHelper::stringWithFormat(*date, DateHelper::dateFormatString());
    }
    setValue("txDate", store::Value(millis));
    setValue("txDateStr", store::Value(day));
}

void TxData::writeField(store::ManagedObject& row, const Field& field,
                        const store::Value& value) const {
    // As a string_view the key is compared by its characters; comparing the char pointers would
    // test addresses.
    const std::string_view key = field.key;
    if (key == "txUidFee") {
        // A received record never clears a fee link.
        if (value.isNull() || value.asText().empty()) return;
    } else if (key == "txDate") {
        // Whole seconds: the record's milliseconds are dropped on receipt.
        const std::int64_t seconds = value.asInt64() / 1000;
        // Stored as a date because initWithData reads the attribute back through dateValue. A
        // received 1700000000999 becomes 1700000000 seconds and is sent again as 1700000000000.
        row.setValue(field.attribute,
                     store::Value(fnd::Date::from1970Seconds(static_cast<double>(seconds))));
        return;
    }
    CloudData::writeField(row, field, value);
}

// Runs only for a record that wins. A tag or transaction that is not found is logged and its
// relation left alone, while the uid texts are already in the row. Nothing here comes back to link
// it later, so Tag and InOutCome records should be applied before the links that name them.
void TxTagData::afterWrite(store::ManagedObject& row) const {
    SyncContext* ctx = getContext();
    if (!ctx) return;
    const std::string tagUid = value("tagUid").asText();
    const std::string txUid = value("txUid").asText();
    if (store::ObjectPtr tag = ctx->getObjByUid("Tag", tagUid)) {
        row.setRelated("tag", tag);
    } else {
        fnd::Log::info(kCloudRecordsTag, fnd::format("%@ %@", tagUid, uid()));
    }
    if (store::ObjectPtr tx = ctx->getObjByUid("InOutCome", txUid)) {
        row.setRelated("tx", tx);
    } else {
        fnd::Log::info(kCloudRecordsTag, fnd::format("%@ %@", txUid, uid()));
    }
}

// Matters only for a macro the store lacks: one that arrives switched off is not created, while an
// existing row simply takes the new useYN.
bool MacroData::isDeletion() const { return value("useYN").asText() == mb::UseYN::Off; }

// This entity's utime is handled as a real number, so both sides are compared as doubles. It
// belongs together with writeUtime below; changing one calls for changing the other.
bool SmsData::isNewerThan(const store::ManagedObject& row) const {
    return row.value("utime").asDouble() < static_cast<double>(mDate_);
}

// Writes a real where the base class writes an integer. Whole numbers up to 2^53 are exact in a
// double, so a time in that range loses nothing and an equal mDate still does not count as newer.
void SmsData::writeUtime(store::ManagedObject& row) const {
    row.setValue("utime", store::Value(static_cast<double>(mDate_)));
}
