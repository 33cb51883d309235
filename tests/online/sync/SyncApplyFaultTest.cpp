#include <nlohmann/json.hpp>

#include "SyncEngineKit.h"
#include "platform/foundation/RunLoop.h"
#include "storage/StoreChange.h"
#include "support/ErrorLogCheck.h"
#include "support/FaultyVfs.h"

namespace synceng {

namespace {

using V = store::Value;

// The store's writes can fail on request: the file system is in place
// before any device opens its store.
struct WithFaultyVfs {
    mbtest::FaultyVfs vfs;
};

// Another device's changes, as the delta records of `count` new records.
std::string otherDevicesDelta(int count, int64_t firstMDate) {
    std::string body;
    for (int i = 0; i < count; ++i) {
        const nlohmann::json tx = {
            {"dt", {{"uid", "R" + std::to_string(i)}, {"memo", "from B " + std::to_string(i)},
                    {"mDate", firstMDate + i}}},
            {"sv", 19},
            {"tp", "tx"}};
        body += tx.dump() + ",";
    }
    return body;
}

class SyncApplyFaultTest : public WithFaultyVfs, public SyncEngineTest {
  protected:
    SyncApplyFaultTest() { a = &addDevice("dA"); }

    // What the device keeps of its sync state, compared across a failed sync.
    struct DeviceState {
        int sync = 0, schema = 0, reset = 0;
        std::vector<std::pair<std::string, std::string>> ownDeltaFiles;
        std::string store;
        bool operator==(const DeviceState&) const = default;
    };
    DeviceState state() {
        DeviceState s{CurrentUser::sqliteSyncVersion(), CurrentUser::sqliteDBVersion(),
                      CurrentUser::sqliteResetId(), {}, {}};
        for (const auto& name : filesIn(PathUtil::deviceDeltaDirectoryPath()))
            s.ownDeltaFiles.emplace_back(
                name, fnd::FileUtil::readAll(PathUtil::deviceDeltaDirectoryPath() / name).value_or(""));
        s.store = fnd::FileUtil::readAll(PathUtil::dbFilePath()).value_or("");
        return s;
    }
    int recordsFromB(int count) {
        int found = 0;
        for (int i = 0; i < count; ++i)
            if (text("InOutCome", "R" + std::to_string(i), "memo") == "from B " + std::to_string(i))
                ++found;
        return found;
    }
    std::string lastToast() const { return seen.toasts.empty() ? "" : seen.toasts.back(); }

    // Fails each write of a full sync in turn, from the first, until a sync
    // meets no fault, which must then succeed. Every failed sync must be
    // reported and leave the device as it was, without the other device's
    // `records`. Answers the number of the write that no longer failed.
    long failEachWriteOfAFullSync(int records) {
        const DeviceState before = state();
        for (long n = 1;; ++n) {
            SCOPED_TRACE("write " + std::to_string(n) + " fails");
            vfs.failWrite(n);
            const std::size_t toasts = seen.toasts.size();
            const bool synced = fullSync();
            const bool hit = vfs.failures() > 0;
            vfs.heal();
            if (!hit) {
                EXPECT_TRUE(synced) << lastToast();
                return n;
            }
            EXPECT_FALSE(synced) << "a failed apply is not reported as success";
            EXPECT_GT(seen.toasts.size(), toasts);
            EXPECT_EQ(recordsFromB(records), 0);
            if (state() != before) {
                ADD_FAILURE() << "the device's versions, delta files or store changed";
                return n;
            }
        }
    }

    DeviceHome* a = nullptr;
};

// The device is behind a store of a newer schema and catches up through
// the deltas after its version. Each write of that catch-up fails in turn:
// the sync reports the failure, the device keeps its versions, its own
// delta file and its store byte for byte, and the sync after it applies
// everything.
TEST_F(SyncApplyFaultTest, AFailedCatchUpKeepsTheDevicesVersionsAndDeltaFilesAndIsMadeAgain) {
    mbtest::ExpectedErrorLog provoked("store");
    mbtest::ExpectedErrorLog applier("SaveDelta");
    constexpr int kRecords = 40;
    putServerStore("3_20_5_1_u1.sqlite", "x");
    cloud.putFile("u1", kBook,
                  {"2_19_5_dB.delta", otherDevicesDelta(kRecords, 5000), "application/octet-stream", 0});
    CurrentUser::setSqliteSyncViersion(1);
    CurrentUser::setSqliteDBVersion(20);
    CurrentUser::setSqliteResetId(1);
    // An own change already journalled, not yet sent.
    const auto own = PathUtil::deviceDeltaFilePath(CurrentUser::deltaFileName());
    ASSERT_TRUE(own);
    const nlohmann::json tag = {
        {"dt", {{"uid", "G1"}, {"name", "mine"}, {"mDate", 10}}}, {"sv", 19}, {"tp", "tag"}};
    ASSERT_TRUE(fnd::FileUtil::writeAtomically(*own, tag.dump() + ","));
    const long n = failEachWriteOfAFullSync(kRecords);
    EXPECT_GT(n, 3) << "the apply writes the journal, the pages and the header";
    EXPECT_EQ(recordsFromB(kRecords), kRecords);
    EXPECT_EQ(CurrentUser::sqliteSyncVersion(), 3);
    EXPECT_EQ(CurrentUser::sqliteResetId(), 1);
}

// Two devices on one server store, the other device's changes waiting.
class SyncApplyTwoDevicesTest : public SyncApplyFaultTest {
  protected:
    SyncApplyTwoDevicesTest() {
        b = &addDevice("dB");
        putServerStore("1_19_5_1_u1.sqlite", emptyServerStore());
        for (DeviceHome* d : {a, b}) {
            use(*d);
            EXPECT_TRUE(fullSync()) << d->id;
        }
        use(*b);
        for (int i = 0; i < kRecords; ++i)
            put("InOutCome", "R" + std::to_string(i),
                {{"Do_Type", V("1")}, {"amount", V(3.0)}, {"memo", V("from B " + std::to_string(i))},
                 {"utime", V(int64_t{1000} + i)}});
        EXPECT_TRUE(saveAndUpload().first);
        use(*a);
    }
    // The program ends here: queued work, the engine's state and the open
    // store are gone; it starts again on the same data home.
    void restart(DeviceHome& d) {
        fnd::RunLoop::main().discardPending();
        SyncCore::sharedSyncCore().reset();
        StoreStack::setShared(nullptr);
        d.stack.reset();
        d.stack = std::make_unique<StoreStack>([] { return PathUtil::dbFilePath(); });
        use(d);
        ASSERT_TRUE(d.stack->managedObjectContext());
    }
    static constexpr int kRecords = 30;
    DeviceHome* b = nullptr;
};

// A failed apply of the other device's delta is reported, and the sync
// after it applies the same download (its copy and size are already here)
// instead of taking it as applied.
TEST_F(SyncApplyTwoDevicesTest, AFailedApplyOfAnotherDevicesDeltaIsAppliedByTheNextSync) {
    mbtest::ExpectedErrorLog provoked("store");
    mbtest::ExpectedErrorLog applier("SaveDelta");
    const DeviceState before = state();
    vfs.failWrite(1);
    EXPECT_FALSE(fullSync());
    EXPECT_EQ(vfs.failures(), 1);
    vfs.heal();
    EXPECT_EQ(state(), before);
    EXPECT_EQ(recordsFromB(kRecords), 0);
    restart(*a);
    ASSERT_TRUE(fullSync()) << lastToast();
    EXPECT_EQ(recordsFromB(kRecords), kRecords);
}

// The same for every write: each round starts from the device as it was.
TEST_F(SyncApplyTwoDevicesTest, EveryFailingWriteOfTheApplyLeavesTheDeviceAsItWas) {
    mbtest::ExpectedErrorLog provoked("store");
    mbtest::ExpectedErrorLog applier("SaveDelta");
    EXPECT_GT(failEachWriteOfAFullSync(kRecords), 3);
    EXPECT_EQ(recordsFromB(kRecords), kRecords);
}

// The program ends after it downloaded the other device's delta and before
// it applied it. Started again, the next sync applies it: the copy of the
// same size that lies in the folder is not taken as applied.
TEST_F(SyncApplyTwoDevicesTest, EndingBetweenTheDownloadAndTheApplyLosesNothing) {
    SyncCore& core = SyncCore::sharedSyncCore();
    bool listed = false;
    core.checkDataFiles(true, [&](auto, auto) { listed = true; });
    ASSERT_TRUE(mbtest::pumpUntil([&] { return listed; }));
    const auto deltas = core.serverSyncData().serverDeltaList.value_or(std::vector<SyncDataFile>{});
    const auto downloaded = core.downLoadDelta(deltas);
    ASSERT_TRUE(downloaded);
    ASSERT_NE(std::find(downloaded->begin(), downloaded->end(), "1_19_5_dB.delta"),
              downloaded->end());
    restart(*a);
    EXPECT_EQ(recordsFromB(kRecords), 0);

    ASSERT_TRUE(fullSync()) << lastToast();
    EXPECT_EQ(recordsFromB(kRecords), kRecords);
    // Once applied, the copy is not downloaded or applied again.
    const std::string copy = "/storage/u1/5/1_19_5_dB.delta";
    const int downloads = requestsTo(copy);
    ASSERT_TRUE(fullSync());
    EXPECT_EQ(requestsTo(copy), downloads);
}

// Applied changes reach open screens through the store-change signal.
TEST_F(SyncApplyTwoDevicesTest, ASyncThatChangedRowsPostsTheStoreChange) {
    StoreChange::Mark mark;
    ASSERT_TRUE(fullSync());
    EXPECT_EQ(recordsFromB(kRecords), kRecords);
    EXPECT_TRUE(mark.isSet());
    mark.clear();
    ASSERT_TRUE(fullSync());
    EXPECT_FALSE(mark.isSet()) << "a sync that changed nothing is quiet";
}

}  // namespace

}  // namespace synceng
