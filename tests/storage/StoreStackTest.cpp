#include <gtest/gtest.h>

#include <fstream>

#include "StorageFixture.h"
#include "storage/BaseRepository.h"
#include "storage/CategoryMO.h"
#include "storage/InOutCome.h"

using namespace storagetest;
namespace fs = std::filesystem;

namespace {

class StoreStackTest : public StorageTest {
  protected:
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
        ASSERT_TRUE(context().save());
    }
    // A store file of the program's layout holding one record, made beside
    // the active store.
    fs::path makeStoreFile(const std::string& name, const std::string& uid) {
        fs::path file = storePath.parent_path() / name;
        StoreStack other([file] { return file; });
        other.managedObjectContext()->insertObject(InOutCome::kEntityName, uid);
        EXPECT_TRUE(other.managedObjectContext()->save());
        return file;
    }
    bool hasJournal(const fs::path& db) {
        for (const char* suffix : {"-journal", "-wal", "-shm"})
            if (fs::exists(db.string() + suffix)) return true;
        return false;
    }
};

void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

}  // namespace

TEST_F(StoreStackTest, CleanAllDataRebuildsBothWaysInOnTheCurrentFile) {
    int tearDowns = 0;
    stack.setWillTearDown([&] { ++tearDowns; });
    addRecord("signed-out");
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
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZINOUTCOME"), 1);
    EXPECT_EQ(recordUids(), std::vector<std::string>{"signed-in"});
    // Raw writes are seen by the context, as the aggregates rely on.
    exec("UPDATE ZINOUTCOME SET ZCONTENT = 'raw'");
    context().refreshAll();
    EXPECT_EQ(
        mb::entity::as<InOutCome>(context().fetch(InOutCome::fetchRequest())->front())->Content(),
        "raw");
}

TEST_F(StoreStackTest, DuplicateUidsOfAnOlderFileAreRepairedAfterABackup) {
    addRecord("keep");
    exec(
        "INSERT INTO ZCATEGORY (Z_ENT, Z_OPT, ZUID) SELECT Z_ENT, 1, 'c' FROM Z_PRIMARYKEY, "
        "(SELECT 1 UNION ALL SELECT 2) WHERE Z_NAME = 'Category'");
    exec(
        "INSERT INTO ZINOUTCOME (Z_ENT, Z_OPT, ZUID) SELECT Z_ENT, 1, 'keep' FROM Z_PRIMARYKEY "
        "WHERE Z_NAME = 'InOutCome'");
    // A file from an older version: it lacks the uid indexes of this layout.
    exec("DROP INDEX MB_CATEGORY_UID");
    exec("DROP INDEX MB_INOUTCOME_UID");
    fs::path backup = home.path() / "beforeUidFix.ztbak";
    stack.setBackupBeforeRepair([&](const fs::path& file) { fs::copy_file(file, backup); });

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
    EXPECT_EQ(recordUids().size(), 2u);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZINOUTCOME WHERE ZUID = 'keep'"), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZCATEGORY WHERE ZUID = 'c' AND ZISDEL IS NULL"), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZCATEGORY WHERE ZUID LIKE 'c\\_%' ESCAPE '\\' AND "
                     "ZISDEL = 1"),
              1);
}

TEST_F(StoreStackTest, ReplacementRefusesABadFileAndKeepsTheOldStore) {
    addRecord("old");
    fs::path folder = storePath.parent_path();

    fs::path garbage = folder / "garbage.sqlite";
    writeBytes(garbage, std::string(4096, 'x'));

    fs::path otherLayout = folder / "other-layout.sqlite";
    execOn(otherLayout,
           "CREATE TABLE INOUTCOME (Z_PK INTEGER PRIMARY KEY AUTOINCREMENT, uid TEXT)");

    fs::path truncated = makeStoreFile("whole.sqlite", "new");
    fs::resize_file(truncated, fs::file_size(truncated) / 2);

    for (const fs::path& candidate : {garbage, otherLayout, truncated, folder / "missing.sqlite"}) {
        auto result = stack.replaceStore(candidate);
        EXPECT_FALSE(result) << candidate;
        EXPECT_EQ(recordUids(), std::vector<std::string>{"old"}) << candidate;
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZINOUTCOME WHERE ZUID = 'old'"), 1) << candidate;
        EXPECT_EQ(fs::exists(candidate), candidate.filename() != "missing.sqlite");
    }
    EXPECT_FALSE(stack.myDB().tableExists("sqlite_sequence"));
}

TEST_F(StoreStackTest, ReplacementPutsAValidFileInPlace) {
    addRecord("old");
    // A journal left beside the old store must not be applied to the new one.
    writeBytes(storePath.string() + "-journal", "");
    fs::path candidate = makeStoreFile("restore.sqlite", "new");

    ASSERT_TRUE(stack.replaceStore(candidate));
    EXPECT_EQ(recordUids(), std::vector<std::string>{"new"});
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZINOUTCOME"), 1);
    EXPECT_TRUE(fs::exists(candidate));
    EXPECT_FALSE(hasJournal(storePath));
}

TEST_F(StoreStackTest, UploadedFileMustBeAPlainNameInTheStoreFolder) {
    addRecord("old");
    makeStoreFile("elsewhere.sqlite", "outside");
    fs::create_directories(home.path() / "sub");
    fs::copy_file(storePath.parent_path() / "elsewhere.sqlite", home.path() / "sub" / "x.sqlite");
    fs::path bad = storePath.parent_path() / "bad.sqlite";
    writeBytes(bad, "not a database");

    for (const char* name : {"", "../quenta.sqlite", "sub/x.sqlite", "..\\x.sqlite", ".hidden",
                             "quenta.sqlite", "missing.sqlite", "bad.sqlite"}) {
        EXPECT_FALSE(stack.newFileUploaded(name)) << name;
        EXPECT_EQ(recordUids(), std::vector<std::string>{"old"}) << name;
    }
    EXPECT_TRUE(fs::exists(bad));  // a failed upload stays where it was

    makeStoreFile("upload.sqlite", "uploaded");
    ASSERT_TRUE(stack.newFileUploaded("upload.sqlite"));
    EXPECT_EQ(recordUids(), std::vector<std::string>{"uploaded"});
    EXPECT_FALSE(fs::exists(storePath.parent_path() / "upload.sqlite"));
}

TEST_F(StoreStackTest, TerminationSavesPendingChanges) {
    context().insertObject(InOutCome::kEntityName, "pending");
    stack.applicationWillTerminate();
    EXPECT_FALSE(context().hasChanges());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZINOUTCOME WHERE ZUID = 'pending'"), 1);
}

TEST_F(StoreStackTest, AFileThatIsNotAStoreLeavesNoContext) {
    writeBytes(storePath, std::string(4096, 'x'));
    EXPECT_EQ(stack.managedObjectContext(), nullptr);
    EXPECT_TRUE(stack.openError());
    EXPECT_EQ(BaseRepository(stack).getContext(), nullptr);
}
