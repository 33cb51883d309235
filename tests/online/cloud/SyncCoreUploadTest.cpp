/*
 * Covers SyncCore's way of sending the local store to the server and its change from one book to
 * another, against a fake cloud that records requests. An upload asks for an address, PUTs the
 * exported store there and only then moves the device to the new versions, marks the sent rows as
 * synced and retires the own delta file. The tests check this order from both ends: what a success
 * changes, and that a refusal leaves versions, rows and files as they were. The book change adds a
 * rule on top: the store is wiped only when nothing is left unsent.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "CloudTestKit.h"
#include "interchange/AndroidToMyDB.h"
#include "online/SyncCore.h"
#include "online/SyncStrategy.h"
#include "platform/store/FetchRequest.h"
#include "storage/CloudUtil.h"
#include "storage/StoreCodes.h"
#include "support/CloudSyncStandIn.h"
#include "support/book/RecordBook.h"

namespace {

namespace fs = std::filesystem;
using cloudtest::CloudTest;

// A device signed in to book 3 whose store holds a record book; three of its
// records wait for the change journal.
class SyncCoreUploadTest : public CloudTest {
  protected:
    SyncCoreUploadTest() {
        addUser();
        cloud.addBook("u1", 3, "Trip", true);
        signIn();
        EXPECT_TRUE(stack.managedObjectContext());
        book.emplace(*stack.managedObjectContext());
        for (const char* uid : {"R1", "R2", "R3"}) mark(uid, mb::SyncState::Pending, 1000);
        CurrentUser::setSqliteSyncViersion(12);
        CurrentUser::setSqliteResetId(3);
        // The delta file name begins with the sync version, so the versions have to be set before
        // the path is made.
        ownDelta = *PathUtil::deviceDeltaFilePath(CurrentUser::deltaFileName());
        fnd::FileUtil::writeAtomically(ownDelta, "{\"tp\":\"tx\"},");
        // A second copy under the same name in the server folder; a finished upload has to remove
        // both.
        fnd::FileUtil::writeAtomically(*PathUtil::serverDeltaFilePath(CurrentUser::deltaFileName()), "x");
        CurrentUser::setMustDeltaFileUpload(true);
    }

    // Writes the two values that decide what an upload does with a row: its state and the time of
    // its last change.
    void mark(const std::string& uid, int state, std::int64_t utime) {
        auto row = book->record(uid);
        ASSERT_TRUE(row);
        row->setValue("isSynced", store::Value(state));
        row->setValue("utime", store::Value(utime));
        ASSERT_TRUE(stack.managedObjectContext()->save());
    }
    int syncState(const std::string& uid) { return static_cast<int>(book->record(uid)->value("isSynced").asInt64()); }
    long records() {
        auto st = stack.myDB().prepare("SELECT COUNT(*) FROM ZINOUTCOME");
        return st.next() ? static_cast<long>(st.columnInt64(0)) : -1;
    }
    std::vector<std::string> tempFiles() {
        std::vector<std::string> names;
        std::error_code ec;
        // With the error code form a missing folder counts as empty instead of throwing.
        for (const auto& e : fs::directory_iterator(PathUtil::cloudTempFilePath("x")->parent_path(), ec))
            names.push_back(e.path().filename());
        return names;
    }
    // Runs an upload to its end; false when it never completed.
    bool upload(int syncVersion, int resetId, std::optional<net::Error>& error) {
        bool done = false;
        // The call returns before the upload is finished, so the event loop is run until the
        // completion reports or the wait runs out.
        sync.uploadSqliteWithPath(PathUtil::dbFilePath(), syncVersion, resetId, [&](auto e) {
            error = std::move(e);
            done = true;
        });
        mbtest::runUntil([&] { return done; }, 10);
        return done;
    }
    std::vector<std::string> targets() {
        std::vector<std::string> out;
        // The query is left out, which lets tests compare whole request lists; parameters are
        // checked separately through queryValue.
        for (const auto& r : cloud.server().requests()) out.push_back(r.method + " " + r.path);
        return out;
    }

    std::optional<mbtest::RecordBook> book;
    fs::path ownDelta;
    SyncCore sync{stack};
};

TEST_F(SyncCoreUploadTest, TheStoreBecomesTheBooksServerStoreAndTheDeviceTakesItsVersions) {
    std::optional<net::Error> error;
    // The device stands at versions 12 and 3, so 13 and 4 are the next ones.
    ASSERT_TRUE(upload(13, 4, error));
    ASSERT_FALSE(error) << error->domain;

    const auto requests = cloud.server().requests();
    // Exactly two: one for the address and one for the store itself.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method + " " + requests[0].path, "GET /api/datafile/upload/db");
    // The name is made of sync version 13, store version 19, book 3, reset id 4 and the user.
    EXPECT_EQ(requests[0].queryValue("name"), "13_19_3_4_u1.sqlite");
    EXPECT_EQ(requests[0].queryValue("bookId"), "3");
    EXPECT_EQ(requests[1].method + " " + requests[1].path, "PUT /storage/u1/3/13_19_3_4_u1.sqlite");

    // The server holds the book in the cross-platform layout.
    const auto stored = cloud.file("u1", 3, "13_19_3_4_u1.sqlite");
    ASSERT_TRUE(stored);
    const fs::path copy = home.path() / "server.sqlite";
    // checkFile works on a path, so the uploaded bytes are written to a file of their own first.
    ASSERT_TRUE(fnd::FileUtil::writeAtomically(copy, stored->bytes));
    EXPECT_EQ(AndroidToMyDB::checkFile(copy), "");

    EXPECT_EQ(CurrentUser::sqliteSyncVersion(), 13);
    EXPECT_EQ(CurrentUser::sqliteResetId(), 4);
    EXPECT_EQ(CurrentUser::sqliteDBVersion(), 19);
    EXPECT_TRUE(CurrentUser::lastSqliteFileUpdateDate());
    // The new server store already contains the device's changes, so no delta upload counts for it
    // yet.
    EXPECT_FALSE(CurrentUser::lastDeltaFileUpdateDate());
    // The journal's changes travelled inside the store; kept, they would be sent a second time.
    EXPECT_FALSE(fs::exists(ownDelta));
    EXPECT_FALSE(fs::exists(*PathUtil::serverDeltaFilePath(ownDelta.filename().string())));
    // New changes are collected under the new sync version, 13 instead of 12.
    EXPECT_EQ(CurrentUser::deltaFileName().substr(0, 3), "13_");
    for (const char* uid : {"R1", "R2", "R3"}) EXPECT_EQ(syncState(uid), mb::SyncState::Synced) << uid;
    EXPECT_TRUE(tempFiles().empty());
}

TEST_F(SyncCoreUploadTest, RowsSavedWhileTheUploadRunsStayPending) {
    bool done = false;
    // No waiting here: the test goes on while the requests are still open, which is the moment it
    // needs.
    sync.uploadSqliteWithPath(PathUtil::dbFilePath(), 13, 4, [&](auto) { done = true; });
    // The export is taken; these saves happen while the store travels.
    mark("R2", mb::SyncState::Pending, 2000);  // changed again
    mark("R4", mb::SyncState::Pending, 2000);  // new change
    // ... and the journal writes another change into the own delta file.
    ASSERT_TRUE(fnd::FileUtil::writeAtomically(ownDelta, "{\"tp\":\"tx\"},{\"tp\":\"memo\"},"));
    ASSERT_TRUE(mbtest::runUntil([&] { return done; }, 10));
    // That file goes on under the new versions' name.
    EXPECT_FALSE(fs::exists(ownDelta));
    const auto moved = PathUtil::deviceDeltaFilePath(CurrentUser::deltaFileName());
    ASSERT_TRUE(moved);
    // The file grew after the export, so it is renamed with its full content rather than deleted
    // as in the undisturbed upload.
    EXPECT_EQ(fnd::FileUtil::readAll(*moved).value_or(""), "{\"tp\":\"tx\"},{\"tp\":\"memo\"},");
    // The flag has to survive as well, otherwise the moved file would not be sent.
    EXPECT_TRUE(CurrentUser::mustDeltaFileUpload());
    EXPECT_EQ(syncState("R1"), mb::SyncState::Synced);
    EXPECT_EQ(syncState("R3"), mb::SyncState::Synced);
    // R2 went out with time 1000 but now has 2000, so the server lacks its latest state. R4 was
    // marked only after the export. Setting every pending row to synced would lose both changes.
    EXPECT_EQ(syncState("R2"), mb::SyncState::Pending);
    EXPECT_EQ(syncState("R4"), mb::SyncState::Pending);
}

TEST_F(SyncCoreUploadTest, RefusalsAndRejectionsKeepTheDeviceAsItWas) {
    struct Case {
        const char* name;
        int syncVersion;
        std::function<void()> fault;
        int code;
        size_t requests;
    };
    // The request counts tell how far each case gets: version 0 is refused before anything is
    // sent, a failed address request stops after 1, and a refused PUT after 2. Storage has to
    // answer with an empty body, so even a 200 with text counts as a rejection. The failed address
    // request passes its status 500 on as the error code.
    const std::vector<Case> cases = {
        {"sync version 0", 0, [] {}, SyncCore::kUploadNoData, 0},
        {"storage refuses the PUT", 13, [&] { cloud.failNext("/storage/", {403, {}, "<Error/>"}); },
         SyncCore::kUploadRejected, 2},
        {"storage answers with a body", 13, [&] { cloud.failNext("/storage/", {200, {}, "odd"}); },
         SyncCore::kUploadRejected, 2},
        {"address request fails", 13,
         [&] { cloud.failNext("/api/datafile/upload/db", mbtest::FakeCloud::errorReply(500, "BUSY")); },
         500, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The count below is per case, so the requests of the previous case must go first.
        cloud.server().clearRequests();
        c.fault();
        std::optional<net::Error> error;
        // Every refusal still has to call the completion; without that a caller would wait for
        // good.
        ASSERT_TRUE(upload(c.syncVersion, 4, error));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, c.code);
        EXPECT_EQ(cloud.server().requests().size(), c.requests);
        // 12 and 3 are the fixture's values, so a failed attempt must not leave 13 and 4 behind.
        EXPECT_EQ(CurrentUser::sqliteSyncVersion(), 12);
        EXPECT_EQ(CurrentUser::sqliteResetId(), 3);
        EXPECT_TRUE(fs::exists(ownDelta));
        EXPECT_EQ(syncState("R1"), mb::SyncState::Pending);
        EXPECT_TRUE(tempFiles().empty());
    }
}

TEST_F(SyncCoreUploadTest, AVersionConflictStartsAFullSyncAndKeepsTheStoreAndTheUnsentDelta) {
    // The server already holds sync version 20, ahead of the 13 about to be uploaded, and that
    // makes the conflict.
    cloud.putFile("u1", 3, {"20_19_3_4_u1.sqlite", "server store", "application/octet-stream", 0});
    // The full sync ends at its listing, so that only its start shows.
    cloud.failNext("/api/datafile/list/latest", mbtest::FakeCloud::errorReply(500, "BUSY"));
    const long before = records();
    bool completed = false;
    sync.uploadSqliteWithPath(PathUtil::dbFilePath(), 13, 4, [&](auto) { completed = true; });
    // Waits on the counter because the upload's completion is not called on this path.
    ASSERT_TRUE(mbtest::runUntil([&] { return sync.syncAllCount() > 0; }, 10));
    EXPECT_EQ(sync.syncAllCount(), 1);
    // Both versions fall to 0, so the device no longer counts as being on any server store and the
    // full sync starts from scratch.
    EXPECT_EQ(CurrentUser::sqliteSyncVersion(), 0);
    EXPECT_EQ(CurrentUser::sqliteResetId(), 0);
    EXPECT_EQ(records(), before);
    EXPECT_TRUE(fs::exists(ownDelta));
    EXPECT_EQ(syncState("R1"), mb::SyncState::Pending);

    // The full sync lists the book's files, fails there and shows its error.
    ASSERT_TRUE(mbtest::runUntil([&] { return !seen.toasts.empty(); }, 10));
    // A little more running time after the error message, so that a late completion or a further
    // request would still show up in the checks below.
    mbtest::pump(0.2);
    EXPECT_FALSE(completed);
    EXPECT_EQ(sync.syncAllCount(), 0);
    // The list has no PUT: the older store must not overwrite the newer one.
    EXPECT_EQ(targets(), (std::vector<std::string>{"GET /api/datafile/upload/db",
                                                   "GET /api/datafile/list/latest"}));
    EXPECT_EQ(cloud.server().requests()[1].queryValue("bookId"), "3");
    EXPECT_EQ(records(), before);
    EXPECT_TRUE(fs::exists(ownDelta));
    EXPECT_EQ(syncState("R1"), mb::SyncState::Pending);
}

TEST_F(SyncCoreUploadTest, AnUploadAddressOfAnotherUserSignsOutAndSendsNothing) {
    // The reply looks normal and names the right file, but its address leads into the storage of
    // u2.
    cloud.failNext("/api/datafile/upload/db",
                   {200, {{"Content-Type", "application/json"}},
                    nlohmann::json{{"name", "13_19_3_4_u1.sqlite"},
                                   {"url", cloud.signedAddress("u2", 3, "13_19_3_4_u2.sqlite")}}
                        .dump()});
    bool completed = false;
    sync.uploadSqliteWithPath(PathUtil::dbFilePath(), 13, 4, [&](auto) { completed = true; });
    // Signing out is the only visible end here, as the completion stays uncalled.
    ASSERT_TRUE(mbtest::runUntil([] { return !CurrentUser::isLogin(); }, 10));
    EXPECT_FALSE(completed);
    EXPECT_EQ(targets().front(), "GET /api/datafile/upload/db");
    // What follows the first request is left open, except that nothing may be uploaded.
    for (const auto& t : targets()) EXPECT_EQ(t.find("PUT"), std::string::npos) << t;
    EXPECT_NE(cloudLogText().find("uploadSqliteWithPath url not containsString"), std::string::npos);
}

TEST_F(SyncCoreUploadTest, ARestoreUploadRaisesBothVersions) {
    bool done = false;
    std::optional<net::Error> error;
    // No versions are passed in; they are taken from the device and each raised by one, 12 to 13
    // and 3 to 4.
    sync.uploadSqliteRestoreFile(PathUtil::dbFilePath(), [&](auto e) {
        error = std::move(e);
        done = true;
    });
    ASSERT_TRUE(mbtest::runUntil([&] { return done; }, 10));
    ASSERT_FALSE(error) << error->domain;
    EXPECT_TRUE(cloud.file("u1", 3, "13_19_3_4_u1.sqlite"));
    EXPECT_EQ(CurrentUser::sqliteSyncVersion(), 13);
    EXPECT_EQ(CurrentUser::sqliteResetId(), 4);
}

// ---- the book change

class ChangeBookTest : public SyncCoreUploadTest {
  protected:
    // Runs after the base constructor, which left pending rows and an unsent delta file. Both are
    // cleared here because changeBook refuses to start with either.
    ChangeBookTest() {
        // The device already switched to book 5 (the server's default now).
        cloud.addBook("u1", 5, "Home", false);
        nlohmann::json list = cloud.books("u1");
        // Only the device's list is changed, so book 5 is the current one here whatever the fake
        // server calls its default.
        for (auto& b : list) b["isDefault"] = b["bookId"] == 5;
        CurrentUser::setListBook(list);
        for (const char* uid : {"R1", "R2", "R3"}) mark(uid, mb::SyncState::Synced, 1000);
        CurrentUser::setMustDeltaFileUpload(false);
        filled = records();
    }
    std::optional<bool> change() {
        // Stays empty when no answer came, so a timeout equals neither true nor false in the
        // comparisons.
        std::optional<bool> answer;
        sync.changeBook([&](bool done) { answer = done; });
        mbtest::runUntil([&] { return answer.has_value(); }, 10);
        return answer;
    }
    long filled = 0;
};

TEST_F(ChangeBookTest, ABookWithAServerStoreGetsAFreshStoreAndLeavesTheDownloadToTheNextSync) {
    cloud.putFile("u1", 5, {"7_19_5_2_u1.sqlite", "server store", "application/octet-stream", 0});
    EXPECT_EQ(change(), true);
    // The wipe is complete although nothing was downloaded; with both versions at 0 the next sync
    // fetches the server store.
    EXPECT_EQ(records(), 0);
    EXPECT_EQ(CurrentUser::sqliteSyncVersion(), 0);
    EXPECT_EQ(CurrentUser::sqliteResetId(), 0);
    EXPECT_FALSE(fs::exists(ownDelta));
    // One listing and no download request.
    EXPECT_EQ(targets(), std::vector<std::string>{"GET /api/datafile/list/latest"});
    EXPECT_EQ(cloud.server().requests()[0].queryValue("bookId"), "5");
}

TEST_F(ChangeBookTest, ABookWithoutServerFilesGetsTheFreshStoreAsItsFirstServerStore) {
    EXPECT_EQ(change(), true);
    EXPECT_EQ(records(), 0);
    // The fresh store starts at 0 and 0, and its first upload raises both to 1, giving 1_19_5_1.
    EXPECT_TRUE(cloud.file("u1", 5, "1_19_5_1_u1.sqlite"));
    EXPECT_EQ(CurrentUser::sqliteSyncVersion(), 1);
    EXPECT_EQ(CurrentUser::sqliteResetId(), 1);
}

TEST_F(ChangeBookTest, TheStrategyOfTheNewBooksServerFilesDecides) {
    cloud.putFile("u1", 5, {"7_19_5_2_u1.sqlite", "server store", "application/octet-stream", 0});
    cloud.putFile("u1", 5, {"7_19_5_dev2.delta", "[]", "application/octet-stream", 0});
    // On versions 0 the server store is to be downloaded: the next sync does it.
    EXPECT_EQ(change(), true);
    const SyncData& listed = sync.serverSyncData();
    // The listing has to be kept in serverSyncData after the answer. Both parts are asserted
    // because they are read through right below.
    ASSERT_TRUE(listed.serverSqlite && listed.serverDeltaList);
    EXPECT_EQ(listed.serverSqlite->name, "7_19_5_2_u1.sqlite");
    ASSERT_EQ(listed.serverDeltaList->size(), 1u);
    EXPECT_FALSE(listed.serverSyncRequest);
    const auto syncLog =
        fnd::FileUtil::readAll(CloudLog::logFolder() / CloudLog::syncLogFileName(fnd::Date::now()));
    // The choice itself is not returned, so the strategy's name is looked up in today's sync log.
    EXPECT_NE(syncLog.value_or("").find(DownloadSqliteStrategy().name()), std::string::npos);
    EXPECT_EQ(targets(), std::vector<std::string>{"GET /api/datafile/list/latest"});
}

TEST_F(ChangeBookTest, NothingIsWipedWhileChangesAreUnsentOrNobodyIsSignedIn) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    const std::vector<Case> cases = {
        {"a pending row", [&] { mark("R1", mb::SyncState::Pending, 3000); }},
        {"an own delta file not uploaded", [&] { CurrentUser::setMustDeltaFileUpload(true); }},
        {"signed out", [&] { CurrentUser::clearCurrentUser(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        EXPECT_EQ(change(), false);
        EXPECT_EQ(records(), filled);
        // No request at all shows that the refusal comes before the listing, and the unchanged
        // count that it comes before the wipe.
        EXPECT_TRUE(cloud.server().requests().empty());
    }
}

TEST_F(ChangeBookTest, AFailedListingShowsItsErrorAndStillAnswers) {
    cloud.failNext("/api/datafile/list/latest", mbtest::FakeCloud::errorReply(500, "BUSY"));
    // The wipe comes before the listing, so the store is already empty when the request fails. The
    // answer is false but must still arrive.
    EXPECT_EQ(change(), false);
    EXPECT_EQ(records(), 0);
    ASSERT_EQ(seen.toasts.size(), 1u);
    EXPECT_NE(seen.toasts[0].find("500"), std::string::npos) << seen.toasts[0];
}

TEST_F(ChangeBookTest, UnsentChangesAreFlushedThroughTheDeltaUploadFirst) {
    mark("R1", mb::SyncState::Pending, 3000);
    int uploads = 0;
    // Takes the place of the real delta upload, so the test decides what the upload does and how
    // it ends.
    mbtest::CloudSyncStandIn cloudSync;
    cloudSync.onSyncDetal = [&](CloudSyncRequests::Completion done) {
        ++uploads;
        // The journal takes the rows and the file goes up.
        ASSERT_TRUE(CloudUtil::readyUploadDeltaFile(true));
        // hasUnsentChanges looks at the rows as well as at this flag. The journal call above
        // settled the rows, and the flag is cleared as after a finished upload.
        CurrentUser::setMustDeltaFileUpload(false);
        done(true);
    };
    std::optional<bool> flushed;
    SyncCore::flushUnsentChanges([&](bool ok) { flushed = ok; });
    ASSERT_TRUE(mbtest::runUntil([&] { return flushed.has_value(); }, 10));
    EXPECT_EQ(flushed, true);
    EXPECT_EQ(uploads, 1);
    EXPECT_FALSE(SyncCore::hasUnsentChanges());

    // A failed upload leaves them unsent, and nothing else is tried.
    mark("R2", mb::SyncState::Pending, 3000);
    // Reports failure without touching rows or flag, so R2 is still pending afterwards.
    cloudSync.onSyncDetal = [&](CloudSyncRequests::Completion done) { done(false); };
    // Without the reset the old answer would end the wait at once.
    flushed.reset();
    SyncCore::flushUnsentChanges([&](bool ok) { flushed = ok; });
    ASSERT_TRUE(mbtest::runUntil([&] { return flushed.has_value(); }, 10));
    EXPECT_EQ(flushed, false);
    EXPECT_TRUE(SyncCore::hasUnsentChanges());
}

}  // namespace
