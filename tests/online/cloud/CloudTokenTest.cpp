/*
 * Checks how the cloud client handles its sign-in tokens: the state it reads from a stored pair,
 * when it refreshes, when it replays a request and when it signs the user out. A test puts tokens
 * into CurrentUser through signIn or storeTokens, starts a call on CloudCore, and runs the loop
 * until the Outcome is done. It then reads the fake server's request list, the error and the
 * sign-in state. CurrentUser, the reachability override and the test clock are shared by the
 * client and the test, so they must be set before the call that depends on them. The closing test
 * feeds text straight to CloudLog::mask.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "CloudTestKit.h"
#include "support/ErrorLogCheck.h"
#include "online/CloudRequest.h"
#include "online/CloudServerRequest.h"
#include "foundation/SignInTestKit.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/NotificationCenter.h"

namespace {

using cloudtest::CloudTest;
using cloudtest::Outcome;
using nlohmann::json;
using State = CloudServerRequest::TokenState;

// In seconds, so the case table can add plain offsets; storeTokens turns the sums back into
// milliseconds for the claims.
constexpr double kNow = cloudtest::kStartMillis / 1000;

class CloudTokenTest : public CloudTest {
  protected:
    CloudServerRequest& runner = CloudServerRequest::sharedCloudServerRequest();

    // Stores tokens with these claims (nothing: no token).
    void storeTokens(std::optional<std::pair<double, double>> access,
                     std::optional<std::pair<double, double>> refresh) {
        // Without this, a row that leaves a token out could still find the one stored by the row
        // before.
        CurrentUser::clearCurrentUser();
        json reply = json::object();
        auto token = [](std::pair<double, double> times) {
            // The cast comes before the multiplication, so a claim falls on a whole second: kNow +
            // 300 is stored as exactly 300000 ms after kNow.
            return mbtest::tokenWithClaims({{"iat", static_cast<long long>(times.first) * 1000},
                                            {"exp", static_cast<long long>(times.second) * 1000}});
        };
        // An absent token is a missing key, not a null or empty string.
        if (access) reply["accessToken"] = token(*access);
        if (refresh) reply["refreshToken"] = token(*refresh);
        // A reply with only one of the two tokens must be accepted too, or the rows without an
        // access or refresh token could not be set up. A failed assertion here leaves only this
        // helper; the calling loop goes on.
        ASSERT_TRUE(CurrentUser::setAccessToken(reply));
    }

    // Returns before the answer is in, so callers wait on outcome.done before they read the error
    // or reply.
    void getUser(Outcome& outcome) { CloudCore::sharedCloudCore().userData(outcome.completion()); }

    // Gives the requests in the server's order as "METHOD path". The expected lists below begin
    // with the first call after signIn, so signIn itself must leave nothing in the server's list.
    std::vector<std::string> paths() {
        std::vector<std::string> out;
        for (const auto& r : cloud.server().requests()) out.push_back(r.method + " " + r.path);
        return out;
    }
};

TEST_F(CloudTokenTest, TokenStatesAtTheFiveMinuteEdges) {
    // Issued an hour ago and good for a day, so in rows that use it the access token or the
    // network alone decides the state.
    const std::pair<double, double> goodRefresh{kNow - 3600, kNow + 86400};
    struct Case {
        const char* name;
        std::optional<std::pair<double, double>> access, refresh;
        bool online;
        State state;
    };
    // The margin is 300 seconds and the edge itself still passes: 300 seconds left is Valid, 240
    // is Due; issued 300 seconds ahead is Valid, 301 is DeviceTimeWrong. The refresh token is held
    // to its own limits, as 60 seconds left or an issue time 60 seconds ahead already gives
    // LogOut. The last row fixes the order of checks: an expired refresh token wins over being
    // offline.
    const Case cases[] = {
        {"valid", std::pair{kNow - 60, kNow + 3600}, goodRefresh, true, State::Valid},
        {"expires in exactly 5 minutes", std::pair{kNow - 60, kNow + 300}, goodRefresh, true, State::Valid},
        {"expires in 4 minutes", std::pair{kNow - 60, kNow + 240}, goodRefresh, true, State::Due},
        {"issued exactly 5 minutes ahead", std::pair{kNow + 300, kNow + 3600}, goodRefresh, true, State::Valid},
        {"issued 5 minutes and a second ahead", std::pair{kNow + 301, kNow + 3600}, goodRefresh, true,
         State::DeviceTimeWrong},
        {"no access token", std::nullopt, goodRefresh, true, State::Due},
        {"no refresh token", std::pair{kNow - 60, kNow + 3600}, std::nullopt, true, State::LogOut},
        {"refresh token ends within a minute", std::pair{kNow - 60, kNow + 3600},
         std::pair{kNow - 3600, kNow + 60}, true, State::LogOut},
        {"refresh token issued ahead", std::pair{kNow - 60, kNow + 3600},
         std::pair{kNow + 60, kNow + 86400}, true, State::LogOut},
        {"offline", std::pair{kNow - 60, kNow + 3600}, goodRefresh, false, State::Offline},
        {"offline with an expired refresh token", std::pair{kNow - 60, kNow + 3600},
         std::pair{kNow - 7200, kNow - 1}, false, State::LogOut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set for every row, since the override of the previous one would otherwise still decide.
        net::Reachability::setOverride(c.online ? 2 : 0);
        storeTokens(c.access, c.refresh);
        EXPECT_EQ(runner.checkToken(), c.state);
    }
}

// The tokens are good here, so being offline must produce an error for the caller and not a
// sign-out.
TEST_F(CloudTokenTest, OfflineRunsFailAtOnceAndSendNothing) {
    addUser();
    signIn();
    net::Reachability::setOverride(0);
    Outcome withToken, open;
    getUser(withToken);
    CloudCore::sharedCloudCore().policyLatest(open.completion());
    ASSERT_TRUE(waitFor(withToken.done));
    ASSERT_TRUE(waitFor(open.done));
    for (Outcome* o : {&withToken, &open}) {
        ASSERT_TRUE(o->error);
        EXPECT_EQ(o->error->code, CloudServerRequest::kNotConnected);
        // The error's domain carries the localized message itself, so the expected value is looked
        // up by key instead of being written out.
        EXPECT_EQ(o->error->domain,
                  LocalizableXmlUtil::textLocalizebleOfStringsWithKeyName("cloud_network_not_connected"));
    }
    EXPECT_TRUE(cloud.server().requests().empty());
    EXPECT_TRUE(CurrentUser::isLogin());
}

TEST_F(CloudTokenTest, ARejectedTokenIsRefreshedOnceAndTheRequestReplayed) {
    addUser();
    signIn();
    ASSERT_TRUE(CurrentUser::accessToken());
    // Copied now because the refresh replaces the stored token, and the comparison below needs the
    // old text.
    const std::string before = CurrentUser::accessToken()->reveal();
    cloud.expireAccessTokens();  // the server no longer takes it; the device cannot know
    Outcome outcome;
    getUser(outcome);
    ASSERT_TRUE(waitFor(outcome.done));
    EXPECT_FALSE(outcome.error);
    ASSERT_TRUE(outcome.reply);
    EXPECT_EQ((*outcome.reply)["user"]["id"], "u1");
    // The exact list proves three things at once: the first try used the old token, one refresh
    // followed, and the request was sent again once.
    EXPECT_EQ(paths(), (std::vector<std::string>{"GET /api/user", "POST /api/auth/token/refresh",
                                                 "GET /api/user"}));
    ASSERT_TRUE(CurrentUser::accessToken());
    EXPECT_NE(CurrentUser::accessToken()->reveal(), before);
    // Entry 2 is the replay. It must carry the token stored by the refresh, not the header built
    // for the first try.
    EXPECT_EQ(cloud.server().requests()[2].header("authorization"),
              "Bearer " + CurrentUser::accessToken()->reveal());
}

TEST_F(CloudTokenTest, ASecondTokenErrorReachesTheCaller) {
    addUser();
    signIn();
    // Two failures are needed: one for the first try and one for the replay. With a single one the
    // replay would succeed and the caller would see no error.
    cloud.failNext("/api/user", mbtest::FakeCloud::errorReply(401, "INVALID_TOKEN"), 2);
    Outcome outcome;
    getUser(outcome);
    ASSERT_TRUE(waitFor(outcome.done));
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->domain, "INVALID_TOKEN");
    EXPECT_EQ(outcome.error->code, 401);
    // The refresh between the two tries succeeds, and the second 401 must not start another, which
    // could go round without end.
    EXPECT_EQ(cloud.refreshCount(), 1);
    EXPECT_TRUE(CurrentUser::isLogin());
}

TEST_F(CloudTokenTest, ADueTokenIsRefreshedBeforeTheRequest) {
    addUser();
    // Must come before signIn, which obtains the tokens. With 240 seconds left, below the 300
    // required, the access token is Due from the start.
    cloud.setTokenLifetimes(240, 86400);  // within the five-minute margin
    signIn();
    Outcome outcome;
    getUser(outcome);
    ASSERT_TRUE(waitFor(outcome.done));
    EXPECT_FALSE(outcome.error);
    // No rejected GET comes first: the client saw from the token's own times that it had to
    // refresh.
    EXPECT_EQ(paths(), (std::vector<std::string>{"POST /api/auth/token/refresh", "GET /api/user"}));
    // A refresh that fails for another reason reaches the caller; the
    // user stays signed in.
    cloud.server().clearRequests();
    // The refreshed token again lives for only 240 seconds, so the next call must refresh once
    // more and meets this reply.
    cloud.failNext("/api/auth/token/refresh", mbtest::FakeCloud::errorReply(500, "BUSY"));
    Outcome failed;
    clock.advance(1);
    getUser(failed);
    ASSERT_TRUE(waitFor(failed.done));
    ASSERT_TRUE(failed.error);
    EXPECT_EQ(failed.error->domain, "BUSY");
    EXPECT_TRUE(CurrentUser::isLogin());
}

// These replies mean the sign-in itself is gone. The client then signs out and posts the welcome
// notification once, and the waiting completion is never called.
TEST_F(CloudTokenTest, DeadSignInsSignOutWithoutAnswering) {
    struct Case {
        const char* path;
        mbtest::HttpReply reply;
    };
    const Case cases[] = {
        {"/api/user", mbtest::FakeCloud::errorReply(404, "USER_NOT_FOUND")},
        {"/api/user", mbtest::FakeCloud::errorReply(403, "USER_SLEEP")},
        {"/api/user", mbtest::FakeCloud::errorReply(403, "SLEEP")},
        // The token is rejected, and so is the refresh.
        {"/api/auth/token/refresh", mbtest::FakeCloud::errorReply(401, "INVALID_TOKEN")},
    };
    addUser();
    // Each round ends signed out, so signIn is repeated while the user is added only once.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.body);
        signIn();
        int welcomes = 0;
        // Added after signIn, so the count covers only what the failing request sets off.
        auto token = fnd::NotificationCenter::defaultCenter().addObserver(
            CloudCore::kWelcomeNotification, [&](const fnd::Notification&) { ++welcomes; });
        // The stored tokens are still good, so the client would not ask for a refresh by itself. A
        // rejected first request makes it do so, and the failure queued next is then met.
        if (std::string(c.path) == "/api/auth/token/refresh")
            cloud.failNext("/api/user", mbtest::FakeCloud::errorReply(401, "EXPIRED_TOKEN"));
        cloud.failNext(c.path, c.reply);
        Outcome outcome;
        getUser(outcome);
        ASSERT_TRUE(mbtest::runUntil([] { return !CurrentUser::isLogin(); }, 10));
        // Gives a late answer or a second notification time to show up before the checks.
        mbtest::pump(2);
        EXPECT_FALSE(outcome.done);
        EXPECT_EQ(welcomes, 1);
        // The handler writes to this round's welcomes, so it must not outlive the round.
        fnd::NotificationCenter::defaultCenter().removeObserver(token);
    }
}

TEST_F(CloudTokenTest, SignOutAddressesPassUserNotFoundToTheirCaller) {
    addUser();
    signIn();
    // One failure for each of the two calls below. The same code on /api/user signs the user out
    // without an answer; here it must come back as an ordinary error.
    cloud.failNext("/api/auth/logout", mbtest::FakeCloud::errorReply(404, "USER_NOT_FOUND"), 2);
    Outcome one, all;
    CloudCore::sharedCloudCore().logOut(one.completion());
    CloudCore::sharedCloudCore().logOutAll(all.completion());
    ASSERT_TRUE(waitFor(one.done));
    ASSERT_TRUE(waitFor(all.done));
    ASSERT_TRUE(one.error);
    EXPECT_EQ(one.error->domain, "USER_NOT_FOUND");
    ASSERT_TRUE(all.error);
    // A sign-out that came after the answers would be missed without this wait.
    mbtest::pump(2);
    EXPECT_TRUE(CurrentUser::isLogin());
}

TEST_F(CloudTokenTest, AWrongDeviceClockHoldsTheRequestBehindTheRetryAlert) {
    addUser();
    // The lead of 600 seconds is past the 300 allowed, so the token check finds the device's time
    // wrong.
    cloud.setAccessIssueAhead(600);  // the device's clock is ten minutes behind
    signIn();
    Outcome outcome;
    getUser(outcome);
    mbtest::pump(1);
    ASSERT_EQ(seen.alerts.size(), 1u);
    EXPECT_EQ(seen.alerts[0], LocalizableXmlUtil::textLocalizebleOfStringsWithKeyName("cloud_fail_token_time"));
    // The request is held, not failed: nothing was sent and the caller has heard nothing.
    EXPECT_TRUE(cloud.server().requests().empty());
    EXPECT_FALSE(outcome.done);
    // The person sets the clock right and taps the button.
    clock.advance(600);
    // The button has the held request tried again. With the clock 600 seconds on, the token's
    // issue time is no longer ahead, so the request passes without a second alert.
    seen.alertButton();
    mbtest::pump(0.2);
    ASSERT_TRUE(waitFor(outcome.done));
    EXPECT_FALSE(outcome.error);
    EXPECT_EQ(seen.alerts.size(), 1u);
}

TEST_F(CloudTokenTest, ARefreshWhoseTokensCannotBeSavedIsAFailure) {
    addUser();
    signIn();
    // Both expectations must be in place before updateToken, whose failing write logs under these
    // two names.
    const mbtest::ExpectedErrorLog keychainFails("Keychain");
    const mbtest::ExpectedErrorLog writeFails("FileUtil", "Is a directory");
    // A folder where the access token's item belongs: that item cannot be
    // written, while the refresh token still reads.
    const auto item = fnd::Keychain::itemPath(CurrentUser::accessTokenKey(), CurrentUser::accessTokenKey());
    // signIn left a file at this path, and a folder cannot be created until it is gone.
    std::filesystem::remove(item);
    // The inner folder keeps the outer one from being empty, so a plain remove of the item's path
    // fails as well.
    std::filesystem::create_directories(item / "held");
    bool done = false;
    std::optional<net::Error> error;
    CloudCore::sharedCloudCore().updateToken([&](std::optional<net::Error> e) {
        error = std::move(e);
        done = true;
    });
    ASSERT_TRUE(waitFor(done));
    EXPECT_TRUE(error);
}

TEST_F(CloudTokenTest, LogEntriesOfSignInAndRefreshHoldNoSecrets) {
    addUser("u1", "kim@example.com", "Secret12!");
    bool done = false;
    CloudCore::sharedCloudCore().loginEmail("Kim@Example.com", "Secret12!",
                                            [&](std::optional<net::Error>) { done = true; });
    ASSERT_TRUE(waitFor(done));
    ASSERT_TRUE(CurrentUser::isLogin());
    // Taken before updateToken replaces it, so the log is searched for both the old and the new
    // refresh token.
    const std::string refresh = CurrentUser::refreshToken()->reveal();
    bool refreshed = false;
    CloudCore::sharedCloudCore().updateToken([&](std::optional<net::Error>) { refreshed = true; });
    ASSERT_TRUE(waitFor(refreshed));
    ASSERT_TRUE(CurrentUser::accessToken());
    ASSERT_TRUE(CurrentUser::refreshToken());
    const std::string log = cloudLogText();
    // These two checks come first in meaning: an empty log would pass the search for secrets
    // without proving anything.
    EXPECT_NE(log.find("request url : /api/auth/login POST"), std::string::npos) << log;
    EXPECT_NE(log.find("/api/auth/token/refresh"), std::string::npos) << log;
    for (const std::string& secret : {std::string("Secret12!"), std::string("kim@example.com"),
                                      refresh, CurrentUser::accessToken()->reveal(),
                                      CurrentUser::refreshToken()->reveal()}) {
        EXPECT_EQ(log.find(secret), std::string::npos) << secret;
    }
}

TEST(CloudLogMaskTest, SecretsAndAddressesLeaveTheText) {
    struct Case {
        const char* text;
        const char* masked;
    };
    // Only values are emptied; names, spacing and other fields stay. Names match in either case,
    // an escaped quote does not end a value, and a bare true becomes an empty string. In free text
    // just the address goes, which leaves two spaces in "mail me at  now".
    const Case cases[] = {
        {R"({"email":"a.b@x.co","password":"p w"})", R"({"email":"","password":""})"},
        {R"({"newPassword" : "x\"y", "n":1})", R"({"newPassword" : "", "n":1})"},
        {R"({"accessToken":"a.b.c","RefreshToken":"d"})", R"({"accessToken":"","RefreshToken":""})"},
        {R"({"token":true,"code":"AB12"})", R"({"token":"","code":""})"},
        {"mail me at kim+1@mail.example.com now", "mail me at  now"},
        {"no secret here", "no secret here"},
        // Not well-formed: the second name's quote went with the first value.
        {R"({"password":"x"password":"y1"})", R"({"password":""password":""})"},
    };
    for (const Case& c : cases) EXPECT_EQ(CloudLog::mask(c.text), c.masked) << c.text;
}

}  // namespace
