#pragma once

// Codes that every part of the program shares about stored rows: pseudo
// uids, row states, uid formats and the table names that raw SQL uses.
// Record kinds are RecordKind (RecordKind.h).

#include <array>
#include <string_view>

namespace mb {

// Uids that never name a row of their own entity.
namespace PseudoUid {
inline constexpr std::string_view Uncategorised = "-2";      // categoryUid
inline constexpr std::string_view BalanceDifference = "-4";  // categoryUid of kinds 7 and 8
inline constexpr std::string_view CarryOver = "-100";        // in-memory carry-over line
inline constexpr std::string_view None = "0";                // like "" and nil: no row
}  // namespace PseudoUid

// Fixed uids of the two system tags (`Tag.uid`, `TxTag.tagUid`).
namespace SystemTag {
inline constexpr std::string_view CardUsageException = "system_card_usage_exception";
inline constexpr std::string_view Prepayment = "system_prepayment";
}  // namespace SystemTag

// `isDel`: null or Live is live (the rule is mb::isLiveRow and mb::liveRows,
// LiveRows.h). Accounts and groups use further values.
namespace IsDel {
inline constexpr int Live = 0;
inline constexpr int Deleted = 1;
inline constexpr int AssetRemoved = 2;  // account gone from the deleted list too
inline constexpr int AssetHidden = 3;
inline constexpr int GroupRetired = 4;  // group retired by the card-group migration
}  // namespace IsDel

// `useYN` of MessageMacro2, which plays the part of isDel.
namespace UseYN {
inline constexpr std::string_view Off = "N";
}

// `isSynced`: any other value (null included) means nothing is pending.
namespace SyncState {
inline constexpr int Pending = 1;  // changed here, not yet in the delta file
inline constexpr int Synced = 2;   // written to the delta file or received
}  // namespace SyncState

// `cardDivideMonth` of the monthly records of a card instalment plan.
inline constexpr std::string_view kCardInstalmentCode = "10001";
// `objName` of a TxTag link.
inline constexpr std::string_view kTxTagObjName = "tx";

// Formats of composed uids (fnd::format placeholders).
namespace UidFormat {
inline constexpr std::string_view PhotoFileName = "%@.jpg";  // of a fresh UUID, lower-cased
// target uid, kind, total type, transfer type, period type
inline constexpr std::string_view Budget = "%@_%d_%d_%d_%d";
// budget uid, period key
inline constexpr std::string_view BudgetAmount = "%@_%d";
// main currency ISO, currency ISO
inline constexpr std::string_view CatalogueCurrency = "%@_%@";
// rule uid, due day "yyyy-MM-dd", kind
inline constexpr std::string_view RecurringRecord = "%@_%@_%d";
// card account uid, payment day "yyyy-MM-dd", kind of the leg
inline constexpr std::string_view CardAutoPayment = "%@_%@_%d";
}  // namespace UidFormat

// `cardDivideMonthStr` of a monthly record: its number, the number of months.
inline constexpr std::string_view kInstalmentPositionFormat = "(%ld/%ld)";

// Seconds between 1970-01-01 and 2001-01-01, the origin of stored dates:
// "(ZDATE+978307200) * 1000" turns ZDATE into Unix milliseconds.
inline constexpr long long kStoreDateOffset1970 = 978307200;

// SQL names of the store file ("Z" and the entity name in capitals).
namespace StoreTable {
inline constexpr std::string_view InOutCome = "ZINOUTCOME";
inline constexpr std::string_view Asset = "ZASSET";
inline constexpr std::string_view AssetGroup = "ZASSETGROUP";
inline constexpr std::string_view Category = "ZCATEGORY";
inline constexpr std::string_view Currency = "ZCURRENCY";
inline constexpr std::string_view MessageMacro2 = "ZMESSAGEMACRO2";
inline constexpr std::string_view Etc = "ZETC";
inline constexpr std::string_view Budget = "ZBUDGET";
inline constexpr std::string_view BudgetAmount = "ZBUDGETAMOUNT";
inline constexpr std::string_view TxTag = "ZTXTAG";
inline constexpr std::string_view Tag = "ZTAG";
inline constexpr std::string_view Photo = "ZPHOTO";
inline constexpr std::string_view RepeatTransaction = "ZREPEATTRANSACTION";
inline constexpr std::string_view FavTransaction = "ZFAVTRANSACTION";
inline constexpr std::string_view Memo = "ZMEMO";
inline constexpr std::string_view SmsRawRead = "ZSMSRAWREAD";
inline constexpr std::string_view CodeData = "ZCODEDATA";
inline constexpr std::string_view CodeLink = "ZCODELINK";

// The tables whose uids the start-up repair makes unique, in repair order.
inline constexpr std::array<std::string_view, 16> kUidTables = {
    InOutCome,    Asset, AssetGroup, Category, Currency,          MessageMacro2,  Etc,  Budget,
    BudgetAmount, TxTag, Tag,        Photo,    RepeatTransaction, FavTransaction, Memo, SmsRawRead};
}  // namespace StoreTable

}  // namespace mb
