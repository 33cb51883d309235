#include <nlohmann/json.hpp>

#include "SyncEngineKit.h"
#include "online/SaveDelta.h"
#include "backup/BackupUtil.h"
#include "online/SyncStrategy.h"

namespace synceng {

namespace {

using V = store::Value;

class SyncDeltaTest : public SyncEngineTest {
  protected:
    SyncDeltaTest() {
        addDevice("dA");
        CurrentUser::setSqliteSyncViersion(12);
        CurrentUser::setSqliteResetId(3);
        CurrentUser::setSqliteDBVersion(19);
    }
    fs::path own() { return *PathUtil::deviceDeltaFilePath(CurrentUser::deltaFileName()); }
    fs::path serverCopy(const std::string& name) { return *PathUtil::serverDeltaFilePath(name); }
    void write(const fs::path& path, std::size_t bytes) {
        fs::create_directories(path.parent_path());
        ASSERT_TRUE(fnd::FileUtil::writeAtomically(path, std::string(bytes, 'x')));
    }
    static std::string rec(const std::string& uid) {
        return nlohmann::json{{"dt", {{"uid", uid}, {"mDate", 1}}}, {"sv", 19}, {"tp", "tx"}}.dump() + ",";
    }
};

TEST_F(SyncDeltaTest, TheOwnDeltaFileIsOverTheLimitOnlyAbove200KiB) {
    struct Case {
        std::size_t bytes;
        bool over;
    };
    for (const Case c : {Case{0, false}, Case{204800, false}, Case{204801, true}}) {
        SCOPED_TRACE(c.bytes);
        write(own(), c.bytes);
        EXPECT_EQ(DownloadDeltaStrategy::isOverDeltaFileSize(), c.over);
    }
    // Over the limit a delta pass replaces the delta by a whole-store upload
    // (for a server store of schema 19), with the next sync version.
    putServerStore("12_19_5_3_u1.sqlite", "x");
    SyncDataFile store;
    store.name = "12_19_5_3_u1.sqlite";
    bool done = false;
    DownloadDeltaStrategy().isNeedUploadSqlite(store, [&](auto e) { done = !e; });
    ASSERT_TRUE(mbtest::pumpUntil([&] { return done; }));
    EXPECT_TRUE(cloud.file("u1", kBook, "13_19_5_3_u1.sqlite"));
    EXPECT_EQ(CurrentUser::sqliteSyncVersion(), 13);
    // A newer schema on the server: no upload.
    write(own(), 204801);
    store.name = "13_20_5_3_u1.sqlite";
    bool answered = false;
    DownloadDeltaStrategy().isNeedUploadSqlite(store, [&](auto e) { answered = !e; });
    EXPECT_TRUE(answered);
    EXPECT_FALSE(cloud.file("u1", kBook, "14_19_5_3_u1.sqlite"));
}

TEST_F(SyncDeltaTest, AServerCopyLongerThanTheOwnFileFailsTheSizeCheckAndSignsOut) {
    struct Case {
        std::size_t device, server;
        bool passes;
    };
    for (const Case c : {Case{10, 0, true}, Case{10, 10, true}, Case{11, 10, true}, Case{9, 10, false}}) {
        SCOPED_TRACE(std::to_string(c.device) + " " + std::to_string(c.server));
        write(own(), c.device);
        if (c.server)
            write(serverCopy(CurrentUser::deltaFileName()), c.server);
        else
            fs::remove(serverCopy(CurrentUser::deltaFileName()));
        EXPECT_EQ(SyncCore::isCheckSizeMyDeltaFile(), c.passes);
    }
    bool called = false;
    SyncCore::sharedSyncCore().syncDetal([&](bool, auto) { called = true; });
    ASSERT_EQ(seen.alerts.size(), 1u);
    EXPECT_EQ(seen.alerts.front(),
              LocalizableXmlUtil::textLocalizebleOfStringsWithKeyName("cloud_fail_download_sqlite_reset_id"));
    EXPECT_TRUE(CurrentUser::isLogin());
    seen.alertButton();
    mbtest::pump(0.5);
    EXPECT_FALSE(CurrentUser::isLogin());
    EXPECT_FALSE(called);
}

// After the server moved to a newer schema, what the server already has is
// cut from the own file, and the rest lands under the own name of the new
// sync version, which the next upload sends.
TEST_F(SyncDeltaTest, TheMergeKeepsWhatTheServerHasNotSeenUnderTheNewOwnName) {
    const std::string oldName = CurrentUser::deltaFileName();
    ASSERT_EQ(oldName, "12_19_5_dA.delta");
    write(own(), 0);
    ASSERT_TRUE(fnd::FileUtil::writeAtomically(own(), rec("A") + rec("B") + rec("C")));
    write(serverCopy(oldName), 0);
    ASSERT_TRUE(fnd::FileUtil::writeAtomically(serverCopy(oldName), rec("A") + rec("B")));
    SyncDataFile store;
    store.name = "13_20_5_3_u1.sqlite";
    DownloadDeltaStrategy().checkMergeDelta(store, {oldName, "12_19_5_dB.delta"});
    EXPECT_EQ(CurrentUser::sqliteSyncVersion(), 13);
    EXPECT_EQ(CurrentUser::deltaFileName(), "13_19_5_dA.delta");
    EXPECT_EQ(fnd::FileUtil::readAll(own()).value_or(""), rec("C"));
    EXPECT_FALSE(fs::exists(*PathUtil::deviceDeltaFilePath(oldName)));
    EXPECT_TRUE(CurrentUser::mustDeltaFileUpload());
    // Schema 19 on the server: no merge, the version stays.
    store.name = "14_19_5_3_u1.sqlite";
    DownloadDeltaStrategy().checkMergeDelta(store, {"13_19_5_dA.delta"});
    EXPECT_EQ(CurrentUser::sqliteSyncVersion(), 13);
}

TEST_F(SyncDeltaTest, DeltaDownloadsUseTheCopyWhoseSizeIsUnchanged) {
    const std::string other = "12_19_5_dB.delta";
    cloud.putFile("u1", kBook, {other, rec("B1"), "application/octet-stream", 0});
    auto entry = [&](const std::string& name) {
        SyncDataFile f;
        f.name = name;
        f.size = std::to_string(cloud.file("u1", kBook, name)->bytes.size());
        f.url = cloud.signedAddress("u1", kBook, name);
        return f;
    };
    SyncCore& core = SyncCore::sharedSyncCore();
    EXPECT_TRUE(DownloadDeltaStrategy::isNeedUpdateDelta({entry(other)}));
    EXPECT_EQ(core.downLoadDelta({entry(other)}), (std::vector<std::string>{other}));
    EXPECT_EQ(requestsTo("/storage/u1/5/" + other), 1);
    // Downloaded but not applied yet (a run that ended there): still
    // needed, and taken from the copy without a download.
    EXPECT_TRUE(DownloadDeltaStrategy::isNeedUpdateDelta({entry(other)}));
    EXPECT_EQ(core.downLoadDelta({entry(other)}), (std::vector<std::string>{other}));
    EXPECT_EQ(requestsTo("/storage/u1/5/" + other), 1);
    // Applied: no longer needed.
    ASSERT_TRUE(SaveDelta().save({other}, 2));
    EXPECT_FALSE(DownloadDeltaStrategy::isNeedUpdateDelta({entry(other)}));
    // It grew: fetched again, and the key follows.
    cloud.putFile("u1", kBook, {other, rec("B1") + rec("B2"), "application/octet-stream", 0});
    EXPECT_TRUE(DownloadDeltaStrategy::isNeedUpdateDelta({entry(other)}));
    core.downLoadDelta({entry(other)});
    EXPECT_EQ(requestsTo("/storage/u1/5/" + other), 2);
    EXPECT_EQ(fnd::FileUtil::readAll(serverCopy(other)).value_or(""), rec("B1") + rec("B2"));
    EXPECT_EQ(CurrentUser::getDeltaFileKey(other + "_size").value_or(""), entry(other).size);
    // The own file on the server is fetched once, into the device folder
    // when it has none, and never listed for applying.
    const std::string mine = CurrentUser::deltaFileName();
    cloud.putFile("u1", kBook, {mine, rec("M"), "application/octet-stream", 0});
    EXPECT_TRUE(DownloadDeltaStrategy::isNeedUpdateDelta({entry(mine)}));
    EXPECT_EQ(core.downLoadDelta({entry(mine)}), (std::vector<std::string>{mine}));
    EXPECT_EQ(fnd::FileUtil::readAll(own()).value_or(""), rec("M"));
    EXPECT_TRUE(core.downLoadDelta({entry(mine)})->empty());
    // A name that is not one plain file name is never written.
    SyncDataFile bad = entry(other);
    bad.name = "../../escape.delta";
    EXPECT_TRUE(core.downLoadDelta({bad})->empty());
    EXPECT_FALSE(fs::exists(PathUtil::serverDeltaDirectoryPath() / ".." / ".." / "escape.delta"));
}

TEST_F(SyncDeltaTest, AnAddressOfAnotherUserSignsOutAndAppliesNothing) {
    SyncDataFile f;
    f.name = "12_19_5_dB.delta";
    f.url = cloud.signedAddress("u2", kBook, f.name);
    EXPECT_FALSE(SyncCore::sharedSyncCore().downLoadDelta({f}));
    mbtest::pump(1.5);
    EXPECT_FALSE(CurrentUser::isLogin());
}

// The server lost the book: the own files move to the book the list now
// names, but only to a book the server still lists.
TEST_F(SyncDeltaTest, TheBookIdRepairRenamesOwnFilesToAListedBook) {
    write(*PathUtil::deviceDeltaFilePath("12_19_5_dA.delta"), 4);
    write(*PathUtil::deviceDeltaFilePath("12_19_5_dB.delta"), 4);  // not this device's
    // The server's list now names book 9 only.
    cloud.addBook("u1", 9, "New", true);
    const nlohmann::json listed = nlohmann::json::array(
        {{{"id", "b9"}, {"bookId", 9}, {"name", "New"}, {"isDefault", true}}});
    cloud.failNext("/api/book/list",
                   mbtest::HttpReply{200, {{"Content-Type", "application/json"}}, listed.dump()});
    SyncCore::sharedSyncCore().bookNotFoundFixMyDeltaFile();
    ASSERT_TRUE(mbtest::pumpUntil([&] { return !cloud.deviceLogs().empty(); }));
    EXPECT_EQ(filesIn(PathUtil::deviceDeltaDirectoryPath()),
              (std::vector<std::string>{"12_19_5_dB.delta", "12_19_9_dA.delta"}));
    const auto log = cloud.deviceLogs().back();
    EXPECT_NE(log.dump().find("BookIdDifferentFixDeltaFile"), std::string::npos) << log.dump();
    EXPECT_NE(log.dump().find("\"fixCount\":1"), std::string::npos) << log.dump();
    EXPECT_NE(log.dump().find("\"deviceBookId\":5"), std::string::npos) << log.dump();
    EXPECT_NE(log.dump().find("\"myBookId\":9"), std::string::npos) << log.dump();
    // A safety copy of the store was made, once this day, also in iCloud.
    EXPECT_EQ(filesIn(PathUtil::documentInternalDataFolder()).size(), 1u);
    ASSERT_TRUE(BackupUtil().isiCloud());
    EXPECT_EQ(BackupUtil().getBackFilesiCloud().size(), 1u);

    // Without a list nothing moves.
    write(*PathUtil::deviceDeltaFilePath("12_19_7_dA.delta"), 4);
    cloud.failNext("/api/book/list", mbtest::FakeCloud::errorReply(500, "DOWN"));
    const std::size_t logs = cloud.deviceLogs().size();
    SyncCore::sharedSyncCore().bookNotFoundFixMyDeltaFile();
    ASSERT_TRUE(mbtest::pumpUntil([&] { return cloud.deviceLogs().size() > logs; }));
    EXPECT_TRUE(fs::exists(*PathUtil::deviceDeltaFilePath("12_19_7_dA.delta")));
    EXPECT_EQ(filesIn(PathUtil::documentInternalDataFolder()).size(), 1u);
}

TEST_F(SyncDeltaTest, TheBackgroundSendsWhatChangedSinceTheLastUpload) {
    putServerStore("12_19_5_3_u1.sqlite", "x");
    put("InOutCome", "T1", {{"memo", V("late")}, {"utime", V(1000)}});
    SyncCore::sharedSyncCore().notUploadedDeltaFileUpload();
    ASSERT_TRUE(mbtest::pumpUntil([&] { return cloud.file("u1", kBook, "12_19_5_dA.delta").has_value(); }));
    mbtest::pumpUntil([] { return !CurrentUser::mustDeltaFileUpload(); });
    EXPECT_NE(cloud.file("u1", kBook, "12_19_5_dA.delta")->bytes.find("late"), std::string::npos);
    // Nothing changed since: nothing is sent.
    settle();
    const int puts = requestsTo("/storage/u1/5/12_19_5_dA.delta");
    SyncCore::sharedSyncCore().notUploadedDeltaFileUpload();
    settle();
    EXPECT_EQ(requestsTo("/storage/u1/5/12_19_5_dA.delta"), puts);
}

}  // namespace

namespace {

// An upload address of another user: nothing is sent, the user is signed
// out, and the engine is free for the next save.
TEST_F(SyncDeltaTest, AForeignUploadAddressSendsNothingAndFreesTheEngine) {
    putServerStore("12_19_5_3_u1.sqlite", "x");
    put("InOutCome", "T1", {{"memo", V("mine")}, {"utime", V(1000)}});
    const nlohmann::json foreign = {{"name", "12_19_5_dA.delta"},
                                    {"url", cloud.signedAddress("u2", kBook, "12_19_5_dA.delta")}};
    cloud.failNext("/api/datafile/upload/delta",
                   mbtest::HttpReply{200, {{"Content-Type", "application/json"}}, foreign.dump()});
    EXPECT_EQ(saveAndUpload(), std::make_pair(false, std::string()));
    EXPECT_FALSE(SyncCore::sharedSyncCore().isDeltaUploading());
    EXPECT_FALSE(cloud.file("u2", kBook, "12_19_5_dA.delta"));
    mbtest::pump(1.5);
    EXPECT_FALSE(CurrentUser::isLogin());
}

}  // namespace

}  // namespace synceng
