/*
 * Puts a SQLite store file through replacement, checking and copying on real files in a temporary
 * home. Each test starts from a target of three records, old0 to old2, in a folder of its own, so
 * listing that folder also shows side files left behind. Candidates are built outside that folder,
 * some of them damaged or switched to another journal mode, and handed to the store file calls.
 * Results are read back by opening the store again or by comparing raw bytes. Crash cases first
 * lay out a half-written database with its journal through leaveMidCommit.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "TestModel.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Log.h"
#include "platform/store/StoreFile.h"

namespace storetest {
namespace fs = std::filesystem;

namespace {

// A saved store holding `count` records whose uids start with `prefix`.
void makeBook(const fs::path& path, const std::string& prefix, int count) {
    // The handle ends with this function, before callers copy, damage or replace the file. On a
    // path that already holds a store, the records are added to it.
    auto s = openStore(path);
    for (int i = 0; i < count; ++i) s->context().insertObject("Record", prefix + std::to_string(i));
    // A fatal assertion in a helper leaves just the helper; the calling test carries on.
    ASSERT_TRUE(s->context().save());
}

std::vector<std::string> recordUids(const fs::path& path) {
    auto s = openStore(path);
    // A null store gives an empty list, so the caller's comparison fails without dereferencing
    // null.
    if (!s) return {};
    return fetchUids(s->context(), "Record", store::Predicate(), {{"uid", true}});
}

std::string bytesOf(const fs::path& path) {
    // An unreadable file gives the same empty string as an empty one.
    return fnd::FileUtil::readAll(path).value_or("");
}

std::vector<std::string> folderEntries(const fs::path& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder))
        out.push_back(e.path().filename().string());
    // The directory iterator has no fixed order, so names are sorted before they are compared.
    std::sort(out.begin(), out.end());
    return out;
}

class StoreFileTest : public ::testing::Test {
  protected:
    // Declared first because the paths below are initialised from it.
    mbtest::TempHome home;
    fs::path folder = home.path() / "swap";
    fs::path target = folder / "quenta.sqlite";
    fs::path candidate = home.path() / "restore.sqlite";
    void SetUp() override {
        fs::create_directories(folder);
        makeBook(target, "old", 3);
    }
    // Leaves the store as a kill would in the middle of a transaction of
    // these statements: pages already written to the file and the journal
    // synced beside it (a small cache forces both).
    void leaveMidCommit(const std::vector<std::string>& statements) {
        {
            auto c = store::Connection::open(target);
            ASSERT_TRUE(c);
            exec(*c, "PRAGMA cache_size = 2");
            exec(*c, "BEGIN IMMEDIATE");
            for (const auto& statement : statements) exec(*c, statement);
            fs::path journal = target.string() + "-journal";
            ASSERT_TRUE(fs::exists(journal));
            // Both files are copied while the transaction is still open: the rollback below
            // restores the database and removes its journal.
            fs::copy_file(target, folder / "crashed.sqlite");
            fs::copy_file(journal, folder / "crashed.sqlite-journal");
            exec(*c, "ROLLBACK");
        }
        // The connection is closed by now. SQLite finds a journal by name, so the copy must end up
        // as the database name plus "-journal" to be replayed.
        fs::remove(target);
        fs::rename(folder / "crashed.sqlite", target);
        fs::rename(folder / "crashed.sqlite-journal", target.string() + "-journal");
    }
};

}  // namespace

TEST_F(StoreFileTest, ValidCandidateTakesThePlaceOfTheStore) {
    makeBook(candidate, "new", 2);
    // Checked on its own first, so a failure below points at the replacement and not at the
    // candidate.
    ASSERT_TRUE(store::StoreFile::validate(candidate, {"Z_PRIMARYKEY", "ZRECORD"}));
    auto r = store::StoreFile::replace(target, candidate, {"ZRECORD"});
    ASSERT_TRUE(r) << r.error().message;
    EXPECT_EQ(recordUids(target), (std::vector<std::string>{"new0", "new1"}));
    // The candidate is copied, not moved: it is still there afterwards.
    EXPECT_TRUE(fs::exists(candidate));
    EXPECT_EQ(folderEntries(folder), std::vector<std::string>{"quenta.sqlite"});
}

TEST_F(StoreFileTest, BadCandidatesAreRefusedAndTheStoreStaysIntact) {
    std::string before = bytesOf(target);
    makeBook(candidate, "new", 400);
    // Garbage over the middle of the file: the pages of the records.
    std::string bytes = bytesOf(candidate);
    ASSERT_GT(bytes.size(), 3u * 4096);
    // Bytes 4104 to 12287 are overwritten. The first 4096, with the database header, stay as they
    // were, so the damage shows only to a check that reads further.
    for (size_t i = 4096 + 8; i < 3 * 4096; ++i) bytes[i] = static_cast<char>(i * 7);
    fs::path corrupt = home.path() / "corrupt.sqlite";
    ASSERT_TRUE(fnd::FileUtil::writeAtomically(corrupt, bytes));
    fs::path text = home.path() / "text.sqlite";
    ASSERT_TRUE(fnd::FileUtil::writeAtomically(text, std::string(5000, 'x')));
    fs::path truncated = home.path() / "truncated.sqlite";
    // Cut at 5000 bytes, a little past the first 4096, while the header still describes the longer
    // file.
    ASSERT_TRUE(fnd::FileUtil::writeAtomically(truncated, bytes.substr(0, 5000)));
    fs::path foreign = home.path() / "foreign.sqlite";
    {
        auto c = store::Connection::open(foreign, store::Connection::OpenMode::Create);
        ASSERT_TRUE(c);
        // A sound database that lacks both required tables, so it is the table check that must
        // refuse it.
        exec(*c, "CREATE TABLE INOUTCOME (AID INTEGER PRIMARY KEY AUTOINCREMENT, UID TEXT)");
    }

    std::vector<std::string> logged;
    fnd::Log::setSink([&](fnd::Log::Level, std::string_view, std::string_view line) {
        logged.emplace_back(line);
    });
    for (const fs::path& bad :
         {corrupt, text, truncated, foreign, home.path() / "missing.sqlite"}) {
        auto r = store::StoreFile::replace(target, bad, {"Z_PRIMARYKEY", "ZRECORD"});
        EXPECT_FALSE(r) << bad;
        EXPECT_EQ(bytesOf(target), before) << bad;
        // The reason names the file, not the folders of the data home.
        if (!r) {
            EXPECT_EQ(r.error().message.find(home.path().string()), std::string::npos);
        }
    }
    // The sink holds a reference to the local list and must be gone before the list is. The loop
    // above uses EXPECT, which does not return early, so this line is reached after failures too.
    fnd::Log::setSink({});
    // Without a logged line the loop below would pass without checking anything.
    ASSERT_FALSE(logged.empty());
    for (const std::string& line : logged)
        EXPECT_EQ(line.find(home.path().string()), std::string::npos) << line;
    EXPECT_EQ(folderEntries(folder), std::vector<std::string>{"quenta.sqlite"});
    EXPECT_EQ(recordUids(target), (std::vector<std::string>{"old0", "old1", "old2"}));
}

TEST_F(StoreFileTest, AHotJournalOfTheOldStoreNeverReachesTheNewOne) {
    makeBook(candidate, "new", 300);
    // The update touches each uid and the 200000-byte blob overflows the small cache, so the
    // journal holds original pages of the old store.
    leaveMidCommit({"UPDATE ZRECORD SET ZUID = ZUID || '-changed'",
                    "CREATE TABLE filler (x BLOB)",
                    "INSERT INTO filler VALUES (zeroblob(200000))"});

    auto r = store::StoreFile::replace(target, candidate, {"ZRECORD"});
    ASSERT_TRUE(r) << r.error().message;
    // Were the old journal still beside the target, the next open would write its pages into the
    // new file, which this check and the 300 uids would show.
    EXPECT_TRUE(store::StoreFile::validate(target, {"ZRECORD"}));
    auto uids = recordUids(target);
    EXPECT_EQ(uids.size(), 300u);
    EXPECT_EQ(uids.front(), "new0");
}

TEST_F(StoreFileTest, ABookWhoseLastCommitWasCutShortOpensAsItWasBeforeIt) {
    // Adds to the store made in SetUp: 3 old records and 297 more give the 300 expected at the
    // end.
    makeBook(target, "more", 297);
    // A schema over several pages, as a book's tables and indexes make.
    {
        auto c = store::Connection::open(target);
        ASSERT_TRUE(c);
        for (int i = 0; i < 60; ++i)
            exec(*c, "CREATE TABLE extra" + std::to_string(i) + " (a_column_with_a_long_name TEXT, another_long_column_name BLOB, yet_another_column INTEGER)");
    }
    // A kill in the middle of a commit that changed the schema and many
    // pages.
    std::vector<std::string> cut;
    for (int i = 0; i < 50; ++i) cut.push_back("DROP TABLE extra" + std::to_string(i));
    cut.push_back("CREATE TABLE filler (x BLOB)");
    cut.push_back("INSERT INTO filler VALUES (randomblob(400000))");
    cut.push_back("DELETE FROM ZRECORD");
    leaveMidCommit(cut);

    // Runs before an ordinary open, with the journal still in place. Finding 300 records
    // afterwards shows that the interrupted DELETE was undone.
    auto checked = store::StoreFile::checkBeforeOpen(target, {"ZRECORD"}, true);
    ASSERT_TRUE(checked) << checked.error().message;
    EXPECT_EQ(recordUids(target).size(), 300u);
}

TEST_F(StoreFileTest, ACandidateKeptWithAWriteAheadLogIsTakenWithARollbackJournal) {
    makeBook(candidate, "new", 5);
    {
        auto c = store::Connection::open(candidate);
        ASSERT_TRUE(c);
        // This mode is recorded in the file itself and outlasts the connection.
        exec(*c, "PRAGMA journal_mode=WAL");
    }
    // Confirms that the switch took hold; otherwise the checks below would prove nothing.
    ASSERT_EQ(bytesOf(candidate)[18], 2);
    auto r = store::StoreFile::replace(target, candidate, {"ZRECORD"});
    ASSERT_TRUE(r) << r.error().message;
    // Header bytes 18 and 19 say how the file is written: 1 for a rollback
    // journal, 2 for a write-ahead log.
    const std::string taken = bytesOf(target);
    EXPECT_EQ(taken[18], 1);
    EXPECT_EQ(taken[19], 1);
    EXPECT_EQ(recordUids(target).size(), 5u);
    EXPECT_EQ(folderEntries(folder), std::vector<std::string>{"quenta.sqlite"});
}

TEST_F(StoreFileTest, ACommittedCopyLeavesOutAWriteStillUnderWay) {
    auto writer = store::Connection::open(target);
    ASSERT_TRUE(writer);
    exec(*writer, "BEGIN IMMEDIATE");
    // The change is made but not committed, and the writer keeps its lock while the copy is taken.
    exec(*writer, "UPDATE ZRECORD SET ZUID = ZUID || '-changed'");
    const fs::path copy = home.path() / "copy.sqlite";
    auto r = store::StoreFile::copyCommitted(target, copy);
    ASSERT_TRUE(r) << r.error().message;
    // Committing after the copy shows that copying did not disturb the writer.
    exec(*writer, "COMMIT");
    EXPECT_EQ(recordUids(copy), (std::vector<std::string>{"old0", "old1", "old2"}));
    EXPECT_EQ(recordUids(target), (std::vector<std::string>{"old0-changed", "old1-changed", "old2-changed"}));
}

TEST_F(StoreFileTest, ACommittedCopyOfNoDatabaseFailsAndLeavesNothingToUse) {
    const fs::path copy = home.path() / "copy.sqlite";
    EXPECT_FALSE(store::StoreFile::copyCommitted(home.path() / "missing.sqlite", copy));
    // Opening a missing source must not create it as an empty database.
    EXPECT_FALSE(fs::exists(home.path() / "missing.sqlite"));
    EXPECT_FALSE(fs::exists(copy));
}

}  // namespace storetest
