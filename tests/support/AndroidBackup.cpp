/*
 * Builds a SQLite backup file from rows collected in memory. The builder calls only record what is
 * wanted; write then walks the table layout, skips tables by version or by request, creates the
 * others and inserts their rows in one transaction. The first error is reported as a test failure
 * and stops the rest, and the commit is reached only when every step before it succeeded.
 */
#include "support/AndroidBackup.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>

namespace mbtest {

namespace {

using Layout = std::vector<std::pair<std::string, std::vector<std::string>>>;

// Used for column names, so that SQLite reads them as identifiers even where one is also an SQL
// word. The name itself must not contain a double quote.
std::string quoted(const std::string& name) {
    return "\"" + name + "\"";
}

// Reports with ADD_FAILURE, which does not return, so the caller gets false and can still close
// the database. SQLite allocates the message, so it has to be released with sqlite3_free.
bool exec(sqlite3* db, const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) == SQLITE_OK) return true;
    ADD_FAILURE() << sql << ": " << (error ? error : "?");
    sqlite3_free(error);
    return false;
}

}  // namespace

// Built once and shared by reference. Order matters: write turns the first column of each table
// into its integer key, so new columns go after it. SQLite ignores case in column names, so two
// names that differ only in case need special handling, as BUDGET_AMOUNT gets in write.
const Layout& AndroidBackup::layout() {
    static const Layout tables = {
        {"INOUTCOME",
         {"AID", "ASSET_GROUP", "ASSET_ID", "ASSET_NIC", "ASSET_NAME", "CARDDIVIDID",
          "CARDDIVIDMONTH", "CATEGORY_ID", "CATEGORY_NAME", "ZCONTENT", "WDATE", "DO_TYPE",
          "OPPOSITEAID", "ZDATA", "ZDATA1", "ZDATA2", "IN_ZMONEY", "ZMONEY", "ZDATE", "FEE_ID",
          "SMS_ORIGIN", "SMS_PARSE_CONTENT", "CURRENCY_ID", "AMOUNT_ACCOUNT", "TX_UID",
          "CARD_DIVIDE_MONTH_STR", "uid", "assetUid", "categoryUid", "txUidTrans",
          "cardDivideUid", "txUidFee", "currencyUid", "syncTime", "syncVersion", "ctgUid",
          "toAssetUid", "UTIME", "mark", "lat", "lng", "gstd", "wtime", "paid", "SMS_RDATE",
          "IS_DEL"}},
        {"ASSETS",
         {"ID", "CARD_ACCOUNT_ID", "CARD_ACCOUNT_NAME", "CARD_DAY_FIN", "CARD_DAY_PAY", "GROUP_ID",
          "NIC_NAME", "ORDERSEQ", "TYPE", "ZDATA", "ZDATA1", "ZDATA2", "A_UTIME",
          "CARD_USAGE_HURDLE_TYPE", "CARD_USAGE_HURDLE_AMOUNT", "CURRENCY_ID", "uid", "groupUid",
          "cardAssetUid", "currencyUid", "IS_TRANS_EXPENSE", "syncTime", "syncVersion",
          "SMS_STRING", "SMS_TEL", "APP_PACKAGE", "APP_NAME"}},
        {"ASSETGROUP",
         {"DEVICE_ID", "CLOUD_ID", "AG_UID", "SYNC_CHECK", "IS_DEL", "USETIME", "ACC_GROUP_NAME",
          "CONTENT", "TYPE", "ORDERSEQ", "uid", "syncTime", "syncVersion"}},
        {"ZCATEGORY",
         {"ID", "NAME", "ORDERSEQ", "TYPE", "STATUS", "PID", "C_IS_DEL", "C_UTIME", "C_UID", "uid",
          "pUid", "syncTime", "syncVersion"}},
        {"CURRENCY",
         {"ID", "NAME", "ISO", "MAIN_ISO", "IS_DEL", "ORDER_SEQ", "RATE", "SYMBOL", "INSERT_TYPE",
          "SYMBOL_POSITION", "IS_MAIN_CURRENCY", "IS_SHOW", "MODIFY_DATE", "DECIMAL_POINT", "uid",
          "syncTime", "syncVersion"}},
        {"ZETC",
         {"Z_PK", "ZDATATYPE", "ZDATA", "ZZDATA", "ZZDATA1", "ZZDATA2", "dataTypeKey", "uid",
          "syncTime", "syncVersion", "isDel", "E_UTIME"}},
        {"REPEATTRANSACTION",
         {"DEVICE_ID", "CLOUD_ID", "RTX_UID", "SYNC_CHECK", "IS_DEL", "USETIME", "MARK",
          "END_DATE", "NEXT_DATE", "DO_TYPE", "REPEAT_TYPE", "ACCOUNT_ID", "TO_ACCOUNT_ID",
          "CATEGORY_ID", "SUBCATEGORY_ID", "AMOUNT_SUB", "CURRENCY_SUB", "MEMO", "PAYEE",
          "TZ_NAME", "TZ_OFFSET", "CURRENCY_ID", "uid", "assetUid", "toAssetUid", "categoryUid",
          "currencyUid", "syncTime", "syncVersion", "ctgUid"}},
        {"FAVTRANSACTION",
         {"DEVICE_ID", "CLOUD_ID", "FAV_UID", "SYNC_CHECK", "IS_DEL", "USETIME", "MARK", "DO_TYPE",
          "ACCOUNT_ID", "TO_ACCOUNT_ID", "CATEGORY_ID", "SUBCATEGORY_ID", "AMOUNT_SUB",
          "CURRENCY_SUB", "MEMO", "PAYEE", "ORDERSEQ", "CURRENCY_ID", "uid", "assetUid",
          "toAssetUid", "categoryUid", "currencyUid", "syncTime", "syncVersion", "ctgUid"}},
        {"PHOTO",
         {"DEVICE_ID", "FILE_NAME", "CLOUD_ID", "INOUT_ID", "USETIME", "IS_DEL", "FILE_SIZE",
          "FILE_PATH", "SYNC_CHECK", "ORG_FILE_PATH", "ORG_FILE_NAME", "uid", "txUid", "syncTime",
          "syncVersion"}},
        {"SMS_RAW_READ",
         {"ID", "uid", "RDATE", "ZDATE", "TEL", "ZDATA", "MACROTYPE", "assetUid", "toAssetUid",
          "NOTIFY_TYPE", "AMOUNT", "TEXT_PARSING_TIME", "ASSETNAME", "TYPE", "MMSID",
          "APP_PACKAGE", "APP_NAME", "SENDER_NAME", "IS_DEL", "utime"}},
        {"BUDGET",
         {"ID", "B_UID", "CATEGORY_ID", "TO_ACCOUNT_ID", "DO_TYPE", "PERIOD_TYPE", "IS_TOTAL",
          "IS_DEL", "TRANSFER_TYPE", "ORDER_SEQ", "MODIFY_DATE", "uid", "targetUid", "syncTime",
          "syncVersion"}},
        {"BUDGET_AMOUNT",
         {"ID", "UID", "BUDGET_ID", "IS_DEL", "AMOUNT", "BUDGET_PERIOD", "MODIFY_DATE",
          "budgetUid", "syncTime", "syncVersion"}},
        {"MEMO",
         {"id", "uid", "title", "content", "memoTime", "memoDate", "pinned", "pinnedTime",
          "orderSeq", "color", "isDel", "utime", "syncTime", "syncVersion"}},
        {"TAG",
         {"id", "uid", "name", "orderSeq", "isDel", "utime", "isSynced", "syncTime",
          "syncVersion"}},
        {"TX_TAG",
         {"id", "uid", "txUid", "tagUid", "objName", "orderSeq", "isDel", "utime", "isSynced",
          "syncTime", "syncVersion"}},
        {"MESSAGEMACRO2",
         {"AID", "MACROASSETNAME", "MACROTYPE", "SMS_TEL", "MODIDATE", "USEYN", "APP_PACKAGE",
          "APP_NAME", "ORDERSEQ", "uid", "conAssetUid", "utime"}},
        {"CODE_DATA",
         {"id", "uid", "code", "data", "num", "isDel", "utime", "isSynced", "syncTime",
          "syncVersion"}},
        {"CODE_LINK",
         {"id", "uid", "codeUid", "tableName", "tableUid", "orderSeq", "isDel", "utime",
          "isSynced", "syncTime", "syncVersion"}},
    };
    return tables;
}

// Tables not named here, unknown ones included, give 0 and so belong to any version from 0 up. A
// version 15 file has MEMO and CURRENCY but not TAG, which needs 18.
int AndroidBackup::sinceVersion(const std::string& table) {
    if (table == "CURRENCY" || table == "BUDGET" || table == "BUDGET_AMOUNT") return 13;
    if (table == "MEMO") return 15;
    if (table == "TAG" || table == "TX_TAG" || table == "MESSAGEMACRO2") return 18;
    if (table == "CODE_DATA" || table == "CODE_LINK") return 19;
    return 0;
}

// Nothing is checked here. A wrong column name fails only in write, and rows of a table that is
// left out or not in the layout are silently ignored. The table name must match the layout's
// spelling exactly.
AndroidBackup& AndroidBackup::add(const std::string& table, Row row) {
    rows_[table].push_back(std::move(row));
    return *this;
}

// This wins over withEveryTable, and rows added for the table are dropped with it.
AndroidBackup& AndroidBackup::without(const std::string& table) {
    without_.push_back(table);
    return *this;
}

bool AndroidBackup::write(const std::filesystem::path& file) const {
    std::error_code ec;
    // An old file has to go first, or CREATE TABLE would meet its existing tables. The error_code
    // form keeps a failed removal from throwing.
    std::filesystem::remove(file, ec);
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) {
        ADD_FAILURE() << "cannot write " << file;
        // A failed open usually still yields a handle that must be closed; closing null does
        // nothing.
        sqlite3_close(db);
        return false;
    }
    bool ok = exec(db, "PRAGMA user_version = " + std::to_string(version_)) &&
              exec(db, "BEGIN");
    for (const auto& [table, columns] : layout()) {
        if (!ok) break;
        // withEveryTable lifts only the version test; the list of excluded tables applies either
        // way.
        if ((!everyTable_ && version_ < sinceVersion(table)) ||
            std::find(without_.begin(), without_.end(), table) != without_.end())
            continue;
        // SQLite allows AUTOINCREMENT only on an INTEGER PRIMARY KEY.
        std::string sql = "CREATE TABLE " + table + " (" + quoted(columns[0]) +
                          " INTEGER PRIMARY KEY AUTOINCREMENT";
        // The other columns get no type, so SQLite stores each value as it was bound: the text
        // "10" stays text and is not turned into a number.
        for (std::size_t i = 1; i < columns.size(); ++i)
            // uid and UID of BUDGET_AMOUNT are one column to SQLite.
            if (!(table == "BUDGET_AMOUNT" && columns[i] == "UID")) sql += ", " + quoted(columns[i]);
        // Takes the place of the UID skipped above. Rows may use either spelling.
        if (table == "BUDGET_AMOUNT") sql += ", \"uid\"";
        ok = exec(db, sql + ")");
        auto found = rows_.find(table);
        // A table without rows is still created, empty. After a failed CREATE the check at the top
        // of the loop ends the work.
        if (!ok || found == rows_.end()) continue;
        for (const Row& row : found->second) {
            // Cells named uid and ZDATA give the names "uid", "ZDATA" and the marks ?, ?. A row
            // needs at least one cell, since empty parentheses are a syntax error.
            std::string names, marks;
            for (const auto& [name, cell] : row) {
                names += (names.empty() ? "" : ", ") + quoted(name);
                marks += marks.empty() ? "?" : ", ?";
            }
            sqlite3_stmt* st = nullptr;
            const std::string insert =
                "INSERT INTO " + table + " (" + names + ") VALUES (" + marks + ")";
            // A failed prepare leaves no statement, so this path may break without finalizing.
            if (sqlite3_prepare_v2(db, insert.c_str(), -1, &st, nullptr) != SQLITE_OK) {
                ADD_FAILURE() << insert << ": " << sqlite3_errmsg(db);
                ok = false;
                break;
            }
            // SQLite numbers parameters from 1, in the order in which the names were listed.
            int i = 1;
            for (const auto& [name, cell] : row) {
                // A null cell matches no branch and stays unbound, which SQLite treats as NULL;
                // the index still moves on. Text is passed with its size and copied by SQLite.
                if (auto* n = std::get_if<long long>(&cell))
                    sqlite3_bind_int64(st, i, *n);
                else if (auto* d = std::get_if<double>(&cell))
                    sqlite3_bind_double(st, i, *d);
                else if (auto* s = std::get_if<std::string>(&cell))
                    sqlite3_bind_text(st, i, s->c_str(), static_cast<int>(s->size()),
                                      SQLITE_TRANSIENT);
                ++i;
            }
            // A broken constraint, such as a repeated key, shows up here rather than at prepare.
            if (sqlite3_step(st) != SQLITE_DONE) {
                ADD_FAILURE() << insert << ": " << sqlite3_errmsg(db);
                ok = false;
            }
            // Runs on failure too and before the break, because sqlite3_close refuses a connection
            // with open statements.
            sqlite3_finalize(st);
            if (!ok) break;
        }
    }
    // Without the commit, closing the connection rolls back the tables and rows.
    ok = ok && exec(db, "COMMIT");
    sqlite3_close(db);
    return ok;
}

}  // namespace mbtest
