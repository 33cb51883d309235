/*
 * Checks the repository base class on a test store: fresh uids, look-up by uid, the next free
 * number, the list of rows waiting for sync, the text keys of periods and the repair of duplicated
 * uids. Most tests that touch the store insert objects through `repo`, save the shared context and
 * then query. The repair test goes the other way: it opens the raw connection, builds old tables
 * in SQL and reads the repaired rows back as text.
 */
#include <gtest/gtest.h>

#include <regex>

#include "StorageFixture.h"
#include "foundation/DateHelper.h"
#include "foundation/PeriodSettings.h"
#include "storage/BaseRepository.h"
#include "storage/Budget.h"
#include "storage/CategoryMO.h"
#include "storage/InOutCome.h"

namespace storagetest {

namespace {

// `stack` belongs to the base class and is therefore constructed before `repo` takes it. Objects
// made through `repo` are the ones `context().save()` writes.
class BaseRepositoryTest : public StorageTest {
  protected:
    BaseRepository repo{stack};
};

// Packs the parts into a yyyymmdd number, so 2024, 1, 10 becomes 20240110. The result is
// dereferenced directly, so pass real calendar days.
fnd::Date localDate(int y, int m, int d) {
    return *DateHelper::dateFromInt(y * 10000 + m * 100 + d);
}

}  // namespace

TEST_F(BaseRepositoryTest, NewObjectsGetFreshUidsAndCountAsLive) {
    auto o = repo.newObjectForEntityForName("Category");
    ASSERT_TRUE(o);
    // `regex_match` must cover the whole string, so this also fixes the length at 36 characters.
    // Uids use upper-case hex, while the photo names below use lower case.
    EXPECT_TRUE(std::regex_match(o->stringValue("uid"),
                                 std::regex("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-"
                                            "[0-9A-F]{12}")));
    // A new row counts as live with isDel null, not 0, so code that selects live rows has to
    // accept null as well.
    EXPECT_TRUE(o->value("isDel").isNull());
    EXPECT_NE(repo.newObjectForEntityForName("Category")->stringValue("uid"),
              o->stringValue("uid"));
    // MessageMacro2 has no isDel; nothing is set for it.
    auto macro = repo.newObjectForEntityForName("MessageMacro2", "M1");
    EXPECT_EQ(macro->stringValue("uid"), "M1");
    EXPECT_TRUE(std::regex_match(BaseRepository::newPhotoFileName(),
                                 std::regex("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-"
                                            "[0-9a-f]{12}\\.jpg")));
}

TEST_F(BaseRepositoryTest, LookupByUidTakesDeletedRowsButNeverEmptyOrZero) {
    auto deleted = repo.newObjectForEntityForName("Category", "C1");
    deleted->setValue("isDel", 1);
    repo.newObjectForEntityForName("Category", "0");
    repo.newObjectForEntityForName("Category", "");
    ASSERT_TRUE(context().save());
    EXPECT_EQ(repo.dataByUid("Category", "C1"), deleted);
    // A row with uid "0" was saved above, so the null answer shows that the value itself is
    // refused, not that nothing matched. "nope" covers the plain miss.
    EXPECT_EQ(repo.dataByUid("Category", "0"), nullptr);
    EXPECT_EQ(repo.dataByUid("Category", ""), nullptr);
    EXPECT_EQ(repo.dataByUid("Category", "nope"), nullptr);
}

TEST_F(BaseRepositoryTest, NextAvailbleIsTheGreatestValuePlusOne) {
    // With no rows there is no greatest value, and numbering starts at 1.
    EXPECT_EQ(repo.nextAvailble("Order", "Category"), 1);
    // Row b is deleted and holds the greatest order, 7. If deleted rows were skipped the answer
    // would be 5 + 1 = 6 instead of 8, and a number already used could be given out again.
    for (auto [uid, order, isDel] : {std::tuple{"a", 3, 0}, {"b", 7, 1}, {"c", 5, 0}}) {
        auto c = mb::entity::as<CategoryMO>(repo.newObjectForEntityForName("Category", uid));
        c->setOrder(order);
        c->setIsDel(isDel);
    }
    // A null order must not disturb the search for the greatest value.
    repo.newObjectForEntityForName("Category", "no order");
    ASSERT_TRUE(context().save());
    EXPECT_EQ(repo.nextAvailble("Order", "Category"), 8);  // the deleted row counts
    // Unsaved changes count too.
    mb::entity::as<CategoryMO>(repo.newObjectForEntityForName("Category"))->setOrder(40);
    EXPECT_EQ(repo.nextAvailble("Order", "Category"), 41);
    EXPECT_EQ(repo.nextAvailble("aId", "Budget"), 1);
}

TEST_F(BaseRepositoryTest, PendingSyncRowsNewestFirstWithinTheLimit) {
    // The rows are inserted out of time order, so the expected order can come only from sorting.
    // "sent" has the latest time but state 2; it would head the list if the state were not
    // filtered.
    for (auto [uid, synced, time] :
         {std::tuple{"old", 1, 10.0}, {"new", 1, 30.0}, {"sent", 2, 40.0}, {"mid", 1, 20.0}}) {
        auto o = repo.newObjectForEntityForName("Memo", uid);
        o->setValue("isSynced", synced);
        o->setValue("syncTime", fnd::Date::fromReferenceSeconds(time));
    }
    repo.newObjectForEntityForName("Memo", "never");  // isSynced null
    ASSERT_TRUE(context().save());
    // Reduces the rows to their uids in the order received, so the comparisons check the order as
    // well as the selection.
    auto uids = [](const std::vector<store::ObjectPtr>& list) {
        std::vector<std::string> out;
        for (const auto& o : list) out.push_back(o->stringValue("uid"));
        return out;
    };
    // A limit of 0 means no limit. The limit of 2 below cuts after sorting and so drops the oldest
    // row.
    EXPECT_EQ(uids(repo.listSyncWithEntityName("Memo", 0)),
              (std::vector<std::string>{"new", "mid", "old"}));
    EXPECT_EQ(uids(repo.listSyncWithEntityName("Memo", 2)),
              (std::vector<std::string>{"new", "mid"}));
}

// The period key text takes the day from the one start-day rule of the
// periods, so a key and the period it names always agree.
TEST_F(BaseRepositoryTest, PeriodKeyTextTakesTheClampedStartDay) {
    // February 2024 has 29 days and April has 30, so start day 31 becomes 29 and 30. Day 5 fits
    // and is padded to 05, which keeps the key eight digits long.
    EXPECT_EQ(BaseRepository::getAddDay("202402", 31), "20240229");
    EXPECT_EQ(BaseRepository::getAddDay("202405", 5), "20240505");
    EXPECT_EQ(BaseRepository::getAddDay("202404", 31), "20240430");
    // Start days past 31 are no month day; they pass through unchanged, as
    // in every period operation.
    EXPECT_EQ(BaseRepository::getAddDay("202402", 40), "20240240");
}

TEST_F(BaseRepositoryTest, PeriodKeysOfADate) {
    // The settings object is shared with other tests, so the old week day is put back at the end.
    // The checks between are EXPECT, which carries on after a failure; an ASSERT would return
    // before the restore.
    auto& settings = mb::PeriodSettings::shared();
    const int savedWeekDay = settings.appWeekDay;
    settings.appWeekDay = 1;  // weeks start on Monday
    // 2024-01-10 is a Wednesday.
    EXPECT_EQ(BaseRepository::getIntDateWeekMonthYear(localDate(2024, 1, 10), 25),
              (std::vector<std::string>{"20240108", "202312", "2023"}));
    // The keys are the week's first day, the month and the year. With start day 25, 10 January
    // still lies in the period begun on 25 December, hence 202312 and 2023 above; on 25 January
    // the period 202401 begins.
    EXPECT_EQ(BaseRepository::getIntDateWeekMonthYear(localDate(2024, 1, 25), 25),
              (std::vector<std::string>{"20240122", "202401", "2024"}));
    EXPECT_EQ(BaseRepository::getIntDateWeekMonthYear(localDate(2024, 3, 1), 1),
              (std::vector<std::string>{"20240226", "202403", "2024"}));
    settings.appWeekDay = savedWeekDay;
}

// An old store file: three rows share a uid, one has uid '0', one none; ZETC
// and ZASSET lack ZISDEL, ZMESSAGEMACRO2 lacks nothing.
TEST_F(BaseRepositoryTest, RepairMakesUidsUniqueAndAddsMissingColumns) {
    ASSERT_TRUE(stack.openMyDB());  // the raw connection only; the store stays closed
    for (const char* table : {"ZINOUTCOME", "ZCATEGORY"}) {
        exec(std::string("CREATE TABLE ") + table +
             " (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, ZUID VARCHAR, ZISDEL "
             "INTEGER)");
        // ZISDEL is left null in these rows, so a 1 found later was written by the repair. "dup"
        // tests a group of three, "pair" a group of two, and "single" must come through untouched.
        exec(std::string("INSERT INTO ") + table +
             " (Z_PK, ZUID) VALUES (1, 'dup'), (2, 'dup'), (3, 'dup'), (4, '0'), (5, NULL), "
             "(6, NULL), (7, 'pair'), (8, 'pair'), (9, 'single')");
    }
    // Notes, favourites and rules stay live like records; the other tables retire.
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {"ZMEMO", "null"}, {"ZFAVTRANSACTION", "null"}, {"ZREPEATTRANSACTION", "null"},
        {"ZTAG", "1"},     {"ZBUDGETAMOUNT", "1"},      {"ZSMSRAWREAD", "1"}};
    // The second value of a pair is the ZISDEL text expected on the renamed copy.
    for (const auto& [table, isDel] : pairs) {
        exec("CREATE TABLE " + table + " (Z_PK INTEGER PRIMARY KEY, ZUID VARCHAR, ZISDEL INTEGER)");
        exec("INSERT INTO " + table + " (Z_PK, ZUID) VALUES (1, 'd'), (2, 'd')");
    }
    exec("CREATE TABLE ZETC (Z_PK INTEGER PRIMARY KEY, ZDATATYPE INTEGER, ZUID VARCHAR)");
    exec("CREATE TABLE ZASSET (Z_PK INTEGER PRIMARY KEY, ZUID VARCHAR)");
    exec("CREATE TABLE ZMESSAGEMACRO2 (Z_PK INTEGER PRIMARY KEY, ZUID VARCHAR, ZUSEYN VARCHAR)");
    exec("INSERT INTO ZMESSAGEMACRO2 VALUES (1, 'm', 'Y'), (2, 'm', 'Y')");

    // Duplicated uids are counted, not rows; null uids never group.
    EXPECT_EQ(repo.countNotUniqueUid("ZCATEGORY"), 2);
    // ZBUDGET is not created above and ZETC has no ZISDEL yet: 1 is the answer when the table or
    // column is absent.
    EXPECT_EQ(repo.checkTable("ZBUDGET"), 1);
    EXPECT_EQ(repo.checkEtcIsdelColumn("ZETC", "ZISDEL"), 1);
    repo.fixNotUniqueUid();

    // The oldest row keeps the uid; the others carry it with their own key.
    auto state = [&](const std::string& table) {
        // In SQL, joining a null with || makes the whole text null, so IFNULL is needed to keep
        // such rows readable.
        return texts(
            "SELECT Z_PK || ':' || IFNULL(ZUID, 'null') || ':' || IFNULL(ZISDEL, "
            "'null') FROM " +
            table + " ORDER BY Z_PK");
    };
    // Row 2 becomes dup_2 and row 8 becomes pair_8: the suffix is the row's own Z_PK, so copies of
    // one uid cannot collide. The uid '0' of row 4 is turned into null.
    EXPECT_EQ(state("ZINOUTCOME"),  // records stay live
              (std::vector<std::string>{"1:dup:null", "2:dup_2:null", "3:dup_3:null", "4:null:null",
                                        "5:null:null", "6:null:null", "7:pair:null",
                                        "8:pair_8:null", "9:single:null"}));
    // Just the renamed copies get ZISDEL 1; the row that keeps the uid stays null, and so do the
    // rows without a uid.
    EXPECT_EQ(state("ZCATEGORY"),  // categories are retired
              (std::vector<std::string>{"1:dup:null", "2:dup_2:1", "3:dup_3:1", "4:null:null",
                                        "5:null:null", "6:null:null", "7:pair:null", "8:pair_8:1",
                                        "9:single:null"}));
    // This table has no ZISDEL, so its copy is retired by setting ZUSEYN to N.
    EXPECT_EQ(texts("SELECT ZUID || ':' || ZUSEYN FROM ZMESSAGEMACRO2 ORDER BY Z_PK"),
              (std::vector<std::string>{"m:Y", "m_2:N"}));
    for (const auto& [table, isDel] : pairs)
        EXPECT_EQ(state(table), (std::vector<std::string>{"1:d:null", "2:d_2:" + isDel})) << table;
    EXPECT_TRUE(stack.myDB().columnExists("ZETC", "ZISDEL"));
    EXPECT_TRUE(stack.myDB().columnExists("ZASSET", "ZISDEL"));
    EXPECT_EQ(repo.countNotUniqueUid("ZCATEGORY"), 0);
}

}  // namespace storagetest
