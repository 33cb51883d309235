// Export to and import of the cross-platform database, on real files.

#include <filesystem>
#include <fstream>

#include "InterchangeFixture.h"
#include "interchange/AndroidToMyDB.h"
#include "interchange/CrossPlatformLayout.h"
#include "interchange/MyDBCopyAndroid.h"
#include "platform/foundation/FileUtil.h"
#include "platform/store/Context.h"
#include "storage/InOutCome.h"
#include "storage/InOutComeRepository.h"
#include "support/ErrorLogCheck.h"
#include "support/book/RecordBook.h"

namespace interchangetest {
namespace L = CrossPlatformLayout;
namespace fs = std::filesystem;

namespace {

// The caller owns the connection, and the file is closed when that object goes out of scope. The
// blocks and lambdas below rely on this to finish their changes before an import reads the file.
// It opens read-write because the tests use it to alter exported files as well as to read them.
store::Connection openFile(const fs::path& file) {
    auto db = store::Connection::open(file, store::Connection::OpenMode::ReadWrite);
    EXPECT_TRUE(db) << file;
    return std::move(*db);
}

std::string textOf(const store::Connection& db, const std::string& sql) {
    store::Statement st = db.prepare(sql);
    EXPECT_TRUE(st.ok()) << sql << ": " << st.error().message;
    return st.next() ? st.columnText(0) : std::string("<none>");
}

// The values of a store table that travel, as one text (rows by uid), in
// the form the reader gives them (a missing number is 0).
std::string travelling(const store::Connection& db, const L::Table& t) {
    // Becomes one SQL expression that joins the chosen columns of a row with '|'. In SQLite one
    // NULL operand makes a whole || chain NULL and group_concat skips NULLs, so each kind below
    // replaces NULL; otherwise one missing value would drop the entire row from the comparison.
    std::string cols;
    for (const L::Column& c : t.columns) {
        // Columns with another way are left out, since the two stores need not agree on them after
        // a round trip.
        if (c.way != L::Way::Both) continue;
        const std::string col = L::storeColumn(c.attribute);
        std::string v;
        switch (c.kind) {
            case L::Kind::Int: v = "IFNULL(" + col + ",0)"; break;
            case L::Kind::Real:
            // The cast makes a number kept as text and the same number kept as a real print alike,
            // so '1000' and 1000.0 both give 1000.0.
            case L::Kind::RealText: v = "IFNULL(CAST(" + col + " AS REAL),0.0)"; break;
            // Any non-zero flag counts as 1, so a 1 and a 2 compare equal here.
            case L::Kind::Flag: v = "(IFNULL(" + col + ",0)<>0)"; break;
            // The '-' keeps a missing text apart from an empty one.
            default: v = "IFNULL(CAST(" + col + " AS TEXT),'-')"; break;
        }
        cols += (cols.empty() ? "" : " || '|' || ") + v;
    }
    std::string where;
    // Four of these types stay behind in an export: of the six types fillBook writes, only 1 and
    // 273 reach the file. Type 273 does travel, but is left out here too; the round-trip test
    // checks the data version on its own.
    if (std::string_view(t.name) == "ZETC") where = " WHERE ZDATATYPE NOT IN (-8540,41,25278,-18683,273)";
    // The text starts with the row count and a colon: two rows of two columns read "2:a|b", a line
    // break, then "c|d", and an empty table reads "0:". The inner ORDER BY makes the text
    // independent of the primary keys, which an import may assign anew.
    return textOf(db, "SELECT COUNT(*) || ':' || IFNULL(group_concat(x, '\n'), '') FROM (SELECT " +
                          cols + " AS x FROM " + L::storeTable(t.entity) + where + " ORDER BY ZUID)");
}

class InterchangeFileTest : public InterchangeTest {
  protected:
    // The members of the base class are initialised before this one, so home can already give its
    // path.
    fs::path exported = home.path() / "out.sqlite";

    template <typename T = store::ManagedObject>
    std::shared_ptr<store::ManagedObject> add(const char* entity, const char* uid) {
        return context().insertObject(entity, uid);
    }
    // The hand-computed book with a row in every other table.
    void fillBook() {
        // Supplies the accounts, categories and records that the rows below point to; the tests
        // look for its record R1, and the link L1 needs its record R2.
        mbtest::RecordBook book(context());
        auto memo = add("Memo", "M1");
        (void)memo->setValue("title", std::string("Rent"));
        (void)memo->setValue("pinned", 1);
        (void)memo->setValue("pinnedTime", std::int64_t{1709300000123});
        auto tag = add("Tag", "T1");
        (void)tag->setValue("name", std::string("trip"));
        auto link = add("TxTag", "L1");
        (void)link->setValue("txUid", std::string("R2"));
        (void)link->setValue("tagUid", std::string("T1"));
        // No record has the uid "gone", so this link can never be resolved. The round trip expects
        // its uid to survive and its record reference to stay empty.
        auto orphan = add("TxTag", "L2");
        (void)orphan->setValue("txUid", std::string("gone"));
        auto fav = add("FavTransaction", "F1");
        (void)fav->setValue("currencyUid", std::string("12345"));
        (void)fav->setValue("amountSub", 9.5);
        auto budget = add("Budget", "B1");
        (void)budget->setValue("doTypeStr", std::string("1"));
        (void)budget->setValue("targetUid", std::string("C-FOOD"));
        auto amount = add("BudgetAmount", "BA1");
        (void)amount->setValue("budgetUid", std::string("B1"));
        (void)amount->setValue("amount", 300.0);
        // The three uids cover each way a macro gets its key. "77" takes 77; "abc" has no number
        // and gets 78; "077" also reads as 77, which is taken, and gets 79.
        for (const char* uid : {"77", "abc", "077"}) {
            auto macro = add("MessageMacro2", uid);
            (void)macro->setValue("macroAssetName", std::string(uid));
        }
        // Stored as 1 so that the 2 expected after an import shows that the import set it.
        auto sms = add("SmsRawRead", "S1");
        (void)sms->setValue("zData", std::string("Paid 12.00"));
        (void)sms->setValue("isSynced", 1);
        // Types 1 and 273 must appear in an exported file and the other four must not. Only 273
        // needs a real value, the data version; the others hold a placeholder.
        for (int type : {273, 1, -8540, 41, 25278, -18683}) {
            auto etc = context().insertObject("Etc");
            (void)etc->setValue("DataType", type);
            (void)etc->setValue("Data", type == 273 ? std::string("2194") : std::string("x"));
        }
        auto code = add("CodeData", "CD1");
        (void)code->setValue("code", std::string("k"));
        auto codeLink = add("CodeLink", "CL1");
        (void)codeLink->setValue("codeUid", std::string("CD1"));
        // The exporter is given the store's path, so the rows have to be saved before a test calls
        // it. A failed ASSERT here leaves only this helper; the calling test goes on, marked as
        // failed.
        ASSERT_TRUE(context().save());
    }
    fs::path store() { return PathUtil::dbFilePath(); }
};

TEST_F(InterchangeFileTest, AnEmptyBookGivesTheWholeLayout) {
    // Called for its effect alone: it opens the store, so there is a file with tables to export
    // even though no row was added.
    context();
    ASSERT_TRUE(MyDBCopyAndroid().copy(store(), exported));
    auto db = openFile(exported);
    EXPECT_EQ(textOf(db, "PRAGMA user_version"), "19");
    // SQLite itself creates sqlite_sequence for AUTOINCREMENT tables, so it is kept out of the
    // count and checked separately below. The 19 tables and the user_version of 19 are separate
    // figures.
    EXPECT_EQ(textOf(db, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name <> "
                         "'sqlite_sequence'"),
              "19");
    // The sqlite_autoindex entries are the ones SQLite makes for UNIQUE and PRIMARY KEY
    // constraints; only indexes created by name are counted.
    EXPECT_EQ(textOf(db, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name NOT "
                         "LIKE 'sqlite_autoindex%'"),
              "31");
    EXPECT_EQ(textOf(db, "SELECT group_concat(locale) FROM android_metadata"), "en_US");
    EXPECT_EQ(textOf(db, "SELECT COUNT(*) FROM INOUTCOME"), "0");
    // The sequence table marks a file of this layout.
    EXPECT_EQ(textOf(db, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'sqlite_sequence'"), "1");
}

TEST_F(InterchangeFileTest, ExportWritesTheValuesInTheFilesForms) {
    fillBook();
    mbtest::RecordBook::at(1, 1);
    auto& ctx = context();
    // 1970-01-01 00:00 UTC, and a date with a fraction of a second.
    auto epoch = ctx.insertObject("InOutCome", "E0");
    (void)epoch->setValue("Date", fnd::Date::from1970Seconds(0));
    (void)epoch->setValue("isDel", 1);
    // This is 1.5 seconds after the start of 2001 in UTC. The file counts milliseconds, so
    // 978307201.5 * 1000 must arrive as 978307201500.0, with the half second kept.
    auto half = ctx.insertObject("InOutCome", "E1");
    (void)half->setValue("Date", fnd::Date::from1970Seconds(978307201.5));
    auto noCurrency = ctx.insertObject("Asset", "A-NONE");
    (void)noCurrency->setValue("aId", 0);
    auto twin = ctx.insertObject("Tag", "T1");  // a second row with the uid T1
    (void)twin->setValue("name", std::string("twin"));
    ASSERT_TRUE(ctx.save());
    // Clears the shared currency settings, so the currency the export gives to A-NONE cannot come
    // from a main currency left there by earlier steps.
    mb::CurrencySettings::shared() = {};

    ASSERT_TRUE(MyDBCopyAndroid().copy(store(), exported));
    auto db = openFile(exported);
    // A date of zero must be written as 0.0 and not taken for a missing one. The row also shows
    // that deleted records are exported, with their mark.
    EXPECT_EQ(textOf(db, "SELECT ZDATE || '/' || IS_DEL FROM INOUTCOME WHERE uid = 'E0'"), "0.0/1");
    EXPECT_EQ(textOf(db, "SELECT ZDATE FROM INOUTCOME WHERE uid = 'E1'"), "978307201500.0");
    // The typeof prefix checks how the value is stored as well as what it is: the file keeps this
    // amount as text, which a plain comparison of the value would not reveal.
    EXPECT_EQ(textOf(db, "SELECT typeof(ZMONEY) || ZMONEY FROM INOUTCOME WHERE uid = 'R1'"),
              "text1000.0");
    // Transactions are numbered in the store's order, every row synced.
    EXPECT_EQ(textOf(db, "SELECT MIN(AID) || '-' || MAX(AID) || '-' || COUNT(*) FROM INOUTCOME"),
              "1-" + textOf(db, "SELECT COUNT(*) FROM INOUTCOME") + "-" +
                  textOf(db, "SELECT COUNT(*) FROM INOUTCOME"));
    EXPECT_EQ(textOf(db, "SELECT COUNT(*) FROM INOUTCOME WHERE isSynced <> 2"), "0");
    // The export fills in a currency for an account without one, but only in the file; the next
    // check finds the store's own row still without it.
    EXPECT_EQ(textOf(db, "SELECT currencyUid FROM ASSETS WHERE uid = 'A-NONE'"), "USD_USD");
    EXPECT_EQ(text("SELECT IFNULL(ZCURRENCYUID, 'null') FROM ZASSET WHERE ZUID = 'A-NONE'"), "null");
    EXPECT_EQ(textOf(db, "SELECT group_concat(ZDATATYPE) FROM (SELECT ZDATATYPE FROM ZETC ORDER "
                         "BY ZDATATYPE)"),
              "1,273");
    EXPECT_EQ(textOf(db, "SELECT pinned || '/' || pinnedTime FROM MEMO"), "1/1709300000123.0");
    // Of the two tags with the uid T1 only the first, "trip", is in the file; "twin" is dropped.
    EXPECT_EQ(textOf(db, "SELECT group_concat(name) FROM TAG"), "trip");
    EXPECT_EQ(textOf(db, "SELECT typeof(currencyUid) || currencyUid FROM FAVTRANSACTION"),
              "integer12345");
    // Macros are keyed by their uid's number; one without, or taken, gets a free key.
    EXPECT_EQ(textOf(db, "SELECT group_concat(uid || '=' || AID) FROM (SELECT * FROM "
                         "MESSAGEMACRO2 ORDER BY AID)"),
              "77=77,abc=78,077=79");

    // A second export starts from an empty file.
    ASSERT_TRUE(MyDBCopyAndroid().copy(store(), exported));
    // Opened anew because db was opened before the second export. Had that export added to the old
    // file, the metadata table would now hold two rows.
    auto again = openFile(exported);
    EXPECT_EQ(textOf(again, "SELECT COUNT(*) FROM android_metadata"), "1");
}

TEST_F(InterchangeFileTest, ARoundTripGivesTheSameBook) {
    fillBook();
    // The import replaces the store's contents, so the state to compare with has to be copied
    // aside first.
    const fs::path before = home.path() / "before.sqlite";
    ASSERT_TRUE(fnd::FileUtil::copyItem(store(), before));
    const std::string totals =
        text("SELECT group_concat(s) FROM (SELECT ZDO_TYPE || '=' || SUM(ZAMOUNT) AS s FROM "
             "ZINOUTCOME WHERE ZISDEL = 0 GROUP BY ZDO_TYPE ORDER BY ZDO_TYPE)");
    ASSERT_TRUE(MyDBCopyAndroid().copy(store(), exported));

    auto outcome = AndroidToMyDB(stack).androidToMyDB(exported);
    ASSERT_TRUE(outcome.ok) << outcome.error;
    EXPECT_EQ(text("SELECT group_concat(s) FROM (SELECT ZDO_TYPE || '=' || SUM(ZAMOUNT) AS s FROM "
                   "ZINOUTCOME WHERE ZISDEL = 0 GROUP BY ZDO_TYPE ORDER BY ZDO_TYPE)"),
              totals);
    auto old = openFile(before);
    const std::string oldRecords = travelling(old, *L::table("INOUTCOME"));
    // The part before the colon is the row count that travelling() puts first.
    EXPECT_EQ(oldRecords.substr(0, oldRecords.find(':')),
              std::to_string(scalar("SELECT COUNT(*) FROM ZINOUTCOME")));
    // Guards the comparisons below: two empty books would also be equal.
    EXPECT_GT(scalar("SELECT COUNT(*) FROM ZINOUTCOME"), 15);
    for (const L::Table& t : L::tables()) {
        // A table without an entity has no table in the store to compare with.
        if (!*t.entity) continue;
        EXPECT_EQ(travelling(stack.myDB(), t), travelling(old, t)) << t.name;
    }
    EXPECT_EQ(dataVersion(), "2194");
    // Transactions and received messages come in synced; other rows keep
    // the file's state.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZINOUTCOME WHERE ZISSYNCED <> 2"), 0);
    EXPECT_EQ(scalar("SELECT ZISSYNCED FROM ZSMSRAWREAD"), 2);
    // Links reach their record and tag; one to a missing record keeps its uid only.
    EXPECT_EQ(text("SELECT l.ZTXUID || '/' || r.ZUID || '/' || g.ZNAME FROM ZTXTAG l JOIN "
                   "ZINOUTCOME r ON r.Z_PK = l.ZTX JOIN ZTAG g ON g.Z_PK = l.ZTAG"),
              "R2/R2/trip");
    EXPECT_EQ(text("SELECT ZTXUID || '/' || IFNULL(ZTX, 'none') FROM ZTXTAG WHERE ZUID = 'L2'"),
              "gone/none");
    // The entity layer sees the rows and gives later rows keys above them.
    for (const L::Table& t : L::tables()) {
        if (!*t.entity) continue;
        // Z_PRIMARYKEY holds the highest key given out for each entity. A missing entry reads as
        // -1 and an empty table as 0, so an entity that was never registered fails even when it
        // has no rows.
        EXPECT_GE(scalar("SELECT IFNULL(MAX(Z_MAX), -1) FROM Z_PRIMARYKEY WHERE Z_NAME = '" +
                         std::string(t.entity) + "'"),
                  scalar("SELECT IFNULL(MAX(Z_PK), 0) FROM " + L::storeTable(t.entity)))
            << t.entity;
    }
    const auto records = scalar("SELECT MAX(Z_PK) FROM ZINOUTCOME");
    auto fresh = context().insertObject("InOutCome");
    ASSERT_TRUE(context().save());
    EXPECT_GT(scalar("SELECT MAX(Z_PK) FROM ZINOUTCOME"), records);
    EXPECT_EQ(InOutComeRepository().inOutComeAll().size(),
              static_cast<size_t>(scalar("SELECT COUNT(*) FROM ZINOUTCOME")));
}

TEST_F(InterchangeFileTest, FilesThatAreNoBookAreRefusedAndTheBookStays) {
    fillBook();
    ASSERT_TRUE(MyDBCopyAndroid().copy(store(), exported));
    const auto good = *fnd::FileUtil::readAll(exported);
    const fs::path bad = home.path() / "bad.sqlite";
    // Replaces the whole file each time, so no damage is carried over from the case before.
    auto write = [&](const std::string& bytes) {
        std::ofstream(bad, std::ios::binary | std::ios::trunc) << bytes;
    };
    // An empty text is found at the start of any string, so a case without "says" only requires
    // that some error is given.
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* says = "";
    } cases[] = {
        {"truncated", [&] { write(good.substr(0, good.size() / 2)); }},
        {"its last page cut off", [&] { write(good.substr(0, good.size() - 4096)); }},
        {"a page of zeros",
         [&] {
             std::string damaged = good;
             // With pages of 4096 bytes this blanks the third one (8192 / 4096 = 2 pages before
             // it). The file keeps its length and its header, so neither gives the damage away.
             std::fill(damaged.begin() + 8192, damaged.begin() + 12288, '\0');
             write(damaged);
         }},
        {"not SQLite", [&] { write("PK\x03\x04 this is an archive of another program"); }},
        {"another program's database",
         [&] {
             // SQLite takes an empty file for an empty database, so the table can be created in it
             // directly.
             write("");
             auto db = openFile(bad);
             ASSERT_TRUE(db.exec("CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT)"));
         }},
        {"a table missing",
         [&] {
             write(good);
             auto db = openFile(bad);
             ASSERT_TRUE(db.exec("DROP TABLE INOUTCOME"));
         }},
        {"another schema version",
         [&] {
             write(good);
             auto db = openFile(bad);
             ASSERT_TRUE(db.exec("PRAGMA user_version = 17"));
         }},
        {"no file", [&] { fs::remove(bad); }},
        {"a huge view in place of a table",
         [&] {
             write(good);
             auto db = openFile(bad);
             // The view never stops giving rows, so the refusal has to come from the schema;
             // reading or counting MEMO would not end.
             ASSERT_TRUE(db.exec("DROP TABLE MEMO; CREATE VIEW MEMO AS WITH RECURSIVE c(x) AS "
                                 "(SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT x FROM c"));
         },
         "MEMO is a view"},
        {"an infinite amount",
         [&] {
             write(good);
             auto db = openFile(bad);
             // The literal is too large for a double, and SQLite stores it as minus infinity.
             ASSERT_TRUE(db.exec("UPDATE INOUTCOME SET AMOUNT_ACCOUNT = -9e999"));
         },
         "INOUTCOME holds an amount beyond"},
        {"an amount past what a double holds exactly",
         [&] {
             write(good);
             auto db = openFile(bad);
             // A double holds every whole number exactly only up to 2^53, about 9.007e15; 1e19 is
             // finite but far past that.
             ASSERT_TRUE(db.exec("UPDATE BUDGET_AMOUNT SET AMOUNT = 1e19"));
         },
         "BUDGET_AMOUNT holds an amount beyond"},
        {"an oversized value",
         [&] {
             write(good);
             auto db = openFile(bad);
             ASSERT_TRUE(db.exec("UPDATE MEMO SET title = zeroblob(9000000)"));
         },
         "longer than"},
    };
    const auto book = *fnd::FileUtil::readAll(store());
    mbtest::ExpectedErrorLog refused("AndroidToMyDB");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        auto outcome = AndroidToMyDB(stack).androidToMyDB(bad);
        EXPECT_FALSE(outcome.ok);
        EXPECT_FALSE(outcome.error.empty());
        EXPECT_NE(outcome.error.find(c.says), std::string::npos) << outcome.error;
        // Compared inside EXPECT_TRUE so that a failure does not print two whole database files.
        EXPECT_TRUE(*fnd::FileUtil::readAll(store()) == book);
        EXPECT_FALSE(fs::exists(AndroidToMyDB::candidatePath(store())));
    }
    // After all the refusals the open book still answers queries and has its records.
    EXPECT_EQ(text("SELECT COUNT(*) FROM ZINOUTCOME WHERE ZUID = 'R1'"), "1");
}

// The file's own triggers never fire while it is read: the book arrives whole.
TEST_F(InterchangeFileTest, TheFilesOwnTriggersDoNothing) {
    fillBook();
    ASSERT_TRUE(MyDBCopyAndroid().copy(store(), exported));
    {
        auto db = openFile(exported);
        // If the import updated this table with triggers active, every transaction would vanish
        // and the count below would be 0. The endless view is no table of the layout, so unlike a
        // view named MEMO it must not stop the import.
        ASSERT_TRUE(db.exec("CREATE TRIGGER wipe AFTER UPDATE ON INOUTCOME BEGIN "
                            "DELETE FROM INOUTCOME; END; "
                            "CREATE VIEW huge AS WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL "
                            "SELECT x + 1 FROM c) SELECT x FROM c"));
    }
    const auto rows = scalar("SELECT COUNT(*) FROM ZINOUTCOME");
    auto outcome = AndroidToMyDB(stack).androidToMyDB(exported);
    ASSERT_TRUE(outcome.ok) << outcome.error;
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZINOUTCOME"), rows);
}

// A file that passes the checks but cannot be read whole leaves the book.
TEST_F(InterchangeFileTest, AnImportThatFailsPartWayLeavesTheBook) {
    fillBook();
    ASSERT_TRUE(MyDBCopyAndroid().copy(store(), exported));
    {
        auto db = openFile(exported);
        // The table and its rows stay; only the column's name changes, so the error has to name
        // TAG.
        ASSERT_TRUE(db.exec("ALTER TABLE TAG RENAME COLUMN name TO label"));
    }
    const auto book = *fnd::FileUtil::readAll(store());
    mbtest::ExpectedErrorLog refused("AndroidToMyDB");
    auto outcome = AndroidToMyDB(stack).androidToMyDB(exported);
    EXPECT_FALSE(outcome.ok);
    EXPECT_NE(outcome.error.find("TAG"), std::string::npos) << outcome.error;
    EXPECT_EQ(*fnd::FileUtil::readAll(store()), book);
    EXPECT_EQ(text("SELECT COUNT(*) FROM ZMEMO"), "1");
}

// A file whose copy fails after the new store was built (a value past the
// cap shows only when the rows are read) leaves the book and no new store.
TEST_F(InterchangeFileTest, AnImportThatFailsInTheCopyLeavesTheBook) {
    fillBook();
    ASSERT_TRUE(MyDBCopyAndroid().copy(store(), exported));
    {
        auto db = openFile(exported);
        ASSERT_TRUE(db.exec("UPDATE TAG SET name = printf('%.*c', 100000, 'x')"));
    }
    const auto book = *fnd::FileUtil::readAll(store());
    mbtest::ExpectedErrorLog refused("AndroidToMyDB");
    // Kept as a named object because the limits have to be set before the import starts.
    AndroidToMyDB import(stack);
    store::ReadLimits limits;
    // Half the length of the 100000-character tag name written above, so reading that value must
    // fail.
    limits.bytesPerValue = 50000;
    import.setLimits(limits);
    auto outcome = import.androidToMyDB(exported);
    EXPECT_FALSE(outcome.ok);
    // This wording belongs to the copy; a file refused by the earlier check says "cannot be read"
    // instead.
    EXPECT_NE(outcome.error.find("TAG could not be read"), std::string::npos) << outcome.error;
    EXPECT_EQ(*fnd::FileUtil::readAll(store()), book);
    EXPECT_FALSE(fs::exists(AndroidToMyDB::candidatePath(store())));
    EXPECT_EQ(text("SELECT COUNT(*) FROM ZMEMO"), "1");
}

// A file that lacks a column the copy reads is refused before any store is
// built for it, with the table and the column named.
TEST_F(InterchangeFileTest, AFileThatLacksAColumnIsRefusedBeforeAStoreIsBuilt) {
    fillBook();
    ASSERT_TRUE(MyDBCopyAndroid().copy(store(), exported));
    {
        auto db = openFile(exported);
        ASSERT_TRUE(db.exec("ALTER TABLE ASSETS DROP COLUMN NIC_NAME"));
    }
    const auto book = *fnd::FileUtil::readAll(store());
    mbtest::ExpectedErrorLog refused("AndroidToMyDB");
    // The check can be called on its own, without a stack, and gives the same text as the import's
    // error below.
    EXPECT_EQ(AndroidToMyDB::checkFile(exported), "ASSETS cannot be read: no such column: NIC_NAME");
    int tearDowns = 0;
    // Counts how often the store is closed; a refusal at the check must come before any closing.
    stack.setWillTearDown([&] { ++tearDowns; });
    auto outcome = AndroidToMyDB(stack).androidToMyDB(exported);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.error, "ASSETS cannot be read: no such column: NIC_NAME");
    EXPECT_EQ(tearDowns, 0);  // the book stays open as it was
    EXPECT_EQ(*fnd::FileUtil::readAll(store()), book);
    EXPECT_FALSE(fs::exists(AndroidToMyDB::candidatePath(store())));
}

}  // namespace

}  // namespace interchangetest
