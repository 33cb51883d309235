/*
 * Checks how changed rows reach the cloud journal: rows stored with isSynced 1 are appended as
 * JSON by CloudUtil::readyUploadDeltaFile, which can also queue a later step that sets them to 2.
 * Tests of that step must therefore pump the run loop before looking at the rows. The remaining
 * tests cover the names of sync tables, the version numbers packed into server file names, and the
 * texts made from cloud errors.
 */
#include <cstdlib>
#include <fstream>

#include "online/CloudErrorText.h"
#include "online/cloud/SyncTestKit.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/RunLoop.h"
#include "storage/CloudUtil.h"
#include "support/ErrorLogCheck.h"
#include "support/RunLoopPump.h"

namespace {

using synctest::SyncTest;
using V = store::Value;

// 2023-11-14 22:13:20.750 UTC
const fnd::Date kTxDate = fnd::Date::from1970Seconds(1700000000.75);

class ChangeJournalTest : public SyncTest {
  protected:
    // A small book: one row per kind of value, every row pending except the
    // last tag.
    void smallBook() {
        put("AssetGroup", "G1",
            {{"AssetGroupName", V("Cash")}, {"Status", V(11)}, {"Order", V(1)},
             {"isDel", V(0)}, {"utime", V(1700000000100)}, {"isSynced", V(1)}});
        // The name holds a slash and Korean letters, so the golden file also fixes how both are
        // written.
        put("Asset", "A1",
            {{"NicName", V("Wallet/지갑")}, {"groupUid", V("G1")}, {"currencyUid", V("USD_USD")},
             {"Card_DayFin", V("15")}, {"card_usage_hurdle_amount", V(300.5)},
             {"memoTitle", V("never sent")}, {"Order", V(1)}, {"isDel", V(0)},
             {"utime", V(1700000000200)}, {"isSynced", V(1)}});
        // The row's own uid differs from the USD_USD that the asset and the transaction carry in
        // currencyUid, although its mainIso and iso are both USD.
        put("Currency", "legacy-7",
            {{"mainIso", V("USD")}, {"iso", V("USD")}, {"symbol", V("$")}, {"rate", V(1.0)},
             {"insertType", V("I")}, {"isMainCurrency", V(1)}, {"point", V(2)},
             {"isShow", V(1)}, {"orderSeq", V(1)}, {"utime", V(1700000000300)},
             {"isSynced", V(1)}});
        // Quotes, a slash, a line break and an accented letter test the escaping, and the date has
        // a fraction of a second. amountAccount differs from the other amounts, so a mix-up would
        // show in the file.
        put("InOutCome", "T1",
            {{"Do_Type", V("1")}, {"Date", V(kTxDate)}, {"amount", V(12.5)},
             {"amountSub", V(12.5)}, {"amountAccount", V(12.0)}, {"assetUid", V("A1")},
             {"categoryUid", V("C1")}, {"currencyUid", V("USD_USD")},
             {"Content", V("Café")}, {"memo", V("a/b \"q\"\n2nd")}, {"mark", V(0)},
             {"isDel", V(0)}, {"utime", V(1700000001000)}, {"isSynced", V(1)}});
        put("Tag", "TG1", {{"name", V("trip")}, {"orderSeq", V(3)}, {"isDel", V(0)},
                           {"utime", V(1700000002000)}, {"isSynced", V(1)}});
        // isSynced 2 means already sent, so this row must not appear in the journal.
        put("Tag", "TG2", {{"name", V("sent before")}, {"orderSeq", V(4)}, {"isDel", V(0)},
                           {"utime", V(1700000003000)}, {"isSynced", V(2)}});
    }

    // Takes the table's name in the database, such as ZTAG, not the entity name that put and row
    // use.
    int pending(const std::string& table) {
        return static_cast<int>(scalar("SELECT COUNT(*) FROM " + table + " WHERE ZISSYNCED = 1"));
    }
};

TEST_F(ChangeJournalTest, SmallBookIsWrittenByteForByte) {
    smallBook();
    ASSERT_TRUE(CloudUtil::readyUploadDeltaFile(false));
    const std::string path = std::string(MB_CLOUD_GOLDEN_DIR) + "/small-book.delta";
    // With the variable set, the golden file is rewritten from the present output just before the
    // comparison, which then proves nothing. Check the changed file by eye and run again without
    // the variable.
    if (std::getenv("MB_UPDATE_GOLDEN")) std::ofstream(path, std::ios::binary) << journal();
    const auto golden = fnd::FileUtil::readAll(path);
    ASSERT_TRUE(golden) << path;
    EXPECT_EQ(journal(), *golden);
    EXPECT_EQ(CurrentUser::deltaFileName(), journalPath().filename().string());
    EXPECT_TRUE(CurrentUser::mustDeltaFileUpload());
}

TEST_F(ChangeJournalTest, WritesAppendInUploadOrderAndReadBackAsTheSameTexts) {
    // The transaction is stored first and has the lower utime, yet the asset must come out first.
    // The order of the journal thus follows neither insertion nor time.
    put("InOutCome", "T1", {{"memo", V("x/y")}, {"utime", V(5)}, {"isSynced", V(1)}});
    put("Asset", "A1", {{"NicName", V("Bank")}, {"utime", V(6)}, {"isSynced", V(1)}});
    ASSERT_TRUE(CloudUtil::readyUploadDeltaFile(false));
    const std::string first = journal();
    // The rows stay pending without the marking, so a second write repeats them.
    ASSERT_TRUE(CloudUtil::readyUploadDeltaFile(false));
    ASSERT_EQ(journal(), first + first);
    EXPECT_NE(first.find("x\\/y"), std::string::npos);

    // Each record ends in a comma, so the journal is not valid JSON by itself. Dropping the last
    // character and adding brackets turns "a,b," into "[a,b]".
    auto parsed = fnd::Json::parse("[" + first.substr(0, first.size() - 1) + "]");
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed->size(), 2u);
    EXPECT_EQ((*parsed)[0]["tp"], "asset");
    EXPECT_EQ((*parsed)[1]["tp"], "tx");
    EXPECT_EQ((*parsed)[1]["dt"]["memo"], "x/y");
    // Only three fields were set above, so the record is written with its full set of keys and not
    // just those with values.
    EXPECT_EQ((*parsed)[1]["dt"].size(), 24u);
}

TEST_F(ChangeJournalTest, NothingPendingWritesNothing) {
    put("Tag", "TG", {{"name", V("t")}, {"utime", V(5)}, {"isSynced", V(2)}});
    // Cleared first, so that the check at the end shows that this call did not raise the flag.
    CurrentUser::setMustDeltaFileUpload(false);
    EXPECT_FALSE(CloudUtil::readyUploadDeltaFile(true));
    EXPECT_FALSE(fnd::FileUtil::fileExists(journalPath()));
    EXPECT_FALSE(CurrentUser::mustDeltaFileUpload());
}

TEST_F(ChangeJournalTest, MarkingCoversOnlyTheRowsWrittenAndUnchangedSince) {
    put("Tag", "TG1", {{"name", V("a")}, {"utime", V(10)}, {"isSynced", V(1)}});
    put("Tag", "TG2", {{"name", V("b")}, {"utime", V(20)}, {"isSynced", V(1)}});
    // Passing true asks for the marking as well, but it only runs from the run loop, which leaves
    // room for the changes below.
    ASSERT_TRUE(CloudUtil::readyUploadDeltaFile(true));
    // Before the queued marking runs, TG2 changes again and a new row comes.
    row("Tag", "TG2")->setValue("utime", V(21));
    put("Tag", "TG3", {{"name", V("c")}, {"utime", V(30)}, {"isSynced", V(1)}});
    mbtest::pump(0.1);
    // TG1 still has the utime 10 it was written with and becomes 2. TG2 was written at 20 but now
    // holds 21, so it stays pending and its newer state goes into a later journal. TG3 was never
    // written; marking it would lose it.
    EXPECT_EQ(row("Tag", "TG1")->value("isSynced").asInt64(), 2);
    EXPECT_EQ(row("Tag", "TG2")->value("isSynced").asInt64(), 1);
    EXPECT_EQ(row("Tag", "TG3")->value("isSynced").asInt64(), 1);
    EXPECT_EQ(pending("ZTAG"), 2);
}

TEST_F(ChangeJournalTest, FailedWriteMarksNothing) {
    mbtest::ExpectedErrorLog provoked("CloudUtil", "delta write fail");
    mbtest::ExpectedErrorLog alsoProvoked("FileUtil", "cannot write");
    put("Tag", "TG1", {{"name", V("a")}, {"utime", V(10)}, {"isSynced", V(1)}});
    // A folder where the file should be: the replacement cannot land.
    std::filesystem::create_directories(journalPath() / "blocked");
    CurrentUser::setMustDeltaFileUpload(false);
    // Marking was asked for, so the row that is still pending after the pump shows that a failed
    // write queues none.
    EXPECT_FALSE(CloudUtil::readyUploadDeltaFile(true));
    mbtest::pump(0.1);
    EXPECT_EQ(pending("ZTAG"), 1);
    EXPECT_FALSE(CurrentUser::mustDeltaFileUpload());
}

TEST_F(ChangeJournalTest, UpdateAllSyncedMarksEveryPendingRow) {
    put("Tag", "TG1", {{"utime", V(10)}, {"isSynced", V(1)}});
    put("Memo", "M1", {{"utime", V(10)}, {"isSynced", V(1)}});
    CloudUtil::updateAllSynced(2);
    // Counts cannot be negative, so a sum of zero means that both tables are done.
    EXPECT_EQ(pending("ZTAG") + pending("ZMEMO"), 0);
}

TEST(CloudUtilNames, TablesAndEntities) {
    const auto& names = CloudUtil::arraySyncTableName();
    ASSERT_EQ(names.size(), 18u);
    EXPECT_EQ(names.front(), "asg");
    EXPECT_EQ(names.back(), "codeLink");
    EXPECT_EQ(CloudUtil::entityNameWithTableName("budAmt"), "BudgetAmount");
    // This lookup is exact about case: "budAmt" is known, "budamt" gives an empty name.
    EXPECT_EQ(CloudUtil::entityNameWithTableName("budamt"), "");
    // The second argument makes the lookup ignore case; left out, the same upper-case name finds
    // nothing.
    EXPECT_NE(CloudUtil::recordForTable("TXTAG", true), nullptr);
    EXPECT_EQ(CloudUtil::recordForTable("TXTAG"), nullptr);
}

TEST(CloudUtilNames, ServerStoreNamesReadBack) {
    struct Case {
        const char* name;
        std::int64_t sync, db, reset;
    };
    // The sync version is the first field between underscores, the database version the second and
    // the reset id the fourth. A field counts only if all of it is a number that fits: "12x" and
    // the run of nines give 0, while "+12" and "-4" are accepted. A missing fourth field gives 0,
    // and a .delta name gives 0 for all three.
    const Case cases[] = {
        {"12_19_7_3_user-1.sqlite", 12, 19, 3},
        {"12_19_7_3_user-1.sqlite.gz", 12, 19, 3},
        {"12_19_7_3_user-1.delta", 0, 0, 0},
        {"+12_19_7_3_u.sqlite", 12, 19, 3},
        {"12x_19_7_3_u.sqlite", 0, 19, 3},
        {"12_19_7.sqlite", 12, 19, 0},
        {"99999999999999999999_19_7_3_u.sqlite", 0, 19, 3},
        {"-4_19_7_-1_u.sqlite", -4, 19, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CloudUtil::serverSyncVersionFileName(c.name), c.sync) << c.name;
        EXPECT_EQ(CloudUtil::serverDBVersionFileName(c.name), c.db) << c.name;
        EXPECT_EQ(CloudUtil::serverResetIdFileName(c.name), c.reset) << c.name;
    }
}

TEST_F(ChangeJournalTest, ServerStoreNamesNameTheBookAndUser) {
    // The arguments 12 and 3 land in the first and fourth fields, where the readers tested above
    // look for the sync version and reset id.
    EXPECT_EQ(CloudUtil::makeSqliteFileName(12, 3), "12_19_7_3_user-1.sqlite");
    EXPECT_EQ(CloudUtil::makeGZFileName(12, 3), "12_19_7_3_user-1.sqlite.gz");
}

TEST(CloudErrorTextTest, TextsByCode) {
    // The texts come from the language tables, so these must be loaded first; the last line of the
    // test empties them again for the tests that follow.
    LocalizableXmlUtil::appLocalizableXmlFilePasing();
    net::Error server{"USER_NOT_FOUND", 401, "ignored"};
    // The text is the error's tag with its code in parentheses, and the description is left out.
    // No error at all counts as an empty tag and code 0, hence the leading space below.
    EXPECT_EQ(CloudErrorText::errorMsg(&server), "USER_NOT_FOUND (401)");
    EXPECT_EQ(CloudErrorText::errorMsg(nullptr), " (0)");
    net::Error timeout = net::Error::url(net::Error::TimedOut);
    // In the book's language, not the transfer library's English description.
    EXPECT_EQ(CloudErrorText::errorMsgSync(&timeout),
              net::Error::url(net::Error::TimedOut).description + " (-1001)");
    net::Error offline{"x", -9000, ""};
    EXPECT_NE(CloudErrorText::errorMsg(&offline), CloudErrorText::errorMsgSync(&offline));
    EXPECT_EQ(CloudErrorText::errorSimple().code, -987);
    LocalizableXmlUtil::setTables({}, {});
}

}  // namespace
