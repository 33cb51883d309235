// Sections of the import: budgets and their amounts, memos, photos, raw
// messages, tags and tag links, macros, code data and code links.

#include "interchange/AndroidDBUtil.h"
#include "interchange/AndroidDBUtilSupport.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/store/Connection.h"
#include "storage/Budget.h"
#include "storage/BudgetAmount.h"
#include "storage/CodeData.h"
#include "storage/CodeLink.h"
#include "storage/InOutCome.h"
#include "storage/InOutComeRepository.h"
#include "storage/Memo.h"
#include "storage/MessageMacro2.h"
#include "storage/Photo.h"
#include "storage/SmsRawRead.h"
#include "storage/Tag.h"
#include "storage/TagRepository.h"
#include "storage/TxTag.h"

using namespace androiddb;
namespace text = fnd::text;

namespace {

// Where the photo rows point their files, by name.
constexpr const char* kPhotoPathFormat = "Documents/Zentally/%@";

// A column read through SQLite's own integer accessor (NULL gives 0).
std::int64_t column(const store::Statement& st, int index) {
    // SQLite leaves the result undefined for a column index past the end, so the count is checked
    // first. Its accessor converts by itself: the text "12abc" gives 12, "abc" gives 0 and the
    // real 3.9 gives 3.
    return index < st.columnCount() ? st.columnInt64(index) : 0;
}
// The same kept to the low 16 bits, as the 16-bit attributes hold it.
std::int16_t column16(const store::Statement& st, int index) {
    // Larger values wrap instead of stopping at the limit: 65537 becomes 1 and 40000 becomes
    // -25536. Use it only for flags, types and small counters, and column() for times and ids.
    return static_cast<std::int16_t>(column(st, index));
}

}  // namespace

// The target of a budget is a category or an account. Older files name it by number in one of two
// columns, which the reader folds into targetUid; from version 16 on both columns are nulls and
// the file gives targetUid itself. B_UID is selected in older files but not read, as the uid comes
// from ID.
void AndroidDBUtil::budgetSection(const store::Connection& db) {
    const int v = androidDBVersion_;
    const char* sql =
        v >= 16 ? "SELECT ID, null, null, null, DO_TYPE, PERIOD_TYPE, IS_TOTAL, IS_DEL, "
                  "TRANSFER_TYPE, ORDER_SEQ, MODIFY_DATE, uid, targetUid, syncTime, syncVersion "
                  "FROM BUDGET"
                : "SELECT ID, B_UID, CATEGORY_ID, TO_ACCOUNT_ID, DO_TYPE, PERIOD_TYPE, IS_TOTAL, "
                  "IS_DEL, TRANSFER_TYPE, ORDER_SEQ, MODIFY_DATE FROM BUDGET";
    section(db, "Budget", "android Budget error", sql, [&](const store::Statement& st) {
        auto t = [&](int i) { return getSqliteText(st, i); };
        // Deleted budgets stay behind.
        if (text::intValue(t(7)) == 1) return;
        // Created only after the check for deleted budgets, so that a skipped row leaves no blank
        // record to be saved with the section. The amounts of a skipped budget still arrive,
        // because budgetAmountSection does not look at its budget.
        auto o = insert(Budget::kEntityName);
        put(*o, "aId", text::longLongValue(t(0)));
        const std::string category = t(2);
        // A total budget covers no single category, so its category 0 becomes an empty target: "0"
        // with IS_TOTAL 1 gives "", "0" with IS_TOTAL 0 stays "0", and "5" stays "5" in both
        // cases. Only when the category is empty does the account column supply the target.
        const bool total = text::intValue(t(6)) == 1;
        if (!category.empty())
            put(*o, "targetUid",
                total && text::intValue(category) == 0 ? std::string() : category);
        else
            put(*o, "targetUid", t(3));
        put(*o, "periodTypeInt", text::intValue(t(5)));
        put(*o, "totalTypeInt", text::intValue(t(6)));
        put(*o, "isDel", text::boolValue(t(7)));
        put(*o, "order", text::intValue(t(9)));
        put(*o, "transTypeInt", text::intValue(t(8)));
        put(*o, "doTypeStr", t(4));
        if (v >= 16) {
            put(*o, "uid", t(11));
            // Replaces the value worked out above, which came from null columns in this version.
            // It has to stay after that step.
            put(*o, "targetUid", t(12));
            if (const auto ms = getSqliteLongLong(st, 13)) put(*o, "syncTime", msDate(ms));
            put(*o, "syncVersion", getSqliteInt(st, 14));
            // The change time is carried over from version 16 on only; older files select
            // MODIFY_DATE too, but it is not read for them.
            putOptional(*o, "utime", valueDBLongLongNumber(st, 10));
        } else {
            // The ID in text form, the same number as aId, which the amounts of older files hold
            // as budgetId.
            put(*o, "uid", t(0));
        }
    });
}

// An amount finds its budget by the number budgetId in older files and by budgetUid from version
// 16 on, where the number column is a null. SQLite ignores case in column names, so UID and uid in
// the newer SELECT are one column read under two indexes; the reader uses the later one.
void AndroidDBUtil::budgetAmountSection(const store::Connection& db) {
    const int v = androidDBVersion_;
    const char* sql =
        v >= 16 ? "SELECT ID, UID, null, IS_DEL, AMOUNT, BUDGET_PERIOD, MODIFY_DATE, uid, "
                  "budgetUid, syncTime, syncVersion FROM BUDGET_AMOUNT"
                : "SELECT ID, UID, BUDGET_ID, IS_DEL, AMOUNT, BUDGET_PERIOD, MODIFY_DATE FROM "
                  "BUDGET_AMOUNT";
    section(db, "budgetAmount", "android budgetAmount sql error", sql,
            [&](const store::Statement& st) {
                auto t = [&](int i) { return getSqliteText(st, i); };
                auto o = insert(BudgetAmount::kEntityName);
                put(*o, "aId", text::longLongValue(t(0)));
                put(*o, "budgetId", text::longLongValue(t(2)));
                // Deleted amounts are brought in with their flag, unlike deleted budgets, which
                // are dropped.
                put(*o, "isDel", text::intValue(t(3)));
                // One amount the book cannot hold fails the import as a whole, not just this row.
                put(*o, "amount", amountOf(t(4)));
                put(*o, "budgetPeriod", text::intValue(t(5)));
                put(*o, "utime", text::longLongValue(t(6)));
                if (v >= 16) {
                    put(*o, "uid", t(7));
                    put(*o, "budgetUid", t(8));
                    if (const auto ms = getSqliteLongLong(st, 9)) put(*o, "syncTime", msDate(ms));
                    put(*o, "syncVersion", getSqliteInt(st, 10));
                } else {
                    put(*o, "uid", t(0));
                }
            });
}

// There is one SELECT for all versions, so nothing here depends on androidDBVersion_. A file whose
// Memo table lacks even one of these columns skips the section, and the import goes on without
// memos.
void AndroidDBUtil::memoSection(const store::Connection& db) {
    section(db, "Memo", "android Memo sql error",
            "SELECT id, uid, title, content, memoTime, memoDate, pinned, pinnedTime, orderSeq, "
            "color, isDel, utime, syncTime, syncVersion FROM Memo",
            [&](const store::Statement& st) {
                auto t = [&](int i) { return getSqliteText(st, i); };
                auto o = insert(Memo::kEntityName);
                put(*o, "uid", t(1));
                put(*o, "title", t(2));
                put(*o, "content", t(3));
                put(*o, "memoTime", text::longLongValue(t(4)));
                put(*o, "memoDate", t(5));
                put(*o, "pinned", text::intValue(t(6)) != 0);
                put(*o, "pinnedTime", text::longLongValue(t(7)));
                put(*o, "orderSeq", text::intValue(t(8)));
                put(*o, "color", t(9));
                // Set on every row, a 0 included, where the sections that read an older layout too
                // leave a 0 unset.
                put(*o, "syncTime", msDate(text::longLongValue(t(12))));
                put(*o, "syncVersion", text::intValue(t(13)));
                put(*o, "isDel", text::boolValue(t(10)));
                put(*o, "utime", text::longLongValue(t(11)));
            });
}

// A photo belongs to a transaction by the number INOUT_ID in older files and by txUid from version
// 16 on. FILE_PATH is selected but never used: the stored path is built from the checked name, so
// the file cannot point a photo outside the photo folder.
void AndroidDBUtil::photoSection(const store::Connection& db) {
    const int v = androidDBVersion_;
    const char* sql =
        v >= 16 ? "SELECT DEVICE_ID, FILE_NAME, null, null, USETIME, IS_DEL, FILE_SIZE, FILE_PATH, "
                  "null, ORG_FILE_PATH, ORG_FILE_NAME, uid, txUid, syncTime, syncVersion FROM PHOTO"
                : "SELECT DEVICE_ID, FILE_NAME, CLOUD_ID, INOUT_ID, USETIME, IS_DEL, FILE_SIZE, "
                  "FILE_PATH, SYNC_CHECK, ORG_FILE_PATH, ORG_FILE_NAME FROM PHOTO";
    const bool read = section(db, "Photo", "Photo sql error", sql, [&](const store::Statement& st) {
        auto o = insert(Photo::kEntityName);
        // Goes through a 32-bit number, which gives deviceId its plain decimal form, while the uid
        // of an older row takes the column's text directly.
        const std::int32_t device = getSqliteInt(st, 0);
        put(*o, "deviceId", std::to_string(device));
        putOptional(*o, "inOutComeId", valueDBIntNumber(st, 3));
        putOptional(*o, "utime", valueDBLongLongNumber(st, 4));
        put(*o, "isDel", getSqliteInt(st, 5));
        putOptional(*o, "fileSize", valueDBIntNumber(st, 6));
        // FILE_NAME comes first, and ORG_FILE_NAME stands in only when it is empty. The choice is
        // made before the check, so a name that photoFileName rejects is not replaced by the
        // original one.
        std::string given = getSqliteText(st, 1);
        if (given.empty()) given = getSqliteText(st, 10);
        const std::string name = photoFileName(given);
        if (name != given) fnd::Log::warning(kAndroidDBUtilTag, "a photo name that is no single safe name was dropped");
        // A photo whose name was dropped is still inserted, with an empty name and an empty path,
        // so its link to the transaction and its sync data are kept.
        put(*o, "fileName", name);
        put(*o, "filePath", name.empty() ? std::string() : fnd::format(kPhotoPathFormat, name));
        // The older SELECT ends at column 10, so column 14 reads as NULL there. From version 16 on
        // the same column is put again below, as a plain number.
        putOptional(*o, "syncVersion", valueDBIntNumber(st, 14));
        putOptional(*o, "orgFilePath", valueDBString(st, 9));
        putOptional(*o, "orgFileName", valueDBString(st, 10));
        if (v >= 16) {
            put(*o, "uid", getSqliteText(st, 11));
            put(*o, "txUid", getSqliteText(st, 12));
            if (const auto ms = getSqliteLongLong(st, 13)) put(*o, "syncTime", msDate(ms));
            put(*o, "syncVersion", getSqliteInt(st, 14));
        } else {
            put(*o, "uid", getSqliteText(st, 0));
        }
    });
    // Both checks are needed: the section answers true once its SELECT was prepared, even when
    // reading or saving failed afterwards.
    if (read && !failed_) fnd::Log::debug(kAndroidDBUtilTag, "Photo sql complete");
}

// Texts go through getSqliteText and numbers through column() or column16(), which ask SQLite for
// the integer directly. The attributes are not filled in SELECT order, so a change to the column
// list has to be checked against every index, up to utime at 18.
void AndroidDBUtil::smsRawReadSection(const store::Connection& db) {
    section(db, "smsRawReadSection", "android SmsRawRead sql error",
            "select uid, RDATE ,ZDATE, TEL, ZDATA ,MACROTYPE, assetUid, toAssetUid, NOTIFY_TYPE, "
            "AMOUNT ,TEXT_PARSING_TIME, ASSETNAME, TYPE, MMSID, APP_PACKAGE ,APP_NAME, "
            "SENDER_NAME, IS_DEL, utime from SMS_RAW_READ",
            [&](const store::Statement& st) {
                auto o = insert(SmsRawRead::kEntityName);
                put(*o, "uid", getSqliteText(st, 0));
                put(*o, "isDel", column16(st, 17));
                put(*o, "rDate", getSqliteText(st, 1));
                // The time as a 64-bit number; RDATE, put just before, stays the text the file
                // holds.
                put(*o, "zDate", column(st, 2));
                put(*o, "tel", getSqliteText(st, 3));
                put(*o, "macroType", column16(st, 5));
                put(*o, "assetUid", getSqliteText(st, 6));
                put(*o, "toAssetUid", getSqliteText(st, 7));
                put(*o, "notifyType", column16(st, 8));
                // Kept as the text of the message and not passed to amountOf, so an odd amount in
                // a raw message cannot fail the import.
                put(*o, "amount", getSqliteText(st, 9));
                put(*o, "textParsingTime", column(st, 10));
                put(*o, "assetName", getSqliteText(st, 11));
                put(*o, "type", getSqliteText(st, 12));
                put(*o, "mmsid", column(st, 13));
                put(*o, "appPackage", getSqliteText(st, 14));
                put(*o, "appName", getSqliteText(st, 15));
                put(*o, "senderName", getSqliteText(st, 16));
                put(*o, "utime", column(st, 18));
                put(*o, "zData", getSqliteText(st, 4));
            });
}

// The last three columns, isSynced, syncTime and syncVersion, are not read, yet the SELECT needs
// them: a TAG table without them is skipped as a whole.
void AndroidDBUtil::tagSection(const store::Connection& db) {
    section(db, "TAG", "android TAG sql error",
            "SELECT id, uid, name, orderSeq, isDel, utime, isSynced, syncTime, syncVersion FROM TAG",
            [&](const store::Statement& st) {
                auto o = insert(Tag::kEntityName);
                put(*o, "uid", getSqliteText(st, 1));
                put(*o, "name", getSqliteText(st, 2));
                putOptional(*o, "orderSeq", valueDBIntNumber(st, 3));
                put(*o, "isDel", column16(st, 4));
                put(*o, "utime", column(st, 5));
            });
    // A failed import gets no built-in tags, as its store is given up anyway. A file without a
    // usable TAG table has not failed and goes on to get them; the call has to follow the section,
    // whose save makes the file's own tags visible to it.
    if (failed_) return;
    // The built-in tags come only when the file brought none.
    TagRepository(*stack_).initTag();
}

// Has to run after the transactions and tags are saved, because each row looks up both by uid to
// link the records. Run earlier, it would find neither, and the rows would stay unlinked without
// the import failing.
void AndroidDBUtil::txTgSection(const store::Connection& db) {
    TagRepository tags(*stack_);
    InOutComeRepository records(*stack_);
    section(db, "txTag", "android TxTag sql error",
            "SELECT id, uid, txUid, tagUid, objName, orderSeq, isDel, utime, isSynced, syncTime, "
            "syncVersion FROM TX_TAG",
            [&](const store::Statement& st) {
                auto o = insert(TxTag::kEntityName);
                const std::string uid = getSqliteText(st, 1);
                const std::string txUid = getSqliteText(st, 2);
                const std::string tagUid = getSqliteText(st, 3);
                put(*o, "uid", uid);
                put(*o, "txUid", txUid);
                put(*o, "tagUid", tagUid);
                put(*o, "objName", getSqliteText(st, 4));
                put(*o, "orderSeq", column(st, 5));
                put(*o, "isDel", column16(st, 6));
                put(*o, "utime", column(st, 7));
                // A tag that is not found is only logged, with the missing uid first and the row's
                // own uid second. The row stays with its tagUid and no relation, and the
                // transaction below is handled the same way.
                if (auto tag = tags.tagByUid(tagUid))
                    o->setRelated("tag", tag);
                else
                    fnd::Log::info(kAndroidDBUtilTag, fnd::format("%@ %@", tagUid, uid));
                if (auto tx = records.inOutComeByUid(txUid))
                    o->setRelated("tx", tx);
                else
                    fnd::Log::info(kAndroidDBUtilTag, fnd::format("%@ %@", txUid, uid));
            });
}

// The account is kept as the text conAssetUid and is not looked up here, so a macro whose account
// is absent comes in all the same.
void AndroidDBUtil::messageMacroSection(const store::Connection& db) {
    section(db, "messageMacroSection", "android MessageMacro2 sql error",
            "SELECT MACROASSETNAME, MACROTYPE, SMS_TEL, MODIDATE, USEYN, APP_PACKAGE, APP_NAME, "
            "ORDERSEQ, uid, conAssetUid, utime FROM MessageMacro2",
            [&](const store::Statement& st) {
                auto o = insert(MessageMacro2::kEntityName);
                put(*o, "macroAssetName", getSqliteText(st, 0));
                put(*o, "macroType", column16(st, 1));
                put(*o, "smsTel", getSqliteText(st, 2));
                put(*o, "modiDate", getSqliteText(st, 3));
                // Stays the file's own text and is not turned into a flag, so code that reads it
                // must compare text.
                put(*o, "useYN", getSqliteText(st, 4));
                put(*o, "appPackage", getSqliteText(st, 5));
                put(*o, "appName", getSqliteText(st, 6));
                put(*o, "orderSeq", column16(st, 7));
                put(*o, "uid", getSqliteText(st, 8));
                put(*o, "conAssetUid", getSqliteText(st, 9));
                put(*o, "utime", column(st, 10));
            });
}

// The three texts are read as optionals, which lets a NULL be told from a text; the numbers use
// column() and column16(), where NULL becomes 0.
void AndroidDBUtil::codeDataSection(const store::Connection& db) {
    section(db, "codeDataSection", "android CodeData sql error",
            "SELECT uid, code, data, num, isDel, utime, isSynced, syncTime, syncVersion FROM "
            "CODE_DATA",
            [&](const store::Statement& st) {
                auto o = insert(CodeData::kEntityName);
                putOptional(*o, "uid", valueDBString(st, 0));
                putOptional(*o, "code", valueDBString(st, 1));
                putOptional(*o, "data", valueDBString(st, 2));
                put(*o, "num", column16(st, 3));
                put(*o, "isDel", column16(st, 4));
                put(*o, "utime", column(st, 5));
                put(*o, "isSynced", column16(st, 6));
                // Stored as the raw number of the file, not turned into a date by msDate as in the
                // memo and photo sections.
                put(*o, "syncTime", column(st, 7));
                put(*o, "syncVersion", column16(st, 8));
            });
}

// A link joins a code, by codeUid, to a row of another table, by tableName and tableUid. All three
// are copied as text with no check that either end exists, so this section does not depend on the
// order in which the others run.
void AndroidDBUtil::codeLinkSection(const store::Connection& db) {
    section(db, "codeLinkSection", "android CodeLink sql error",
            "SELECT uid, codeUid, tableName, tableUid, orderSeq, isDel, utime, isSynced, syncTime, "
            "syncVersion FROM CODE_LINK",
            [&](const store::Statement& st) {
                auto o = insert(CodeLink::kEntityName);
                putOptional(*o, "uid", valueDBString(st, 0));
                putOptional(*o, "codeUid", valueDBString(st, 1));
                putOptional(*o, "tableName", valueDBString(st, 2));
                putOptional(*o, "tableUid", valueDBString(st, 3));
                put(*o, "orderSeq", column16(st, 4));
                put(*o, "isDel", column16(st, 5));
                put(*o, "utime", column(st, 6));
                put(*o, "isSynced", column16(st, 7));
                // A raw 64-bit number, as in codeDataSection; the sync version after it keeps only
                // 16 bits.
                put(*o, "syncTime", column(st, 8));
                put(*o, "syncVersion", column16(st, 9));
            });
}
