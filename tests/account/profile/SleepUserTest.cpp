// The dormant account: the sleep date, the wake-up with and without the
// server's confirmation, the confirm button's first second, and the way out.
#include <nlohmann/json.hpp>

#include "AccountTestKit.h"
#include "account/profile/SleepUserViewController.h"
#include "screenkit/controls/CommonButton.h"
#include "support/CloudStandIn.h"

namespace accounttest {
namespace {

// Opens the dormant screen for a sleeping account and counts the full syncs that the screen hands
// over to the cloud service.
class SleepUserTest : public AccountTest {
  public:
    // The account is put to sleep before signIn, so the session starts with a sleeping user. The
    // screen is then presented directly, without going through the cloud start.
    std::shared_ptr<SleepUserViewController> openDormant() {
        auto& user = addUser();
        user.status = "SLEEP";
        user.statusUpdateTime = "2025-07-03T09:30:00.000000+0000";
        refreshUser(user);
        signIn();
        // Set so that the confirmed wake-up can show that it is cleared again.
        CurrentUser::setSyncType("ALL");
        SleepUserViewController::showDormantAccount();
        settle(0.5);
        return presentedScreen<SleepUserViewController>();
    }
    // Counts only in the tests that connect onSyncAll to it; in the others it stays 0.
    int fullSyncs = 0;
    mbtest::CloudStandIn cloudService;
};

// Follows the whole path: the wake-up on the server, the greeting, the one-second wait, the
// closing of the screen and a single full sync.
TEST_F(SleepUserTest, AConfirmedWakeUpGreetsThenHandsBackToTheCloudStart) {
    cloudService.onSyncAll = [this] { ++fullSyncs; };
    auto screen = openDormant();
    ASSERT_TRUE(screen) << screenText();
    EXPECT_TRUE(shows(text("cloud_sleep_user_title")));
    // The day comes from the status time: 2025-07-03T09:30 in UTC is shown month first, without
    // the time.
    EXPECT_EQ(screen->lblItem2()->text(), "07/03/2025");
    EXPECT_TRUE(screen->btnTop1Active());
    tap(text("cloud_sleep_user_activate"));
    ASSERT_TRUE(waitFor([&] { return screen->isRestoreDone(); })) << screenText();
    EXPECT_EQ(cloud.user("u1")->status, "NORMAL");
    // The stored profile has to follow the server, or the next cloud start would still see a
    // sleeping account.
    EXPECT_EQ(CurrentUser::status().value_or(""), "NORMAL");
    EXPECT_EQ(screen->lblTitle()->text(), "Welcome back, kim");
    EXPECT_TRUE(screen->mainView()->isHidden());
    // The confirm button waits a second.
    EXPECT_FALSE(screen->btnNext()->isEnabled());
    // Uses run instead of tap because the command is expected to fail while the button is
    // disabled.
    EXPECT_FALSE(run("tap " + text("ok_text")).ok);
    mbtest::pump(1.0);
    EXPECT_TRUE(screen->btnNext()->isEnabled());
    tap(text("ok_text"));
    settle();
    EXPECT_FALSE(presentedScreen<SleepUserViewController>());
    EXPECT_FALSE(CurrentUser::sycnType());
    EXPECT_EQ(fullSyncs, 1);
}

TEST_F(SleepUserTest, AReplyWithoutSuccessLeavesTheAccountAsleep) {
    auto screen = openDormant();
    ASSERT_TRUE(screen);
    // Status 200 with an empty JSON object: the request itself succeeds, but without a
    // confirmation in the body the account must not count as awake. The fault serves one request,
    // so the second tap reaches the real handler.
    cloud.failNext("/api/user/sleep/restore", mbtest::HttpReply{200, {{"Content-Type", "application/json"}}, "{}"});
    clearToast();
    tap(text("cloud_sleep_user_activate"));
    ASSERT_TRUE(waitForToast());
    EXPECT_EQ(toastText(), text("cloud_sleep_user_activate_error"));
    EXPECT_FALSE(screen->isRestoreDone());
    EXPECT_TRUE(screen->btnTop1Active());
    // A further tap tries again.
    tap(text("cloud_sleep_user_activate"));
    EXPECT_TRUE(waitFor([&] { return screen->isRestoreDone(); }));
}

// Without a current book the confirm button has to fetch the book list before the sync may start.
// The first fetch fails and keeps the screen open; the close button then repeats the same step
// with success.
TEST_F(SleepUserTest, WithoutACurrentBookTheListComesFirstAndCloseGoesOnWithoutAsking) {
    cloudService.onSyncAll = [this] { ++fullSyncs; };
    auto screen = openDormant();
    ASSERT_TRUE(screen);
    tap(text("cloud_sleep_user_activate"));
    ASSERT_TRUE(waitFor([&] { return screen->isRestoreDone(); }));
    // Emptied after the wake-up, so that the fetch is due when the confirm button is tapped.
    CurrentUser::setListBook(nlohmann::json::array());
    ASSERT_FALSE(CurrentUser::currentBook());
    mbtest::pump(1.0);
    cloud.failNext("/api/book/list", mbtest::FakeCloud::errorReply(500, "SERVER_ERROR"));
    clearToast();
    tap(text("ok_text"));
    ASSERT_TRUE(waitForToast());
    EXPECT_EQ(presentedScreen<SleepUserViewController>(), screen);
    // A failed list must not start a sync, as there is no book to sync yet.
    EXPECT_EQ(fullSyncs, 0);
    // After the wake-up the close button goes on as the confirm button does.
    screen->close();
    settle();
    EXPECT_TRUE(alertMessage().empty());
    EXPECT_TRUE(CurrentUser::currentBook());
    EXPECT_FALSE(presentedScreen<SleepUserViewController>());
    EXPECT_EQ(fullSyncs, 1);
}

// Before the wake-up, closing means signing out, so it asks first. "No" leaves both the session
// and the screen as they were, and a second close asks again.
TEST_F(SleepUserTest, ClosingBeforeTheWakeUpAsksAndSignsOut) {
    auto screen = openDormant();
    ASSERT_TRUE(screen);
    screen->close();
    settle(0.5);
    EXPECT_EQ(alertMessage(), text("cloud_logout_ask"));
    tap(text("no_text"));
    EXPECT_TRUE(CurrentUser::isLogin());
    EXPECT_EQ(presentedScreen<SleepUserViewController>(), screen);
    screen->close();
    settle(0.5);
    tap(text("yes_text"));
    settle();
    EXPECT_FALSE(CurrentUser::isLogin());
    EXPECT_FALSE(presentedScreen<SleepUserViewController>());
}

// Reaches the screen through the regular cloud start instead of presenting it, which shows that
// the start itself checks the status.
TEST_F(SleepUserTest, TheCloudStartOfASleepingAccountOpensTheScreen) {
    auto& user = addUser();
    user.status = "SLEEP";
    refreshUser(user);
    signIn();
    app->cloudStart();
    settle(0.5);
    EXPECT_TRUE(presentedScreen<SleepUserViewController>()) << screenText();
}

}  // namespace
}  // namespace accounttest
