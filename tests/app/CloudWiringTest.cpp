#include <filesystem>

#include "AppTestKit.h"
#include "app/AppWiring.h"
#include "app/MyTabBarController.h"
#include "online/CurrencyRateClient.h"
#include "online/CloudCore.h"
#include "online/CloudLog.h"
#include "online/CloudSettings.h"
#include "foundation/CurrentUser.h"
#include "foundation/LocalizableXmlUtil.h"
#include "foundation/PathUtil.h"
#include "platform/net/URLSession.h"
#include "platform/foundation/FileUtil.h"
#include "foundation/Util.h"
#include "online/NetworkUtil.h"
#include "platform/net/Reachability.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/TabBarController.h"
#include "ads/SyncAdOrgViewController.h"
#include "online/SyncCore.h"
#include "platform/foundation/NotificationCenter.h"
#include "records/InOutRootViewController.h"
#include "screenkit/base/BaseViewController.h"
#include "screenkit/base/CloudService.h"
#include "screenkit/base/CloudSyncView.h"
#include "screenkit/base/SyncService.h"
#include "cloudfake/FakeCloud.h"
#include "screenkit/controls/CommonView.h"
#include "screenkit/controls/HActionSheet.h"
#include "platform/store/FetchRequest.h"
#include "interchange/MyDBCopyAndroid.h"
#include "storage/CommonData.h"
#include "storage/StoreStack.h"
#include "app/AppConsole.h"
#include "foundation/DateHelper.h"
#include "platform/foundation/Log.h"
#include <nlohmann/json.hpp>
#include <sstream>

namespace apptest {
namespace {

namespace fs = std::filesystem;

// The program's own wiring, talking to a fake cloud.
class CloudWiringTest : public AppTest {
  protected:
    CloudWiringTest() {
        wireApp();
        net::Reachability::setOverride(2);
        CurrencyRateClient::setServerBase(cloud.base());
        CloudSettings::setNoticeBase(cloud.noticeBase());
        CloudSettings::setDeviceLogBase(cloud.base());
        mbtest::FakeCloud::User user;
        user.id = "u1";
        user.email = "kim@example.com";
        user.password = "Secret12!";
        cloud.addUser(user);
        cloud.setNoticeFile("/en/notice.json", {{"id", 1}});
    }
    ~CloudWiringTest() override {
        // The sync and photo runs a test started end while its program and
        // its fake cloud live, so none of their answers reaches the next
        // test (an upload held by the wrong-clock alert stays held).
        const SyncCore& engine = SyncCore::sharedSyncCore();
        mbtest::pumpUntil(
            [&] {
                return !CommonView::isSpinning() && !engine.isPhotoUploading() &&
                       !engine.isPhotoDownloading();
            },
            0.1, 10);
        CloudSettings::setNoticeBase(std::nullopt);
        CloudSettings::setDeviceLogBase(std::nullopt);
        CurrencyRateClient::setServerBase(std::nullopt);
        NetworkUtil::stopCheckNetwork();
        net::Reachability::setOverride(std::nullopt);
    }
    // A device that was used signed out before it signed in (a missing
    // signed-out store makes the start-up forget the sign-in).
    void signIn() {
        fs::create_directories(PathUtil::document());
        ASSERT_TRUE(fnd::FileUtil::writeAtomically(PathUtil::dbFilePathOfDocument(), "", 0600));
        ASSERT_TRUE(CurrentUser::setLoginInfo(cloud.signInReply("u1", "d1")));
    }
    bool sent(const std::string& path) {
        for (const auto& r : cloud.server().requests())
            if (r.path == path) return true;
        return false;
    }
    mbtest::FakeCloud cloud;
};

TEST_F(CloudWiringTest, ActivationRemovesOldLogsAndFetchesTheNoticeAndTheDeviceHookUpdates) {
    signIn();
    fs::create_directories(CloudLog::logFolder());
    const fs::path old = CloudLog::logFolder() / "2020-01-01.log";
    ASSERT_TRUE(fnd::FileUtil::writeAtomically(old, "x", 0600));
    launchAndActivate();
    ASSERT_TRUE(mbtest::runUntil(
        [&] {
            mbtest::pump(0.2);
            return sent("/notice/en/notice.json");
        },
        20)) << [&] {
        std::string all;
        for (const auto& r : cloud.server().requests()) all += r.method + " " + r.path + "\n";
        return all;
    }();
    EXPECT_FALSE(fs::exists(old));
    std::string answer;
    CloudService::current().deviceUpdate([&](const std::string& a) { answer = a; });
    ASSERT_TRUE(mbtest::runUntil([&] { return !answer.empty(); }, 10));
    EXPECT_EQ(answer, "ok");
    EXPECT_EQ(cloud.user("u1")->device["adId"], CurrentUser::cloudAdId());
}

TEST_F(CloudWiringTest, TheShellsSignOutGoesThroughTheCloudClient) {
    signIn();
    launchAndActivate();
    // The sync the start began ends first: its toast would cover the sign-out's.
    ASSERT_TRUE(mbtest::runUntil(
        [&] {
            mbtest::pump(0.2);
            return SyncCore::sharedSyncCore().syncAllCount() == 0 && !CommonView::isSpinning() &&
                   net::URLSession::shared().unfinishedTasks() == 0;
        },
        20));
    const fs::path userFolder = PathUtil::dbFileDirectoryPath();
    ASSERT_TRUE(fs::exists(userFolder));
    int welcomes = 0;
    tokens.push_back(fnd::NotificationCenter::defaultCenter().addObserver(
        CloudCore::kWelcomeNotification, [&](const fnd::Notification&) { ++welcomes; }));
    CloudService::current().cloudLogOut(true);
    mbtest::pump(2);
    EXPECT_FALSE(CurrentUser::isLogin());
    EXPECT_FALSE(fs::exists(userFolder));
    EXPECT_TRUE(fs::exists(PathUtil::dbFilePathOfDocument()));
    EXPECT_EQ(welcomes, 1);
    ASSERT_TRUE(cloud.server().waitForRequests(1));
    EXPECT_TRUE(sent("/api/auth/logout"));
    // The toast says so.
    ASSERT_TRUE(CommonView::toastLabel());
    EXPECT_EQ(CommonView::toastLabel()->text(),
              LocalizableXmlUtil::textLocalizebleOfStringsWithKeyName("cloud_logout_desc"));
}

TEST_F(CloudWiringTest, LeavingTheProgramMakesTheDailyServerBackupOnce) {
    signIn();
    launchAndActivate();
    const int bookId = CurrentUser::currentBook()->bookId;
    for (int round = 0; round < 2; ++round) {
        toBackground();
        app->applicationDidEnterBackground();
        ASSERT_TRUE(mbtest::runUntil(
            [&] {
                mbtest::pump(0.2);
                return CurrentUser::lastAutoCloudBackupDate().has_value();
            },
            20));
        toForeground();
        app->applicationDidBecomeActive();
        mbtest::pump(0);
    }
    // The second leave on the same day sends nothing more.
    const auto backups = cloud.backups("u1", bookId);
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_NE(backups[0].name.find(".sqlite.gz"), std::string::npos);
}

TEST_F(CloudWiringTest, AWrongClockShowsTheRetryAlertOverTheTabsInPlaceOfWhatTheyPresent) {
    cloud.setAccessIssueAhead(600);  // the device's clock is ten minutes behind
    signIn();
    launchAndActivate();
    auto tabs = app->tabBarViewController();
    ASSERT_TRUE(tabs);
    auto selected = tabs->selectedViewController();
    ASSERT_TRUE(selected);
    // Something is open over the tab.
    selected->presentViewController(std::make_shared<ui::ViewController>(), false);
    mbtest::pump(0.5);
    cloud.server().clearRequests();

    bool done = false;
    CloudCore::sharedCloudCore().userData([&](auto, auto) { done = true; });
    mbtest::pump(0.5);
    auto alert = std::dynamic_pointer_cast<ui::AlertController>(selected->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), LocalizableXmlUtil::textLocalizebleOfStringsWithKeyName("cloud_fail_token_time"));
    EXPECT_FALSE(sent("/api/user"));
    // The clock is set right; the button sends the request.
    clock.setWallMillis(clock.wallMillis() + 600000);
    ASSERT_TRUE(alert->tapActionWithTitle(LocalizableXmlUtil::textLocalizebleOfStringsWithKeyName("retry_text")));
    mbtest::pump(1);  // the alert goes, then the retry's short wait
    ASSERT_TRUE(mbtest::runUntil([&] { return done; }, 10));
    EXPECT_TRUE(sent("/api/user"));
}

}  // namespace
}  // namespace apptest

namespace apptest {
namespace {

// Signed in on a book the server keeps: the start runs the full sync, and a
// save afterwards goes to the server as this device's delta file.
TEST_F(CloudWiringTest, TheStartSyncsAndASaveIsSentToTheCloud) {
    cloud.addBook("u1", 5, "Home", true);
    signIn();
    CurrentUser::setListBook(cloud.books("u1"));
    {
        const fs::path fresh = PathUtil::documentTempDirectory() / "fresh.sqlite";
        const fs::path out = PathUtil::documentTempDirectory() / "empty.sqlite";
        StoreStack empty([fresh] { return fresh; });
        ASSERT_TRUE(empty.managedObjectContext());
        ASSERT_TRUE(MyDBCopyAndroid().copy(fresh, out));
        cloud.putFile("u1", 5, {"1_19_5_1_u1.sqlite", fnd::FileUtil::readAll(out).value_or(""),
                                "application/octet-stream", 0});
    }
    launchAndActivate();
    ASSERT_TRUE(mbtest::runUntil(
        [&] {
            mbtest::pump(0.2);
            // The start's sync has ended and sent all it sends: an upload
            // of its own under the same delta name would be taken for ours.
            return CurrentUser::sqliteSyncVersion() == 1 && CurrentUser::lastDateSyncAll() &&
                   SyncCore::sharedSyncCore().syncAllCount() == 0 && !CommonView::isSpinning() &&
                   net::URLSession::shared().unfinishedTasks() == 0;
        },
        20));
    store::Context& ctx = *StoreStack::shared()->managedObjectContext();
    store::ObjectPtr row = ctx.insertObject("InOutCome", "T-wired");
    ASSERT_TRUE(row);
    row->setValue("memo", store::Value("sent by the program"));
    row->setValue("utime", store::Value(static_cast<int64_t>(1000)));
    row->setValue("isSynced", store::Value(1));
    ASSERT_TRUE(ctx.save());
    SyncService::current().cloudSync(nullptr);
    ASSERT_TRUE(mbtest::runUntil(
        [&] {
            mbtest::pump(0.2);
            const auto delta = cloud.file("u1", 5, "1_19_5_d1.delta");
            return delta && delta->bytes.find("sent by the program") != std::string::npos;
        },
        20));
    EXPECT_NE(cloud.file("u1", 5, "1_19_5_d1.delta")->bytes.find("sent by the program"),
              std::string::npos);
    EXPECT_TRUE(CurrentUser::isLogin());
}

}  // namespace
}  // namespace apptest

namespace apptest {
namespace {

// Signed in on book 5 ("Home"), whose server store is an empty book; the
// user also has book 6 ("Trip"), whose server store holds one record.
class CloudBooksTest : public CloudWiringTest {
  protected:
    CloudBooksTest() {
        cloud.addBook("u1", 5, "Home", true);
        cloud.addBook("u1", 6, "Trip", false);
        signIn();
        CurrentUser::setListBook(cloud.books("u1"));
        cloud.putFile("u1", 5, {"1_19_5_1_u1.sqlite", serverStore(""), "application/octet-stream", 0});
        cloud.putFile("u1", 6, {"3_19_6_1_u1.sqlite", serverStore("on the trip"),
                                "application/octet-stream", 0});
        launchAndActivate();
        EXPECT_TRUE(synced(5, 1));
    }
    // The cross-platform form of a book, with one record when a memo is given.
    std::string serverStore(const std::string& memo) {
        const fs::path fresh = PathUtil::documentTempDirectory() / ("fresh" + memo + ".sqlite");
        const fs::path out = PathUtil::documentTempDirectory() / ("server" + memo + ".sqlite");
        StoreStack book([fresh] { return fresh; });
        EXPECT_TRUE(book.managedObjectContext());
        if (!memo.empty()) {
            store::ObjectPtr row = book.managedObjectContext()->insertObject("InOutCome", "T-" + memo);
            row->setValue("memo", store::Value(memo));
            row->setValue("utime", store::Value(static_cast<int64_t>(1000)));
            EXPECT_TRUE(book.managedObjectContext()->save());
        }
        EXPECT_TRUE(MyDBCopyAndroid().copy(fresh, out));
        return fnd::FileUtil::readAll(out).value_or("");
    }
    bool synced(int bookId, int syncVersion) {
        return mbtest::runUntil(
            [&] {
                mbtest::pump(0.2);
                // The sync has ended when its overlay is gone.
                const auto book = CurrentUser::currentBook();
                return book && book->bookId == bookId &&
                       CurrentUser::sqliteSyncVersion() == syncVersion &&
                       CurrentUser::lastDateSyncAll() && !CommonView::isSpinning();
            },
            20);
    }
    std::string memoOf(const std::string& uid) {
        auto rows = StoreStack::shared()->managedObjectContext()->fetch(
            store::FetchRequest("InOutCome", store::Predicate::equal("uid", store::Value(uid))));
        return rows && !rows->empty() ? rows->front()->value("memo").asText() : "<none>";
    }
};

TEST_F(CloudBooksTest, ChoosingAnotherBookInTheChooserOpensIt) {
    auto screen = std::make_shared<BaseViewController>();
    app->inputOutputNavi()->pushViewController(screen, false);
    screen->myBookList();
    auto sheet = std::dynamic_pointer_cast<HActionSheet>(screen->presentedViewController());
    ASSERT_TRUE(sheet);
    ASSERT_GE(sheet->arrayNames.size(), 2u);
    ASSERT_EQ(sheet->arrayNames[1], "Trip");
    EXPECT_EQ(memoOf("T-on the trip"), "<none>");
    sheet->selectRow(1);
    ASSERT_TRUE(synced(6, 3)) << "the chosen book is the current one, on its server store";
    EXPECT_EQ(memoOf("T-on the trip"), "on the trip");
    // Back to the first book: its store again, without the trip's record.
    screen->myBookList();
    sheet = std::dynamic_pointer_cast<HActionSheet>(screen->presentedViewController());
    ASSERT_TRUE(sheet);
    sheet->selectRow(0);
    ASSERT_TRUE(synced(5, 1));
    EXPECT_EQ(memoOf("T-on the trip"), "<none>");
    EXPECT_TRUE(CurrentUser::isLogin());
}

TEST_F(CloudBooksTest, ASignedInRestoreGoesUpAsTheBooksNextStore) {
    // The restored book holds a record no delta file carries.
    store::Context& ctx = *StoreStack::shared()->managedObjectContext();
    store::ObjectPtr row = ctx.insertObject("InOutCome", "T-restored");
    row->setValue("memo", store::Value("from the backup"));
    row->setValue("utime", store::Value(static_cast<int64_t>(2000)));
    row->setValue("isSynced", store::Value(2));
    ASSERT_TRUE(ctx.save());
    CloudService& service = CloudService::current();
    ASSERT_TRUE(service.canUploadSqliteRestoreFile());
    std::optional<std::string> answer;
    service.uploadSqliteRestoreFile(PathUtil::dbFilePath().string(),
                                    [&](const std::string& error) { answer = error; });
    ASSERT_TRUE(mbtest::runUntil([&] {
        mbtest::pump(0.1);
        return answer.has_value();
    }, 20));
    EXPECT_EQ(*answer, "");
    EXPECT_EQ(CurrentUser::sqliteSyncVersion(), 2);
    EXPECT_EQ(CurrentUser::sqliteResetId(), 2);
    const auto stored = cloud.file("u1", 5, "2_19_5_2_u1.sqlite");
    ASSERT_TRUE(stored) << "the book's next server store";
    EXPECT_NE(stored->bytes.find("from the backup"), std::string::npos);
}

// Another device's new account and a record on it come with a sync: the open
// records tab reloads once, when the shared cache already knows the account,
// and shows the record under the account's name.
TEST_F(CloudBooksTest, ASyncedChangeReloadsTheOpenRecordsTabOnceWithTheCacheUpToDate) {
    auto root = std::dynamic_pointer_cast<InOutRootViewController>(
        app->inputOutputNavi()->viewControllers().front());
    ASSERT_TRUE(root && root->view()->window());
    // The server's book is empty: the delta brings its currency too.
    const std::string currency = "USD_USD";
    clock.setWallMillis(clock.wallMillis() + 60000);
    const auto now = fnd::Date::now();
    const int64_t at = DateHelper::timeIntervalMillisecond(now);
    const nlohmann::json dollar = {{"dt",
                                    {{"uid", currency},
                                     {"iso", "USD"},
                                     {"mainIso", "USD"},
                                     {"symbol", "$"},
                                     {"rate", 1},
                                     {"decimalPoint", 2},
                                     {"isMainCur", 1},
                                     {"isShow", 1},
                                     {"order", 1},
                                     {"isDel", 0},
                                     {"insertType", "I"},
                                     {"mDate", at}}},
                                   {"sv", 19},
                                   {"tp", "cur"}};
    const nlohmann::json group = {{"dt",
                                   {{"uid", "G-trip"},
                                    {"name", "Trips"},
                                    {"type", 11},
                                    {"order", 9},
                                    {"isDel", 0},
                                    {"mDate", at}}},
                                  {"sv", 19},
                                  {"tp", "asg"}};
    const nlohmann::json account = {{"dt",
                                     {{"uid", "A-trip"},
                                      {"asgUid", "G-trip"},
                                      {"name", "Travel card"},
                                      {"curUid", currency},
                                      {"order", 9},
                                      {"isDel", 0},
                                      {"mDate", at}}},
                                    {"sv", 19},
                                    {"tp", "asset"}};
    const nlohmann::json record = {{"dt",
                                    {{"uid", "T-trip"},
                                     {"asUid", "A-trip"},
                                     {"amt", 7},
                                     {"amtSub", 7},
                                     {"amtAs", 7},
                                     {"curUid", currency},
                                     {"doType", 1},
                                     {"isDel", 0},
                                     {"content", "Dinner on the trip"},
                                     {"txDate", at},
                                     {"txDateStr", DateHelper::stringWithFormat(now, "yyyy-MM-dd")},
                                     {"mDate", at + 1000}}},
                                   {"sv", 19},
                                   {"tp", "tx"}};
    cloud.putFile(
        "u1", 5,
        {"1_19_5_d2.delta",
         dollar.dump() + "," + group.dump() + "," + account.dump() + "," + record.dump() + ",",
         "application/octet-stream", 0});

    // Each reload of the records tab writes its time to the debug log.
    int reloads = 0;
    bool cacheKnewTheAccount = true;
    const auto level = fnd::Log::level();
    fnd::Log::setLevel(fnd::Log::Level::Debug);
    fnd::Log::setSink([&](fnd::Log::Level lineLevel, std::string_view tag,
                          std::string_view message) {
        if (lineLevel == fnd::Log::Level::Error)
            ADD_FAILURE() << "error log line: [" << tag << "] " << message;
        if (tag != "InOutRoot" || message.find("reloadViewController executionTime") != 0) return;
        ++reloads;
        cacheKnewTheAccount = cacheKnewTheAccount && CommonData::assetByUid("A-trip") != nullptr;
    });
    // A sync the start left running would end first and stamp its time, so
    // this one starts once none runs, and has ended when the other device's
    // record is in.
    ASSERT_TRUE(mbtest::runUntil(
        [&] {
            mbtest::pump(0.2);
            return SyncCore::sharedSyncCore().syncAllCount() == 0 && !CommonView::isSpinning();
        },
        20));
    CloudService::current().syncAll();
    const bool ended = mbtest::runUntil(
        [&] {
            mbtest::pump(0.2);
            const auto last = CurrentUser::lastDateSyncAll();
            return last && last->timeIntervalSince1970() >= now.timeIntervalSince1970() &&
                   !CommonView::isSpinning() && SyncCore::sharedSyncCore().syncAllCount() == 0 &&
                   memoOf("T-trip") != "<none>";
        },
        20);
    mbtest::pump(0.5);  // the end of the sync reloads the cache and the other tabs
    fnd::Log::setSink({});
    fnd::Log::setLevel(level);
    ASSERT_TRUE(ended);
    EXPECT_NE(memoOf("T-trip"), "<none>") << "the other device's record is in the store";
    EXPECT_EQ(reloads, 1);
    EXPECT_TRUE(cacheKnewTheAccount);
    std::ostringstream transcript;
    AppConsole console(*app, transcript);
    const std::string screen = console.screen();
    EXPECT_NE(screen.find("\"Dinner on the trip\""), std::string::npos) << screen;
    EXPECT_NE(screen.find("\"Travel card\""), std::string::npos) << screen;
}

// The records tab shows "Sync now" with the last sync time while signed in.
TEST_F(CloudBooksTest, TheRecordsTabPlacesTheSyncBar) {
    auto root = std::dynamic_pointer_cast<InOutRootViewController>(
        app->inputOutputNavi()->viewControllers().front());
    ASSERT_TRUE(root);
    // The time of the sync the start ran shows at the next layout.
    root->view()->setNeedsLayout();
    app->window()->layoutIfNeeded();
    ASSERT_TRUE(root->cloudSyncView);
    EXPECT_FALSE(root->cloudSyncView->isHidden());
    EXPECT_EQ(root->cloudSyncView->superview(), root->view());
    EXPECT_DOUBLE_EQ(root->cloudSyncView->frame().height(), CloudSyncView::barHeight());
    EXPECT_LE(root->cloudSyncView->frame().maxY(), root->myScrollView->frame().minY());
    EXPECT_EQ(root->cloudSyncView->lblLastSyncTime()->text(), CloudSyncView::lastSyncText());
    CurrentUser::clearCurrentUser();
    root->view()->setNeedsLayout();
    app->window()->layoutIfNeeded();
    EXPECT_TRUE(root->cloudSyncView->isHidden()) << "signed out: no bar";
}

// The sync engine's request for the sync screen with an ad is answered by
// the records tab: the screen shows over what is visible, in ad-only mode.
TEST_F(CloudBooksTest, TheRecordsTabOpensTheSyncScreenWithAnAdWhenAsked) {
    fnd::Notification note;
    note.name = SyncCore::kShowSyncAdViewController;
    note.object = true;
    fnd::NotificationCenter::defaultCenter().postNotification(std::move(note));
    mbtest::pump(0.1);
    auto visible = app->tabBarViewController()->presentedViewController();
    auto screen = std::dynamic_pointer_cast<SyncAdOrgViewController>(visible);
    ASSERT_TRUE(screen) << "the sync screen with an ad shows";
    EXPECT_TRUE(screen->isShowOnlyAd());
    EXPECT_TRUE(CurrentUser::isShowedSyncAd());
    screen->dismissViewControllerAnimated(false);
    mbtest::pump(0.1);
}

}  // namespace
}  // namespace apptest
