/*
 * Tests how SyncCore downloads a store file from the server and puts it in place of the local one.
 * The fixture keeps the exported bytes of an empty store and then fills the local store, so a
 * successful import is seen as the record count falling to 0 and a refused one as the count
 * staying the same. Each attempt must also leave the temp folder empty, and StoreChange must fire
 * only when the book was really replaced.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "CloudTestKit.h"
#include "support/book/RecordBook.h"
#include "online/SyncCore.h"
#include "interchange/MyDBCopyAndroid.h"
#include "platform/foundation/Gzip.h"
#include "storage/StoreChange.h"
#include "support/ErrorLogCheck.h"

namespace {

namespace fs = std::filesystem;
using cloudtest::CloudTest;

// A device signed in to book 3 whose store holds a record book, and on the
// server the cross-platform form of an empty store.
class SyncCoreStoreTest : public CloudTest {
  protected:
    SyncCoreStoreTest() {
        addUser();
        cloud.addBook("u1", 3, "Trip", true);
        signIn();
        EXPECT_TRUE(stack.managedObjectContext());
        // The export is taken before the record book is built, so these bytes hold a store without
        // records.
        EXPECT_TRUE(MyDBCopyAndroid().copy(stack.dbFilePath(), home.path() / "empty.sqlite"));
        emptyStore = fnd::FileUtil::readAll(home.path() / "empty.sqlite").value_or("");
        book.emplace(*stack.managedObjectContext());
        // The count serves as the reference for "nothing was lost" and must be above 0, or an
        // import of the empty store could not be told from a refusal.
        filled = records();
        EXPECT_GT(filled, 0);
    }
    long records() {
        // Counted by SQL on the database rather than through row objects; -1 stands for a query
        // without a result and equals no real count.
        auto st = stack.myDB().prepare("SELECT COUNT(*) FROM ZINOUTCOME");
        return st.next() ? static_cast<long>(st.columnInt64(0)) : -1;
    }
    SyncDataFile serverStore(const std::string& name, const std::string& bytes) {
        cloud.putFile("u1", 3, {name, bytes, "application/octet-stream", 0});
        SyncDataFile file;
        file.name = name;
        file.url = cloud.signedAddress("u1", 3, name);
        return file;
    }
    std::vector<std::string> tempFiles() {
        std::vector<std::string> names;
        std::error_code ec;
        // The "x" only serves to get at the folder. The error code form of the iterator gives an
        // empty list instead of throwing when the folder is missing.
        for (const auto& e : fs::directory_iterator(PathUtil::cloudTempFilePath("x")->parent_path(), ec))
            names.push_back(e.path().filename());
        return names;
    }

    std::string emptyStore;
    // Optional so that it can be built again: the book is tied to the context it was made with,
    // and an import replaces the store.
    std::optional<mbtest::RecordBook> book;
    long filled = 0;
    SyncCore sync{stack};
};

TEST_F(SyncCoreStoreTest, AServerStoreIsDownloadedUnzippedAndImported) {
    for (const bool zipped : {true, false}) {
        SCOPED_TRACE(zipped ? "gz" : "plain");
        const std::string name = zipped ? "13_19_3_4_u1.sqlite.gz" : "13_19_3_4_u1.sqlite";
        const auto file = serverStore(name, zipped ? fnd::Gzip::compress(emptyStore).bytes : emptyStore);
        // Set up before the download so that the notice sent during it is caught.
        StoreChange::Mark changed;
        const auto error = sync.downLoadSqlite(file);
        ASSERT_FALSE(error) << error->domain;
        EXPECT_EQ(records(), 0);  // the server's (empty) book replaced ours
        EXPECT_TRUE(changed.isSet()) << "open screens hear of the new book";
        EXPECT_TRUE(tempFiles().empty());
        // Fills the new store again, so the second, unzipped pass starts with records that can
        // disappear.
        book.emplace(*stack.managedObjectContext());
    }
    // The first number is the sync version and the fourth the reset id: 13_19_3_4 gives 13 and 4.
    EXPECT_EQ(SyncCore::versionsOfName("13_19_3_4_u1.sqlite.gz"), std::make_pair(13, 4));
}

TEST_F(SyncCoreStoreTest, AFailedDownloadOrImportKeepsTheBook) {
    const std::string zipped = fnd::Gzip::compress(emptyStore).bytes;
    struct Case {
        const char* name;
        // A function, so that the file is put on the server only when its case runs.
        std::function<SyncDataFile()> file;
        int code;
    };
    const std::vector<Case> cases = {
        {"cut gzip", [&] { return serverStore("5_19_3_0_u1.sqlite.gz", zipped.substr(0, zipped.size() / 2)); },
         SyncCore::kDownloadFail},
        {"not a store", [&] { return serverStore("5_19_3_0_u1.sqlite", "not sqlite at all"); },
         SyncCore::kDownloadFail},
        {"missing", [&] {
             // The address is properly signed, but no file was put under that name.
             SyncDataFile f;
             f.name = "6_19_3_0_u1.sqlite";
             f.url = cloud.signedAddress("u1", 3, f.name);
             return f;
         },
         SyncCore::kDownloadFail},
        {"another user's", [&] {
             // Name and address belong to u2 while u1 is signed in; this ends in kLogOut, not in a
             // plain download error.
             SyncDataFile f;
             f.name = "6_19_3_0_u2.sqlite";
             f.url = cloud.signedAddress("u2", 3, f.name);
             return f;
         },
         SyncCore::kLogOut},
        {"unsafe name", [&] {
             // The file on the server is a good store; only the name is changed afterwards, so the
             // name alone causes the refusal.
             SyncDataFile f = serverStore("7_19_3_0_u1.sqlite", emptyStore);
             f.name = "../7_19_3_0_u1.sqlite";
             return f;
         },
         SyncCore::kFileCreateError},
    };
    // Spans the whole loop, since the import logs its refusal of a file that is no store.
    const mbtest::ExpectedErrorLog refused("AndroidToMyDB", "refused");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StoreChange::Mark changed;
        const auto error = sync.downLoadSqlite(c.file());
        EXPECT_FALSE(changed.isSet());
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, c.code);
        if (c.code == SyncCore::kDownloadFail) {
            EXPECT_EQ(error->domain, LocalizableXmlUtil::textLocalizebleOfStringsWithKeyName(
                                         "cloud_stop_using_sync_download_fail"));
            // An unresolved text key would come back as itself on both sides of the check above;
            // this rules that out.
            EXPECT_NE(error->domain, "cloud_stop_using_sync_download_fail");
        }
        // The book is not rebuilt between cases, so the count also shows that no earlier case took
        // anything away.
        EXPECT_EQ(records(), filled);
        EXPECT_TRUE(tempFiles().empty());
    }
}

}  // namespace
