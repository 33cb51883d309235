/*
 * Exercises the life of photo rows together with the picture files they name: adding, copying,
 * deleting, renaming and repairing them. Several rows may name one file, so the tests watch the
 * table and the folder at once and check that a file goes only when no live row needs it. Deleting
 * marks a row and leaves it in the table. Some tests go through the repository from the start,
 * others first insert rows directly to reach states that adding a picture would not produce.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "StorageFixture.h"
#include "foundation/CurrentUser.h"
#include "foundation/PathUtil.h"
#include "foundation/SignInTestKit.h"
#include "storage/AddPhoto.h"
#include "storage/RecordPhotos.h"
#include "storage/Photo.h"
#include "storage/RecordWriter.h"
#include "storage/StoreCodes.h"
#include "support/ErrorLogCheck.h"

namespace {

namespace fs = std::filesystem;

// Runs the repository against the fixture's store and the real photo folder, so a test can compare
// rows with files on disk.
class PhotoRepositoryTest : public storagetest::StorageTest {
  protected:
    // The same colour gives the same pixels, which is how the tests ask for the same picture
    // twice.
    AddPhoto picture(std::uint32_t colour, int order = 1) {
        AddPhoto p;
        p.order = order;
        p.thumNailImage = Bitmap(8, 6, colour);
        return p;
    }
    // Inserts a row without going through the repository. It writes no file and does not save; a
    // test that needs either does it itself.
    std::shared_ptr<Photo> row(const std::string& fileName, int isDel, int isSynced,
                               std::int64_t utime, const std::string& txUid = "T") {
        auto p = mb::entity::as<Photo>(context().insertObject(Photo::kEntityName));
        p->setUid(BaseRepository::newUid());
        p->setFileName(fileName);
        p->setIsDel(isDel);
        p->setIsSynced(isSynced);
        p->setUtime(utime);
        p->setTxUid(txUid);
        return p;
    }
    // Looks only in the local photo folder, so a file that exists just in the cloud folder counts
    // as absent.
    static bool inFolder(const std::string& name) {
        return fs::exists(PathUtil::photoFolder() / name);
    }
    RecordPhotos repo;
};

TEST_F(PhotoRepositoryTest, SamePictureSharesOneFileUntilTheLastRowIsDeleted) {
    auto first = repo.addPhoto(picture(0x336699ff), std::string("R1"), false);
    ASSERT_TRUE(first);
    EXPECT_TRUE(inFolder(first->fileName()));
    // Same pixels for another record: a new row with its own uid, but no second file.
    auto second = repo.addPhoto(picture(0x336699ff), std::string("R2"), false);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->fileName(), first->fileName());
    EXPECT_NE(second->uid(), first->uid());
    // orgFileName holds a JSON text with the order, checksum and creation time, not a plain file
    // name.
    auto org = nlohmann::json::parse(second->orgFileName());
    EXPECT_EQ(org["order"], 1);
    EXPECT_EQ(org["checksum"].get<std::string>().size(), 32u);
    EXPECT_GT(org["ctime"].get<std::int64_t>(), 0);

    repo.deletePhotoByDeviceId(first->uid());
    EXPECT_EQ(first->isDel(), mb::IsDel::Deleted);
    // The second row still names the file, so deleting the first one must leave it on disk.
    EXPECT_TRUE(inFolder(first->fileName()));
    repo.deletePhotoByDeviceId(second->uid());
    EXPECT_FALSE(inFolder(first->fileName()));

    // Added and removed before saving: nothing at all.
    AddPhoto gone = picture(0x112233ff);
    gone.isDel = mb::IsDel::Deleted;
    EXPECT_FALSE(repo.addPhoto(gone, std::nullopt, false));
    // Both deleted rows are still listed, and the picture that was already marked deleted added no
    // third one.
    EXPECT_EQ(repo.listPhoto(true).size(), 2u);
}

TEST_F(PhotoRepositoryTest, CopyReplacesTargetPhotosWithNumberedRowsNamingSourceFiles) {
    auto source = mb::entity::as<InOutCome>(context().insertObject(InOutCome::kEntityName, "S"));
    auto target = mb::entity::as<InOutCome>(context().insertObject(InOutCome::kEntityName, "T"));
    auto a = row("a.jpg", 0, 1, 1, "S");
    // Order 7 is chosen to differ from the result: the copy is renumbered to 1, while the
    // checksum, the time 1234 and the unrelated key keep are carried over.
    a->setOrgFileName(AddPhoto::orgFileNameMake("{\"keep\":true}", 7, "abc", 1234));
    a->setFileSize(3.5);
    row("b.jpg", 0, 1, 2, "S");  // no orgFileName: the copy gets the current time
    auto old = row("old.jpg", 0, 1, 1, "T");
    // The target comes first and the source second; swapped, the source's photos would be the ones
    // replaced.
    repo.copyUpdatePhoto(*target, *source);

    EXPECT_EQ(old->isDel(), mb::IsDel::Deleted);
    // The target's old row is marked deleted by now and no longer listed, which leaves the two
    // copies in order.
    auto copies = target->listPhoto();
    ASSERT_EQ(copies.size(), 2u);
    auto orgA = nlohmann::json::parse(copies[0]->orgFileName());
    auto orgB = nlohmann::json::parse(copies[1]->orgFileName());
    EXPECT_EQ(copies[0]->fileName(), "a.jpg");
    EXPECT_EQ(copies[0]->fileSize(), 3.5);
    EXPECT_EQ(orgA["order"], 1);
    EXPECT_EQ(orgA["checksum"], "abc");
    EXPECT_EQ(orgA["ctime"], 1234);
    EXPECT_EQ(orgA["keep"], true);
    EXPECT_EQ(copies[1]->fileName(), "b.jpg");
    EXPECT_EQ(orgB["order"], 2);
    EXPECT_GT(orgB["ctime"].get<std::int64_t>(), 1234);
}

// Disabled until the empty first pass is understood (see the branch report).
// A deleted row whose deletion was uploaded hands out its file once; rows
// with odd names or a file still named by a row that is not deleted (1) are
// forgotten; a second row of a returned file waits for a later pass.
TEST_F(PhotoRepositoryTest, DeletedSyncedRowsAreHandedOutOncePerFileAndOddNamesDropped) {
    const std::string shared = BaseRepository::newPhotoFileName();
    const std::string used = BaseRepository::newPhotoFileName();
    auto older = row(shared, 1, 2, 10);
    auto newer = row(shared, 1, 2, 20);
    row("IMG_0001.jpg", 1, 2, 5);
    row(used, 1, 2, 6);
    row(used, 0, 1, 7);    // still live: its file stays
    row(shared, 1, 1, 1);  // deletion not uploaded yet
    auto out = repo.listDeleteSyncedPhoto();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], older);
    EXPECT_TRUE(repo.getListByFileName("IMG_0001.jpg").empty());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZPHOTO WHERE ZFILENAME = 'IMG_0001.jpg'"), 0);
    // Six rows were inserted; the oddly named one and the deleted one whose file is still in use
    // are expected to go, which leaves four.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZPHOTO"), 4);
    EXPECT_TRUE(repo.getPhotoByUid(newer->uid()));
}

TEST_F(PhotoRepositoryTest, RowFileNamesNeverReachOutsideThePhotoFolder) {
    // One level above the photo folder, exactly where the row's name ../keep.jpg would lead if it
    // were simply joined to the folder.
    const fs::path outside = PathUtil::photoFolder().parent_path() / "keep.jpg";
    std::ofstream(outside) << "x";
    auto evil = row("../keep.jpg", 0, 1, 1);
    // No other row names this file, so an ordinary name would have its file removed at this point.
    repo.deletePhotoByDeviceId(evil->uid());
    EXPECT_TRUE(fs::exists(outside));

    // An empty uid and the text 0 both count as no uid and find nothing.
    EXPECT_FALSE(repo.getPhotoByUid(""));
    EXPECT_FALSE(repo.getPhotoByUid("0"));
    EXPECT_EQ(repo.getPhotoByUid(evil->uid()), evil);
}

TEST_F(PhotoRepositoryTest, OldFileNamesGetAUuidCopyOncePerDay) {
    std::ofstream(PathUtil::photoFolder() / "IMG_1.jpg") << "img";
    auto p = row("IMG_1.jpg", 0, 1, 1);
    // No file is written for this row, so there is nothing to copy and its name has to stay.
    auto missing = row("IMG_2.jpg", 0, 1, 2);
    repo.photoFileNameFix280();
    EXPECT_NE(p->fileName(), "IMG_1.jpg");
    EXPECT_TRUE(inFolder(p->fileName()));
    // The picture is copied, not moved: the old file remains beside the new one.
    EXPECT_TRUE(inFolder("IMG_1.jpg"));
    EXPECT_EQ(missing->fileName(), "IMG_2.jpg");

    std::ofstream(PathUtil::photoFolder() / "IMG_3.jpg") << "img";
    auto later = row("IMG_3.jpg", 0, 1, 3);
    // The second run on the same day does nothing, so even a row with an old name and an existing
    // file is left alone.
    repo.photoFileNameFix280();
    EXPECT_EQ(later->fileName(), "IMG_3.jpg");
}

TEST_F(PhotoRepositoryTest, SamePictureReusesTheSignedInUsersCloudCopy) {
    // Signing in comes first, as the cloud folder path asked for below has to exist for this user.
    ASSERT_TRUE(CurrentUser::setLoginInfo(mbtest::signInReply("user-1", "device-1")));
    auto first = repo.addPhoto(picture(0x445566ff), std::string("R1"), false);
    ASSERT_TRUE(first);
    const auto cloud = PathUtil::cloudPhotoDirectoryPath();
    ASSERT_TRUE(cloud);
    // The only copy is the one the sync engine downloaded.
    fs::rename(PathUtil::photoFolder() / first->fileName(), *cloud / first->fileName());
    // The file is now missing from the local folder, so its name can be reused only if the cloud
    // folder is searched too.
    auto second = repo.addPhoto(picture(0x445566ff), std::string("R2"), false);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->fileName(), first->fileName());

    // Signed out there is no cloud folder to look in: a new file is written.
    fs::remove(*cloud / first->fileName());
    // The file is in neither folder now, although two rows still name it. A row alone is not
    // enough to reuse a name; the file must exist.
    auto third = repo.addPhoto(picture(0x445566ff), std::string("R3"), false);
    ASSERT_TRUE(third);
    EXPECT_NE(third->fileName(), first->fileName());
    EXPECT_TRUE(inFolder(third->fileName()));
}

TEST_F(PhotoRepositoryTest, PhotosWithoutRecordUidFindTheirRecordByOldKey) {
    auto record = mb::entity::as<InOutCome>(context().insertObject(InOutCome::kEntityName, "R15"));
    // The old numeric key: a photo whose InOutComeId is 15 belongs to this record and should
    // receive its uid, R15.
    record->setAId(15);
    auto lost = row("a.jpg", 0, 2, 10, "");
    lost->setInOutComeId(15);
    auto noKey = row("b.jpg", 0, 2, 10, "");
    auto deleted = row("c.jpg", 1, 2, 10, "");
    deleted->setInOutComeId(15);
    auto fine = row("d.jpg", 0, 2, 10, "R99");
    fine->setInOutComeId(15);
    // Saved first, so that hasChanges at the end speaks only of what the repair did.
    ASSERT_TRUE(context().save());
    repo.photoInOutComeAidFix();
    // The second run must find nothing left to do and change nothing.
    repo.photoInOutComeAidFix();
    EXPECT_EQ(lost->txUid(), "R15");
    EXPECT_EQ(noKey->txUid(), "");
    EXPECT_EQ(deleted->txUid(), "");
    EXPECT_EQ(fine->txUid(), "R99");
    // The repair saves its own work, so the caller is left with no pending changes.
    EXPECT_FALSE(context().hasChanges());
    // The repair does not count as an edit: utime keeps its old value.
    EXPECT_EQ(lost->utime(), 10);
}


// A photo row deleted inside a batch keeps its file until the batch is in
// the file: a batch that gives up, or whose save fails, leaves row and file.
TEST_F(PhotoRepositoryTest, ADeletedRowsFileGoesOnlyWithTheSavedBatch) {
    // These three name the error messages the failing batches below are meant to log.
    mbtest::ExpectedErrorLog provoked("BaseRepository", "failed");
    mbtest::ExpectedErrorLog alsoProvoked("RecordWriter", "gave up");
    mbtest::ExpectedErrorLog refused("store", "refused");
    auto photo = repo.addPhoto(picture(0x778899ff), std::string("R1"), false);
    ASSERT_TRUE(photo);
    const std::string name = photo->fileName();
    // Runs the deletion as one batch; the answer decides whether the batch asks to be saved (true)
    // or gives up (false).
    auto deleteIt = [&](bool answer) {
        return RecordWriter::inOneTransaction(stack, "delete photo", [&] {
            repo.deletePhotoByDeviceId(photo->uid());
            return answer;
        });
    };
    EXPECT_FALSE(deleteIt(false));
    EXPECT_TRUE(inFolder(name));
    // Giving up also restores the object in memory, not just the stored row.
    EXPECT_EQ(photo->isDel(), 0);

    // Makes SQLite abort every update of a photo row, so the batch below agrees to be saved but
    // its save fails.
    ASSERT_TRUE(stack.myDB().exec("CREATE TRIGGER refuse BEFORE UPDATE ON ZPHOTO BEGIN "
                                  "SELECT RAISE(ABORT, 'refused'); END"));
    EXPECT_FALSE(deleteIt(true));
    EXPECT_TRUE(inFolder(name));
    // IFNULL makes a null ZISDEL count as 0, since a row that was never deleted may hold either.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZPHOTO WHERE IFNULL(ZISDEL, 0) = 0"), 1);

    ASSERT_TRUE(stack.myDB().exec("DROP TRIGGER refuse"));
    // With the trigger gone the same deletion is saved, and only then does the file disappear.
    EXPECT_TRUE(deleteIt(true));
    EXPECT_FALSE(inFolder(name));
}

}  // namespace
