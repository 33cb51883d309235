/*
 * Feeds delta files to SaveDelta and checks which records reach the store. A test writes
 * comma-separated records into the server delta folder, names the file to save(), and then reads
 * the rows and the report. The merge rules under test are that the newest mDate wins per table and
 * uid, that equal times change nothing, and that an unreadable record is dropped without taking
 * its neighbours along. The flag passed to save() becomes the rows' isSynced: 2 for records from
 * the server, 1 for the device's own journal.
 */
#include "online/SaveDelta.h"

#include "online/cloud/SyncTestKit.h"
#include "platform/foundation/Date.h"
#include "storage/CloudUtil.h"
#include "support/ErrorLogCheck.h"

namespace {

using synctest::body;
using synctest::delta;
using synctest::SyncTest;
using V = store::Value;
using nlohmann::json;

class SaveDeltaTest : public SyncTest {
  protected:
    // Applies one body as a server file, with the flag the sync engine uses.
    SaveDelta::Report apply(const std::string& text, int flag = 2) {
        // save() takes bare file names and looks for them in the server delta folder, so the text
        // has to be written there first.
        const auto path = PathUtil::serverDeltaFilePath("in.delta");
        EXPECT_TRUE(path);
        EXPECT_TRUE(fnd::FileUtil::writeAtomically(*path, text));
        SaveDelta saver(stack);
        EXPECT_TRUE(saver.save({"in.delta"}, flag));
        return saver.report();
    }
    static json tag(const std::string& uid, const std::string& name, std::int64_t mDate,
                    int isDel = 0) {
        return delta("tag", {{"uid", uid}, {"name", name}, {"order", 1}, {"isDel", isDel},
                             {"mDate", mDate}});
    }
    std::string tagName(const std::string& uid) {
        auto r = row("Tag", uid);
        // The marker keeps a missing row apart from a row with an empty name.
        return r ? r->stringValue("name") : "<none>";
    }
};

TEST_F(SaveDeltaTest, TheNewestVersionOfARecordWinsWhateverItsPlaceInTheFile) {
    // The older version of T1 stands last in the file, so simply applying records in file order
    // would leave "first".
    const auto report =
        apply(body({tag("T1", "second", 200), tag("T1", "first", 100), tag("T2", "other", 50)}));
    EXPECT_EQ(tagName("T1"), "second");
    EXPECT_EQ(row("Tag", "T1")->value("utime").asInt64(), 200);
    EXPECT_EQ(row("Tag", "T1")->value("isSynced").asInt64(), 2);
    EXPECT_EQ(rows("Tag", "T1").size(), 1u);
    // Three records were written, but the two versions of T1 are folded into one before they are
    // counted.
    EXPECT_EQ(report.read, 2u);
    EXPECT_TRUE(report.problems.empty());
}

TEST_F(SaveDeltaTest, SameUidInTwoTablesIsTwoRecords) {
    // Both records have uid X1 and the same time; folding by uid alone would lose one of them.
    apply(body({tag("X1", "tag", 100),
                delta("memo", {{"uid", "X1"}, {"title", "memo"}, {"mDate", 100}})}));
    EXPECT_EQ(tagName("X1"), "tag");
    ASSERT_NE(row("Memo", "X1"), nullptr);
    EXPECT_EQ(row("Memo", "X1")->stringValue("title"), "memo");
}

TEST_F(SaveDeltaTest, OnlyAStrictlyNewerRecordChangesTheRow) {
    put("Tag", "T1", {{"name", V("kept")}, {"utime", V(100)}, {"isSynced", V(1)}});
    apply(body({tag("T1", "same time", 100)}));
    EXPECT_EQ(tagName("T1"), "kept");
    // isSynced staying 1 shows that a refused record leaves the whole row alone, so the local
    // change still waits to be sent.
    EXPECT_EQ(row("Tag", "T1")->value("isSynced").asInt64(), 1);
    apply(body({tag("T1", "newer", 101)}));
    EXPECT_EQ(tagName("T1"), "newer");
}

TEST_F(SaveDeltaTest, DeletionsOfRowsNeverHereMakeNoRows) {
    put("Tag", "T1", {{"name", V("here")}, {"utime", V(10)}, {"isDel", V(0)}});
    // T1 exists and is marked deleted. GONE and the macro with useYN N have no row to mark, so
    // none is made. ZERO is no deletion, but at time 0 it makes no row either.
    apply(body({tag("T1", "here", 20, 1), tag("GONE", "never here", 20, 1),
                delta("macro", {{"uid", "M1"}, {"useYN", "N"}, {"mDate", 20}}),
                tag("ZERO", "cannot win", 0)}));
    EXPECT_EQ(row("Tag", "T1")->value("isDel").asInt64(), 1);
    EXPECT_TRUE(rows("Tag", "GONE").empty());
    EXPECT_TRUE(rows("Tag", "ZERO").empty());
    EXPECT_TRUE(rows("MessageMacro2", "M1").empty());
}

TEST_F(SaveDeltaTest, ABrokenRecordCostsOnlyItself) {
    // Skipped records are written to the error log; this announces those entries as expected.
    mbtest::ExpectedErrorLog provoked("SaveDelta", "skipped");
    const std::string good1 = tag("T1", "one", 10).dump();
    const std::string good2 = tag("T2", "two", 10).dump();
    const std::string good3 = tag("T3", "three", 10).dump();
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> present;
        std::size_t problems;
    };
    // Each text is built by hand because its damage has to sit between or inside otherwise good
    // records. Trailing commas are normal and add no problem, whereas the fourth case has three:
    // one record without uid, one without dt and one that is an array.
    const Case cases[] = {
        {"truncated last record", good1 + "," + good2 + ",{\"dt\":{\"uid\":\"T3\",\"na",
         {"T1", "T2"}, 1},
        {"invalid JSON in the middle",
         good1 + ",{\"dt\":{\"uid\":\"T9\",\"name\":x},\"sv\":19,\"tp\":\"tag\"}," + good3 + ",",
         {"T1", "T3"}, 1},
        {"a text key holding a number",
         good1 + "," + tag("T9", "n", 10).dump().replace(0, 0, "") + "," +
             delta("tag", {{"uid", "T8"}, {"name", 5}, {"mDate", 10}}).dump() + ",",
         {"T1", "T9"}, 1},
        {"records without uid or data",
         good1 + ",{\"tp\":\"tag\",\"dt\":{\"name\":\"no uid\"}},{\"tp\":\"tag\"},[1,2]," + good2,
         {"T1", "T2"}, 3},
        {"garbage between records", good1 + ",]]]," + good2 + ",", {"T1", "T2"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The context is emptied before the raw DELETE, so no row object of the previous case
        // outlives its table row.
        context().reset();
        exec("DELETE FROM ZTAG");
        const auto report = apply(c.text);
        for (const auto& uid : c.present) EXPECT_NE(row("Tag", uid), nullptr) << uid;
        // The total proves that nothing beyond the listed uids came in, such as a half-read T9.
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZTAG"), static_cast<long>(c.present.size()));
        EXPECT_EQ(report.problems.size(), c.problems);
        EXPECT_TRUE(report.saved);
    }
}

TEST_F(SaveDeltaTest, OnlyALeadingStrayPrefixIsDropped) {
    const std::string prefix = "xx";
    // The title contains the same "xx" twice; removing the prefix by a replacement over the whole
    // text would damage it.
    apply(prefix + body({delta("memo", {{"uid", "M1"}, {"title", "xxkeep xx"}, {"mDate", 5}})}));
    ASSERT_NE(row("Memo", "M1"), nullptr);
    EXPECT_EQ(row("Memo", "M1")->stringValue("title"), "xxkeep xx");
}

TEST_F(SaveDeltaTest, TableNamesAnyCaseNullsAsEmptyTextsUnknownTablesSkipped) {
    // Sorted by mDate the tag (1) precedes the link (9). The transaction has the link's time but
    // stands before it in the file, so both ends exist when the link is applied.
    const auto report = apply(body(
        {delta("TX", {{"uid", "R1"}, {"memo", nullptr}, {"amt", nullptr}, {"mDate", 9}}),
         delta("unknown", {{"uid", "U1"}, {"mDate", 9}}),
         delta("TxTag", {{"uid", "L1"}, {"tagUid", "T1"}, {"txUid", "R1"}, {"mDate", 9}}),
         delta("tag", {{"uid", "T1"}, {"name", "t"}, {"mDate", 1}})}));
    auto r = row("InOutCome", "R1");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->value("memo"), V(""));
    EXPECT_EQ(r->value("amount").asDouble(), 0.0);
    // Only the unknown table counts as skipped; TX and TxTag are matched despite their capitals.
    EXPECT_EQ(report.skipped, 1u);
    // The tag came first (older), so the link finds both ends.
    auto link = row("TxTag", "L1");
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->related("tag"), row("Tag", "T1"));
    EXPECT_EQ(link->related("tx"), r);
}

TEST_F(SaveDeltaTest, OwnJournalReappliedStaysPending) {
    put("Tag", "T1", {{"name", V("mine")}, {"utime", V(50)}, {"isSynced", V(1)}});
    // Writes the pending row into the device's own delta file, which saveMyDelta reads back below.
    ASSERT_TRUE(CloudUtil::readyUploadDeltaFile(false));
    // The store is replaced by an older server copy.
    context().reset();
    // Raw SQL puts the row back to time 10, so the journal's version from time 50 is the newer one
    // again.
    exec("UPDATE ZTAG SET ZNAME = 'server', ZUTIME = 10, ZISSYNCED = 2");
    SaveDelta saver(stack);
    // Flag 1 leaves the restored row pending, so it is sent again; with 2 it would pass for a
    // record the server already has.
    EXPECT_TRUE(saver.saveMyDelta(1));
    EXPECT_EQ(tagName("T1"), "mine");
    EXPECT_EQ(row("Tag", "T1")->value("isSynced").asInt64(), 1);
}

TEST_F(SaveDeltaTest, UnsafeFileNamesAreNotRead) {
    const auto outside = home.path() / "outside.delta";
    ASSERT_TRUE(fnd::FileUtil::writeAtomically(outside, body({tag("T1", "x", 5)})));
    SaveDelta saver(stack);
    // One name climbs out of the folder and the other is an absolute path to a file that exists.
    // Both are passed over, and save() still reports success.
    EXPECT_TRUE(saver.save({"../../../../outside.delta", outside.string()}, 2));
    EXPECT_TRUE(rows("Tag", "T1").empty());
}

TEST_F(SaveDeltaTest, FilesAreJoinedInOrderOfModificationTime) {
    const auto a = PathUtil::serverDeltaFilePath("a.delta");
    const auto b = PathUtil::serverDeltaFilePath("b.delta");
    // The file written first holds the newer record, so letting the last file win would leave
    // "older". The missing file between them does not make save() fail.
    ASSERT_TRUE(fnd::FileUtil::writeAtomically(*a, body({tag("T1", "newest", 300)})));
    ASSERT_TRUE(fnd::FileUtil::writeAtomically(*b, body({tag("T1", "older", 200)})));
    SaveDelta saver(stack);
    EXPECT_TRUE(saver.save({"a.delta", "missing.delta", "b.delta"}, 2));
    EXPECT_EQ(tagName("T1"), "newest");
}

}  // namespace
