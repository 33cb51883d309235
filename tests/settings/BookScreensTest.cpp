/*
 * Drives the book list and the book editor by taps and typing against a fake cloud, then compares
 * what the screens show, what CurrentUser holds and which requests the server logged. The fixture
 * signs a user in, launches while the start's sync is refused, clears the request log and leaves
 * one unsent change in the store. Tests reach the list from the more tab, wait with settle() for
 * answers, and match sent() against exact method and body strings. Those matches depend on the
 * start's traffic being over before the log is cleared.
 */
#include <filesystem>

#include "SettingsTestKit.h"
#include "foundation/CurrentUser.h"
#include "storage/StoreStack.h"
#include "foundation/PathUtil.h"
#include "online/CloudSettings.h"
#include "online/CurrencyRateClient.h"
#include "online/NetworkUtil.h"
#include "platform/foundation/FileUtil.h"
#include "platform/net/Reachability.h"
#include "platform/net/URLSession.h"
#include "screenkit/controls/CommonView.h"
#include "settings/BookAddViewController.h"
#include "settings/BookSettingViewController.h"
#include "storage/CloudUtil.h"
#include "cloudfake/FakeCloud.h"
#include "support/CloudSyncStandIn.h"

namespace settingstest {
namespace {

namespace fs = std::filesystem;

// A signed-in device whose user keeps two books on the fake cloud, "Home"
// (the default, current one) and "Trip"; the books list is reached from the
// more tab's log-in box through the book chooser.
class BookScreensTest : public SettingsTest {
  protected:
    // The order counts: server bases, account and sign-in come before launch(), which already
    // sends requests, and the unsent tag comes after the wait so that the start's sync cannot pick
    // it up.
    void SetUp() override {
        net::Reachability::setOverride(2);
        CurrencyRateClient::setServerBase(cloud.base());
        CloudSettings::setNoticeBase(cloud.noticeBase());
        CloudSettings::setDeviceLogBase(cloud.base());
        mbtest::FakeCloud::User user;
        user.id = "u1";
        user.email = "kim@example.com";
        user.password = "Secret12!";
        user.nickname = "kim";
        cloud.addUser(user);
        // The ids matter to the tests: 1 is the default book, 2 the one they rename or delete, and
        // the next book created gets 3.
        cloud.addBook("u1", 1, "Home", true);
        cloud.addBook("u1", 2, "Trip", false);
        // A device used signed out before it signed in.
        fs::create_directories(PathUtil::document());
        ASSERT_TRUE(fnd::FileUtil::writeAtomically(PathUtil::dbFilePathOfDocument(), "", 0600));
        ASSERT_TRUE(CurrentUser::setLoginInfo(cloud.signInReply("u1", "d1")));
        // The start's full sync is not what these tests look at: the server
        // is unavailable for it, so the first-run rows stay unsent.
        cloud.failNext("/api/datafile/list/latest", mbtest::FakeCloud::errorReply(502, "STOPPED"));
        launch();
        // The start's sync has met the unavailable server, and nothing it
        // sent is still on its way, before the requests are counted afresh.
        ASSERT_TRUE(mbtest::pumpUntil(
            [&] {
                // Zero unfinished tasks is also true before the sync has begun, so the logged
                // request is required as well.
                return !sent("/api/datafile/list/latest").empty() &&
                       net::URLSession::shared().unfinishedTasks() == 0;
            },
            0.1, 20));
        mbtest::pump(0.5);
        cloud.server().clearRequests();
        // The start sent what the first run wrote; this change waits.
        store::Context& ctx = *StoreStack::shared()->managedObjectContext();
        // The adding test needs CloudUtil::pendingRows() to hold something, and asserts so before
        // it opens the list.
        store::ObjectPtr tag = ctx.insertObject("Tag", "unsent-tag");
        ASSERT_TRUE(tag);
        tag->setValue("name", store::Value("unsent"));
        tag->setValue("utime", store::Value(static_cast<int64_t>(1000)));
        tag->setValue("isSynced", store::Value(1));
        ASSERT_TRUE(ctx.save());
    }
    // These settings are static and outlive the fixture, while the cloud they point to is
    // destroyed with it. Clearing them keeps a later test from calling a server that is gone.
    void TearDown() override {
        CloudSettings::setNoticeBase(std::nullopt);
        CloudSettings::setDeviceLogBase(std::nullopt);
        CurrencyRateClient::setServerBase(std::nullopt);
        NetworkUtil::stopCheckNetwork();
        net::Reachability::setOverride(std::nullopt);
    }

    // Waits for the cloud's answers to reach the screens.
    void settle(const std::function<bool()>& done) {
        // A timeout prints the screen's text. The ASSERT leaves just this helper, so the calling
        // test carries on with its own checks.
        ASSERT_TRUE(mbtest::pumpUntil(done, 0.1, 10)) << screenText();
        mbtest::pump(0.5);
    }
    // Returns null when the taps lead elsewhere. ASSERT cannot be used in a function that returns
    // a value, so callers assert the result themselves.
    std::shared_ptr<BookSettingViewController> openBooks() {
        command("tab 3");
        tap(text("config_cloud_realtime_sync_on"));
        tap(text("cloud_multi_book_config"));
        auto list = top<BookSettingViewController>();
        EXPECT_TRUE(list);
        if (list) settle([&] { return !list->list().empty(); });
        return list;
    }
    std::vector<std::string> names(const BookSettingViewController& list) {
        std::vector<std::string> out;
        for (const auto& b : list.list()) out.push_back(b.name);
        return out;
    }
    // Gives "METHOD body" for requests whose path is equal to the argument, so "/api/book" does
    // not pick up "/api/book/list".
    std::vector<std::string> sent(const std::string& path) {
        std::vector<std::string> out;
        for (const auto& r : cloud.server().requests())
            if (r.path == path) out.push_back(r.method + " " + r.body);
        return out;
    }
    // A row without a cell reads as unchecked, so a false result does not show that the row
    // exists; the names() comparison does that.
    bool checked(const BookSettingViewController& list, int row) {
        auto cell = list.tableSubView()->cellForRowAtIndexPath({0, row});
        return cell && cell->accessoryType() == ui::TableViewCellAccessoryType::Checkmark;
    }

    // GoogleTest builds a new fixture for each test, so books, files and logged requests do not
    // carry over.
    mbtest::FakeCloud cloud;
};

TEST_F(BookScreensTest, TheChooserOpensTheServersBooksWithTheCurrentOneChecked) {
    auto list = openBooks();
    ASSERT_TRUE(list);
    EXPECT_EQ(names(*list), (std::vector<std::string>{"Home", "Trip"}));
    EXPECT_TRUE(checked(*list, 0));
    EXPECT_FALSE(checked(*list, 1));
    EXPECT_EQ(list->title(), text("cloud_multi_book_config"));
    // The overlay object can outlive its showing; it is on screen just while it has a superview.
    EXPECT_FALSE(CommonView::loadingOverlay() && CommonView::loadingOverlay()->superview());
    // Coming back without a change fetches nothing again.
    const size_t fetched = sent("/api/book/list").size();
    tap("Trip");
    back();
    EXPECT_EQ(sent("/api/book/list").size(), fetched);
}

// Asks the delete question twice for row 1. "No" must leave both the log and the list as they
// were; "Yes" must send one DELETE for book 2. The default book offers no delete control, so the
// tap on row 0 returns false.
TEST_F(BookScreensTest, EditModeDeletesOnlyOtherBooksAfterTheYesButton) {
    auto list = openBooks();
    ASSERT_TRUE(list);
    tap(text("assets_button_modify"));
    mbtest::pump(0.1);
    EXPECT_TRUE(list->isEditMode);
    EXPECT_FALSE(list->tableSubView()->tapEditingControlAtIndexPath({0, 0}));  // Home, the default

    ASSERT_TRUE(list->tableSubView()->tapEditingControlAtIndexPath({0, 1}));
    mbtest::pump(0.5);
    tap(text("no_text"));
    EXPECT_TRUE(sent("/api/book").empty());
    EXPECT_EQ(names(*list), (std::vector<std::string>{"Home", "Trip"}));

    ASSERT_TRUE(list->tableSubView()->tapEditingControlAtIndexPath({0, 1}));
    mbtest::pump(0.5);
    tap(text("yes_text"));
    settle([&] { return list->list().size() == 1; });
    EXPECT_EQ(sent("/api/book"), std::vector<std::string>{"DELETE {\"bookId\":2}"});
    EXPECT_EQ(names(*list), std::vector<std::string>{"Home"});
}

TEST_F(BookScreensTest, ARowRenamesItsBookWithTheTrimmedName) {
    auto list = openBooks();
    ASSERT_TRUE(list);
    tap("Trip");
    auto editor = top<BookAddViewController>();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->titleTextField()->text(), "Trip");
    // Emptied first so that the old name cannot end up in the result. The two spaces on each side
    // must be missing from both the request and the list.
    editor->titleTextField()->setText("");
    type("  Travel  ");
    tap(text("save_short_text"));
    // The size is tested before list()[1] is read, because the list may be short while it is being
    // fetched again.
    settle([&] { return top<BookSettingViewController>() && list->list().size() == 2 &&
                        list->list()[1].name == "Travel"; });
    EXPECT_EQ(sent("/api/book"), std::vector<std::string>{"PUT {\"bookId\":2,\"name\":\"Travel\"}"});
    EXPECT_TRUE(checked(*list, 0));
}

TEST_F(BookScreensTest, AddingABookFlushesTheUnsentChangesThenSwitchesToIt) {
    std::vector<int> flushedUnder;
    mbtest::CloudSyncStandIn cloudSync;
    cloudSync.onSyncDetal = [&](CloudSyncRequests::Completion done) {
        const auto book = CurrentUser::currentBook();
        flushedUnder.push_back(book ? book->bookId : 0);
        // Accepts either a delta file made ready or nothing left to send, then reports success so
        // that the editor may go on to the switch.
        ASSERT_TRUE(CloudUtil::readyUploadDeltaFile(true) || CloudUtil::pendingRows().empty());
        CurrentUser::setMustDeltaFileUpload(false);
        done(true);
    };
    ASSERT_FALSE(CloudUtil::pendingRows().empty()) << "a change waits for the journal";
    auto list = openBooks();
    ASSERT_TRUE(list);
    tap(text("config_add_button"));
    auto editor = top<BookAddViewController>();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->titleTextField()->text(), "");
    type("Work");
    command("return");
    // One controller left on the stack means that both the editor and the book list have closed.
    settle([&] { return moreNavi()->viewControllers().size() == 1; });

    EXPECT_EQ(sent("/api/book"), std::vector<std::string>{"POST {\"name\":\"Work\"}"});
    EXPECT_EQ(flushedUnder, std::vector<int>{1});  // while the old book was current
    ASSERT_TRUE(CurrentUser::currentBook());
    EXPECT_EQ(CurrentUser::currentBook()->bookId, 3);
    // The new book had no server files: the fresh store became its first.
    EXPECT_TRUE(cloud.file("u1", 3, "1_19_3_1_u1.sqlite"));
    EXPECT_EQ(CurrentUser::sqliteSyncVersion(), 1);
    // The full sync on the new book that follows takes the overlay down.
    settle([] { return !(CommonView::loadingOverlay() && CommonView::loadingOverlay()->superview()); });
}

// The POST for the new book goes out although the flush is refused; what is held back is the
// switch. The editor stays, book 1 stays current and no data file list is requested.
TEST_F(BookScreensTest, AFailedFlushKeepsTheEditorAndTheBook) {
    mbtest::CloudSyncStandIn cloudSync;
    cloudSync.onSyncDetal = [](CloudSyncRequests::Completion done) { done(false); };
    auto list = openBooks();
    ASSERT_TRUE(list);
    tap(text("config_add_button"));
    type("Work");
    tap(text("save_short_text"));
    settle([&] { return !sent("/api/book").empty(); });
    EXPECT_TRUE(top<BookAddViewController>());
    EXPECT_EQ(CurrentUser::currentBook()->bookId, 1);
    EXPECT_TRUE(sent("/api/datafile/list/latest").empty());
    // The overlay goes once the refused flush has answered.
    settle([] { return !(CommonView::loadingOverlay() && CommonView::loadingOverlay()->superview()); });
}

// Does not use openBooks(), which waits for a filled list that the failed fetch cannot give. Going
// into the add editor and back makes the list appear again, and while it is still empty that
// triggers a new fetch; a list that has loaded does not fetch again.
TEST_F(BookScreensTest, AFailedFetchShowsItsErrorAndFetchesAgainNextTime) {
    cloud.failNext("/api/book/list", mbtest::FakeCloud::errorReply(500, "BUSY"));
    command("tab 3");
    tap(text("config_cloud_realtime_sync_on"));
    tap(text("cloud_multi_book_config"));
    auto list = top<BookSettingViewController>();
    ASSERT_TRUE(list);
    // The toast carrying the status code is the sign that the failed answer has reached the
    // screen.
    settle([&] {
        return CommonView::toastLabel() && CommonView::toastLabel()->text().find("500") != std::string::npos;
    });
    EXPECT_TRUE(list->list().empty());
    EXPECT_FALSE(CommonView::loadingOverlay() && CommonView::loadingOverlay()->superview());
    tap(text("config_add_button"));
    back();
    settle([&] { return list->list().size() == 2; });
}

}  // namespace
}  // namespace settingstest
