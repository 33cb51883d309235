// Sections of the import: categories, account groups, accounts, currencies.

#include "interchange/AndroidDBUtil.h"
#include "interchange/AndroidDBUtilSupport.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/store/Connection.h"
#include "storage/Asset.h"
#include "storage/AssetGroup.h"
#include "storage/AssetRepository.h"
#include "storage/BaseRepository.h"
#include "storage/CategoryMO.h"
#include "storage/Currency.h"

using namespace androiddb;
namespace text = fnd::text;

// Every SELECT puts a given value at the same index, with a literal null where a version has no
// column for it, so one row reader serves all versions. Whoever adds a column must keep the
// positions of the earlier ones in each variant, since the reader goes by index alone.
void AndroidDBUtil::categorySection(const store::Connection& db) {
    const int v = androidDBVersion_;
    // The tests run from the top, so the branch for 13 and up is reached by versions 13 and 14
    // only: 16 and later are taken first, and 15 shares the SELECT without C_UID with version 12.
    // Files before 12 are not asked for the delete flag or the change time, hence the check on 12
    // in the reader.
    const char* sql =
        v >= 16 ? "SELECT ID, NAME, ORDERSEQ, TYPE, STATUS, null, C_IS_DEL, C_UTIME, uid, pUid, "
                  "syncTime, syncVersion FROM ZCATEGORY"
        : v == 15 || v == 12
            ? "SELECT ID, NAME, ORDERSEQ, TYPE, STATUS, PID, C_IS_DEL, C_UTIME FROM ZCATEGORY"
        : v >= 13 ? "SELECT ID, NAME, ORDERSEQ, TYPE, STATUS, PID, C_IS_DEL, C_UTIME, C_UID FROM "
                    "ZCATEGORY"
                  : "SELECT ID, NAME, ORDERSEQ, TYPE, STATUS, PID FROM ZCATEGORY";
    // Must come before the section: it sets the entity whose uids takeUid compares with. Without
    // it the uids of these rows would be checked against those of the section before.
    startUids(CategoryMO::kEntityName);
    BaseRepository repository(*stack_);
    section(db, "Category", "android ZCATEGORY error", sql, [&](const store::Statement& st) {
        auto o = repository.newObjectForEntityForName(CategoryMO::kEntityName);
        put(*o, "aId", getSqliteInt(st, 0));
        put(*o, "Name", getSqliteText(st, 1));
        put(*o, "Order", getSqliteInt(st, 2));
        put(*o, "Status", getSqliteInt(st, 4));
        put(*o, "doType", getSqliteInt(st, 3));
        // In files before version 16 this is PID, the parent's ID. From 16 on the column is a null
        // and the parent is named by pUid instead.
        put(*o, "zData", getSqliteText(st, 5));
        if (v >= 12) {
            put(*o, "isDel", getSqliteInt(st, 6));
            putOptional(*o, "utime", valueDBLongLongNumber(st, 7));
        }
        if (v >= 16) {
            // Of two rows with the same uid the first keeps it and the second gets a new one, so
            // links that name the uid lead to the first row.
            put(*o, "uid", takeUid(getSqliteText(st, 8)));
            put(*o, "pUid", getSqliteText(st, 9));
            // A sync time of 0 stands for no sync, so the attribute is left unset rather than
            // given the date of millisecond 0.
            if (const auto ms = getSqliteLongLong(st, 10)) put(*o, "syncTime", msDate(ms));
            put(*o, "syncVersion", getSqliteInt(st, 11));
        } else {
            // The old ID in its text form becomes the uid, so links by number still find the row:
            // category 5 gets uid "5", and budgetSection writes CATEGORY_ID 5 as targetUid "5".
            put(*o, "uid", takeUid(getSqliteText(st, 0)));
        }
    });
}

// Before version 16 DEVICE_ID serves twice, as the number aId and as the text uid. The old uid
// column, CLOUD_ID or AG_UID by version, is selected to hold its place at index 1 but is not read.
void AndroidDBUtil::assetGroupSection(const store::Connection& db) {
    const int v = androidDBVersion_;
    const char* sql =
        v >= 16 ? "SELECT DEVICE_ID, null, null, IS_DEL, USETIME, ACC_GROUP_NAME, null, TYPE, "
                  "ORDERSEQ, uid, syncTime, syncVersion FROM ASSETGROUP"
        : v == 15 ? "SELECT DEVICE_ID, null, null, IS_DEL, USETIME, ACC_GROUP_NAME, CONTENT, TYPE, "
                    "ORDERSEQ FROM ASSETGROUP"
        : v >= 13 ? "SELECT DEVICE_ID, AG_UID, SYNC_CHECK, IS_DEL, USETIME, ACC_GROUP_NAME, "
                    "CONTENT, TYPE, ORDERSEQ FROM ASSETGROUP"
                  : "SELECT DEVICE_ID, CLOUD_ID, SYNC_CHECK, IS_DEL, USETIME, ACC_GROUP_NAME, "
                    "CONTENT, TYPE, ORDERSEQ FROM ASSETGROUP";
    startUids(AssetGroup::kEntityName);
    BaseRepository repository(*stack_);
    // The result tells a table that could not be queried from one that is merely empty: an empty
    // table still answers true and so gets no built-in groups. A failed import gets none either,
    // which is why failed_ is checked as well.
    const bool read =
        section(db, "AccountGroup", "android ASSETGROUP error", sql, [&](const store::Statement& st) {
            auto o = repository.newObjectForEntityForName(AssetGroup::kEntityName);
            // Kept as a number for the status rule below: in a version 12 file group 12 gets
            // status 0 while group 11 keeps its TYPE, and in a version 13 file both keep it.
            const std::int64_t id = getSqliteLongLong(st, 0);
            put(*o, "aId", id);
            // Up to version 14 this is SYNC_CHECK and in version 15 a null. From 16 on the real
            // syncVersion in column 11 overwrites it further down.
            put(*o, "syncVersion", getSqliteInt(st, 2));
            put(*o, "isDel", getSqliteInt(st, 3));
            put(*o, "utime", getSqliteLongLong(st, 4));
            put(*o, "AssetGroupName", getSqliteText(st, 5));
            // The oldest files numbered their own groups from 12 on without a type.
            put(*o, "Status", v <= 12 && id > 11 ? 0 : getSqliteInt(st, 7));
            put(*o, "Order", getSqliteInt(st, 8));
            if (v >= 16) {
                put(*o, "uid", takeUid(getSqliteText(st, 9)));
                if (const auto ms = getSqliteLongLong(st, 10)) put(*o, "syncTime", msDate(ms));
                put(*o, "syncVersion", getSqliteInt(st, 11));
            } else {
                put(*o, "uid", takeUid(getSqliteText(st, 0)));
            }
        });
    // The first files had no group table: their books start with the built-in groups.
    if (!read && !failed_ && v <= 7) AssetRepository(*stack_).saveBasicAssetGroup();
}

// Accounts refer to their group, card account and currency by number before version 16 and by uid
// from 16 on. The new SELECT therefore has nulls at the number columns and carries groupUid,
// cardAssetUid and currencyUid after them.
void AndroidDBUtil::assetSection(const store::Connection& db) {
    const int v = androidDBVersion_;
    const char* sql =
        v >= 16
            ? "SELECT ID, null, null, CARD_DAY_FIN, CARD_DAY_PAY, null, NIC_NAME, ORDERSEQ, null, "
              "ZDATA, ZDATA1, ZDATA2, A_UTIME, CARD_USAGE_HURDLE_TYPE, CARD_USAGE_HURDLE_AMOUNT, "
              "null, uid, groupUid, cardAssetUid, currencyUid, IS_TRANS_EXPENSE, syncTime, "
              "syncVersion, SMS_STRING, SMS_TEL, APP_PACKAGE, APP_NAME FROM ASSETS order by ID"
        : v >= 13
            ? "SELECT ID, CARD_ACCOUNT_ID, CARD_ACCOUNT_NAME, CARD_DAY_FIN, CARD_DAY_PAY, "
              "GROUP_ID, NIC_NAME, ORDERSEQ, TYPE, ZDATA, ZDATA1, ZDATA2, A_UTIME, "
              "CARD_USAGE_HURDLE_TYPE, CARD_USAGE_HURDLE_AMOUNT, CURRENCY_ID FROM ASSETS"
        : v == 12 ? "SELECT ID, CARD_ACCOUNT_ID, CARD_ACCOUNT_NAME, CARD_DAY_FIN, CARD_DAY_PAY, "
                    "GROUP_ID, NIC_NAME, ORDERSEQ, TYPE, ZDATA, ZDATA1, ZDATA2, A_UTIME FROM ASSETS"
                  : "SELECT ID, CARD_ACCOUNT_ID, CARD_ACCOUNT_NAME, CARD_DAY_FIN, CARD_DAY_PAY, "
                    "GROUP_ID, NIC_NAME, ORDERSEQ, TYPE, ZDATA, ZDATA1, ZDATA2 FROM ASSETS";
    startUids(Asset::kEntityName);
    BaseRepository repository(*stack_);
    section(db, "asset", "android account error", sql, [&](const store::Statement& st) {
        auto o = repository.newObjectForEntityForName(Asset::kEntityName);
        put(*o, "aId", getSqliteInt(st, 0));
        put(*o, "NicName", getSqliteText(st, 6));
        const int group = getSqliteInt(st, 5);
        // An account without a group number goes to group 11. In a version 16 file GROUP_ID is not
        // selected, so the group that counts there is groupUid.
        put(*o, "Group_ID", group == 0 ? 11 : group);
        put(*o, "Card_DayPay", getSqliteText(st, 4));
        putOptional(*o, "Card_DayFin", valueDBString(st, 3));
        put(*o, "Card_Account_ID", getSqliteInt(st, 1));
        put(*o, "Card_Account_Name", getSqliteText(st, 2));
        putOptional(*o, "memo", valueDBString(st, 10));
        put(*o, "zData", getSqliteText(st, 9));
        put(*o, "Order", getSqliteInt(st, 7));
        putOptional(*o, "utime", valueDBLongLongNumber(st, 12));
        if (v >= 13) {
            putOptional(*o, "card_usage_hurdle_type", valueDBIntNumber(st, 13));
            // A NULL amount leaves the attribute untouched, while an amount the book cannot hold
            // fails the whole import through amountOf.
            if (auto amount = valueDBString(st, 14))
                put(*o, "card_usage_hurdle_amount", amountOf(*amount));
            putOptional(*o, "currencyId", valueDBIntNumber(st, 15));
            put(*o, "zData2", getSqliteText(st, 11));
        }
        if (v >= 16) {
            put(*o, "uid", takeUid(getSqliteText(st, 16)));
            put(*o, "groupUid", getSqliteText(st, 17));
            putOptional(*o, "cardAssetUid", valueDBString(st, 18));
            put(*o, "currencyUid", getSqliteText(st, 19));
            put(*o, "transferExpense", getSqliteInt(st, 20));
            if (auto ms = valueDBLongLongNumber(st, 21)) put(*o, "syncTime", msDate(*ms));
            putOptional(*o, "syncVersion", valueDBLongLongNumber(st, 22));
            // From version 16 on ZDATA2 and ZDATA are read twice: as the texts zData2 and zData
            // above, and here as the numbers isReflect and isDel. For older files this section
            // sets neither flag.
            put(*o, "isReflect", getSqliteInt(st, 11));
            put(*o, "isDel", getSqliteInt(st, 9));
            putOptional(*o, "smsString", valueDBString(st, 23));
            putOptional(*o, "smsTel", valueDBString(st, 24));
            putOptional(*o, "appPackage", valueDBString(st, 25));
            putOptional(*o, "appName", valueDBString(st, 26));
        } else {
            // Matches the links of older files: a budget on account 8 stores TO_ACCOUNT_ID as
            // targetUid "8", which is the uid given here.
            put(*o, "uid", takeUid(getSqliteText(st, 0)));
        }
    });
}

// Unlike the three sections above, this one takes uids as they stand in the file, with no
// startUids or takeUid. Version 15 differs from the older files only in NAME, which fills memo and
// is a null before that.
void AndroidDBUtil::currencySection(const store::Connection& db) {
    const int v = androidDBVersion_;
    const char* sql =
        v >= 16 ? "SELECT ID, null, NAME, ISO, MAIN_ISO, IS_DEL, ORDER_SEQ, RATE, SYMBOL, "
                  "INSERT_TYPE, SYMBOL_POSITION, IS_MAIN_CURRENCY, IS_SHOW, MODIFY_DATE, "
                  "DECIMAL_POINT, uid, syncTime, syncVersion FROM CURRENCY"
        : v == 15 ? "SELECT ID, null, NAME, ISO, MAIN_ISO, IS_DEL, ORDER_SEQ, RATE, SYMBOL, "
                    "INSERT_TYPE, SYMBOL_POSITION, IS_MAIN_CURRENCY, IS_SHOW, MODIFY_DATE, "
                    "DECIMAL_POINT FROM CURRENCY"
                  : "SELECT ID, null, null, ISO, MAIN_ISO, IS_DEL, ORDER_SEQ, RATE, SYMBOL, "
                    "INSERT_TYPE, SYMBOL_POSITION, IS_MAIN_CURRENCY, IS_SHOW, MODIFY_DATE, "
                    "DECIMAL_POINT FROM CURRENCY";
    section(db, "CURRENCY", "android CURRENCY error", sql, [&](const store::Statement& st) {
        auto o = insert(Currency::kEntityName);
        auto t = [&](int i) { return getSqliteText(st, i); };
        put(*o, "aId", text::longLongValue(t(0)));
        put(*o, "memo", t(2));
        put(*o, "iso", t(3));
        put(*o, "symbol", t(8));
        put(*o, "mainIso", t(4));
        put(*o, "isDel", text::boolValue(t(5)));
        put(*o, "orderSeq", text::intValue(t(6)));
        // The rate goes through amountOf like any amount, so a rate that cannot be held exactly
        // ends the import instead of becoming 0.
        put(*o, "rate", amountOf(t(7)));
        put(*o, "insertType", t(9));
        put(*o, "symbolPosition", t(10));
        put(*o, "isMainCurrency", text::boolValue(t(11)));
        put(*o, "isShow", text::boolValue(t(12)));
        // One column fills two attributes: modifyDate as a date and utime as the raw milliseconds.
        const long long modified = text::longLongValue(t(13));
        put(*o, "modifyDate", msDate(modified));
        put(*o, "utime", static_cast<std::int64_t>(modified));
        put(*o, "point", text::intValue(t(14)));
        if (v >= 16) {
            put(*o, "uid", t(15));
            if (const long long ms = text::longLongValue(t(16))) put(*o, "syncTime", msDate(ms));
            put(*o, "syncVersion", text::intValue(t(17)));
        } else {
            // The same number as aId, in text form. Accounts of older files point at it through
            // currencyId.
            put(*o, "uid", t(0));
        }
    });
}
