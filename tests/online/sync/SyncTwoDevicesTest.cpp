#include <chrono>
#include <thread>

#include "SyncEngineKit.h"
#include "foundation/Config.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"

namespace synceng {

namespace {

using V = store::Value;

// Two devices of one user start on the book's server store and then keep
// each other up to date through their delta files.
class SyncTwoDevicesTest : public SyncEngineTest {
  protected:
    SyncTwoDevicesTest() {
        a = &addDevice("dA");
        b = &addDevice("dB");
        putServerStore("1_19_5_1_u1.sqlite", emptyServerStore());
        for (DeviceHome* d : {a, b}) {
            use(*d);
            EXPECT_TRUE(fullSync()) << d->id;
            EXPECT_EQ(CurrentUser::sqliteSyncVersion(), 1);
            EXPECT_EQ(CurrentUser::sqliteResetId(), 1);
            EXPECT_EQ(CurrentUser::sqliteDBVersion(), 19);
        }
    }
    void record(const std::string& uid, const std::string& memo, int64_t utime, int isDel = 0) {
        put("InOutCome", uid,
            {{"Do_Type", V("1")}, {"amount", V(12.5)}, {"memo", V(memo)}, {"isDel", V(isDel)},
             {"utime", V(utime)}});
    }
    DeviceHome* a = nullptr;
    DeviceHome* b = nullptr;
};

TEST_F(SyncTwoDevicesTest, ASavedRecordTravelsEditsResolveNewestFirstAndADeleteTravels) {
    use(*a);
    record("T1", "from A", 1000);
    EXPECT_EQ(saveAndUpload(), std::make_pair(true, std::string()));
    ASSERT_TRUE(cloud.file("u1", kBook, "1_19_5_dA.delta"));
    EXPECT_FALSE(CurrentUser::mustDeltaFileUpload());

    use(*b);
    ASSERT_TRUE(fullSync());
    EXPECT_EQ(text("InOutCome", "T1", "memo"), "from A");
    EXPECT_EQ(row("InOutCome", "T1")->value("isSynced").asInt64(), 2);

    // Both edit the record; B's edit is the newer one and wins on both.
    use(*a);
    record("T1", "edit A", 2000);
    EXPECT_TRUE(saveAndUpload().first);
    use(*b);
    record("T1", "edit B", 3000);
    EXPECT_TRUE(saveAndUpload().first);
    ASSERT_TRUE(fullSync());
    EXPECT_EQ(text("InOutCome", "T1", "memo"), "edit B");
    use(*a);
    ASSERT_TRUE(fullSync());
    EXPECT_EQ(text("InOutCome", "T1", "memo"), "edit B");

    // A deletes it; B sees it deleted.
    record("T1", "edit B", 4000, 1);
    EXPECT_TRUE(saveAndUpload().first);
    use(*b);
    ASSERT_TRUE(fullSync());
    EXPECT_EQ(row("InOutCome", "T1")->value("isDel").asInt64(), 1);
    EXPECT_TRUE(seen.toasts.empty()) << seen.toasts.front();
}

// A save while the upload of the last one is under way waits for it and
// then goes itself: both callers hear back, nothing is dropped.
TEST_F(SyncTwoDevicesTest, ASaveDuringAnUploadChainsOntoIt) {
    use(*a);
    record("T1", "first", 1000);
    std::vector<std::pair<int, bool>> heard;
    SyncCore& core = SyncCore::sharedSyncCore();
    core.syncDetal([&](bool uploaded, auto) { heard.emplace_back(1, uploaded); });
    ASSERT_TRUE(core.isDeltaUploading());
    record("T2", "second", 1100);
    core.syncDetal([&](bool uploaded, auto) { heard.emplace_back(2, uploaded); });
    ASSERT_TRUE(mbtest::pumpUntil([&] { return heard.size() == 2; }));
    settle();
    EXPECT_EQ(heard, (std::vector<std::pair<int, bool>>{{1, true}, {2, true}}));
    EXPECT_FALSE(core.isDeltaUploading());
    const auto file = cloud.file("u1", kBook, "1_19_5_dA.delta");
    ASSERT_TRUE(file);
    EXPECT_NE(file->bytes.find("\"T2\""), std::string::npos);
    use(*b);
    ASSERT_TRUE(fullSync());
    EXPECT_EQ(text("InOutCome", "T2", "memo"), "second");
}

// The server moved to another store: the delta upload is refused as a
// version conflict and one full sync follows, which takes the new store.
TEST_F(SyncTwoDevicesTest, AVersionConflictStartsOneFullSync) {
    putServerStore("2_19_5_1_u1.sqlite", emptyServerStore());
    use(*a);
    record("T1", "kept", 1000);
    const int listings = requestsTo("/api/datafile/list/latest");
    const int completed = seen.completed;
    SyncCore::sharedSyncCore().syncDetal([](bool, auto) { ADD_FAILURE() << "completed"; });
    ASSERT_TRUE(mbtest::pumpUntil([&] { return seen.completed > completed; }));
    settle();
    EXPECT_EQ(requestsTo("/api/datafile/list/latest") - listings, 1);
    EXPECT_EQ(CurrentUser::sqliteSyncVersion(), 2);
    EXPECT_EQ(SyncCore::sharedSyncCore().syncAllCount(), 0);
    // The change made before the conflict survived the new store and went up.
    EXPECT_EQ(text("InOutCome", "T1", "memo"), "kept");
    ASSERT_TRUE(cloud.file("u1", kBook, "2_19_5_dA.delta"));
}

// The program dies while its upload is in flight (nothing after the send
// runs: no answer, no marking, no clean close). Started again on the same
// files, the next sync sends what was saved and the other device gets it.
TEST_F(SyncTwoDevicesTest, DyingDuringAnUploadLosesNoSavedRecord) {
    use(*a);
    record("T1", "saved before the end", 1000);
    const std::size_t sent = cloud.server().requests().size();
    SyncCore::sharedSyncCore().syncDetal([](bool, auto) { ADD_FAILURE() << "answered after death"; });
    // The request for the upload address reached the server; its answer
    // never runs. The end: queued work and timers are gone, the engine's
    // state too.
    ASSERT_TRUE(cloud.server().waitForRequests(sent + 1));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    fnd::RunLoop::main().discardPending();
    SyncCore::sharedSyncCore().reset();
    a->stack.reset();
    StoreStack::setShared(nullptr);
    // A new start on the same data home.
    a->stack = std::make_unique<StoreStack>([] { return PathUtil::dbFilePath(); });
    use(*a);
    ASSERT_TRUE(a->stack->managedObjectContext());
    EXPECT_EQ(text("InOutCome", "T1", "memo"), "saved before the end");
    ASSERT_TRUE(fullSync());
    use(*b);
    ASSERT_TRUE(fullSync());
    EXPECT_EQ(text("InOutCome", "T1", "memo"), "saved before the end");
}

// A restore on one device goes up as the book's next whole store (one reset
// id up): the other device takes that store in place of its own, with the
// restored records and without the changes the restore took back.
TEST_F(SyncTwoDevicesTest, ARestoreReachesTheOtherDevice) {
    use(*a);
    record("T1", "before the backup", 1000);
    EXPECT_TRUE(saveAndUpload().first);
    use(*b);
    ASSERT_TRUE(fullSync());
    ASSERT_EQ(text("InOutCome", "T1", "memo"), "before the backup");

    // The backup A restores holds another record and not T1.
    use(*a);
    put("InOutCome", "T2", {{"Do_Type", V("1")}, {"amount", V(4.0)}, {"memo", V("from the backup")},
                            {"utime", V(int64_t{500})}});
    context().deleteObject(row("InOutCome", "T1"));
    ASSERT_TRUE(context().save());
    bool done = false;
    std::optional<net::Error> error;
    SyncCore::sharedSyncCore().uploadSqliteRestoreFile(PathUtil::dbFilePath(), [&](auto e) {
        error = e;
        done = true;
    });
    ASSERT_TRUE(mbtest::pumpUntil([&] { return done; }));
    ASSERT_FALSE(error) << error->domain;
    EXPECT_EQ(CurrentUser::sqliteSyncVersion(), 2);
    EXPECT_EQ(CurrentUser::sqliteResetId(), 2);

    use(*b);
    ASSERT_TRUE(fullSync());
    EXPECT_EQ(CurrentUser::sqliteResetId(), 2);
    EXPECT_EQ(text("InOutCome", "T2", "memo"), "from the backup");
    EXPECT_EQ(text("InOutCome", "T1", "memo"), "<none>");
}

// In the ad-supported edition, other devices' changes arriving ask the
// records tab for the sync screen with only its ad, unless that screen
// started the sync itself.
struct AdSupportedEdition {
    AdSupportedEdition() { fnd::Bundle::mainBundle().setBundleIdentifier(Config::kAdSupportedIdentifier); }
    ~AdSupportedEdition() { fnd::Bundle::mainBundle().setBundleIdentifier({}); }
};
class SyncAdEditionTest : public AdSupportedEdition, public SyncTwoDevicesTest {};

TEST_F(SyncAdEditionTest, ChangesFromAnotherDeviceAskForTheSyncAd) {
    ASSERT_TRUE(Config::isAppFree());
    std::vector<bool> asked;
    const auto token = fnd::NotificationCenter::defaultCenter().addObserver(
        SyncCore::kShowSyncAdViewController, [&](const fnd::Notification& note) {
            const bool* onlyAd = std::any_cast<bool>(&note.object);
            asked.push_back(onlyAd && *onlyAd);
        });
    use(*a);
    record("T1", "first", 1000);
    EXPECT_TRUE(saveAndUpload().first);
    use(*b);
    ASSERT_TRUE(fullSync());
    EXPECT_EQ(asked, std::vector<bool>{true});
    ASSERT_TRUE(fullSync());
    EXPECT_EQ(asked.size(), 1u) << "nothing came: nothing to ask";

    use(*a);
    record("T2", "second", 2000);
    EXPECT_TRUE(saveAndUpload().first);
    use(*b);
    CurrentUser::setSyncScreen(SyncCore::kSyncScreenSyncAd);
    ASSERT_TRUE(fullSync());
    EXPECT_EQ(text("InOutCome", "T2", "memo"), "second");
    EXPECT_EQ(asked.size(), 1u) << "the screen with the ad started this sync";
    fnd::NotificationCenter::defaultCenter().removeObserver(token);
}

}  // namespace

}  // namespace synceng
