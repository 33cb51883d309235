// The floor of the legacy fuzz target: the least a person would write by hand
// for the same input, built with the same flags. The same parse of the input
// into rows, the same tables in a throw-away file, and for the step one write
// transaction of set-based statements: every table read once, the blank uids
// and the old-id links filled, the built-in macros written (the step to 2193)
// and the version row set. Statements are prepared once. Measured beside the
// target (bench/RESULTS.md); never run by CI or run-fuzz.
#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"

namespace {

// The tables of the target's book, as the store makes them.
constexpr const char* kSchema = R"sql(
CREATE TABLE "ZINOUTCOME" (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, "ZUID" VARCHAR, "ZDO_TYPE" VARCHAR, "ZDATE" TIMESTAMP, "ZTXDATESTR" VARCHAR, "ZAMOUNT" FLOAT, "ZAMOUNTSUB" FLOAT, "ZAMOUNTACCOUNT" FLOAT, "ZCURRENCYUID" VARCHAR, "ZASSETUID" VARCHAR, "ZTOASSETUID" VARCHAR, "ZCATEGORYUID" VARCHAR, "ZCONTENT" VARCHAR, "ZMEMO" VARCHAR, "ZMARK" INTEGER, "ZTXUIDTRANS" VARCHAR, "ZTXUIDFEE" VARCHAR, "ZCARDDIVIDEUID" VARCHAR, "ZCARDDIVIDEMONTH" VARCHAR, "ZCARDDIVIDEMONTHSTR" VARCHAR, "ZCARDTIMESTAMPSTR" VARCHAR, "ZSMSORIGINE" VARCHAR, "ZSMSPARSECONTENTS" VARCHAR, "ZSMSRDATE" VARCHAR, "ZLAT" VARCHAR, "ZLNG" VARCHAR, "ZGSTD" VARCHAR, "ZWTIME" VARCHAR, "ZPAID" VARCHAR, "ZISDEL" INTEGER, "ZUTIME" INTEGER, "ZISSYNCED" INTEGER, "ZSYNCTIME" TIMESTAMP, "ZSYNCVERSION" INTEGER, "ZAID" INTEGER, "ZASSET_GROUP" INTEGER, "ZASSET_ID" INTEGER, "ZASSET_NAME" VARCHAR, "ZASSET_NIC" VARCHAR, "ZCARDDIVIDID" INTEGER, "ZCATEGORY_ID" INTEGER, "ZCATEGORY_NAME" VARCHAR, "ZCATEGORYID" INTEGER, "ZCURRENCY" VARCHAR, "ZCURRENCYID" INTEGER, "ZMONEY" VARCHAR, "ZOPPOSITEAID" INTEGER, "ZFEE_ID" INTEGER, "ZSYNCCHECK" INTEGER, "ZZDATA1" VARCHAR, "ZZDATA2" VARCHAR);
CREATE INDEX "MB_INOUTCOME_UID" ON "ZINOUTCOME" ("ZUID");
CREATE INDEX "MB_INOUTCOME_DATE" ON "ZINOUTCOME" ("ZDATE", "ZDO_TYPE", "ZISDEL", "ZAMOUNT");
CREATE INDEX "MB_INOUTCOME_ASSETUID" ON "ZINOUTCOME" ("ZASSETUID", "Z_PK", "ZDATE", "ZDO_TYPE", "ZISDEL", "ZAMOUNT", "ZAMOUNTACCOUNT", "ZTOASSETUID");
CREATE INDEX "MB_INOUTCOME_CATEGORYUID" ON "ZINOUTCOME" ("ZCATEGORYUID", "Z_PK", "ZDATE", "ZDO_TYPE", "ZISDEL", "ZAMOUNT");
CREATE INDEX "MB_INOUTCOME_TXUIDTRANS" ON "ZINOUTCOME" ("ZTXUIDTRANS");
CREATE INDEX "MB_INOUTCOME_TXUIDFEE" ON "ZINOUTCOME" ("ZTXUIDFEE");
CREATE INDEX "MB_INOUTCOME_CARDDIVIDEUID" ON "ZINOUTCOME" ("ZCARDDIVIDEUID");
CREATE INDEX "MB_INOUTCOME_SMSORIGINE" ON "ZINOUTCOME" ("ZSMSORIGINE");
CREATE TABLE "ZASSET" (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, "ZUID" VARCHAR, "ZNICNAME" VARCHAR, "ZGROUPUID" VARCHAR, "ZCURRENCYUID" VARCHAR, "ZCARDASSETUID" VARCHAR, "ZCARD_DAYFIN" VARCHAR, "ZCARD_DAYPAY" VARCHAR, "ZISCARDAUTOPAY" INTEGER, "ZCARD_USAGE_HURDLE_TYPE" INTEGER, "ZCARD_USAGE_HURDLE_AMOUNT" FLOAT, "ZCARD_USAGE_HURDLE_START_DATE" INTEGER, "ZTRANSFEREXPENSE" INTEGER, "ZISREFLECT" INTEGER, "ZORDER" INTEGER, "ZMEMO" VARCHAR, "ZMEMOTITLE" VARCHAR, "ZSMSTEL" VARCHAR, "ZSMSSTRING" VARCHAR, "ZAPPPACKAGE" VARCHAR, "ZAPPNAME" VARCHAR, "ZCARD_ACCOUNT_NAME" VARCHAR, "ZISDEL" INTEGER, "ZUTIME" INTEGER, "ZISSYNCED" INTEGER, "ZSYNCTIME" TIMESTAMP, "ZSYNCVERSION" INTEGER, "ZAID" INTEGER, "ZGROUP_ID" INTEGER, "ZCURRENCYID" INTEGER, "ZCARD_ACCOUNT_ID" INTEGER, "ZZDATA" VARCHAR, "ZZDATA1" VARCHAR, "ZZDATA2" VARCHAR);
CREATE INDEX "MB_ASSET_UID" ON "ZASSET" ("ZUID");
CREATE TABLE "ZASSETGROUP" (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, "ZUID" VARCHAR, "ZASSETGROUPNAME" VARCHAR, "ZSTATUS" INTEGER, "ZORDER" INTEGER, "ZISDEL" INTEGER, "ZUTIME" INTEGER, "ZISSYNCED" INTEGER, "ZSYNCTIME" TIMESTAMP, "ZSYNCVERSION" INTEGER, "ZAID" INTEGER);
CREATE INDEX "MB_ASSETGROUP_UID" ON "ZASSETGROUP" ("ZUID");
CREATE TABLE "ZCATEGORY" (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, "ZUID" VARCHAR, "ZPUID" VARCHAR, "ZNAME" VARCHAR, "ZDOTYPE" INTEGER, "ZSTATUS" INTEGER, "ZORDER" INTEGER, "ZISDEL" INTEGER, "ZUTIME" INTEGER, "ZISSYNCED" INTEGER, "ZSYNCTIME" TIMESTAMP, "ZSYNCVERSION" INTEGER, "ZAID" INTEGER, "ZZDATA" VARCHAR, "ZTYPE" INTEGER);
CREATE INDEX "MB_CATEGORY_UID" ON "ZCATEGORY" ("ZUID");
CREATE TABLE "ZETC" (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, "ZDATATYPE" INTEGER, "ZDATA" VARCHAR, "ZZDATA" VARCHAR, "ZZDATA1" VARCHAR, "ZZDATA2" VARCHAR, "ZDATAYTYPEKEY" VARCHAR, "ZUID" VARCHAR, "ZISDEL" INTEGER, "ZUTIME" INTEGER, "ZISSYNCED" INTEGER, "ZSYNCTIME" TIMESTAMP, "ZSYNCVERSION" INTEGER);
CREATE INDEX "MB_ETC_UID" ON "ZETC" ("ZUID");
CREATE TABLE "ZBUDGET" (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, "ZUID" VARCHAR, "ZTARGETUID" VARCHAR, "ZDOTYPESTR" VARCHAR, "ZTRANSTYPEINT" INTEGER, "ZPERIODTYPEINT" INTEGER, "ZTOTALTYPEINT" INTEGER, "ZORDER" INTEGER, "ZISDEL" INTEGER, "ZUTIME" INTEGER, "ZISSYNCED" INTEGER, "ZSYNCTIME" TIMESTAMP, "ZSYNCVERSION" INTEGER, "ZAID" INTEGER, "ZNAME" VARCHAR, "ZKEY" VARCHAR, "ZSTATUS" INTEGER, "ZTRANSFER" INTEGER, "ZBUDGETMONEY" FLOAT, "ZCONIDSTR" VARCHAR, "ZMONEYSTR" VARCHAR, "ZDAYSTR" VARCHAR);
CREATE INDEX "MB_BUDGET_UID" ON "ZBUDGET" ("ZUID");
CREATE TABLE "ZBUDGETAMOUNT" (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, "ZUID" VARCHAR, "ZBUDGETUID" VARCHAR, "ZBUDGETPERIOD" INTEGER, "ZAMOUNT" FLOAT, "ZISDEL" INTEGER, "ZUTIME" INTEGER, "ZISSYNCED" INTEGER, "ZSYNCTIME" TIMESTAMP, "ZSYNCVERSION" INTEGER, "ZAID" INTEGER, "ZBUDGETID" INTEGER);
CREATE INDEX "MB_BUDGETAMOUNT_UID" ON "ZBUDGETAMOUNT" ("ZUID");
CREATE TABLE "ZCURRENCY" (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, "ZUID" VARCHAR, "ZMAINISO" VARCHAR, "ZISO" VARCHAR, "ZSYMBOL" VARCHAR, "ZSYMBOLPOSITION" VARCHAR, "ZPOINT" INTEGER, "ZRATE" FLOAT, "ZISSHOW" INTEGER, "ZISMAINCURRENCY" INTEGER, "ZINSERTTYPE" VARCHAR, "ZMEMO" VARCHAR, "ZORDERSEQ" INTEGER, "ZMODIFYDATE" TIMESTAMP, "ZISDEL" INTEGER, "ZUTIME" INTEGER, "ZISSYNCED" INTEGER, "ZSYNCTIME" TIMESTAMP, "ZSYNCVERSION" INTEGER, "ZAID" INTEGER);
CREATE INDEX "MB_CURRENCY_UID" ON "ZCURRENCY" ("ZUID");
CREATE TABLE "ZPROPERTY" (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, "ZUID" VARCHAR, "ZTYPE" VARCHAR, "ZKEY" VARCHAR, "ZVALUE" VARCHAR, "ZDESC" VARCHAR, "ZISDEL" INTEGER, "ZUTIME" INTEGER, "ZSYNCVERSION" INTEGER, "ZAID" INTEGER);
CREATE INDEX "MB_PROPERTY_UID" ON "ZPROPERTY" ("ZUID");
CREATE TABLE "ZMEMO" (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, "ZUID" VARCHAR, "ZTITLE" VARCHAR, "ZCONTENT" VARCHAR, "ZCOLOR" VARCHAR, "ZMEMODATE" VARCHAR, "ZMEMOTIME" INTEGER, "ZPINNED" INTEGER, "ZPINNEDTIME" INTEGER, "ZORDERSEQ" INTEGER, "ZDEL_SYNCTIME" INTEGER, "ZISDEL" INTEGER, "ZUTIME" INTEGER, "ZISSYNCED" INTEGER, "ZSYNCTIME" TIMESTAMP, "ZSYNCVERSION" INTEGER);
CREATE INDEX "MB_MEMO_UID" ON "ZMEMO" ("ZUID");
CREATE INDEX "MB_MEMO_MEMOTIME" ON "ZMEMO" ("ZMEMOTIME");
CREATE TABLE "ZREPEATTRANSACTION" (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, "ZUID" VARCHAR, "ZREPEATTYPE" INTEGER, "ZNEXTDATE" INTEGER, "ZENDDATE" INTEGER, "ZUSETIME" INTEGER, "ZDOTYPE" INTEGER, "ZASSETUID" VARCHAR, "ZTOASSETUID" VARCHAR, "ZCATEGORYUID" VARCHAR, "ZCURRENCYUID" VARCHAR, "ZAMOUNTSUB" FLOAT, "ZCURRENCY_SUB" VARCHAR, "ZPAYEE" VARCHAR, "ZMEMO" VARCHAR, "ZMARK" INTEGER, "ZISDEL" INTEGER, "ZUTIME" INTEGER, "ZISSYNCED" INTEGER, "ZSYNCTIME" TIMESTAMP, "ZSYNCVERSION" INTEGER, "ZAID" INTEGER, "ZACCOUNT_ID" INTEGER, "ZTO_ACCOUNT_ID" INTEGER, "ZCATEGORYID" INTEGER, "ZCATEGORY_ID" INTEGER, "ZSUBCATEGORY_ID" INTEGER, "ZCURRENCYID" INTEGER, "ZAMOUNT_SUB" VARCHAR);
CREATE INDEX "MB_REPEATTRANSACTION_UID" ON "ZREPEATTRANSACTION" ("ZUID");
CREATE TABLE "ZFAVTRANSACTION" (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, "ZUID" VARCHAR, "ZDOTYPE" INTEGER, "ZASSETUID" VARCHAR, "ZTOASSETUID" VARCHAR, "ZCATEGORYUID" VARCHAR, "ZCURRENCYUID" VARCHAR, "ZAMOUNTSUB" FLOAT, "ZPAYEE" VARCHAR, "ZMEMO" VARCHAR, "ZMARK" INTEGER, "ZORDER" INTEGER, "ZCURRENCY_SUB" VARCHAR, "ZSUBCATEGORY_ID" INTEGER, "ZISDEL" INTEGER, "ZUTIME" INTEGER, "ZISSYNCED" INTEGER, "ZSYNCTIME" TIMESTAMP, "ZSYNCVERSION" INTEGER, "ZAID" INTEGER, "ZCATEGORY_ID" INTEGER, "ZCATEGORYID" INTEGER, "ZACCOUNT_ID" INTEGER, "ZTO_ACCOUNT_ID" INTEGER, "ZCURRENCYID" INTEGER, "ZAMOUNT_SUB" VARCHAR);
CREATE INDEX "MB_FAVTRANSACTION_UID" ON "ZFAVTRANSACTION" ("ZUID");
CREATE TABLE "ZMESSAGEMACRO" (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, "ZUID" VARCHAR, "ZAID" INTEGER, "ZCONASSETUID" VARCHAR, "ZCONASSETID" INTEGER, "ZORDERSEQ" INTEGER, "ZORDER" INTEGER, "ZMACROASSETNAME" VARCHAR);
CREATE INDEX "MB_MESSAGEMACRO_UID" ON "ZMESSAGEMACRO" ("ZUID");
CREATE TABLE "ZMESSAGEMACRO2" (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, "ZUID" VARCHAR, "ZMACROASSETNAME" VARCHAR, "ZMACROTYPE" INTEGER, "ZCONASSETUID" VARCHAR, "ZSMSTEL" VARCHAR, "ZAPPPACKAGE" VARCHAR, "ZAPPNAME" VARCHAR, "ZMODIDATE" VARCHAR, "ZUSEYN" VARCHAR, "ZORDERSEQ" INTEGER, "ZUTIME" INTEGER, "ZISSYNCED" INTEGER, "ZSYNCTIME" INTEGER);
CREATE INDEX "MB_MESSAGEMACRO2_UID" ON "ZMESSAGEMACRO2" ("ZUID");
)sql";

// Each name here gets one DELETE and one SELECT prepared in statements(). It must exist in
// kSchema, since preparing against an unknown table fails and need() then aborts. A table added to
// the schema has to be added here too, or its rows survive the wipe and carry over into the next
// input.
constexpr const char* kTables[] = {
    "ZINOUTCOME", "ZASSET",  "ZASSETGROUP",        "ZCATEGORY",
    "ZETC",       "ZBUDGET", "ZBUDGETAMOUNT",      "ZCURRENCY",
    "ZPROPERTY",  "ZMEMO",   "ZREPEATTRANSACTION", "ZFAVTRANSACTION",
    "ZMESSAGEMACRO", "ZMESSAGEMACRO2"};

// The step's writes, as one person would put them.
constexpr const char* kRepairs[] = {
    "UPDATE ZINOUTCOME SET ZUID = lower(hex(randomblob(16))) WHERE ZUID IS NULL OR ZUID = ''",
    "UPDATE ZASSET SET ZUID = lower(hex(randomblob(16))) WHERE ZUID IS NULL OR ZUID = ''",
    "UPDATE ZASSETGROUP SET ZUID = lower(hex(randomblob(16))) WHERE ZUID IS NULL OR ZUID = ''",
    "UPDATE ZCATEGORY SET ZUID = lower(hex(randomblob(16))) WHERE ZUID IS NULL OR ZUID = ''",
    "UPDATE ZBUDGET SET ZUID = lower(hex(randomblob(16))) WHERE ZUID IS NULL OR ZUID = ''",
    "UPDATE ZCURRENCY SET ZUID = lower(hex(randomblob(16))) WHERE ZUID IS NULL OR ZUID = ''",
    "UPDATE ZREPEATTRANSACTION SET ZUID = lower(hex(randomblob(16))) WHERE ZUID IS NULL OR ZUID = ''",
    "UPDATE ZFAVTRANSACTION SET ZUID = lower(hex(randomblob(16))) WHERE ZUID IS NULL OR ZUID = ''",
    "UPDATE ZMESSAGEMACRO SET ZUID = lower(hex(randomblob(16))) WHERE ZUID IS NULL OR ZUID = ''",
    "UPDATE ZASSET SET ZGROUPUID = (SELECT g.ZUID FROM ZASSETGROUP g WHERE g.ZAID = ZASSET.ZGROUP_ID) "
    "WHERE ZGROUPUID IS NULL OR ZGROUPUID = ''",
    "UPDATE ZINOUTCOME SET ZASSETUID = (SELECT a.ZUID FROM ZASSET a WHERE a.ZAID = ZINOUTCOME.ZASSET_ID) "
    "WHERE ZASSETUID IS NULL OR ZASSETUID = ''",
    "UPDATE ZINOUTCOME SET ZCATEGORYUID = (SELECT c.ZUID FROM ZCATEGORY c WHERE c.ZAID = "
    "ZINOUTCOME.ZCATEGORY_ID) WHERE ZCATEGORYUID IS NULL OR ZCATEGORYUID = ''",
    "UPDATE ZINOUTCOME SET ZTOASSETUID = (SELECT a.ZUID FROM ZASSET a WHERE a.ZAID = "
    "ZINOUTCOME.ZOPPOSITEAID) WHERE ZDO_TYPE IN ('3', '4') AND (ZTOASSETUID IS NULL OR ZTOASSETUID = '')",
    "UPDATE ZREPEATTRANSACTION SET ZASSETUID = (SELECT a.ZUID FROM ZASSET a WHERE a.ZAID = "
    "ZREPEATTRANSACTION.ZACCOUNT_ID) WHERE ZASSETUID IS NULL OR ZASSETUID = ''",
    "UPDATE ZFAVTRANSACTION SET ZASSETUID = (SELECT a.ZUID FROM ZASSET a WHERE a.ZAID = "
    "ZFAVTRANSACTION.ZACCOUNT_ID) WHERE ZASSETUID IS NULL OR ZASSETUID = ''",
    "UPDATE ZMESSAGEMACRO SET ZCONASSETUID = (SELECT a.ZUID FROM ZASSET a WHERE a.ZAID = "
    "ZMESSAGEMACRO.ZCONASSETID) WHERE ZCONASSETUID IS NULL OR ZCONASSETUID = ''",
};

// The built-in message macros the step to 2193 writes.
constexpr int kBuiltInMacros = 49;

// Unlike assert, this check stays in place when NDEBUG is defined. The abort skips the atexit
// handlers, so after a failed check the folder is left on disk.
void need(bool holds) {
    if (!holds) std::abort();
}

// One connection serves the whole process and is set on the first call of statements(). It is
// opened with SQLITE_OPEN_NOMUTEX, so two threads must not use it at once.
sqlite3* db = nullptr;
// Constructed before removeFolder is registered with atexit, so the string is still alive when
// that handler runs.
std::string folder;

// The throw-away file goes with the process's normal end.
void removeFolder() {
    // The prepared statements are never finalized. Plain sqlite3_close would refuse with
    // SQLITE_BUSY in that state, while the v2 form accepts open statements and defers the actual
    // close until they are gone.
    sqlite3_close_v2(db);
    std::error_code ec;
    // The error_code overload reports failure without throwing; an exception leaving an atexit
    // handler would end the process through std::terminate.
    std::filesystem::remove_all(folder, ec);
}

// The persistent flag tells SQLite that the statement will be kept for a long time and used again.
// The names in the SQL are resolved here, so db must be open and the tables created first.
sqlite3_stmt* prepare(const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    need(sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) == SQLITE_OK);
    return st;
}

// For statements that yield no rows: a SELECT that finds one returns SQLITE_ROW and aborts. A
// reset keeps the bound values, so the bindings are cleared as well; text() binds nothing for an
// empty field, and without the clearing that parameter would keep the value of the row before.
void run(sqlite3_stmt* st) {
    need(sqlite3_step(st) == SQLITE_DONE);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
}

// wipe and reads follow the order of kTables, repairs that of kRepairs. The single statements are
// bound by position, counting from 1, so a change to a column list in statements() needs the same
// change where the parameters are bound.
struct Statements {
    std::vector<sqlite3_stmt*> wipe, reads, repairs;
    sqlite3_stmt *begin, *commit, *record, *asset, *category, *group, *etc, *budget, *repeat, *fav,
        *currency, *macro, *builtIn, *version, *reached;
};

// The initialiser runs once, on the first call, and its order matters: folder, connection, schema,
// then the statements that depend on the schema. The object lives on the heap and is never
// deleted, so no destructor competes with removeFolder at exit.
Statements& statements() {
    static Statements* s = [] {
        // TMPDIR wins over /dev/shm when it is set. mkdtemp needs the six X at the end and
        // overwrites them in place, which is why the path is a mutable string and is copied to
        // folder only afterwards.
        std::string dir = (std::getenv("TMPDIR") ? std::string(std::getenv("TMPDIR")) : "/dev/shm") +
                          "/legacy-floor-XXXXXX";
        need(::mkdtemp(dir.data()) != nullptr);
        folder = dir;
        // Registered once folder holds the real path and before the database file exists, so a
        // normal exit from here on finds what to remove.
        std::atexit(removeFolder);
        need(sqlite3_open_v2((dir + "/book.sqlite").c_str(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr) == SQLITE_OK);
        need(sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr) == SQLITE_OK);
        // sqlite3_exec works through the whole script, whereas prepare() would compile its first
        // statement and ignore the rest.
        need(sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) == SQLITE_OK);
        auto* t = new Statements;
        for (const char* table : kTables) {
            t->wipe.push_back(prepare(std::string("DELETE FROM ") + table));
            t->reads.push_back(prepare(std::string("SELECT * FROM ") + table));
        }
        // The order of kRepairs is kept because the link updates copy uids that the earlier
        // updates fill. An asset with ZAID 7 and a blank ZUID first gets a random uid, and a
        // record with ZASSET_ID 7 and no ZASSETUID then receives that same uid. Run the other way
        // round, the record would copy the blank. Where no row matches the old id, the subquery
        // gives NULL.
        for (const char* sql : kRepairs) t->repairs.push_back(prepare(sql));
        t->begin = prepare("BEGIN IMMEDIATE");
        t->commit = prepare("COMMIT");
        // Twenty parameters in an order that differs from the input's fields; the 'r' case of
        // addRow maps one to the other. Z_PK is not listed, so SQLite assigns it.
        t->record = prepare(
            "INSERT INTO ZINOUTCOME (ZUID, ZAID, ZDO_TYPE, ZASSET_ID, ZCATEGORY_ID, ZMONEY, ZCONTENT, "
            "ZZDATA1, ZZDATA2, ZCATEGORY_NAME, ZOPPOSITEAID, ZCARDDIVIDEMONTH, ZASSET_NAME, ZDATE, "
            "ZASSETUID, ZCATEGORYUID, ZCURRENCYUID, ZTOASSETUID, ZTXUIDTRANS, ZISDEL) VALUES "
            "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        t->asset = prepare(
            "INSERT INTO ZASSET (ZUID, ZAID, ZGROUP_ID, ZCARD_ACCOUNT_NAME, ZCARD_DAYFIN, ZCARD_DAYPAY, "
            "ZZDATA, ZGROUPUID) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        t->category = prepare(
            "INSERT INTO ZCATEGORY (ZUID, ZAID, ZSTATUS, ZZDATA, ZNAME, ZDOTYPE) VALUES (?, ?, ?, ?, ?, ?)");
        t->group = prepare("INSERT INTO ZASSETGROUP (ZUID, ZAID, ZISDEL) VALUES (?, ?, ?)");
        t->etc = prepare(
            "INSERT INTO ZETC (ZDATATYPE, ZDATA, ZZDATA, ZZDATA1, ZZDATA2) VALUES (?, ?, ?, ?, ?)");
        t->budget = prepare("INSERT INTO ZBUDGET (ZAID, ZMONEYSTR, ZDAYSTR) VALUES (?, ?, ?)");
        // Thirteen columns shared by both tables, left open after the last comma so that each
        // statement can add its own: two for ZREPEATTRANSACTION, making 15 parameters, and one for
        // ZFAVTRANSACTION, making 14. The function rule() binds the shared 1 to 13.
        const char* rule =
            " (ZUID, ZAID, ZDOTYPE, ZACCOUNT_ID, ZTO_ACCOUNT_ID, ZCATEGORY_ID, ZSUBCATEGORY_ID, "
            "ZAMOUNT_SUB, ZAMOUNTSUB, ZCURRENCY_SUB, ZASSETUID, ZCATEGORYUID, ZISDEL, ";
        t->repeat = prepare(std::string("INSERT INTO ZREPEATTRANSACTION") + rule +
                            "ZREPEATTYPE, ZNEXTDATE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        t->fav = prepare(std::string("INSERT INTO ZFAVTRANSACTION") + rule +
                         "ZORDER) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        t->currency = prepare(
            "INSERT INTO ZCURRENCY (ZUID, ZMAINISO, ZISO, ZSYMBOL, ZRATE, ZISSHOW, ZISMAINCURRENCY, ZAID, "
            "ZISDEL) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
        t->macro = prepare(
            "INSERT INTO ZMESSAGEMACRO (ZUID, ZAID, ZCONASSETUID, ZCONASSETID, ZORDERSEQ, ZORDER, "
            "ZMACROASSETNAME) VALUES (?, ?, ?, ?, ?, ?, ?)");
        // SQLite makes the random uid itself, so two parameters are left: the name and the order.
        t->builtIn = prepare(
            "INSERT INTO ZMESSAGEMACRO2 (ZUID, ZMACROASSETNAME, ZMACROTYPE, ZORDERSEQ) VALUES "
            "(lower(hex(randomblob(16))), ?, 1, ?)");
        // 273 marks the row that holds the version. The wipe and the first insert of each input
        // leave exactly one such row, as the types an 's' line can choose do not include 273.
        t->version = prepare("UPDATE ZETC SET ZDATA = ? WHERE ZDATATYPE = 273");
        t->reached = prepare("SELECT ZDATA FROM ZETC WHERE ZDATATYPE = 273 ORDER BY Z_PK DESC LIMIT 1");
        return t;
    }();
    return *s;
}

// Folds a field into -39 to 39 so that rows from different lines often share an id and the old-id
// links find a match. "85" gives 5, "-41" gives -1 because % keeps the sign, and text without a
// leading number gives 0.
int id(const std::string& text) {
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 10) % 40);
}

// A field's text, empty as no value, "-" as an empty text (as the target).
void text(sqlite3_stmt* st, int at, const std::string& value) {
    // Left unbound, the parameter is stored as NULL, which holds because run() cleared the
    // bindings after the previous row.
    if (value.empty()) return;
    // Having both NULL and '' in the rows exercises both halves of the repairs' blank test. The
    // literal outlives the statement and can be bound as static; the other value is copied by
    // SQLite, so the caller's string may go away before the step.
    if (value == "-")
        sqlite3_bind_text(st, at, "", 0, SQLITE_STATIC);
    else
        sqlite3_bind_text(st, at, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
}

// Binds unconditionally, so an empty field passed through id() is stored as 0 and not as NULL,
// unless the caller tests for empty first.
void number(sqlite3_stmt* st, int at, std::int64_t value) {
    sqlite3_bind_int64(st, at, value);
}

// Binds parameters 1 to 13 from f[0] to f[11] and does not run the statement; the caller adds its
// own last parameters and runs it.
void rule(sqlite3_stmt* st, const std::vector<std::string>& f) {
    text(st, 1, f[0]);
    // Fields 1 to 6 go to parameters 2 to 7. Field 2 is ZDOTYPE and is cut to one digit, so "38"
    // is stored as 8; for the others % 40 changes nothing, as id() has already applied it.
    for (int i = 1; i <= 6; ++i) number(st, i + 1, id(f[i]) % (i == 2 ? 10 : 40));
    text(st, 8, f[7]);
    // The amount is stored twice, as the text given and as a number. "12.5x" keeps its text and
    // gives 12.5, "-" gives an empty text and 0.0, and an empty field leaves both NULL.
    if (!f[7].empty()) sqlite3_bind_double(st, 9, std::strtod(f[7].c_str(), nullptr));
    text(st, 10, f[8]);
    text(st, 11, f[9]);
    text(st, 12, f[10]);
    number(st, 13, id(f[11]) % 3);
}

// The first byte picks the table and the rest is split into fields. The line must not be empty,
// because substr(1) throws on an empty view, and the fields are indexed up to f[19] without a
// check, so parts must return 20 of them. Each case binds and runs its statement at once, which
// leaves it cleared for the next line; a line with another first byte adds nothing.
void addRow(Statements& s, std::string_view line) {
    const auto f = mbfuzz::parts(line.substr(1), 20);
    switch (line[0]) {
        case 'r':
            text(s.record, 1, f[13]);
            number(s.record, 2, id(f[0]));
            // The column is VARCHAR, so SQLite turns the bound integer into text. That is what
            // lets the repair of ZTOASSETUID match it against '3' and '4'.
            number(s.record, 3, id(f[1]) % 10);
            number(s.record, 4, id(f[2]));
            number(s.record, 5, id(f[3]));
            // Fields 4 to 8 become parameters 6 to 10, from ZMONEY to ZCATEGORY_NAME.
            for (int i = 4; i <= 8; ++i) text(s.record, i + 2, f[i]);
            number(s.record, 11, id(f[9]));
            text(s.record, 12, f[10]);
            text(s.record, 13, f[11]);
            // "2" is stored as 172800.0. The product is taken in floating point, so a huge field
            // loses precision but does not overflow; an empty one leaves the date NULL.
            if (!f[12].empty()) sqlite3_bind_double(s.record, 14, 86400.0 * std::strtol(f[12].c_str(), nullptr, 10));
            // Fields 14 to 18 become the uid parameters 15 to 19. Blank asset and category uids
            // are filled later by the repairs, the ZTOASSETUID one just for types 3 and 4; the
            // currency and ZTXUIDTRANS are left as they came.
            for (int i = 14; i <= 18; ++i) text(s.record, i + 1, f[i]);
            // Tested for empty so that ZISDEL can also be NULL, beside the values -2 to 2.
            if (!f[19].empty()) number(s.record, 20, id(f[19]) % 3);
            run(s.record);
            break;
        case 'a':
            text(s.asset, 1, f[6]);
            number(s.asset, 2, id(f[0]));
            number(s.asset, 3, id(f[1]));
            // Fields 2 to 5 become parameters 4 to 7. The group uid follows from f[7]; if blank, a
            // repair looks it up through the ZGROUP_ID bound above.
            for (int i = 2; i <= 5; ++i) text(s.asset, i + 2, f[i]);
            text(s.asset, 8, f[7]);
            run(s.asset);
            break;
        case 'c':
            text(s.category, 1, f[5]);
            number(s.category, 2, id(f[0]));
            number(s.category, 3, id(f[1]) % 4);
            text(s.category, 4, f[2]);
            text(s.category, 5, f[3]);
            number(s.category, 6, id(f[4]) % 2);
            run(s.category);
            break;
        case 'g':
            text(s.group, 1, f[2]);
            number(s.group, 2, id(f[0]));
            number(s.group, 3, id(f[1]) % 5);
            run(s.group);
            break;
        case 's': {
            static const int kTypes[] = {41, 9811, -18540, 2123, -25159, -30009, 11111111, -29898};
            // The cast comes before the % so that a negative id still gives an index from 0 to 7:
            // -1 becomes 4294967295, whose remainder by 8 is 7, and picks the last entry.
            number(s.etc, 1, kTypes[static_cast<unsigned>(id(f[0])) % 8]);
            for (int i = 1; i <= 4; ++i) text(s.etc, i + 1, f[i]);
            run(s.etc);
            break;
        }
        case 'b':
            // An empty id stays NULL here, where the other row kinds store 0.
            if (!f[0].empty()) number(s.budget, 1, id(f[0]));
            text(s.budget, 2, f[1]);
            text(s.budget, 3, f[2]);
            run(s.budget);
            break;
        case 'p':
            rule(s.repeat, f);
            // One field feeds two columns: "12" gives ZREPEATTYPE 2 and ZNEXTDATE 1036800000. The
            // factor is a thousand times the one used for a record's ZDATE.
            number(s.repeat, 14, id(f[12]) % 10);
            number(s.repeat, 15, std::int64_t{86400000} * std::strtol(f[12].c_str(), nullptr, 10));
            run(s.repeat);
            break;
        case 'f':
            rule(s.fav, f);
            number(s.fav, 14, id(f[12]));
            run(s.fav);
            break;
        case 'y':
            for (int i = 0; i <= 3; ++i) text(s.currency, i + 1, f[i]);
            if (!f[4].empty()) sqlite3_bind_double(s.currency, 5, std::strtod(f[4].c_str(), nullptr));
            number(s.currency, 6, id(f[5]) % 2);
            number(s.currency, 7, id(f[6]) % 2);
            number(s.currency, 8, id(f[7]));
            number(s.currency, 9, id(f[8]) % 3);
            run(s.currency);
            break;
        case 'm':
            text(s.macro, 1, f[0]);
            number(s.macro, 2, id(f[1]));
            text(s.macro, 3, f[2]);
            // Fields 3 to 5 become parameters 4 to 6. The first of them, ZCONASSETID, is the old
            // id a repair uses when the uid in f[2] is blank.
            for (int i = 3; i <= 5; ++i) number(s.macro, i + 1, id(f[i]));
            text(s.macro, 7, f[6]);
            run(s.macro);
            break;
        default:
            break;
    }
}

// Every row of every table, each column read once.
void readAll(Statements& s) {
    // Stepping alone would not fetch the values; asking for each column as text makes SQLite
    // decode the row and convert its numbers. The column count can be taken once per statement
    // because the schema does not change after the setup. The reset rewinds the statement for the
    // next input.
    for (sqlite3_stmt* st : s.reads) {
        const int columns = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < columns; ++c) (void)sqlite3_column_text(st, c);
        sqlite3_reset(st);
    }
}

}  // namespace

// Byte 0 chooses the step, bytes 1 and 2 the starting version for step 0, and the rest is one row
// per line. The same database file serves all inputs, and the wipe at the start keeps one input's
// rows from reaching the next. A failed statement or a wrong final version aborts, so a run that
// skipped its work is not measured as a fast one.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Three bytes are enough: they give a book holding nothing but its version row.
    if (size < 3) return 0;
    Statements& s = statements();
    constexpr int kSteps = 6;
    const int step = data[0] % kSteps;
    // Step 0 starts from any version between 1 and 2189 and ends at 2189; steps 1 to 5 each go up
    // by one, from 2189 to 2190 up to 2193 to 2194. With a first byte of 6 the step is 0, and the
    // bytes 1 and 2 make 258, so the version is 259. With a first byte of 4 the version is 2192
    // and the target 2193.
    const int version = step == 0 ? 1 + ((data[1] << 8) | data[2]) % 2189 : 2188 + step;
    const int target = 2189 + step;
    // The wipe and the input's rows in one transaction.
    run(s.begin);
    for (sqlite3_stmt* st : s.wipe) run(st);
    // The version row goes in right after the wipe, ahead of the input's rows. The three
    // parameters not bound here are stored as NULL.
    number(s.etc, 1, 273);
    const std::string from = std::to_string(version);
    text(s.etc, 2, from);
    run(s.etc);
    const std::string_view input = mbfuzz::bytes(data + 3, size - 3);
    mbfuzz::forEachLine(input, [&](std::string_view line) { addRow(s, line); });
    run(s.commit);
    // The step: one write transaction.
    run(s.begin);
    // Read before the repairs, so the rows are seen as the input left them.
    readAll(s);
    for (sqlite3_stmt* st : s.repairs) run(st);
    // Reached for step 4 alone. The table was wiped and no line kind writes to it, so it ends with
    // exactly the 49 rows "macro 0" to "macro 48".
    if (target == 2193)
        for (int i = 0; i < kBuiltInMacros; ++i) {
            const std::string name = "macro " + std::to_string(i);
            text(s.builtIn, 1, name);
            number(s.builtIn, 2, i);
            run(s.builtIn);
        }
    const std::string to = std::to_string(target);
    text(s.version, 1, to);
    // An UPDATE that matches no row also ends in SQLITE_DONE, so run() cannot tell whether the
    // version was written; reading it back after the commit does.
    run(s.version);
    run(s.commit);
    need(sqlite3_step(s.reached) == SQLITE_ROW);
    const auto* reached = reinterpret_cast<const char*>(sqlite3_column_text(s.reached, 0));
    // The pointer belongs to the statement and is valid until the reset, so the comparison has to
    // come first.
    need(reached && to == reached);
    // The query was stopped on its single row. Without the reset, the next input's step would
    // continue past it, return SQLITE_DONE and abort.
    sqlite3_reset(s.reached);
    return 0;
}
