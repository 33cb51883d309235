/*
 * Describes the cross-platform book file as data: which tables and columns it has, which store
 * entity and attribute each one matches, how a value is converted and in which direction it
 * travels. AndroidToMyDB looks a table up by name, keeps the columns its direction lets in, and
 * turns kind and attribute into the SELECT and INSERT text of the copy. The same entries yield the
 * CREATE TABLE text, so the file's schema and the import cannot drift apart. The index script is
 * separate text and has to be kept in step by hand. The shared state is two constants built on
 * first use, so no setup call is needed.
 */
#include "interchange/CrossPlatformLayout.h"

#include <cctype>

namespace CrossPlatformLayout {

namespace {

using K = Kind;
using W = Way;

// An entry holds the file's table name, the entity, the key column with its type, three flags and
// the columns. A column holds its file name, its SQL type in the file, the store attribute, the
// conversion kind and the direction. The importer reads Both and InOnly columns, so a file that
// lacks an OutOnly column such as SMS_RDATE still passes its check, while a missing Both column
// refuses the file. Names go into SQL unquoted and must stay plain identifiers. A table added here
// is not imported until kCopyOrder in AndroidToMyDB.cpp lists it too, and a name listed there must
// exist here.
std::vector<Table> makeTables() {
    // Equal column names do not mean equal content: ZDATA is the memo in INOUTCOME, the deleted
    // mark in ASSETS and the data text in ZETC, so go by the attribute when changing a row. Kind
    // and attribute together also steer the importer's amount check, which tests Real and RealText
    // columns whose attribute contains "mount". ZMONEY (amount, RealText) is tested, the currency
    // RATE (rate, Real) is not, and renaming an amount attribute would silently drop its test. The
    // spelling datayTypeKey must stay, because the importer writes the store column ZDATAYTYPEKEY
    // by name.
    return {
        {"INOUTCOME", "InOutCome", "AID", "INTEGER PRIMARY KEY", true, false, false,
         {{"uid", "TEXT", "uid", K::Text, W::Both},
          {"assetUid", "TEXT", "assetUid", K::Text, W::Both},
          {"CARDDIVIDMONTH", "VARCHAR", "cardDivideMonth", K::Text, W::Both},
          {"ctgUid", "TEXT", "categoryUid", K::Text, W::Both},
          {"toAssetUid", "TEXT", "toAssetUid", K::Text, W::Both},
          {"ZCONTENT", "VARCHAR", "Content", K::Text, W::Both},
          {"ZDATE", "VARCHAR", "Date", K::MsDate, W::Both},
          {"WDATE", "VARCHAR", "txDateStr", K::Text, W::Both},
          {"wtime", "TEXT", "wtime", K::Text, W::Both},
          {"paid", "TEXT", "paid", K::Text, W::InOnly},
          {"DO_TYPE", "VARCHAR", "Do_Type", K::Text, W::Both},
          {"ZMONEY", "VARCHAR", "amount", K::RealText, W::Both},
          {"txUidTrans", "TEXT", "txUidTrans", K::Text, W::Both},
          {"ZDATA", "VARCHAR", "memo", K::Text, W::Both},
          {"SMS_RDATE", "VARCHAR", "smsRDate", K::Text, W::OutOnly},
          {"IN_ZMONEY", "VARCHAR", "amountSub", K::RealText, W::Both},
          {"ASSET_NIC", "VARCHAR", "Asset_Nic", K::Text, W::Both},
          {"CATEGORY_NAME", "VARCHAR", "Category_Name", K::Text, W::Both},
          {"cardDivideUid", "TEXT", "cardDivideUid", K::Text, W::Both},
          {"CARD_DIVIDE_MONTH_STR", "VARCHAR", "cardDivideMonthStr", K::Text, W::Both},
          {"MARK", "INTEGER", "mark", K::Int, W::Both},
          {"txUidFee", "TEXT", "txUidFee", K::Text, W::Both},
          {"SMS_ORIGIN", "VARCHAR", "smsOrigine", K::Text, W::Both},
          {"SMS_PARSE_CONTENT", "VARCHAR", "smsParseContents", K::Text, W::Both},
          {"IS_DEL", "INTEGER", "isDel", K::Int, W::Both},
          {"UTIME", "INTEGER", "utime", K::Int, W::Both},
          {"currencyUid", "TEXT", "currencyUid", K::Text, W::Both},
          {"AMOUNT_ACCOUNT", "REAL", "amountAccount", K::Real, W::Both},
          {"lat", "TEXT", "lat", K::AsIs, W::Both},
          {"lng", "TEXT", "lng", K::AsIs, W::Both},
          {"gstd", "TEXT", "gstd", K::AsIs, W::Both}}},
        {"ASSETGROUP", "AssetGroup", "DEVICE_ID", "INTEGER primary key autoincrement", false,
         false, true,
         {{"uid", "TEXT", "uid", K::Text, W::Both},
          {"IS_DEL", "INTEGER", "isDel", K::Int, W::Both},
          {"USETIME", "INTEGER", "utime", K::Int, W::Both},
          {"ACC_GROUP_NAME", "VARCHAR", "AssetGroupName", K::Text, W::Both},
          {"TYPE", "INTEGER", "Status", K::Int, W::Both},
          {"ORDERSEQ", "INTEGER", "Order", K::Int, W::Both}}},
        {"ASSETS", "Asset", "ID", "integer primary key autoincrement", false, false, true,
         {{"CARD_DAY_FIN", "varchar", "Card_DayFin", K::Text, W::Both},
          {"CARD_DAY_PAY", "varchar", "Card_DayPay", K::Text, W::Both},
          {"NIC_NAME", "varchar", "NicName", K::Text, W::Both},
          {"ORDERSEQ", "integer", "Order", K::Int, W::Both},
          {"ZDATA", "varchar", "isDel", K::Int, W::Both},
          {"ZDATA1", "varchar", "memo", K::Text, W::Both},
          {"ZDATA2", "varchar", "isReflect", K::Flag, W::Both},
          {"IS_TRANS_EXPENSE", "INTEGER", "transferExpense", K::Int, W::Both},
          {"IS_CARD_AUTO_PAY", "INTEGER", "isCardAutoPay", K::Int, W::Both},
          {"APP_PACKAGE", "varchar", "appPackage", K::Text, W::Both},
          {"APP_NAME", "varchar", "appName", K::Text, W::Both},
          {"SMS_TEL", "varchar", "smsTel", K::Text, W::OutOnly},
          {"SMS_STRING", "varchar", "smsString", K::Text, W::Both},
          {"A_UTIME", "INTEGER", "utime", K::Int, W::Both},
          {"CARD_USAGE_HURDLE_TYPE", "integer", "card_usage_hurdle_type", K::Int, W::Both},
          {"CARD_USAGE_HURDLE_START_DATE", "real", "card_usage_hurdle_start_date", K::AsIs,
           W::OutOnly},
          {"CARD_USAGE_HURDLE_AMOUNT", "real", "card_usage_hurdle_amount", K::Real, W::Both},
          {"uid", "TEXT", "uid", K::Text, W::Both},
          {"currencyUid", "TEXT", "currencyUid", K::Text, W::Both},
          {"cardAssetUid", "TEXT", "cardAssetUid", K::Text, W::Both},
          {"groupUid", "TEXT", "groupUid", K::Text, W::Both}}},
        {"ZCATEGORY", "Category", "ID", "integer primary key autoincrement", false, false, true,
         {{"C_IS_DEL", "integer", "isDel", K::Int, W::Both},
          {"C_UTIME", "INTEGER", "utime", K::Int, W::Both},
          {"uid", "TEXT", "uid", K::Text, W::Both},
          {"NAME", "varchar", "Name", K::Text, W::Both},
          {"ORDERSEQ", "integer", "Order", K::Int, W::Both},
          {"TYPE", "integer", "doType", K::Int, W::Both},
          {"STATUS", "integer", "Status", K::Int, W::Both},
          {"pUid", "TEXT", "pUid", K::Text, W::Both}}},
        {"ZETC", "Etc", "Z_PK", "integer primary key autoincrement", false, false, true,
         {{"uid", "TEXT", "uid", K::Text, W::Both},
          {"E_UTIME", "INTEGER", "utime", K::Int, W::Both},
          {"ZDATATYPE", "integer", "DataType", K::Int, W::Both},
          {"ZDATA", "varchar", "Data", K::Text, W::Both},
          {"ZZDATA", "varchar", "zData", K::Text, W::Both},
          {"ZZDATA1", "varchar", "", K::Text, W::Neither},
          {"ZZDATA2", "varchar", "", K::Text, W::Neither},
          {"dataTypeKey", "varchar", "datayTypeKey", K::Text, W::OutOnly},
          {"isDel", "integer", "isDel", K::Int, W::Both}}},
        {"BUDGET", "Budget", "ID", "integer primary key autoincrement", false, false, true,
         {{"uid", "TEXT", "uid", K::Text, W::Both},
          {"targetUid", "TEXT", "targetUid", K::Text, W::Both},
          {"DO_TYPE", "integer", "doTypeStr", K::IntText, W::Both},
          {"PERIOD_TYPE", "integer", "periodTypeInt", K::Int, W::Both},
          {"IS_TOTAL", "integer", "totalTypeInt", K::Int, W::Both},
          {"IS_DEL", "integer", "isDel", K::Int, W::Both},
          {"TRANSFER_TYPE", "integer", "transTypeInt", K::Int, W::Both},
          {"ORDER_SEQ", "integer", "order", K::Int, W::Both},
          {"MODIFY_DATE", "integer", "utime", K::Int, W::Both}}},
        {"BUDGET_AMOUNT", "BudgetAmount", "ID", "integer primary key autoincrement", false,
         false, true,
         {{"uid", "text", "uid", K::Text, W::Both},
          {"budgetUid", "TEXT", "budgetUid", K::Text, W::Both},
          {"IS_DEL", "integer", "isDel", K::Int, W::Both},
          {"AMOUNT", "real", "amount", K::Real, W::Both},
          {"BUDGET_PERIOD", "integer", "budgetPeriod", K::Int, W::Both},
          {"MODIFY_DATE", "integer", "utime", K::Int, W::Both}}},
        {"CURRENCY", "Currency", "ID", "integer primary key autoincrement", false, false, true,
         {{"uid", "varchar", "uid", K::Text, W::Both},
          {"NAME", "varchar", "memo", K::Text, W::Both},
          {"ISO", "varchar", "iso", K::Text, W::Both},
          {"MAIN_ISO", "varchar", "mainIso", K::Text, W::Both},
          {"IS_DEL", "integer", "isDel", K::Int, W::Both},
          {"ORDER_SEQ", "integer", "orderSeq", K::Int, W::Both},
          {"RATE", "real", "rate", K::Real, W::Both},
          {"SYMBOL", "varchar", "symbol", K::Text, W::Both},
          {"INSERT_TYPE", "varchar", "insertType", K::Text, W::Both},
          {"SYMBOL_POSITION", "varchar", "symbolPosition", K::Text, W::Both},
          {"IS_MAIN_CURRENCY", "integer", "isMainCurrency", K::Int, W::Both},
          {"IS_SHOW", "integer", "isShow", K::Int, W::Both},
          {"MODIFY_DATE", "integer", "utime", K::Int, W::Both},
          {"DECIMAL_POINT", "integer", "point", K::Int, W::Both}}},
        {"FAVTRANSACTION", "FavTransaction", "DEVICE_ID", "INTEGER PRIMARY KEY autoincrement",
         false, false, true,
         {{"uid", "TEXT", "uid", K::Text, W::Both},
          {"IS_DEL", "INTEGER", "isDel", K::Int, W::Both},
          {"USETIME", "INTEGER", "utime", K::Int, W::Both},
          {"MARK", "INTEGER", "mark", K::Int, W::Both},
          {"DO_TYPE", "INTEGER", "doType", K::Int, W::Both},
          {"assetUid", "TEXT", "assetUid", K::Text, W::Both},
          {"toAssetUid", "TEXT", "toAssetUid", K::Text, W::Both},
          {"ctgUid", "TEXT", "categoryUid", K::Text, W::Both},
          {"AMOUNT_SUB", "REAL", "amountSub", K::Real, W::Both},
          {"currencyUid", "INTEGER", "currencyUid", K::Text, W::Both},
          {"MEMO", "VARCHAR", "memo", K::Text, W::Both},
          {"PAYEE", "VARCHAR", "payee", K::Text, W::Both},
          {"ORDERSEQ", "INTEGER", "order", K::Int, W::Both}}},
        {"MEMO", "Memo", "id", "integer primary key autoincrement", false, false, true,
         {{"uid", "text", "uid", K::Text, W::Both},
          {"title", "text", "title", K::Text, W::Both},
          {"content", "text", "content", K::Text, W::Both},
          {"memoTime", "real", "memoTime", K::Int, W::Both},
          {"memoDate", "text", "memoDate", K::Text, W::Both},
          {"pinned", "integer", "pinned", K::Int, W::Both},
          {"pinnedTime", "real", "pinnedTime", K::Int, W::Both},
          {"orderSeq", "integer", "orderSeq", K::Int, W::Both},
          {"color", "text", "color", K::Text, W::Both},
          {"isDel", "integer", "isDel", K::Int, W::Both},
          {"utime", "real", "utime", K::Int, W::Both}}},
        {"PHOTO", "Photo", "DEVICE_ID", "INTEGER PRIMARY KEY autoincrement", false, false, true,
         {{"uid", "TEXT", "uid", K::Text, W::Both},
          {"IS_DEL", "INTEGER", "isDel", K::Int, W::Both},
          {"USETIME", "INTEGER", "utime", K::Int, W::Both},
          {"txUid", "TEXT", "txUid", K::Text, W::Both},
          {"FILE_SIZE", "INTEGER", "fileSize", K::Real, W::Both},
          {"FILE_PATH", "VARCHAR", "filePath", K::Text, W::Both},
          {"FILE_NAME", "VARCHAR", "fileName", K::Text, W::Both},
          {"ORG_FILE_NAME", "VARCHAR", "orgFileName", K::Text, W::Both},
          {"ORG_FILE_PATH", "VARCHAR", "orgFilePath", K::Text, W::Both}}},
        {"REPEATTRANSACTION", "RepeatTransaction", "DEVICE_ID",
         "INTEGER PRIMARY KEY autoincrement", false, false, true,
         {{"uid", "TEXT", "uid", K::Text, W::Both},
          {"IS_DEL", "INTEGER", "isDel", K::Int, W::Both},
          {"USETIME", "INTEGER", "utime", K::Int, W::Both},
          {"MARK", "INTEGER", "mark", K::Int, W::Both},
          {"END_DATE", "INTEGER", "endDate", K::Int, W::Both},
          {"NEXT_DATE", "INTEGER", "nextDate", K::Int, W::Both},
          {"DO_TYPE", "INTEGER", "doType", K::Int, W::Both},
          {"REPEAT_TYPE", "INTEGER", "repeatType", K::Int, W::Both},
          {"assetUid", "TEXT", "assetUid", K::Text, W::Both},
          {"toAssetUid", "TEXT", "toAssetUid", K::Text, W::Both},
          {"ctgUid", "TEXT", "categoryUid", K::Text, W::Both},
          {"currencyUid", "TEXT", "currencyUid", K::Text, W::Both},
          {"AMOUNT_SUB", "REAL", "amountSub", K::Real, W::Both},
          {"MEMO", "VARCHAR", "memo", K::Text, W::Both},
          {"PAYEE", "VARCHAR", "payee", K::Text, W::Both}}},
        {"TAG", "Tag", "id", "integer primary key autoincrement", false, false, true,
         {{"uid", "text", "uid", K::Text, W::Both},
          {"name", "text", "name", K::Text, W::Both},
          {"orderSeq", "integer", "orderSeq", K::Int, W::Both},
          {"isDel", "integer", "isDel", K::Int, W::Both},
          {"utime", "real", "utime", K::Int, W::Both}}},
        {"TX_TAG", "TxTag", "id", "integer primary key autoincrement", false, false, true,
         {{"uid", "text", "uid", K::Text, W::Both},
          {"txUid", "text", "txUid", K::Text, W::Both},
          {"tagUid", "text", "tagUid", K::Text, W::Both},
          {"objName", "text", "objName", K::Text, W::Both},
          {"orderSeq", "integer", "orderSeq", K::Int, W::Both},
          {"isDel", "integer", "isDel", K::Int, W::Both},
          {"utime", "real", "utime", K::Int, W::Both}}},
        {"SMS_RAW_READ", "SmsRawRead", "ID", "integer primary key autoincrement", false, false,
         false,
         {{"uid", "TEXT", "uid", K::Text, W::Both},
          {"RDATE", "varchar", "rDate", K::Text, W::Both},
          {"ZDATE", "integer", "zDate", K::Int, W::Both},
          {"TEL", "varchar", "tel", K::Text, W::Both},
          {"ZDATA", "varchar", "zData", K::Text, W::Both},
          {"MACROTYPE", "integer", "macroType", K::Int, W::Both},
          {"assetUid", "TEXT", "assetUid", K::Text, W::Both},
          {"toAssetUid", "TEXT", "toAssetUid", K::Text, W::Both},
          {"NOTIFY_TYPE", "integer", "notifyType", K::Int, W::Both},
          {"AMOUNT", "varchar", "amount", K::Text, W::Both},
          {"TEXT_PARSING_TIME", "integer", "textParsingTime", K::Int, W::Both},
          {"ASSETNAME", "varchar", "assetName", K::Text, W::Both},
          {"TYPE", "varchar", "type", K::Text, W::Both},
          {"MMSID", "integer", "mmsid", K::Int, W::Both},
          {"APP_PACKAGE", "varchar", "appPackage", K::Text, W::Both},
          {"APP_NAME", "varchar", "appName", K::Text, W::Both},
          {"SENDER_NAME", "varchar", "senderName", K::Text, W::Both},
          {"IS_DEL", "integer", "isDel", K::Int, W::Both},
          {"utime", "real", "utime", K::Real, W::Both}}},
        {"MESSAGEMACRO2", "MessageMacro2", "AID", "INTEGER PRIMARY KEY autoincrement", true,
         false, true,
         {{"uid", "TEXT", "uid", K::Text, W::Both},
          {"conAssetUid", "TEXT", "conAssetUid", K::Text, W::Both},
          {"MACROASSETNAME", "VARCHAR", "macroAssetName", K::Text, W::Both},
          {"MACROTYPE", "INTEGER", "macroType", K::Int, W::Both},
          {"SMS_TEL", "VARCHAR", "smsTel", K::Text, W::Both},
          {"MODIDATE", "VARCHAR", "modiDate", K::Text, W::Both},
          {"USEYN", "VARCHAR", "useYN", K::Text, W::Both},
          {"APP_PACKAGE", "VARCHAR", "appPackage", K::Text, W::Both},
          {"APP_NAME", "VARCHAR", "appName", K::Text, W::Both},
          {"ORDERSEQ", "INTEGER", "orderSeq", K::Int, W::Both},
          {"utime", "real", "utime", K::Int, W::Both}}},
        {"CODE_DATA", "CodeData", "id", "integer primary key autoincrement", false, true, true,
         {{"uid", "text", "uid", K::Text, W::Both},
          {"code", "text", "code", K::Text, W::Both},
          {"data", "text", "data", K::Text, W::Both},
          {"num", "integer", "num", K::Int, W::Both},
          {"isDel", "integer", "isDel", K::Int, W::Both},
          {"utime", "real", "utime", K::Int, W::Both},
          {"ctime", "real", "ctime", K::Int, W::Both}}},
        {"CODE_LINK", "CodeLink", "id", "integer primary key autoincrement", false, true, true,
         {{"uid", "text", "uid", K::Text, W::Both},
          {"codeUid", "text", "codeUid", K::Text, W::Both},
          {"tableName", "text", "tableName", K::Text, W::Both},
          {"tableUid", "text", "tableUid", K::Text, W::Both},
          {"orderSeq", "integer", "orderSeq", K::Int, W::Both},
          {"isDel", "integer", "isDel", K::Int, W::Both},
          {"utime", "real", "utime", K::Int, W::Both},
          {"ctime", "real", "ctime", K::Int, W::Both}}},
        {"android_metadata", "", "", "", false, false, false, {{"locale", "TEXT", "", K::Text, W::Neither}}},
    };
}

// Adjacent literals join into one string of many statements, so each needs its own closing
// semicolon. The tables must exist before it runs. The plain CREATE INDEX lines fail when their
// index is already there, so the script as a whole suits a fresh file and not a second run. The
// unique indexes make SQLite refuse a second row with the same uid, though several NULL uids are
// allowed, and creating one over rows that already hold duplicates fails. Every table with a uid
// column has such an index, so a new table needs its own line, and a renamed column must be
// renamed here as well.
constexpr const char* kIndexScript =
    "CREATE INDEX INOUTCOME_IDX2 ON INOUTCOME (DO_TYPE);"
    "CREATE INDEX INOUTCOME_IDX3 ON INOUTCOME (ZDATE);"
    "CREATE INDEX INOUTCOME_IDX4 ON INOUTCOME (WDATE);"
    "CREATE INDEX INOUTCOME_IDX5 ON INOUTCOME (SMS_RDATE);"
    "CREATE INDEX INOUTCOME_IDX6 ON INOUTCOME (UTIME);"
    "CREATE INDEX INOUTCOME_IDX7 ON INOUTCOME (assetUid);"
    "CREATE INDEX INOUTCOME_IDX8 ON INOUTCOME (ctgUid);"
    "CREATE INDEX INOUTCOME_IDX9 ON INOUTCOME (currencyUid);"
    "CREATE INDEX SMS_RAW_READ_IDX1 ON SMS_RAW_READ (ZDATE);"
    "CREATE INDEX SMS_RAW_READ_IDX2 ON SMS_RAW_READ (ZDATA);"
    "CREATE INDEX SMS_RAW_READ_IDX3 ON SMS_RAW_READ (RDATE);"
    "CREATE INDEX SMS_RAW_READ_IDX4 ON SMS_RAW_READ (assetUid);"
    "CREATE UNIQUE INDEX IF NOT EXISTS UNIQUE_IDX_INOUTCOME_UID ON INOUTCOME (uid);"
    "CREATE UNIQUE INDEX IF NOT EXISTS UNIQUE_IDX_CURRENCY_UID ON CURRENCY (uid);"
    "CREATE UNIQUE INDEX IF NOT EXISTS UNIQUE_IDX_ASSETGROUP_UID ON ASSETGROUP (uid);"
    "CREATE UNIQUE INDEX IF NOT EXISTS UNIQUE_IDX_ASSETS_UID ON ASSETS (uid);"
    "CREATE UNIQUE INDEX IF NOT EXISTS UNIQUE_IDX_CATEGORY_UID ON ZCATEGORY (uid);"
    "CREATE UNIQUE INDEX IF NOT EXISTS UNIQUE_IDX_PHOTO_UID ON PHOTO (uid);"
    "CREATE UNIQUE INDEX IF NOT EXISTS UNIQUE_IDX_FAV_UID ON FAVTRANSACTION (uid);"
    "CREATE UNIQUE INDEX IF NOT EXISTS UNIQUE_IDX_REPEAT_UID ON REPEATTRANSACTION (uid);"
    "CREATE UNIQUE INDEX IF NOT EXISTS UNIQUE_IDX_MACRO_UID ON MESSAGEMACRO2 (uid);"
    "CREATE UNIQUE INDEX IF NOT EXISTS UNIQUE_IDX_ETC_UID ON ZETC (uid);"
    "CREATE UNIQUE INDEX IF NOT EXISTS UNIQUE_IDX_SMS_UID ON SMS_RAW_READ (uid);"
    "CREATE UNIQUE INDEX IF NOT EXISTS UNIQUE_IDX_BUDGET_UID ON BUDGET (uid);"
    "CREATE UNIQUE INDEX IF NOT EXISTS UNIQUE_IDX_BUDGET_AMT_UID ON BUDGET_AMOUNT (uid);"
    "CREATE UNIQUE INDEX IF NOT EXISTS UNIQUE_IDX_MEMO_UID ON MEMO (uid);"
    "CREATE UNIQUE INDEX IF NOT EXISTS UNIQUE_IDX_TAG_UID ON TAG (uid);"
    "CREATE UNIQUE INDEX IF NOT EXISTS UNIQUE_IDX_TX_TAG_UID ON TX_TAG (uid);"
    "CREATE UNIQUE INDEX IF NOT EXISTS UNIQUE_IDX_CODE_LINK_UID ON CODE_LINK (uid);"
    "CREATE UNIQUE INDEX IF NOT EXISTS UNIQUE_IDX_CODE_DATA_UID ON CODE_DATA (uid);"
    "CREATE INDEX MESSAGEMACRO2_IDX1 ON MESSAGEMACRO2 (SMS_TEL);";

}  // namespace

// The list is built on the first call and lives until the program ends, so references and pointers
// into it can be kept. Building it inside the function also makes it usable from other static
// initialisers, and the language guarantees a single construction when threads race for the first
// call.
const std::vector<Table>& tables() {
    static const std::vector<Table> all = makeTables();
    return all;
}

// Finds an entry by the file's table name with a linear scan, which is enough for a list this
// short. The match is exact in case: "INOUTCOME" is found and "inoutcome" is not, unlike the
// importer's own look-up of the tables in a file, which upper-cases the name first.
const Table* table(std::string_view name) {
    // The loop variable has to be a reference: the address returned is that of the entry in the
    // static list, while the address of a copy would dangle once the loop moved on.
    for (const Table& t : tables())
        if (name == t.name) return &t;
    // Null stands for a name outside the layout. A caller that dereferences the result directly,
    // as the importer does for its copy order, must pass only names listed in makeTables.
    return nullptr;
}

// Puts the columns together in a fixed order: key, listed columns, then the sync columns. For TAG
// the bracketed part starts with "id integer primary key autoincrement, uid text, name text" and
// ends with "isSynced integer, syncTime real, syncVersion integer". For android_metadata, which
// has neither key nor entity, it is just "(locale TEXT)".
std::string createStatement(const Table& t) {
    // With IF NOT EXISTS a table that is already there is kept with whatever columns it has, and
    // no error is raised; without it SQLite reports an error.
    std::string sql = t.ifNotExists ? "CREATE TABLE IF NOT EXISTS " : "CREATE TABLE ";
    sql += t.name;
    sql += " (";
    bool first = true;
    // The flag and the text are captured by reference, so the separator state carries over between
    // the key, the column loop and the sync columns. Whichever column comes first gets no comma,
    // even when the table has no key.
    auto add = [&](const char* name, const char* type) {
        if (!first) sql += ", ";
        first = false;
        sql += name;
        sql += ' ';
        sql += type;
    };
    // An empty key string means no key column, and since its first character is read, the pointer
    // must not be null. The key is not repeated in the column list; the importer names it
    // separately where it keeps the value, as with AID of INOUTCOME and ID of ASSETS.
    if (*t.key) add(t.key, t.keyType);
    // The direction is ignored here: columns marked Neither, such as ZZDATA1 of ZETC, are still
    // part of the file's schema although the import does not read them.
    for (const Column& c : t.columns) add(c.name, c.type);
    // Tables tied to an entity carry three sync columns that makeTables does not list. Listing one
    // there as well would make SQLite refuse the statement for a duplicate column name. The
    // importer reads isSynced from the file for tables flagged with fileSyncState and writes a
    // fixed 2 for the others.
    if (*t.entity) {
        add("isSynced", "integer");
        add("syncTime", "real");
        add("syncVersion", "integer");
    }
    // No semicolon is added, so a caller joining several of these statements into one script has
    // to put one between them.
    sql += ")";
    return sql;
}

const std::string& indexScript() {
    // The literal is copied into a string once, so each call returns a reference to the same
    // object, valid until the program ends.
    static const std::string script = kIndexScript;
    return script;
}

// Gives the store's column name for an attribute: "Z" followed by the attribute in upper case,
// underscores kept, so "Card_DayFin" becomes "ZCARD_DAYFIN". Attributes of one entity that differ
// only in case would land on the same column. An empty attribute yields a bare "Z", which is why
// columns without an attribute are marked Neither and skipped before this is called.
std::string storeColumn(std::string_view attribute) {
    std::string out = "Z";
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char can hold for bytes above 127.
    for (char c : attribute) out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Tables follow the same naming rule as columns: "TxTag" becomes "ZTXTAG" and "InOutCome" becomes
// "ZINOUTCOME", the names the importer's tag link statement spells out. "Etc" and "Category" give
// ZETC and ZCATEGORY, which are also table names in the file, so with both databases on one
// connection the file's side has to be qualified by its schema name.
std::string storeTable(std::string_view entity) {
    return storeColumn(entity);
}

}  // namespace CrossPlatformLayout
