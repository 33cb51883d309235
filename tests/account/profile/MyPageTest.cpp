// My page: what it lists, the providers' badges, and what a refresh that
// found no server or no network still lets a person do.
#include "AccountTestKit.h"
#include "account/profile/DeleteMeViewController.h"
#include "account/profile/MyPageViewController.h"
#include "account/profile/NickNameViewController.h"
#include "account/profile/PWViewController.h"
#include "account/profile/TermsAgreeViewController.h"
#include "screenkit/controls/CommonButton.h"

namespace accounttest {
namespace {

class MyPageTest : public AccountTest {};

// Checks the rows as data first, then by tapping. The keys are compared as a whole list, so an
// added, missing or moved row in the second section fails the test.
TEST_F(MyPageTest, ShowsTheProfileAndEachRowOpensItsScreen) {
    addUser();
    signIn();
    openMyPage();
    auto page = top<MyPageViewController>();
    ASSERT_TRUE(page) << screenText();
    EXPECT_TRUE(shows("kim@example.com"));
    ASSERT_EQ(page->arrayDataFirst().size(), 2u);
    EXPECT_EQ(page->arrayDataFirst()[0].detailText, "kim");
    std::vector<std::string> keys;
    for (const auto& row : page->arrayDataSecond()) keys.push_back(row.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"changePassword", "logOut", "cloud_my_page_terms_agree", "userOut"}));

    struct Case {
        const char* row;
        // Asked after the tap, because each predicate looks up the topmost screen at the moment it
        // is called. A stored result would describe the screen before the tap.
        std::function<bool()> opened;
    };
    const std::vector<Case> cases{
        {"sign_email_nickname_short_title", [&] { return top<NickNameViewController>() != nullptr; }},
        {"sign_email_password_change", [&] { return top<PWViewController>() != nullptr; }},
        {"cloud_my_page_terms_agree", [&] { return top<TermsAgreeViewController>() != nullptr; }},
        {"deleteMe", [&] { return top<DeleteMeViewController>() != nullptr; }},
    };
    for (const auto& c : cases) {
        tap(text(c.row));
        EXPECT_TRUE(c.opened()) << c.row << "\n" << screenText();
        // Going back puts my page on top again for the next case. The assertion after it ends the
        // test if that fails, since later taps would otherwise land on the wrong screen.
        command("back");
        ASSERT_TRUE(top<MyPageViewController>()) << c.row;
    }
}

// The account has no password and two linked providers, so only those two badges may be on the
// page. The providers are set on the local copy and passed on by refreshUser before signing in.
TEST_F(MyPageTest, BadgesOfTheLinkedProvidersFromTheRightEdge) {
    auto& user = addUser("u2", "lee@example.com", "");
    user.providerTokens = {{"google", "g-token"}, {"apple", "a-token"}};
    refreshUser(user);
    signIn("u2");
    openMyPage();
    auto page = top<MyPageViewController>();
    ASSERT_TRUE(page);
    const double W = page->tableSubView()->bounds().width();
    std::vector<std::pair<std::string, double>> shown;
    // The page keeps badge objects that may not be on display; having a superview is what counts
    // as shown. The pairs keep the order of providerBadges, which the index checks below rely on.
    for (const auto& badge : page->providerBadges())
        if (badge->superview()) shown.emplace_back(badge->accessibilityLabel(), badge->frame().x());
    // Google nearest the right edge, Apple to its left, no e-mail badge.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].first, "google");
    // Positions are counted back from the table's width. For a width of 375 the first badge starts
    // at 330 and the second at 297, which is 33 further left.
    EXPECT_DOUBLE_EQ(shown[0].second, W - 20 - 25);
    EXPECT_EQ(shown[1].first, "apple");
    EXPECT_DOUBLE_EQ(shown[1].second, W - 20 - 25 - 8 - 25);
}

// One way to cut my page off from its server and the text key of the alert expected for it.
// breakIt receives the running fixture because a case may need to change its cloud.
struct BlockedCase {
    const char* name;
    std::function<void(AccountTest&)> breakIt;
    const char* alertKey;
};

class MyPageBlockedTest : public AccountTest, public ::testing::WithParamInterface<BlockedCase> {};

TEST_P(MyPageBlockedTest, RowsThatNeedTheServerOnlyAlertButSignOutStillWorks) {
    addUser();
    signIn();
    command("tab 3");
    // The break comes after the sign-in, which needs a working setup, and before the page opens,
    // so that the page's own refresh is what meets it.
    GetParam().breakIt(*this);
    tap("kim");
    settle();
    ASSERT_TRUE(top<MyPageViewController>()) << screenText();
    EXPECT_EQ(alertMessage(), text(GetParam().alertKey));
    // The refresh's alert is closed before the loop. Left open, it would satisfy the first row's
    // check without that row having raised anything, and the same holds for the tap that ends each
    // pass.
    tap(text("ok_text"));
    for (const char* row : {"sign_email_nickname_short_title", "sign_email_password_change",
                            "cloud_my_page_terms_agree", "deleteMe"}) {
        tap(text(row));
        EXPECT_EQ(alertMessage(), text(GetParam().alertKey)) << row;
        EXPECT_TRUE(top<MyPageViewController>()) << row << " opened a screen";
        tap(text("ok_text"));
    }
    // The cause is still in force here: signing out has to finish on the device without an answer
    // from the server.
    tap(text("cloud_logout"));
    settle();
    EXPECT_FALSE(CurrentUser::isLogin());
    EXPECT_FALSE(top<MyPageViewController>());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MyPageBlockedTest,
    ::testing::Values(BlockedCase{"ServerStopped", [](AccountTest& t) { t.cloud.setStopped(true); },
                                  "cloud_server_stop"},
                      BlockedCase{"Offline",
                                  [](AccountTest&) {
                                      // The fixture starts with the override at 2. Changing it is
                                      // followed by a fresh network check so that NetworkUtil
                                      // starts again under the new value; the fixture's destructor
                                      // removes the override afterwards.
                                      net::Reachability::setOverride(0);
                                      NetworkUtil::initCheckNetwork();
                                  },
                                  "cloud_network_not_connected"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MyPageTest, AnyOtherRefreshFailureIsOneToastAndTheRowsStayUsable) {
    addUser();
    signIn();
    command("tab 3");
    // The label keeps its text after the toast has gone, so an older message would end the wait
    // below at once.
    clearToast();
    cloud.failNext("/api/user", mbtest::FakeCloud::errorReply(500, "SERVER_ERROR", "busy"));
    tap("kim");
    EXPECT_TRUE(waitForToast());
    EXPECT_TRUE(alertMessage().empty());
    settle();
    // This kind of failure must not block the page: the row opens the editor here, where a stopped
    // server or a lost network gives an alert instead.
    tap(text("sign_email_nickname_short_title"));
    EXPECT_TRUE(top<NickNameViewController>()) << screenText();
}

}  // namespace
}  // namespace accounttest
