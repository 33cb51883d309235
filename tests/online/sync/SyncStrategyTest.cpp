/*
 * Checks how a device catches up with the book's store on the server, or replaces it, depending on
 * how the two sides' versions compare. A test puts store and delta files on the fake cloud, sets
 * the device's own three numbers and then runs either one strategy or a full sync. A store's file
 * name carries the sync version, schema, book, reset id and user, so 13_19_5_3_u1.sqlite is
 * version 13, schema 19, book 5, reset id 3. The result is read from the device's numbers, its
 * records, the cloud's files and what the screens were asked to show.
 */
#include <nlohmann/json.hpp>

#include "SyncEngineKit.h"
#include "online/SyncStrategy.h"
#include "storage/CloudUtil.h"
#include "support/ErrorLogCheck.h"

namespace synceng {

namespace {

using V = store::Value;

class SyncStrategyTest : public SyncEngineTest {
  protected:
    SyncStrategyTest() { addDevice("dA"); }
    // These are the device's side of the comparison, matching the first, second and fourth parts
    // of a store's file name.
    void deviceVersions(int sync, int schema, int reset) {
        CurrentUser::setSqliteSyncViersion(sync);
        CurrentUser::setSqliteDBVersion(schema);
        CurrentUser::setSqliteResetId(reset);
    }
    // Runs one strategy on its own, without syncAll around it. The server's files must be in place
    // before the call, because the listing is taken here and the strategy works from it. An empty
    // return value means success.
    std::optional<net::Error> run(SyncStrategy& strategy) {
        bool done = false;
        std::optional<net::Error> error;
        SyncData data;
        bool listed = false;
        // The engine's own listing of the server files.
        SyncCore::sharedSyncCore().checkDataFiles(true, [&](auto, auto) { listed = true; });
        EXPECT_TRUE(mbtest::pumpUntil([&] { return listed; }));
        strategy.syncWithServerData(SyncCore::sharedSyncCore().serverSyncData(), [&](auto e) {
            error = e;
            done = true;
        });
        // The callback writes to locals of this function, so it has to have run before the return.
        EXPECT_TRUE(mbtest::pumpUntil([&] { return done; }, 0.5));
        settle();
        return error;
    }
};

TEST_F(SyncStrategyTest, AStoreThatNeverDownloadsIsTriedFourTimesThenReportedAndSignsOut) {
    const std::string name = "13_19_5_3_u1.sqlite";
    putServerStore(name, emptyServerStore());
    // Ten failures are queued, more than the four tries, so no try can succeed and the request
    // count shows where the strategy gave up.
    cloud.failNext("/storage/u1/5/" + name, mbtest::HttpReply{500, {}, "no"}, 10);
    deviceVersions(12, 19, 3);
    auto strategy = std::make_shared<DownloadSqliteStrategy>();
    const auto error = run(*strategy);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, SyncCore::kDownloadFail);
    EXPECT_EQ(requestsTo("/storage/u1/5/" + name), 4);
    // The counter is back at 0 after giving up, so a later run would start with its full number of
    // tries.
    EXPECT_EQ(strategy->retryCount(), 0);
    EXPECT_FALSE(seen.toasts.empty());
    mbtest::pump(1.5);
    EXPECT_FALSE(CurrentUser::isLogin());
}

TEST_F(SyncStrategyTest, OwnChangesSurviveAStoreDownloadOnlyWhenTheServerIsNotFarAhead) {
    struct Case {
        int serverSync;
        bool kept;
    };
    // The device is at version 10: a server 3 ahead keeps the own change, one 4 ahead drops it.
    for (const Case c : {Case{13, true}, Case{14, false}}) {
        SCOPED_TRACE(c.serverSync);
        const std::string name = std::to_string(c.serverSync) + "_19_5_3_u1.sqlite";
        putServerStore(name, emptyServerStore());
        // The first case leaves the device at 13, so both its numbers and its delta file are put
        // back before the next one.
        deviceVersions(10, 19, 3);
        SyncCore::removeDeltaFile();
        put("InOutCome", "T" + std::to_string(c.serverSync), {{"memo", V("mine")}, {"utime", V(1000)}});
        DownloadSqliteStrategy strategy;
        EXPECT_FALSE(run(strategy));
        EXPECT_EQ(CurrentUser::sqliteSyncVersion(), c.serverSync);
        auto r = row("InOutCome", "T" + std::to_string(c.serverSync));
        EXPECT_EQ(r != nullptr, c.kept);
        // Re-applied as still to send, and sent with the next delta upload.
        if (r) EXPECT_NE(cloud.file("u1", kBook, std::to_string(c.serverSync) + "_19_5_dA.delta"), std::nullopt);
    }
}

// The own changes are to survive the store download, but they cannot be
// written into the delta file: the store is not downloaded, the change
// stays in the book, the failure is reported and the versions stay.
TEST_F(SyncStrategyTest, OwnChangesThatCannotBeKeptStopTheStoreDownload) {
    mbtest::ExpectedErrorLog provoked("FileUtil", "cannot write");
    mbtest::ExpectedErrorLog reported("CloudUtil", "delta write fail");
    putServerStore("11_19_5_3_u1.sqlite", emptyServerStore());
    deviceVersions(10, 19, 3);
    SyncCore::removeDeltaFile();
    put("InOutCome", "T1", {{"memo", V("mine")}, {"utime", V(1000)}});
    // The delta file's place is taken by a folder: no file can be written there.
    const auto own = PathUtil::deviceDeltaFilePath(CurrentUser::deltaFileName());
    ASSERT_TRUE(own);
    // The inner folder keeps the outer one from being removed as an empty folder.
    fs::create_directories(*own / "blocker");
    const int downloads = requestsTo("/storage/u1/5/11_19_5_3_u1.sqlite");
    DownloadSqliteStrategy strategy;
    const auto error = run(strategy);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, SyncCore::kUnsentChanges);
    // The count has not moved: the run stopped before asking for the store, not after fetching it.
    EXPECT_EQ(requestsTo("/storage/u1/5/11_19_5_3_u1.sqlite"), downloads);
    EXPECT_EQ(text("InOutCome", "T1", "memo"), "mine");
    EXPECT_EQ(CurrentUser::sqliteSyncVersion(), 10);
    fs::remove_all(*own);
}

TEST_F(SyncStrategyTest, AHigherDeviceResetIdUploadsTheStoreAsTheNextVersionsAndSyncsAgain) {
    putServerStore("7_19_5_1_u1.sqlite", emptyServerStore());
    // Both sides are at version 7, but the device's reset id 2 is above the server's 1. The
    // device's store therefore wins and goes up with both numbers raised by one: version 8, reset
    // id 3.
    deviceVersions(7, 19, 2);
    ASSERT_TRUE(fullSync());
    EXPECT_TRUE(cloud.file("u1", kBook, "8_19_5_3_u1.sqlite"));
    EXPECT_EQ(CurrentUser::sycnType().value_or(""), "");
    EXPECT_EQ(CurrentUser::sqliteSyncVersion(), 8);
    EXPECT_EQ(CurrentUser::sqliteResetId(), 3);
    // The count of repeated syncs is back at 0, so the second pass did not set off another.
    EXPECT_EQ(SyncCore::sharedSyncCore().syncAllCount(), 0);
}

TEST_F(SyncStrategyTest, ANewBookStartsFromTheSignedOutStoreWithAServerBackupOfYesterday) {
    // Neither side has a version yet, so the device's store becomes version 1 with reset id 1.
    ASSERT_TRUE(fullSync());
    EXPECT_TRUE(cloud.file("u1", kBook, "1_19_5_1_u1.sqlite"));
    EXPECT_EQ(CurrentUser::sqliteSyncVersion(), 1);
    // The backup gets a wait of its own, as fullSync does not wait for it.
    ASSERT_TRUE(mbtest::pumpUntil([&] { return !cloud.backups("u1", kBook).empty(); }));
    // 2025-12-01 is today on the clock.
    EXPECT_EQ(cloud.backups("u1", kBook).front().name.rfind("20251130_1_19_5_1_u1.", 0), 0u)
        << cloud.backups("u1", kBook).front().name;
}

TEST_F(SyncStrategyTest, AServerOnAResetThisDeviceCannotFollowEndsWithTheAlert) {
    putServerStore("12_20_5_4_u1.sqlite", "x");
    deviceVersions(12, 20, 3);
    // fullSync returns false because a toast ended the wait and no completion was counted.
    ASSERT_FALSE(fullSync());
    ASSERT_EQ(seen.toasts.size(), 1u);
    mbtest::pump(0.4);
    ASSERT_EQ(seen.alerts.size(), 1u);
    // The sign-out is checked only after the alert's button has been pressed.
    seen.alertButton();
    mbtest::pump(1.5);
    EXPECT_FALSE(CurrentUser::isLogin());
}

TEST_F(SyncStrategyTest, ANewerSchemaStoreIsFollowedThroughTheDeltasAfterTheDevicesVersion) {
    // The body is no database, so the test can only pass if the device leaves this store alone and
    // reads the deltas.
    putServerStore("3_20_5_1_u1.sqlite", "x");
    const nlohmann::json tx = {{"dt", {{"uid", "T9"}, {"memo", "from B"}, {"mDate", 5000}}},
                               {"sv", 19},
                               {"tp", "tx"}};
    // Each record in a delta file is followed by a comma. This delta belongs to version 2, between
    // the device's 1 and the server's 3.
    cloud.putFile("u1", kBook, {"2_19_5_dB.delta", tx.dump() + ",", "application/octet-stream", 0});
    deviceVersions(1, 20, 1);
    ASSERT_TRUE(fullSync());
    EXPECT_EQ(text("InOutCome", "T9", "memo"), "from B");
    EXPECT_EQ(CurrentUser::sqliteSyncVersion(), 3);
    EXPECT_EQ(CurrentUser::sqliteResetId(), 1);
}

TEST_F(SyncStrategyTest, AnArchiveOfOnlyNewerSchemasEndsTheSyncWithoutAnError) {
    putServerStore("3_20_5_1_u1.sqlite", "x");
    deviceVersions(0, 0, 0);
    // Unlike the reset id case above, this sync counts as completed although it shows a toast.
    ASSERT_TRUE(fullSync());
    ASSERT_EQ(seen.toasts.size(), 1u);
    EXPECT_EQ(seen.toasts.front(),
              LocalizableXmlUtil::textLocalizebleOfStringsWithKeyName("cloud_fail_download_sqlite_reset_id"));
}

TEST_F(SyncStrategyTest, AnArchiveOfSchema19IsImportedAndItsDeltasFollow) {
    // The device has nothing yet and takes version 2, the store with schema 19, not the newer one
    // with schema 20. The version 3 delta then brings it to version 3, still on schema 19.
    putServerStore("2_19_5_1_u1.sqlite", emptyServerStore());
    putServerStore("3_20_5_1_u1.sqlite", "x");
    const nlohmann::json tx = {{"dt", {{"uid", "T8"}, {"memo", "later"}, {"mDate", 5000}}},
                               {"sv", 19},
                               {"tp", "tx"}};
    cloud.putFile("u1", kBook, {"3_19_5_dB.delta", tx.dump() + ",", "application/octet-stream", 0});
    deviceVersions(0, 0, 0);
    ASSERT_TRUE(fullSync());
    EXPECT_EQ(text("InOutCome", "T8", "memo"), "later");
    EXPECT_EQ(CurrentUser::sqliteSyncVersion(), 3);
    EXPECT_EQ(CurrentUser::sqliteDBVersion(), 19);
}

}  // namespace

}  // namespace synceng
