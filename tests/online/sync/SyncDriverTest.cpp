/*
 * Checks how SyncCore picks a strategy from the server's files, stops full syncs that keep
 * restarting, and tells the user how a sync ended. The fixture adds one device; a test then sets
 * that device's versions, puts files on the fake cloud and calls the shared SyncCore. Results
 * arrive through callbacks, toasts and notifications, so the tests pump the run loop before they
 * look. Several checks depend on elapsed pump time, because signing out follows its toast after a
 * delay.
 */
#include <nlohmann/json.hpp>

#include "SyncEngineKit.h"
#include "foundation/Config.h"
#include "online/CloudErrorText.h"
#include "online/SyncStrategy.h"
#include "platform/foundation/NotificationCenter.h"

namespace synceng {

namespace {

using V = store::Value;

class SyncDriverTest : public SyncEngineTest {
  protected:
    SyncDriverTest() { addDevice("dA"); }

    // The strategy the engine picks for the server's files.
    std::string chosen() {
        std::string name;
        bool done = false;
        // The answer comes through the callback, so the name is read only after the pump has seen
        // `done`. A null strategy becomes "none", which keeps it apart from the strategy that is
        // itself named UnKnowStrategy.
        SyncCore::sharedSyncCore().checkDataFiles(
            true, [&](std::shared_ptr<SyncStrategy> strategy, std::optional<net::Error> e) {
                EXPECT_FALSE(e);
                name = strategy ? strategy->name() : "none";
                done = true;
            });
        EXPECT_TRUE(mbtest::pumpUntil([&] { return done; }));
        return name;
    }
    // These are the device's side of the comparison with a store name: in "12_19_5_3_u1.sqlite"
    // the sync version is 12, the schema 19 and the reset id 3.
    void deviceVersions(int sync, int schema, int reset) {
        CurrentUser::setSqliteSyncViersion(sync);
        CurrentUser::setSqliteDBVersion(schema);
        CurrentUser::setSqliteResetId(reset);
    }
    std::string loopGuardText() {
        // Cuts the template at its first "(" to get the error's domain, then lets the normal
        // formatter build the whole text. The expected toast thus follows the localized strings
        // instead of repeating them here.
        const std::string domain = LocalizableXmlUtil::textLocalizebleOfStringsWithKeyName("error_msg_template");
        net::Error e{domain.substr(0, domain.find('(')), SyncCore::kLoopGuard, ""};
        return CloudErrorText::errorMsg(&e);
    }
};

TEST_F(SyncDriverTest, TheStrategyFollowsTheServerStoreAndTheDevicesVersions) {
    struct Case {
        std::vector<std::string> serverFiles;
        int sync, schema, reset;
        std::string strategy;
        // The type is emptied before each case, so "" here means that the choice left no type
        // behind.
        std::string syncType;
    };
    // With equal versions the deltas are enough, while server sync version 13 against 12 fetches
    // the whole store. A server reset id of 2 against the device's 3 uploads the device's store
    // instead. At schema 20 on both sides, 13 against 12 is caught up through deltas, and a higher
    // server reset id gives UnKnowStrategy.
    const std::vector<Case> cases = {
        {{}, 12, 19, 3, "UploadSqliteStrategy", "noSqlite"},
        {{"12_19_5_3_u1.sqlite"}, 12, 19, 3, "DownloadDeltaStrategy", ""},
        {{"13_19_5_3_u1.sqlite"}, 12, 19, 3, "DownloadSqliteStrategy", ""},
        {{"12_19_5_2_u1.sqlite"}, 12, 19, 3, "UploadSqliteStrategy", "deviceResetIdUp"},
        {{"12_19_5_3_u1.sqlite"}, 12, 18, 3, "DownloadSqliteStrategy", ""},
        {{"12_19_5_3_u1.sqlite"}, 12, 0, 3, "DownloadSqliteStrategy", ""},
        {{"12_18_5_3_u1.sqlite"}, 12, 19, 3, "DownloadSqliteStrategy", ""},
        {{"12_20_5_3_u1.sqlite"}, 12, 0, 3, "DownloadSqliteArchiveStrategy", ""},
        {{"12_20_5_4_u1.sqlite"}, 12, 20, 3, "UnKnowStrategy", ""},
        {{"13_20_5_3_u1.sqlite"}, 12, 20, 3, "DownDeltaAfterStrategy", ""},
        {{"12_20_5_3_u1.sqlite"}, 12, 20, 3, "DownloadDeltaStrategy", ""},
        // The ".sqlite" entry is the store; a ".gz" one only without it.
        {{"11_19_5_3_u1.sqlite.gz", "12_19_5_3_u1.sqlite"}, 12, 19, 3, "DownloadDeltaStrategy", ""},
        {{"12_19_5_3_u1.sqlite.gz"}, 12, 19, 3, "DownloadDeltaStrategy", ""},
    };
    int caseNo = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(caseNo);
        // Each case on a book of its own, so its files alone are listed.
        const int book = 100 + caseNo++;
        cloud.addBook("u1", book, "B", false);
        // The list holds this book alone, which makes it the current one. The store names keep 5
        // as their third number although the book ids start at 100.
        CurrentUser::setListBook(nlohmann::json::array(
            {{{"id", book}, {"bookId", book}, {"name", "B"}, {"isDefault", true}}}));
        ASSERT_EQ(CurrentUser::currentBook()->bookId, book);
        for (const auto& name : c.serverFiles)
            cloud.putFile("u1", book, {name, "x", "application/octet-stream", 0});
        CurrentUser::setSyncType("");
        deviceVersions(c.sync, c.schema, c.reset);
        EXPECT_EQ(chosen(), c.strategy);
        EXPECT_EQ(CurrentUser::sycnType().value_or(""), c.syncType);
        const auto& data = SyncCore::sharedSyncCore().serverSyncData();
        if (!c.serverFiles.empty()) {
            ASSERT_TRUE(data.serverSqlite);
            // The row with two files lists the ".sqlite" one last, so `back()` is the expected
            // store there as well.
            EXPECT_EQ(data.serverSqlite->name, c.serverFiles.back());
        }
    }
}

// Full syncs that restart each other without finishing: the sixth start is
// refused, the user is signed out 3 s later, and the unsent change is kept
// in a safety copy of the store first.
TEST_F(SyncDriverTest, TheSixthUnfinishedFullSyncSignsOutAndKeepsTheUnsentChanges) {
    putServerStore("1_19_5_1_u1.sqlite", emptyServerStore());
    deviceVersions(1, 19, 1);
    SyncCore& core = SyncCore::sharedSyncCore();
    for (int start = 1; start <= 5; ++start) {
        bool done = false;
        core.syncAllWithCompletion([&](auto) { done = true; });
        ASSERT_TRUE(mbtest::pumpUntil([&] { return done; })) << start;
        settle();
        // The strategy is handed over but never run to its end, so the count grows by one with
        // each start and stands at 5 after the loop.
        EXPECT_EQ(core.syncAllCount(), start);
    }
    // Written after the last permitted start, so nothing has sent this row when the next start is
    // refused.
    put("InOutCome", "T1", {{"memo", V("not sent")}, {"utime", V(1000)}});
    const fs::path internal = PathUtil::documentInternalDataFolder();
    EXPECT_TRUE(filesIn(internal).empty());
    bool called = false;
    core.syncAllWithCompletion([&](auto) { called = true; });
    // No pump comes before this check: the refusal shows its toast within the call itself.
    ASSERT_EQ(seen.toasts.size(), 1u);
    EXPECT_EQ(seen.toasts.front(), loopGuardText());
    // Still signed in after 2.9 s and signed out by 3.1 s, which brackets the 3 s delay.
    mbtest::pump(2.9);
    EXPECT_TRUE(CurrentUser::isLogin());
    mbtest::pump(0.2);
    EXPECT_FALSE(CurrentUser::isLogin());
    EXPECT_FALSE(called);
    const auto copies = filesIn(internal);
    ASSERT_EQ(copies.size(), 1u);
    // The copy holds the change.
    StoreStack copy([&] { return internal / copies.front(); });
    ASSERT_TRUE(copy.openMyDB());
    // Read through a separate stack opened on the copy, so the row in the device's own store
    // cannot satisfy the check.
    auto st = copy.myDB().prepare("SELECT ZMEMO FROM ZINOUTCOME WHERE ZUID = 'T1'");
    ASSERT_TRUE(st.next());
    EXPECT_EQ(st.columnText(0), "not sent");
}

TEST_F(SyncDriverTest, AFinishedFullSyncResetsTheLoopGuard) {
    putServerStore("1_19_5_1_u1.sqlite", emptyServerStore());
    deviceVersions(1, 19, 1);
    SyncCore& core = SyncCore::sharedSyncCore();
    for (int round = 0; round < 3; ++round) {
        // Four starts stay below the limit of five. If the finished sync did not reset the count,
        // the second round would reach the refused sixth start.
        for (int start = 0; start < 4; ++start) {
            bool done = false;
            core.syncAllWithCompletion([&](auto) { done = true; });
            ASSERT_TRUE(mbtest::pumpUntil([&] { return done; }));
        }
        ASSERT_TRUE(fullSync());
        EXPECT_EQ(core.syncAllCount(), 0);
    }
    EXPECT_TRUE(CurrentUser::isLogin());
    EXPECT_TRUE(seen.toasts.empty());
}

TEST_F(SyncDriverTest, AnEmptyBookListSignsOut) {
    // No current book: the list is asked for, and it comes back empty.
    CurrentUser::setListBook(nlohmann::json::array());
    cloud.failNext("/api/book/list", mbtest::HttpReply{200, {{"Content-Type", "application/json"}}, "[]"});
    SyncCore::sharedSyncCore().syncAll();
    ASSERT_TRUE(mbtest::pumpUntil([&] { return !seen.toasts.empty(); }));
    // A sync that ends because there is no book must not leave its start counted by the loop
    // guard.
    EXPECT_EQ(SyncCore::sharedSyncCore().syncAllCount(), 0);
    mbtest::pump(3.1);
    EXPECT_FALSE(CurrentUser::isLogin());
}

TEST_F(SyncDriverTest, ServerUnavailableIsToldOnEveryFifthFailure) {
    SyncCore& core = SyncCore::sharedSyncCore();
    const net::Error stopped{"SERVER", 502, ""};
    std::vector<std::size_t> toastsAfter;
    for (int failure = 1; failure <= 10; ++failure) {
        // Calls the end of a sync directly, so the failures are counted without running any sync.
        core.completeSync(stopped, std::nullopt);
        mbtest::pump(0.2);
        toastsAfter.push_back(seen.toasts.size());
    }
    // Entry i holds the toasts seen after failure i + 1: the first comes with the fifth failure
    // and the second with the tenth.
    EXPECT_EQ(toastsAfter, (std::vector<std::size_t>{0, 0, 0, 0, 1, 1, 1, 1, 1, 2}));
    EXPECT_EQ(seen.toasts.back(), CloudErrorText::errorMsgSync(&stopped));
    // With a sync advertisement on screen it goes to the advertisement.
    std::vector<int> numbers;
    auto token = fnd::NotificationCenter::defaultCenter().addObserver(
        SyncCore::kCompleteSyncAd, [&](const fnd::Notification& n) {
            // A notification without an object is recorded as 0 too, so the last expected number
            // accepts either form of success.
            numbers.push_back(n.object.has_value() ? std::any_cast<int>(n.object) : 0);
        });
    CurrentUser::setIsShowedSyncAd(true);
    core.completeSync(stopped, std::nullopt);
    core.completeSync(net::Error{"X", 500, ""}, std::nullopt);
    core.completeSync(std::nullopt, std::nullopt);
    mbtest::pump(0.2);
    // The 502 error gives -2, the other error -1 and success 0, in the order of the calls. The 502
    // is told at once here, without waiting for a fifth failure.
    EXPECT_EQ(numbers, (std::vector<int>{-2, -1, 0}));
    CurrentUser::setIsShowedSyncAd(false);
}

TEST_F(SyncDriverTest, ASyncFromTheSettingsScreenSaysItIsDone) {
    putServerStore("1_19_5_1_u1.sqlite", emptyServerStore());
    CurrentUser::setSyncScreen("setting");
    ASSERT_TRUE(fullSync());
    mbtest::pump(0.2);
    // The screen name is used up by the sync it belongs to, so a later sync started elsewhere does
    // not find it still set.
    EXPECT_EQ(CurrentUser::syncScreen().value_or(""), "");
    ASSERT_EQ(seen.toasts.size(), 1u);
    EXPECT_EQ(seen.toasts.front(),
              LocalizableXmlUtil::textLocalizebleOfStringsWithKeyName("cloud_ad_for_sync_done_desc_default"));
    EXPECT_TRUE(CurrentUser::lastDateSyncAll());
}

}  // namespace

}  // namespace synceng
