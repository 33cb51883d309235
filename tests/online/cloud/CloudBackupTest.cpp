/*
 * Drives the automatic cloud backup against a fake server, from the decision whether one is due to
 * the upload of the compressed store. The fixture signs a user in, sets the values that go into
 * the backup's name and opens the store so that there is a file to copy. Tests then compare the
 * error code, the backups the server holds and the number of uploads. One upload is expected never
 * to complete, so starting a call and waiting for it are separate helpers.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>

#include "CloudTestKit.h"
#include "platform/foundation/Gzip.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/URLSession.h"

namespace {

namespace fs = std::filesystem;
using cloudtest::CloudTest;
using nlohmann::json;

class CloudBackupTest : public CloudTest {
  protected:
    // The user and book 3 are added before signIn, so the server knows both by then. The values
    // set here return in the expected file names: 12 is the sync version, 3 the book and 0 the
    // reset id.
    CloudBackupTest() {
        addUser();
        cloud.addBook("u1", 3, "Trip", true);
        signIn();
        CurrentUser::setSqliteSyncViersion(12);
        CurrentUser::setSqliteResetId(0);
        EXPECT_TRUE(stack.managedObjectContext());  // the store file exists
    }
    CloudCore& core = CloudCore::sharedCloudCore();

    // An empty error means success only once done is true.
    struct Result {
        bool done = false;
        std::optional<net::Error> error;
    };
    // The call made; its result fills in when it completes.
    std::shared_ptr<Result> start(const std::function<void(CloudCore::ErrorCompletion)>& call) {
        // Shared with the completion, so one that arrives after the test has stopped waiting still
        // writes to live memory.
        auto r = std::make_shared<Result>();
        call([r](std::optional<net::Error> e) {
            r->error = std::move(e);
            r->done = true;
        });
        return r;
    }
    Result run(const std::function<void(CloudCore::ErrorCompletion)>& call) {
        const auto r = start(call);
        EXPECT_TRUE(waitFor(r->done));
        return *r;
    }
    // Counts requests, not accepted files, so a rejected upload counts too.
    int uploads() {
        int n = 0;
        for (const auto& r : cloud.server().requests())
            if (r.method == "PUT" && r.path.rfind("/storage/", 0) == 0) ++n;
        return n;
    }
    static std::string gunzip(const std::string& bytes) {
        const auto r = fnd::Gzip::decompress(bytes, 64 << 20);
        EXPECT_TRUE(r.ok());
        return r.bytes;
    }
};

TEST_F(CloudBackupTest, DailyBackupUploadsTheCrossPlatformStoreUnderTodaysName) {
    // Only a store-file backup exists today: it does not count.
    cloud.putBackup("u1", 3, {"20251201_x.ios.sqlite.gz", "z", "application/gzip", 0});
    const auto r = run([&](auto done) { core.checkBackupCloudAuto(done); });
    ASSERT_FALSE(r.error) << r.error->domain;
    const auto backups = cloud.backups("u1", 3);
    ASSERT_EQ(backups.size(), 2u);
    // The new backup is expected first although the test's own file was added before it, so the
    // list is not in order of insertion.
    const auto& made = backups[0];
    EXPECT_EQ(made.name, "20251201_12_19_3_0_u1.sqlite.gz");
    EXPECT_EQ(made.contentType, "application/gzip");
    // A SQLite database begins with these 15 characters, so the unpacked upload is a database file
    // and not some other content.
    EXPECT_EQ(gunzip(made.bytes).substr(0, 15), "SQLite format 3");
    // The compressed copy is gone once the server took it.
    EXPECT_FALSE(fs::exists(*PathUtil::cloudTempFilePath(made.name)));
}

// Each case has to end with its own code and without a PUT to the storage path.
TEST_F(CloudBackupTest, DailyBackupStopsWithoutUploading) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        int code;
    };
    const std::vector<Case> cases = {
        {"already ran today", [] { CurrentUser::setLastAutoCloudBackupDate(fnd::Date::now()); },
         CloudCore::kBackupNotNeeded},
        {"server has today's",
         [&] {
             // Moves the last run back by a day, 86400 seconds. The case before left it at today,
             // which would end this one before the server's list mattered.
             CurrentUser::setLastAutoCloudBackupDate(fnd::Date::now().dateByAddingTimeInterval(-86400));
             cloud.putBackup("u1", 3, {"20251201_12_19_3_0_u1.sqlite.gz", "z", "application/gzip", 0});
         },
         CloudCore::kBackupExistsToday},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        const auto r = run([&](auto done) { core.checkBackupCloudAuto(done); });
        ASSERT_TRUE(r.error);
        EXPECT_EQ(r.error->code, c.code);
        EXPECT_EQ(uploads(), 0);
    }
}

// With true as the second argument the name gains ".ios" before ".sqlite.gz", and the upload must
// unpack to exactly the bytes on disk.
TEST_F(CloudBackupTest, StoreFileBackupKeepsItsOwnBytes) {
    const fs::path file = PathUtil::dbFilePath();
    BackupFile item;
    item.fileName = "12_19_3_0_u1.sqlite";
    item.filePath = file;
    const auto r = run([&](auto done) { core.backupCloudAuto(item, true, done); });
    ASSERT_FALSE(r.error) << r.error->domain;
    const auto backups = cloud.backups("u1", 3);
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(backups[0].name, "12_19_3_0_u1.ios.sqlite.gz");
    // A file that cannot be read compares as "?", so the check fails instead of matching an empty
    // upload.
    EXPECT_EQ(gunzip(backups[0].bytes), fnd::FileUtil::readAll(file).value_or("?"));
}

TEST_F(CloudBackupTest, RejectedOrMisdirectedUploads) {
    BackupFile item;
    item.fileName = "20251201_12_19_3_0_u1.sqlite";
    item.filePath = PathUtil::dbFilePath();
    // Where the compressed copy lies before it is uploaded; a rejected upload must leave it there.
    const fs::path temp = *PathUtil::cloudTempFilePath(item.fileName + ".gz");

    EXPECT_EQ(run([&](auto done) { core.backupCloudAuto(std::nullopt, false, done); }).error->code,
              CloudCore::kBackupNoData);

    // Status 200 with a body is not an accepted upload; the file stays.
    cloud.failNext("/storage/", mbtest::HttpReply{200, {}, "<Error/>"});
    auto r = run([&](auto done) { core.backupCloudAuto(item, false, done); });
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->code, CloudCore::kBackupRejected);
    EXPECT_TRUE(fs::exists(temp));

    // A reply without an object.
    cloud.failNext("/api/backupFile/url/upload", mbtest::HttpReply{200, {}, "[]"});
    r = run([&](auto done) { core.backupCloudAuto(item, false, done); });
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->code, CloudCore::kBackupNoAddress);

    // An address of another user signs out and never completes.
    const json foreign = {{"name", "n"}, {"url", cloud.signedAddress("u2", 3, "n")}};
    // The address is signed for u2 while u1 is signed in. The core has to notice this before it
    // sends the file, or the backup would land in another user's storage.
    cloud.failNext("/api/backupFile/url/upload",
                   mbtest::HttpReply{200, {{"Content-Type", "application/json"}}, foreign.dump()});
    // Baselines, because the rejected case above has already uploaded; the checks compare with
    // these instead of zero.
    const int before = uploads();
    const int exchanges = net::URLSession::shared().unfinishedTasks();
    // Started without waiting, since run would report the missing completion as a failure.
    const auto misdirected = start([&](auto done) { core.backupCloudAuto(item, false, done); });
    mbtest::runUntil([] { return !CurrentUser::isLogin(); }, 5);
    EXPECT_FALSE(CurrentUser::isLogin());
    // Once every answer it started is in and nothing is left to run, it has
    // still not completed.
    EXPECT_TRUE(mbtest::runUntil(
        [&] { return net::URLSession::shared().unfinishedTasks() <= exchanges; }, 5));
    fnd::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(misdirected->done);
    EXPECT_EQ(uploads(), before);
    EXPECT_NE(cloudLogText().find("loginUserCloudAutoBackup url not containsString"), std::string::npos);
}

}  // namespace
