#include <nlohmann/json.hpp>

#include <cstdio>

#include "SyncEngineKit.h"

namespace synceng {

namespace {

using V = store::Value;

class SyncPhotoTest : public SyncEngineTest {
  protected:
    SyncPhotoTest() { addDevice("dA"); }

    // Puts n in hex into the first and last groups, so different numbers give different names and
    // sorted names follow n: 45 becomes 0000002d-0000-4000-8000-00000000002d.jpg.
    static std::string uuidName(int n) {
        char name[64];
        std::snprintf(name, sizeof name, "%08x-0000-4000-8000-%012x.jpg", n, n);
        return name;
    }
    // A photo row naming the file; with isDel 1 and isSynced 2 it is one
    // to delete on the server.
    void photoRow(const std::string& uid, const std::string& fileName, int isDel, int isSynced) {
        store::ObjectPtr row = context().insertObject("Photo", uid);
        // A failed ASSERT leaves only this helper, not the test that called it, and it needs the
        // void return type.
        ASSERT_TRUE(row);
        row->setValue("fileName", V(fileName));
        row->setValue("txUid", V("T1"));
        row->setValue("isDel", V(isDel));
        row->setValue("isSynced", V(isSynced));
        row->setValue("utime", V(static_cast<int64_t>(1000)));
        ASSERT_TRUE(context().save());
    }
    // Writes a file whose bytes carry its own name, so a test can tell which photo reached the
    // server. With used false no Photo row names the file; otherwise its row gets isSynced 1,
    // still to be sent.
    void pendingPhoto(const std::string& name, bool used = true) {
        fs::create_directories(PathUtil::photoFolder());
        ASSERT_TRUE(fnd::FileUtil::writeAtomically(PathUtil::photoFolder() / name, "jpeg:" + name));
        if (used) photoRow("P-" + name, name, 0, 1);
    }
    // Gives one entry per request for upload addresses, in request order. It counts from the start
    // of the test, so two runs land in one list: {3, 1} is a run of three photos and a later run
    // of one.
    std::vector<std::size_t> chunkSizes() {
        std::vector<std::size_t> sizes;
        for (const auto& r : cloud.server().requests())
            if (r.path == "/api/photo/url/write")
                sizes.push_back(nlohmann::json::parse(r.body)["filenames"].size());
        return sizes;
    }
    // Waits on the engine's flag, so it belongs after uploadPhotoFile: with no run open there is
    // nothing to wait for.
    bool waitUploads() {
        return mbtest::pumpUntil([] { return !SyncCore::sharedSyncCore().isPhotoUploading(); });
    }
};

TEST_F(SyncPhotoTest, FortyFivePhotosGoInChunksOfTwentyWithTheSheet) {
    for (int n = 1; n <= 45; ++n) pendingPhoto(uuidName(n));
    SyncCore::sharedSyncCore().uploadPhotoFile();
    // Checked before any pumping: the sheet is asked for inside the call itself.
    EXPECT_EQ(seen.sheets, 1);
    ASSERT_TRUE(waitUploads());
    EXPECT_EQ(chunkSizes(), (std::vector<std::size_t>{20, 20, 5}));
    // Progress is reported once for each photo, not once for each of the three chunks.
    ASSERT_EQ(seen.progress.size(), 45u);
    EXPECT_EQ(seen.progress.back(), std::make_pair(45, 45));
    EXPECT_EQ(seen.sheetCompletes, 1);
    EXPECT_EQ(seen.dismissals, 1);
    // A sent file leaves the pending folder and ends up in the cloud photo folder, so one is empty
    // and the other holds all 45.
    EXPECT_TRUE(filesIn(PathUtil::photoFolder()).empty());
    EXPECT_EQ(filesIn(*PathUtil::cloudPhotoDirectoryPath()).size(), 45u);
    EXPECT_EQ(cloud.file("u1", kBook, "photo-" + uuidName(45))->bytes, "jpeg:" + uuidName(45));
}

TEST_F(SyncPhotoTest, AFailedUploadStaysPendingForTheNextRun) {
    for (int n = 1; n <= 3; ++n) pendingPhoto(uuidName(n));
    const std::string failing = uuidName(2);
    // Only the storage request for photo 2 is answered 500; the other two go through.
    cloud.failNext("/storage/u1/5/photo-" + failing, mbtest::HttpReply{500, {}, "no"});
    SyncCore::sharedSyncCore().uploadPhotoFile();
    ASSERT_TRUE(waitUploads());
    EXPECT_EQ(seen.sheets, 0);
    // The failed file is still in the pending folder, where the next run finds it.
    EXPECT_EQ(filesIn(PathUtil::photoFolder()), (std::vector<std::string>{failing}));
    EXPECT_FALSE(cloud.file("u1", kBook, "photo-" + failing));
    SyncCore::sharedSyncCore().uploadPhotoFile();
    ASSERT_TRUE(waitUploads());
    EXPECT_EQ(chunkSizes(), (std::vector<std::size_t>{3, 1}));
    EXPECT_TRUE(filesIn(PathUtil::photoFolder()).empty());
    EXPECT_TRUE(cloud.file("u1", kBook, "photo-" + failing));
}

TEST_F(SyncPhotoTest, TheSheetGoesAboutTwoSecondsAfterTheLastChunk) {
    for (int n = 1; n <= 21; ++n) pendingPhoto(uuidName(n));
    SyncCore::sharedSyncCore().uploadPhotoFile();
    ASSERT_TRUE(mbtest::runUntil([&] { return seen.sheetCompletes == 1; }));
    EXPECT_EQ(seen.progress.back(), std::make_pair(21, 21));
    // 1.9 s stays just short of the delay and 0.2 s more takes it to 2.1 s. The run counts as open
    // until the sheet has gone, so a wait on isPhotoUploading covers the dismissal too.
    mbtest::pump(1.9);
    EXPECT_EQ(seen.dismissals, 0);
    EXPECT_TRUE(SyncCore::sharedSyncCore().isPhotoUploading());
    mbtest::pump(0.2);
    EXPECT_EQ(seen.dismissals, 1);
    EXPECT_FALSE(SyncCore::sharedSyncCore().isPhotoUploading());
}

TEST_F(SyncPhotoTest, OnlyUsedFilesWithUuidNamesAreSent) {
    pendingPhoto(uuidName(1));
    pendingPhoto(uuidName(2), false);  // no record uses it
    pendingPhoto("holiday.jpg");       // not a UUID name
    SyncCore::sharedSyncCore().uploadPhotoFile();
    ASSERT_TRUE(waitUploads());
    EXPECT_EQ(chunkSizes(), (std::vector<std::size_t>{1}));
    EXPECT_EQ(seen.sheets, 0);
    // Skipped files are left where they are, neither moved nor deleted.
    EXPECT_EQ(filesIn(PathUtil::photoFolder()),
              (std::vector<std::string>{uuidName(2), "holiday.jpg"}));
}

// Only the rows the server answered 204 (deleted) or 404 (already gone)
// are removed; a failed deletion is asked for again next time.
TEST_F(SyncPhotoTest, TheDeleteRunRemovesOnlyTheRowsTheServerDeleted) {
    const std::string there = uuidName(1), gone = uuidName(2), failing = uuidName(3);
    // Photo 2 is not put on the cloud, so its deletion finds nothing there; photo 3 exists, but
    // its deletion is made to fail below.
    cloud.putFile("u1", kBook, {"photo-" + there, "x", "image/jpeg", 0});
    cloud.putFile("u1", kBook, {"photo-" + failing, "x", "image/jpeg", 0});
    fs::create_directories(*PathUtil::cloudPhotoDirectoryPath());
    // A local copy, to show that the run removes it along with the row.
    ASSERT_TRUE(fnd::FileUtil::writeAtomically(*PathUtil::cloudPhotoDirectoryPath() / there, "x"));
    photoRow("D1", there, 1, 2);
    photoRow("D2", gone, 1, 2);
    photoRow("D3", failing, 1, 2);
    cloud.failNext("/storage/u1/5/photo-" + failing, mbtest::HttpReply{500, {}, "no"});
    SyncCore& core = SyncCore::sharedSyncCore();
    core.deleteCloudPhotoFile2();
    ASSERT_TRUE(mbtest::pumpUntil([&] { return !core.isPhotoDeleting(); }));
    EXPECT_FALSE(row("Photo", "D1"));
    EXPECT_FALSE(row("Photo", "D2"));
    EXPECT_TRUE(row("Photo", "D3"));
    EXPECT_FALSE(cloud.file("u1", kBook, "photo-" + there));
    EXPECT_FALSE(fs::exists(*PathUtil::cloudPhotoDirectoryPath() / there));
    // A second run while one is open does nothing; an empty run frees the
    // flag a second later.
    core.deleteCloudPhotoFile2();
    core.deleteCloudPhotoFile2();
    EXPECT_TRUE(core.isPhotoDeleting());
    ASSERT_TRUE(mbtest::pumpUntil([&] { return !core.isPhotoDeleting(); }));
    // The forced 500 was used up by the first run, so this time the row goes as well.
    EXPECT_FALSE(row("Photo", "D3"));
}

TEST_F(SyncPhotoTest, OnePhotoIsFetchedForARecord) {
    const std::string name = uuidName(9);
    cloud.putFile("u1", kBook, {"photo-" + name, "jpeg-bytes", "image/jpeg", 0});
    // The outer optional says whether the callback has run, the inner one holds the error: a set
    // result with an empty inner value means success.
    std::optional<std::optional<net::Error>> result;
    SyncCore::sharedSyncCore().downloadPhoto(name, [&](auto e) { result = e; });
    ASSERT_TRUE(mbtest::pumpUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(*result);
    EXPECT_EQ(fnd::FileUtil::readAll(*PathUtil::cloudPhotoDirectoryPath() / name).value_or(""), "jpeg-bytes");
    // Missing on the server: the download error.
    result.reset();
    SyncCore::sharedSyncCore().downloadPhoto(uuidName(10), [&](auto e) { result = e; });
    ASSERT_TRUE(mbtest::pumpUntil([&] { return result.has_value(); }));
    ASSERT_TRUE(*result);
    EXPECT_EQ((*result)->code, SyncCore::kPhotoDownError);
}

TEST_F(SyncPhotoTest, ABookDownloadWhoseFirstPageFailsEndsWithTheToast) {
    int completes = 0;
    auto token = fnd::NotificationCenter::defaultCenter().addObserver(
        SyncCore::kPhotoDownloadComplete, [&](const fnd::Notification&) { ++completes; });
    cloud.failNext("/api/photo/url/read", mbtest::FakeCloud::errorReply(500, "DOWN"));
    SyncCore::sharedSyncCore().listPhotoWithBookId(kBook);
    ASSERT_TRUE(mbtest::pumpUntil([&] { return !seen.toasts.empty(); }));
    EXPECT_EQ(seen.toasts.front(),
              LocalizableXmlUtil::textLocalizebleOfStringsWithKeyName("cloud_fail_all_photo_download"));
    // The toast comes first and the completion notification follows within the next 1.6 s, so
    // observers hear the end of a failed download too.
    EXPECT_EQ(completes, 0);
    mbtest::pump(1.6);
    EXPECT_EQ(completes, 1);
}

}  // namespace

}  // namespace synceng
