/*
 * Drives the store stack over real SQLite files in a temporary home: opening, rebuilding,
 * repairing, replacing and refusing a book. The stack asks a callback for its path, so a test
 * changes the active file by assigning `storePath`, and the stack follows when it is next rebuilt.
 * Candidate files are made by a second stack or by raw SQL and then offered to the stack under
 * test. Results are read both through the context and by raw SQL, because objects held in memory
 * can differ from the rows on file. Where a refusal is logged, the expected line is declared
 * before it is provoked.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <fstream>
#include <functional>

#include "StorageFixture.h"
#include "platform/foundation/FileUtil.h"
#include "storage/BaseRepository.h"
#include "storage/CategoryMO.h"
#include "storage/InOutCome.h"
#include "support/ErrorLogCheck.h"

namespace storagetest {
namespace fs = std::filesystem;

namespace {

class StoreStackTest : public StorageTest {
  protected:
    // Sorted by uid, so the expected lists do not depend on the order of insertion. A failed fetch
    // fails the test and gives an empty list.
    std::vector<std::string> recordUids() {
        store::FetchRequest r(InOutCome::kEntityName);
        r.sortDescriptors = {{"uid", true}};
        auto result = context().fetch(r);
        EXPECT_TRUE(result);
        std::vector<std::string> out;
        if (result)
            for (const auto& o : *result) out.push_back(o->stringValue("uid"));
        return out;
    }
    void addRecord(const std::string& uid) {
        context().insertObject(InOutCome::kEntityName, uid);
        // In a helper, ASSERT leaves the helper and not the test that called it, so the test runs
        // on after a failed save.
        ASSERT_TRUE(context().save());
    }
    // A store file of the program's layout holding one record, made beside
    // the active store.
    fs::path makeStoreFile(const std::string& name, const std::string& uid) {
        fs::path file = storePath.parent_path() / name;
        // The lambda keeps its own copy of the path. `other` closes when the function returns, so
        // the caller gets a file that no stack holds open.
        StoreStack other([file] { return file; });
        other.managedObjectContext()->insertObject(InOutCome::kEntityName, uid);
        EXPECT_TRUE(other.managedObjectContext()->save());
        return file;
    }
    // The name of the records' text index table.
    std::string recordTextIndex() {
        // An entity that is not found gives an empty name, which the callers assert against before
        // building SQL from it.
        for (const auto& e : stack.managedObjectModel()->entities())
            if (e->name() == InOutCome::kEntityName) return e->textIndexTable();
        return {};
    }
    bool hasJournal(const fs::path& db) {
        // The side files SQLite keeps next to a database: the rollback journal, the write-ahead
        // log and its shared memory.
        for (const char* suffix : {"-journal", "-wal", "-shm"})
            if (fs::exists(db.string() + suffix)) return true;
        return false;
    }
};

void writeBytes(const fs::path& file, const std::string& bytes) {
    // Replaces what the file held. The stream is a temporary and closes at the end of the
    // statement, so the bytes are on file before the next step reads them.
    std::ofstream(file, std::ios::binary) << bytes;
}

std::string readBytes(const fs::path& file) {
    return fnd::FileUtil::readAll(file).value_or("");
}

}  // namespace

// cleanAllData closes the stack and opens it on the path the callback answers at that moment. It
// erases no rows: the list is empty afterwards because the user's file is new.
TEST_F(StoreStackTest, CleanAllDataRebuildsBothWaysInOnTheCurrentFile) {
    int tearDowns = 0;
    stack.setWillTearDown([&] { ++tearDowns; });
    addRecord("signed-out");
    // Held across the rebuild to see that it is detached from its context rather than left
    // pointing at a closed one.
    auto old = context().fetch(InOutCome::fetchRequest())->front();

    // Signing in moves the active store to the user's folder.
    fs::create_directories(home.path() / "user");
    storePath = home.path() / "user" / "quenta.sqlite";
    stack.cleanAllData();
    EXPECT_EQ(tearDowns, 1);
    EXPECT_EQ(old->context(), nullptr);  // objects of the old file are let go
    EXPECT_EQ(stack.myDB().path(), storePath);
    EXPECT_TRUE(recordUids().empty());

    addRecord("signed-in");
    // The raw count and the fetch have to agree, which shows that the context and myDB() are on
    // the same file.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZINOUTCOME"), 1);
    EXPECT_EQ(recordUids(), std::vector<std::string>{"signed-in"});
    // Raw writes are seen by the context, as the aggregates rely on.
    exec("UPDATE ZINOUTCOME SET ZCONTENT = 'raw'");
    // Without this the context could answer with the values it already holds instead of the raw
    // update.
    context().refreshAll();
    EXPECT_EQ(
        mb::entity::as<InOutCome>(context().fetch(InOutCome::fetchRequest())->front())->Content(),
        "raw");
}

TEST_F(StoreStackTest, DuplicateUidsOfAnOlderFileAreRepairedAfterABackup) {
    addRecord("keep");
    // The subquery has two rows, so the single key row of Category is joined twice and two
    // categories with the uid 'c' result.
    exec(
        "INSERT INTO ZCATEGORY (Z_ENT, Z_OPT, ZUID) SELECT Z_ENT, 1, 'c' FROM Z_PRIMARYKEY, "
        "(SELECT 1 UNION ALL SELECT 2) WHERE Z_NAME = 'Category'");
    // Adds a second 'keep' beside the one saved above.
    exec(
        "INSERT INTO ZINOUTCOME (Z_ENT, Z_OPT, ZUID) SELECT Z_ENT, 1, 'keep' FROM Z_PRIMARYKEY "
        "WHERE Z_NAME = 'InOutCome'");
    // A file from an older version: it lacks the uid indexes of this layout.
    exec("DROP INDEX MB_CATEGORY_UID");
    exec("DROP INDEX MB_INOUTCOME_UID");
    fs::path backup = home.path() / "beforeUidFix.ztbak";
    // copy_file throws when its target exists, so the hook would fail the test if it ran a second
    // time.
    stack.setBackupBeforeRepair([&](const fs::path& file) { fs::copy_file(file, backup); });

    // Reopening the file is what runs the backup hook and then the repair.
    stack.cleanAllData();
    ASSERT_TRUE(stack.managedObjectContext());
    // The copy was taken before the repair touched the file.
    {
        auto copy = store::Connection::open(backup);
        ASSERT_TRUE(copy);
        store::Statement st = copy->prepare("SELECT COUNT(*) FROM ZCATEGORY WHERE ZUID = 'c'");
        ASSERT_TRUE(st.next());
        EXPECT_EQ(st.columnInt(0), 2);
    }
    // Records and categories are repaired differently. Both records survive, one under a new uid,
    // because two entries may be different payments. Of the two categories, one keeps 'c' and the
    // other is renamed to 'c_' with a suffix and marked deleted.
    EXPECT_EQ(recordUids().size(), 2u);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZINOUTCOME WHERE ZUID = 'keep'"), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZCATEGORY WHERE ZUID = 'c' AND ZISDEL IS NULL"), 1);
    // An underscore matches any character in LIKE, so it is escaped to stand for itself; the
    // backslash is doubled for C++.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZCATEGORY WHERE ZUID LIKE 'c\\_%' ESCAPE '\\' AND "
                     "ZISDEL = 1"),
              1);
}

// The candidates fail for different reasons, from bytes that are no database to a full store with
// something extra in its schema. After each one the old record has to be there, both in the
// context and on file.
TEST_F(StoreStackTest, ReplacementRefusesABadFileAndKeepsTheOldStore) {
    mbtest::ExpectedErrorLog provoked("StoreStack", "isCopySuccess Fail");
    addRecord("old");
    fs::path folder = storePath.parent_path();

    fs::path garbage = folder / "garbage.sqlite";
    writeBytes(garbage, std::string(4096, 'x'));

    fs::path otherLayout = folder / "other-layout.sqlite";
    // A sound database whose table lacks the Z prefix of this layout. AUTOINCREMENT makes SQLite
    // add its sqlite_sequence table, which the last check of this test looks for.
    execOn(otherLayout,
           "CREATE TABLE INOUTCOME (Z_PK INTEGER PRIMARY KEY AUTOINCREMENT, uid TEXT)");

    fs::path truncated = makeStoreFile("whole.sqlite", "new");
    // The header stays intact while the pages of the second half are missing, so a look at the
    // start of the file would not reveal it.
    fs::resize_file(truncated, fs::file_size(truncated) / 2);

    // A backup whose own SQL would act on every later save or read.
    fs::path planted = makeStoreFile("planted.sqlite", "new");
    // With this trigger in place, an insert would delete the other records.
    execOn(planted,
           "CREATE TRIGGER wipe AFTER INSERT ON ZINOUTCOME BEGIN "
           "DELETE FROM ZINOUTCOME WHERE Z_PK <> new.Z_PK; END");
    fs::path viewed = makeStoreFile("viewed.sqlite", "new");
    execOn(viewed, "CREATE VIEW everything AS SELECT * FROM ZINOUTCOME");
    fs::path extra = makeStoreFile("extra.sqlite", "new");
    execOn(extra, "CREATE TABLE notes (body TEXT)");

    for (const fs::path& candidate :
         {garbage, otherLayout, truncated, folder / "missing.sqlite", planted, viewed, extra}) {
        auto result = stack.replaceStore(candidate);
        EXPECT_FALSE(result) << candidate;
        EXPECT_EQ(recordUids(), std::vector<std::string>{"old"}) << candidate;
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZINOUTCOME WHERE ZUID = 'old'"), 1) << candidate;
        // A refused candidate stays where it was, and trying a missing one must not create it, as
        // opening a database can.
        EXPECT_EQ(fs::exists(candidate), candidate.filename() != "missing.sqlite");
    }
    // The other-layout file brought this table with it, so its absence shows that nothing of that
    // schema got into the book.
    EXPECT_FALSE(stack.myDB().tableExists("sqlite_sequence"));
}

// Nothing of a refused file reaches the book, so what the book's users hold
// stays usable: fetched objects, a change not yet saved, kept statements.
// A stack that is not open on the active file is still rebuilt on it.
TEST_F(StoreStackTest, ARefusedReplacementLeavesTheStackOpenOnTheBookAsItIs) {
    mbtest::ExpectedErrorLog provoked("StoreStack", "isCopySuccess Fail");
    int tearDowns = 0;
    stack.setWillTearDown([&] { ++tearDowns; });
    addRecord("old");
    // Three things are held across the refusal: a fetched object, an unsaved insert and a kept
    // statement.
    auto held = context().fetch(InOutCome::fetchRequest())->front();
    context().insertObject(InOutCome::kEntityName, "pending");
    store::Statement* kept = stack.keptStatement("SELECT COUNT(*) FROM ZINOUTCOME");
    ASSERT_NE(kept, nullptr);
    fs::path garbage = storePath.parent_path() / "garbage.sqlite";
    writeBytes(garbage, std::string(4096, 'x'));
    // Read while the insert is still pending, so the comparison below also shows that a refusal
    // does not save on the user's behalf.
    const std::string before = readBytes(storePath);

    EXPECT_FALSE(stack.replaceStore(garbage));
    EXPECT_EQ(tearDowns, 0);
    EXPECT_EQ(readBytes(storePath), before);
    EXPECT_EQ(held->context(), &context());
    // The same pointer means that the statement was kept and not prepared anew.
    EXPECT_EQ(stack.keptStatement("SELECT COUNT(*) FROM ZINOUTCOME"), kept);
    EXPECT_TRUE(context().hasChanges());
    ASSERT_TRUE(context().save());
    EXPECT_EQ(recordUids(), (std::vector<std::string>{"old", "pending"}));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZINOUTCOME"), 2);

    // Signed in meanwhile: the refusal opens the stack on the user's file.
    fs::create_directories(home.path() / "user");
    storePath = home.path() / "user" / "quenta.sqlite";
    // The candidate is as bad as before, but now the stack is open on a file that is no longer the
    // active one. So this refusal does rebuild: one teardown, and the held object loses its
    // context.
    EXPECT_FALSE(stack.replaceStore(garbage));
    EXPECT_EQ(tearDowns, 1);
    EXPECT_EQ(held->context(), nullptr);
    EXPECT_EQ(stack.myDB().path(), storePath);
    EXPECT_TRUE(recordUids().empty());
}

TEST_F(StoreStackTest, ReplacementPutsAValidFileInPlace) {
    addRecord("old");
    // A journal left beside the old store must not be applied to the new one.
    writeBytes(storePath.string() + "-journal", "");
    // makeStoreFile builds in the folder of the active store under another name, so the active
    // file itself is not touched before the replacement.
    fs::path candidate = makeStoreFile("restore.sqlite", "new");

    ASSERT_TRUE(stack.replaceStore(candidate));
    EXPECT_EQ(recordUids(), std::vector<std::string>{"new"});
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZINOUTCOME"), 1);
    // replaceStore copies: the candidate is still there, unlike with moveStoreIntoPlace, which
    // takes the file away.
    EXPECT_TRUE(fs::exists(candidate));
    EXPECT_FALSE(hasJournal(storePath));
}

// A statement belongs to the connection it was prepared on, so it cannot outlive a rebuild. The
// lambda asks the stack for it at each count instead of holding the pointer across replaceStore or
// cleanAllData.
TEST_F(StoreStackTest, AKeptStatementReadsTheStoreInPlace) {
    addRecord("old");
    const std::string sql = "SELECT COUNT(*) FROM ZINOUTCOME WHERE ZUID = ?";
    auto count = [&](const char* uid) -> std::int64_t {
        store::Statement* st = stack.keptStatement(sql);
        // -1 marks a missing statement or row, which a count of 0 could not be told from.
        if (!st) return -1;
        st->bindText(1, uid);
        const std::int64_t n = st->next() ? st->columnInt64(0) : -1;
        // SQLite refuses new bindings on a statement that has been stepped and not reset, so the
        // next count depends on this.
        st->reset();
        return n;
    };
    EXPECT_EQ(count("old"), 1);
    ASSERT_TRUE(stack.replaceStore(makeStoreFile("restore.sqlite", "new")));
    EXPECT_EQ(count("old"), 0);
    EXPECT_EQ(count("new"), 1);
    stack.cleanAllData();
    // cleanAllData reopened the same file, so the record is still counted.
    EXPECT_EQ(count("new"), 1);
    // SQL that cannot be prepared gives null.
    EXPECT_EQ(stack.keptStatement("SELECT FROM nothing"), nullptr);
}

TEST_F(StoreStackTest, ABuiltStoreMovesInOnlyWhenWrittenWholeWithItsTables) {
    mbtest::ExpectedErrorLog provoked("StoreStack", "isCopySuccess Fail");
    addRecord("old");
    fs::path folder = storePath.parent_path();
    fs::path garbage = folder / "garbage.sqlite";
    writeBytes(garbage, std::string(4096, 'x'));
    fs::path otherLayout = folder / "other-layout.sqlite";
    execOn(otherLayout, "CREATE TABLE INOUTCOME (uid TEXT)");
    // A journal beside it: the transaction that wrote it never finished.
    fs::path unfinished = makeStoreFile("unfinished.sqlite", "half");
    writeBytes(unfinished.string() + "-journal", std::string(512, 'j'));

    // The unfinished store would hold a full set of tables if read alone; the journal beside it is
    // what rules it out.
    for (const fs::path& candidate : {garbage, otherLayout, unfinished, folder / "missing.sqlite"}) {
        EXPECT_FALSE(stack.moveStoreIntoPlace(candidate)) << candidate;
        EXPECT_EQ(recordUids(), std::vector<std::string>{"old"}) << candidate;
    }

    fs::path built = makeStoreFile("built.sqlite", "new");
    ASSERT_TRUE(stack.moveStoreIntoPlace(built));
    EXPECT_EQ(recordUids(), std::vector<std::string>{"new"});
    // The file was moved and not copied, so nothing is left under its old name.
    EXPECT_FALSE(fs::exists(built));
}

// The check may run anywhere before the move; the move takes only the file
// that was checked. Whatever happened to it since, the old book stays.
TEST_F(StoreStackTest, ACheckedStoreMovesInOnlyWhileItIsTheFileThatWasChecked) {
    mbtest::ExpectedErrorLog provoked("StoreStack", "isCopySuccess Fail");
    addRecord("old");
    const fs::path folder = storePath.parent_path();
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> change;
    };
    // The changes are made between the check and the move. They range from new content to a
    // missing file, so a test for existence would not be enough.
    const Case cases[] = {
        {"a record added", [](const fs::path& f) { execOn(f, "INSERT INTO ZINOUTCOME (ZUID) VALUES ('added')"); }},
        {"bytes appended", [](const fs::path& f) { std::ofstream(f, std::ios::binary | std::ios::app) << "x"; }},
        {"another store in its place",
         [&](const fs::path& f) {
             // The replacement is a full store that would pass a check of its own, so it has to be
             // told apart from the file that was checked.
             const fs::path other = makeStoreFile("other.sqlite", "other");
             fs::rename(other, f);
         }},
        {"a journal beside it", [](const fs::path& f) { writeBytes(f.string() + "-journal", std::string(512, 'j')); }},
        {"gone", [](const fs::path& f) { fs::remove(f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path built = makeStoreFile("built.sqlite", "new");
        // The check is static and takes the model instead of the open book, so it does not depend
        // on the stack's connection. Its result is what the move compares the file with.
        auto checked = StoreStack::checkBuiltStore(built, *stack.managedObjectModel());
        ASSERT_TRUE(checked);
        c.change(built);
        EXPECT_FALSE(stack.moveStoreIntoPlace(*checked));
        EXPECT_EQ(recordUids(), std::vector<std::string>{"old"});
        std::error_code ec;
        // Clears the leftovers for the next case, since makeStoreFile would open an existing
        // built.sqlite and add to it. With `ec`, removing a file that is already gone does not
        // throw.
        for (const char* suffix : {"", "-journal"}) fs::remove(built.string() + suffix, ec);
    }
    // The same steps without a change succeed, so the refusals above come from the changes and not
    // from the way the file was built.
    const fs::path built = makeStoreFile("built.sqlite", "new");
    auto checked = StoreStack::checkBuiltStore(built, *stack.managedObjectModel());
    ASSERT_TRUE(checked);
    ASSERT_TRUE(stack.moveStoreIntoPlace(*checked));
    EXPECT_EQ(recordUids(), std::vector<std::string>{"new"});
    EXPECT_FALSE(fs::exists(built));
}

// A store built by statements of its own may hold rows its text index does
// not: the check brings the index in step, so the moved store finds texts
// at once and its open has nothing to build.
TEST_F(StoreStackTest, TheCheckBringsTheTextIndexInStepWithTheRows) {
    const fs::path built = makeStoreFile("built.sqlite", "new");
    // Taken from the model of the open stack, which describes the same layout as the file built
    // beside it.
    const std::string index = recordTextIndex();
    ASSERT_FALSE(index.empty());
    // Rows written behind the index's back, as raw statements do.
    execOn(built, "UPDATE ZINOUTCOME SET ZCONTENT = 'lunch at noon'");
    auto checked = StoreStack::checkBuiltStore(built, *stack.managedObjectModel());
    ASSERT_TRUE(checked);
    // A read-only connection cannot bring the index up to date itself, so what it finds is the
    // work of the check.
    auto db = store::Connection::open(built, store::Connection::OpenMode::ReadOnly);
    ASSERT_TRUE(db);
    // Looks into the `_content` table, where the full-text index keeps its copy of the text in
    // columns c0, c1 and so on. Both columns are searched, so the test does not depend on which
    // one holds ZCONTENT.
    store::Statement st = db->prepare("SELECT COUNT(*) FROM " + store::quoteIdentifier(index + "_content") +
                                      " WHERE c0 LIKE '%noon%' OR c1 LIKE '%noon%'");
    ASSERT_TRUE(st.next()) << st.error().message;
    EXPECT_EQ(st.columnInt64(0), 1);
}

// A new store's text index is made empty, and an import fills the rows by
// statements of its own: the check fills that index where it is, with no
// change of the schema, and the moved store finds the texts.
TEST_F(StoreStackTest, TheCheckFillsAnEmptyTextIndexWithoutChangingTheSchema) {
    const fs::path built = makeStoreFile("built.sqlite", "new");
    const std::string index = recordTextIndex();
    ASSERT_FALSE(index.empty());
    // The order matters: the index is emptied first, and then the record gets a text that the
    // index does not know. The index table itself stays.
    execOn(built, "DELETE FROM " + store::quoteIdentifier(index) +
                      "; UPDATE ZINOUTCOME SET ZCONTENT = 'lunch at noon'");
    // SQLite raises schema_version when the schema changes, so dropping and remaking the index
    // would show here even if the result looked the same. The connection closes with each call and
    // does not get in the way of the check.
    const auto schemaVersion = [&built] {
        auto db = store::Connection::open(built, store::Connection::OpenMode::ReadOnly);
        store::Statement st = db->prepare("PRAGMA schema_version");
        return st.next() ? st.columnInt64(0) : -1;
    };
    const std::int64_t before = schemaVersion();
    auto checked = StoreStack::checkBuiltStore(built, *stack.managedObjectModel());
    ASSERT_TRUE(checked);
    EXPECT_EQ(schemaVersion(), before);
    ASSERT_TRUE(stack.moveStoreIntoPlace(*checked));
    // MATCH against the table's own name searches its indexed columns. It goes through the index
    // itself and not the stored rows, so one hit for 'noon' shows that the text can be found after
    // the move.
    store::Statement st = stack.myDB().prepare("SELECT COUNT(*) FROM " + store::quoteIdentifier(index) +
                                               " WHERE " + store::quoteIdentifier(index) + " MATCH 'noon'");
    ASSERT_TRUE(st.next()) << st.error().message;
    EXPECT_EQ(st.columnInt64(0), 1);
}

// A Cancel during the check of a large import stops its statements rather
// than waiting for them to end: the check fails and nothing moves.
TEST_F(StoreStackTest, AStoppedCheckFailsWithoutWaitingForItsStatements) {
    addRecord("old");
    const fs::path built = makeStoreFile("built.sqlite", "new");
    // The recursive query counts from 1 to 5000 and gives records 'many1' with 'lunch 1' up to
    // 'many5000' with 'lunch 5000', added to the one named 'new'.
    execOn(built,
           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
           "INSERT INTO ZINOUTCOME (ZUID, ZCONTENT) SELECT 'many' || i, 'lunch ' || i FROM n");
    // Set before the check begins, so the result does not depend on timing.
    std::atomic<bool> stop{true};
    auto stopped = StoreStack::checkBuiltStore(built, *stack.managedObjectModel(), &stop);
    ASSERT_FALSE(stopped);
    // The error carries SQLite's own word for a stopped statement, which tells a cancel from a
    // check that found something wrong.
    EXPECT_NE(stopped.error().message.find("interrupt"), std::string::npos) << stopped.error().message;
    EXPECT_EQ(recordUids(), std::vector<std::string>{"old"});

    stop = false;
    // The same file passes once the flag is lowered, so the stopped check did not spoil it.
    auto checked = StoreStack::checkBuiltStore(built, *stack.managedObjectModel(), &stop);
    ASSERT_TRUE(checked) << checked.error().message;
    ASSERT_TRUE(stack.moveStoreIntoPlace(*checked));
    // 5000 generated records and the one from makeStoreFile.
    EXPECT_EQ(recordUids().size(), 5001u);
}

TEST_F(StoreStackTest, UploadedFileMustBeAPlainNameInTheStoreFolder) {
    mbtest::ExpectedErrorLog provoked("StoreStack", "isCopySuccess Fail");
    int tearDowns = 0;
    stack.setWillTearDown([&] { ++tearDowns; });
    addRecord("old");
    makeStoreFile("elsewhere.sqlite", "outside");
    fs::create_directories(home.path() / "sub");
    // A full store, so its refusal below comes from the folder in its name and not from its
    // content.
    fs::copy_file(storePath.parent_path() / "elsewhere.sqlite", home.path() / "sub" / "x.sqlite");
    fs::path bad = storePath.parent_path() / "bad.sqlite";
    writeBytes(bad, "not a database");

    // The names cover an empty one, a parent folder, a subfolder with either kind of slash, a
    // leading dot, the active store itself, a missing file and one that is no database.
    for (const char* name : {"", "../quenta.sqlite", "sub/x.sqlite", "..\\x.sqlite", ".hidden",
                             "quenta.sqlite", "missing.sqlite", "bad.sqlite"}) {
        EXPECT_FALSE(stack.newFileUploaded(name)) << name;
        EXPECT_EQ(recordUids(), std::vector<std::string>{"old"}) << name;
    }
    EXPECT_TRUE(fs::exists(bad));  // a failed upload stays where it was
    EXPECT_EQ(tearDowns, 0);        // and the open book with it

    makeStoreFile("upload.sqlite", "uploaded");
    ASSERT_TRUE(stack.newFileUploaded("upload.sqlite"));
    // One teardown for the accepted upload, after none for the refused names.
    EXPECT_EQ(tearDowns, 1);
    EXPECT_EQ(recordUids(), std::vector<std::string>{"uploaded"});
    EXPECT_FALSE(fs::exists(storePath.parent_path() / "upload.sqlite"));
}

TEST_F(StoreStackTest, TerminationSavesPendingChanges) {
    context().insertObject(InOutCome::kEntityName, "pending");
    // Saves the pending insert without a call to save() by the test; the raw count shows that the
    // row reached the file.
    stack.applicationWillTerminate();
    EXPECT_FALSE(context().hasChanges());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZINOUTCOME WHERE ZUID = 'pending'"), 1);
}

TEST_F(StoreStackTest, AFileThatIsNotAStoreLeavesNoContext) {
    mbtest::ExpectedErrorLog provoked("StoreStack", "refused the store");
    // Nothing has opened the stack yet in this test, so its first open finds these bytes.
    writeBytes(storePath, std::string(4096, 'x'));
    EXPECT_EQ(stack.managedObjectContext(), nullptr);
    EXPECT_TRUE(stack.openError());
    // A repository passes the null on, so its callers have to expect a missing context.
    EXPECT_EQ(BaseRepository(stack).getContext(), nullptr);
}

// Each case makes a file, opens a stack on it and expects a refusal that gives its own reason and
// changes no byte. The missing tables listed here are ones a book cannot do without, so they are
// not made again on opening.
TEST_F(StoreStackTest, ForeignOrDamagedFilesAreRefusedAndLeftByteForByte) {
    mbtest::ExpectedErrorLog provoked("StoreStack", "refused the store");
    const fs::path folder = home.path() / "cases";
    fs::create_directories(folder);
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* says;
    };
    // Gives back a function that first makes a full store and then drops one table. The inner
    // block closes the stack before the raw change, so the file is at rest when it is altered.
    auto ourStoreLacking = [this](const char* table) {
        return [this, table](const fs::path& file) {
            {
                StoreStack made([file] { return file; });
                ASSERT_TRUE(made.managedObjectContext());
            }
            execOn(file, std::string("DROP TABLE ") + table);
        };
    };
    auto ourStoreWith = [](const char* sql) {
        return [sql](const fs::path& file) {
            {
                StoreStack made([file] { return file; });
                ASSERT_TRUE(made.managedObjectContext());
            }
            execOn(file, sql);
        };
    };
    const Case cases[] = {
        {"text", [](const fs::path& f) { writeBytes(f, "date,amount\n2024-01-02,12\n"); },
         "not a database"},
        {"another program's database",
         [](const fs::path& f) {
             execOn(f, "CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT)");
         },
         "not a book"},
        {"records dropped", ourStoreLacking("ZINOUTCOME"), "lacks ZINOUTCOME"},
        {"accounts dropped", ourStoreLacking("ZASSET"), "lacks ZASSET"},
        {"categories dropped", ourStoreLacking("ZCATEGORY"), "lacks ZCATEGORY"},
        {"key table dropped", ourStoreLacking("Z_PRIMARYKEY"), "lacks Z_PRIMARYKEY"},
        {"metadata dropped", ourStoreLacking("Z_METADATA"), "lacks Z_METADATA"},
        // Only a file with no schema at all is a new book.
        {"a view alone", [](const fs::path& f) { execOn(f, "CREATE VIEW v AS SELECT 1"); },
         "not a book"},
        {"a trigger planted",
         ourStoreWith("CREATE TRIGGER wipe AFTER INSERT ON ZINOUTCOME BEGIN "
                      "DELETE FROM ZINOUTCOME; END"),
         "a trigger this program never makes (wipe)"},
        {"a view in place of a table",
         ourStoreWith("DROP TABLE ZMEMO; CREATE VIEW ZMEMO AS SELECT * FROM ZINOUTCOME"),
         "a view this program never makes (ZMEMO)"},
        {"a table of its own", ourStoreWith("CREATE TABLE notes (body TEXT)"),
         "a table this program never makes (notes)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = folder / (std::string(c.name) + ".sqlite");
        c.make(file);
        // Read before the stack exists, as the opening itself must not alter the file.
        const std::string before = readBytes(file);
        StoreStack refused([file] { return file; });
        // openMyDB succeeds even on a refused file; the refusal shows in the null context and in
        // openError().
        ASSERT_TRUE(refused.openMyDB());
        EXPECT_EQ(refused.managedObjectContext(), nullptr);
        ASSERT_TRUE(refused.openError());
        EXPECT_NE(refused.openError()->message.find(c.says), std::string::npos)
            << refused.openError()->message;
        EXPECT_NE(refused.openError()->message.find("left as it is"), std::string::npos);
        // Raw statements cannot reach it either.
        EXPECT_FALSE(refused.myDB().exec("CREATE TABLE ZINOUTCOME (Z_PK INTEGER PRIMARY KEY)"));
        // Compared after the raw statement as well, so neither the open nor the attempt to write
        // has left a trace.
        EXPECT_EQ(readBytes(file), before);
        EXPECT_FALSE(fs::exists(StoreStack::openMarkerPath(file)));
        EXPECT_FALSE(hasJournal(file));
    }
}

// ZMEMO and the date index are missing here, and opening makes them. A file without ZINOUTCOME is
// refused instead, so a missing table is read as an older layout only when the book can do without
// it.
TEST_F(StoreStackTest, AStoreOfAnOlderLayoutStillGainsWhatLaterLayoutsAdded) {
    addRecord("kept");
    exec("DROP TABLE ZMEMO");
    exec("DROP INDEX MB_INOUTCOME_DATE");
    stack.cleanAllData();
    // The message is evaluated when the assertion fails, so openError() is not read while it is
    // empty.
    ASSERT_TRUE(stack.managedObjectContext()) << stack.openError()->message;
    EXPECT_TRUE(stack.myDB().tableExists("ZMEMO"));
    EXPECT_EQ(recordUids(), std::vector<std::string>{"kept"});
}

// The marker file exists while a store is open and goes with a clean close. One found at opening
// means that the last run did not end properly, and it calls for a check of the whole file.
TEST_F(StoreStackTest, AfterAnUncleanEndTheStoreIsCheckedAndDamageRefused) {
    mbtest::ExpectedErrorLog provoked("StoreStack", "refused the store");
    const fs::path file = home.path() / "book" / "quenta.sqlite";
    fs::create_directories(file.parent_path());
    const fs::path marker = StoreStack::openMarkerPath(file);
    {
        StoreStack first([file] { return file; });
        store::Context* ctx = first.managedObjectContext();
        ASSERT_TRUE(ctx);
        // Enough records to spread the file over several pages, which the damage further down
        // needs.
        for (int i = 0; i < 300; ++i)
            ctx->insertObject(InOutCome::kEntityName, "record-" + std::to_string(i));
        ASSERT_TRUE(ctx->save());
        EXPECT_TRUE(fs::exists(marker));  // while the store is open
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        // The store may be read and written by its owner and by nobody else.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    EXPECT_FALSE(fs::exists(marker));  // a clean close takes it away

    // A kill leaves the marker: the next open checks the file, finds it
    // whole and goes on.
    writeBytes(marker, "");
    {
        // Closing at the end of the block takes the marker away again, including one that an
        // earlier run left.
        StoreStack next([file] { return file; });
        ASSERT_TRUE(next.managedObjectContext());
    }
    EXPECT_FALSE(fs::exists(marker));

    // Damage in a page away from the schema, found by the check.
    std::string damaged = readBytes(file);
    // More than 20480 bytes, so the range overwritten below lies inside the file.
    ASSERT_GT(damaged.size(), 5u * 4096);
    // Overwrites bytes 12288 to 16383, the fourth block of 4096. The values run 0, 7, 14 and so
    // on, wrapping at 256, while the header at the start of the file stays as it was.
    for (size_t i = 3 * 4096; i < 4 * 4096; ++i) damaged[i] = static_cast<char>(i * 7);
    writeBytes(file, damaged);
    // Without the marker the open would take the last close for a clean one and have no cause to
    // look for this damage.
    writeBytes(marker, "");
    StoreStack after([file] { return file; });
    EXPECT_EQ(after.managedObjectContext(), nullptr);
    ASSERT_TRUE(after.openError());
    EXPECT_NE(after.openError()->message.find("damaged"), std::string::npos)
        << after.openError()->message;
    // The damaged file is left as found, so whatever can still be read from it is not lost.
    EXPECT_EQ(readBytes(file), damaged);
}

}  // namespace storagetest
