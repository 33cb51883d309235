/*
 * Signs users in, up and out and changes their profile through the shared cloud core, with a fake
 * server at the other end. The calls are asynchronous, so a test starts one, waits for its
 * completion and then compares three things: the error or reply it got, the state in CurrentUser,
 * and the request the server received. The core, CurrentUser and the group defaults are shared
 * state, so the steps inside a test build on each other, and some clear the user in between. A
 * reply queued with failNext takes the place of the server's own answer for a path. The last test
 * stands apart and reads books from JSON.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "CloudTestKit.h"
#include "support/ErrorLogCheck.h"
#include "foundation/Book.h"
#include "foundation/Config.h"
#include "foundation/UserSettings.h"
#include "platform/foundation/DataHome.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

namespace {

namespace fs = std::filesystem;
using cloudtest::CloudTest;
using cloudtest::Outcome;
using nlohmann::json;

// Adds the shared core, access to the group defaults, and a bridge that turns a completion
// callback into a returned error.
class CloudAccountTest : public CloudTest {
  protected:
    CloudCore& core = CloudCore::sharedCloudCore();

    // Opens the suite anew on every call, so the helpers hold no handle between a write and a
    // later read.
    fnd::UserDefaults group() { return *fnd::UserDefaults::initWithSuiteName(AppUserDefaultGroupName()); }
    // A key that is absent reads as an empty list, so an empty result does not tell a removed key
    // from a stored empty array.
    std::vector<std::string> texts(const std::string& key) {
        group().synchronize();
        return group().stringArrayForKey(key).value_or(std::vector<std::string>{});
    }
    // ASSERT_TRUE needs a function that returns void. A failure here leaves only this helper; the
    // calling test goes on.
    void setTexts(const std::string& key, const std::vector<std::string>& list) {
        fnd::DefaultsValue::Array array;
        for (const auto& t : list) array.emplace_back(t);
        ASSERT_TRUE(group().setObject(fnd::DefaultsValue(std::move(array)), key));
    }
    // Runs one call to its end and returns its error, where an empty optional means success. The
    // completion writes to the two locals by reference, so it has to arrive before this function
    // returns, and the wait is there for that.
    std::optional<net::Error> signInBy(const std::function<void(CloudCore::ErrorCompletion)>& call) {
        bool done = false;
        std::optional<net::Error> error;
        call([&](std::optional<net::Error> e) {
            error = std::move(e);
            done = true;
        });
        EXPECT_TRUE(waitFor(done));
        return error;
    }
    // Searches from the back, so the newest request to a path wins when it was called more than
    // once. Null means the path was not requested. The pointer refers into requests_, which the
    // next call replaces, so use the result before calling again.
    const mbtest::HttpRequest* lastRequest(const std::string& path) {
        requests_ = cloud.server().requests();
        for (auto it = requests_.rbegin(); it != requests_.rend(); ++it)
            if (it->path == path) return &*it;
        return nullptr;
    }
    // Holds the list that pointers from lastRequest refer into; with a local vector they would
    // dangle as soon as it returned.
    std::vector<mbtest::HttpRequest> requests_;
};

TEST_F(CloudAccountTest, SignInByEMailStoresTheAccountAndSendsTheDevice) {
    addUser("u1", "kim@example.com", "Secret12!");
    // The address is typed in mixed case and must come out in lower case both in CurrentUser and
    // in the request body.
    const auto error = signInBy([&](auto done) { core.loginEmail("Kim@Example.COM", "Secret12!", done); });
    EXPECT_FALSE(error);
    EXPECT_TRUE(CurrentUser::isLogin());
    EXPECT_EQ(CurrentUser::userId(), "u1");
    EXPECT_EQ(CurrentUser::email(), "kim@example.com");
    EXPECT_EQ(CurrentUser::deviceId(), "device-u1");
    ASSERT_TRUE(CurrentUser::currentBook());
    EXPECT_EQ(CurrentUser::currentBook()->bookId, 1);
    EXPECT_TRUE(CurrentUser::isPorviderEmail());
    const auto* sent = lastRequest("/api/auth/login");
    ASSERT_TRUE(sent);
    const json body = json::parse(sent->body);
    EXPECT_EQ(body["email"], "kim@example.com");  // lower case
    EXPECT_EQ(body["token"], true);
    EXPECT_EQ(body["device"]["adId"], CurrentUser::cloudAdId());
    EXPECT_FALSE(body["device"].contains("id"));  // no device id before the first sign-in
    // Nobody was signed in when this request was made, so it carries no bearer token.
    EXPECT_EQ(sent->header("authorization"), "");
}

// Goes from refusals by the server, through replies with status 200 that cannot be read, to a
// readable reply with an unusable user id. Each must reach the completion as an error and leave
// nobody signed in.
TEST_F(CloudAccountTest, FailedSignInsLeaveTheDeviceSignedOut) {
    addUser("u1", "kim@example.com", "Secret12!");
    struct Case {
        const char* name;
        std::function<void(CloudCore::ErrorCompletion)> call;
        // Expected domain of the error: names such as USER_NEED_SIGN_UP are looked for there, not
        // in the numeric code.
        std::string domain;
    };
    const std::string fail = LocalizableXmlUtil::textLocalizebleOfStringsWithKeyName("cloud_fail");
    const Case cases[] = {
        {"wrong password", [&](auto d) { core.loginEmail("kim@example.com", "nope", d); }, "USER_NOT_FOUND_OR_WRONG_PW"},
        {"unknown provider token", [&](auto d) { core.loginProvider("google", "id-token", d); }, "USER_NEED_SIGN_UP"},
        {"unknown code", [&](auto d) { core.loginCode("c-0", d); }, "INVALID_CODE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto error = signInBy(c.call);
        // Asserted before error is dereferenced below, since reading through an empty optional is
        // undefined.
        ASSERT_TRUE(error);
        EXPECT_EQ(error->domain, c.domain);
        EXPECT_FALSE(CurrentUser::isLogin());
    }
    // A success without a reply the device can use is a failure too.
    for (const char* path : {"/api/auth/login", "/api/auth/login/google/t"}) {
        SCOPED_TRACE(path);
        // On the e-mail path the password is right and the status is 200, so the unreadable body
        // alone has to make the sign-in fail.
        cloud.failNext(path, mbtest::HttpReply{200, {}, "not json"});
        const auto error = signInBy([&](auto d) {
            if (std::string(path) == "/api/auth/login") core.loginEmail("kim@example.com", "Secret12!", d);
            else core.loginProvider("google", "t", d);
        });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, -987);
        EXPECT_FALSE(CurrentUser::isLogin());
    }
    // A reply whose user id cannot name a folder is refused whole.
    cloud.failNext("/api/auth/login", mbtest::HttpReply{200, {}, cloud.signInReply("u1").dump()});
    // Two replies are now queued for one path, and the test counts on their being used in order:
    // the first sign-in gets the usable one, the second the one with "../u1". The last check
    // therefore also covers the earlier user, who must not remain signed in after the refusal.
    json hostile = cloud.signInReply("u1");
    hostile["user"]["id"] = "../u1";
    cloud.failNext("/api/auth/login", mbtest::HttpReply{200, {}, hostile.dump()});
    signInBy([&](auto d) { core.loginEmail("kim@example.com", "Secret12!", d); });
    const auto refused = signInBy([&](auto d) { core.loginEmail("kim@example.com", "Secret12!", d); });
    ASSERT_TRUE(refused);
    EXPECT_FALSE(CurrentUser::isLogin());
}

// When the tokens cannot be stored, the sign-in has to fail as a whole: no user id may remain from
// a reply that was otherwise good.
TEST_F(CloudAccountTest, SignedInWithTheServersTokensOrAFailureWhenTheyCannotBeSaved) {
    addUser("u1", "kim@example.com", "Secret12!");
    // Built before the sign-in and queued unchanged, so the test knows which tokens to expect in
    // CurrentUser.
    const json given = cloud.signInReply("u1");
    cloud.failNext("/api/auth/login", mbtest::HttpReply{200, {}, given.dump()});
    EXPECT_FALSE(signInBy([&](auto d) { core.loginEmail("kim@example.com", "Secret12!", d); }));
    ASSERT_TRUE(CurrentUser::accessToken());
    EXPECT_EQ(CurrentUser::accessToken()->reveal(), given["accessToken"]);
    ASSERT_TRUE(CurrentUser::refreshToken());
    EXPECT_EQ(CurrentUser::refreshToken()->reveal(), given["refreshToken"]);

    // A file where the keychain folder belongs: no token can be written.
    const mbtest::ExpectedErrorLog keychainFails("Keychain");
    // The failure is expected in the log twice, once from the keychain and once from the user
    // state. Both expectations are declared before the steps that cause it and stay in scope to
    // the end of the test.
    const mbtest::ExpectedErrorLog signInFails("CurrentUser", "could not be saved");
    CurrentUser::clearCurrentUser();
    // The folder has to go before a plain file can take its path.
    std::filesystem::remove_all(fnd::DataHome::keychain());
    ASSERT_TRUE(fnd::FileUtil::writeAtomically(fnd::DataHome::keychain(), "x"));
    const auto error = signInBy([&](auto d) { core.loginEmail("kim@example.com", "Secret12!", d); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, -987);
    EXPECT_FALSE(CurrentUser::isLogin());
    EXPECT_FALSE(CurrentUser::userId());
}

// Takes one account through provider and code sign-in, then a new one from the availability checks
// to sign-up, and ends with a password mail.
TEST_F(CloudAccountTest, ProviderAndCodeSignInsAndSignUp) {
    mbtest::FakeCloud::User user;
    user.id = "u7";
    user.email = "lee@example.com";
    user.providerTokens["google"] = "google-id-token";
    cloud.addUser(user);
    EXPECT_FALSE(signInBy([&](auto d) { core.loginProvider("google", "google-id-token", d); }));
    EXPECT_EQ(CurrentUser::userId(), "u7");
    EXPECT_TRUE(CurrentUser::isPorviderGoogle());
    // The last part of the path is "t" although the token here is google-id-token; the token
    // itself travels in the body.
    const json body = json::parse(lastRequest("/api/auth/login/google/t")->body);
    EXPECT_EQ(body["providerId"], "google");
    EXPECT_EQ(body["token"], "google-id-token");

    // Both sign-ins give u7. Without clearing, the next check of the id would pass even if the
    // code sign-in had stored nothing.
    CurrentUser::clearCurrentUser();
    cloud.addSignInCode("web-code", "u7");
    EXPECT_FALSE(signInBy([&](auto d) { core.loginCode("web-code", d); }));
    EXPECT_EQ(CurrentUser::userId(), "u7");

    // Sign-up: the availability checks, then the new account.
    Outcome taken, free, nick;
    // The three checks run side by side and may finish in any order, so each has its own Outcome.
    // The first asks in upper case and must still find the stored lower-case address.
    core.checkEmail("LEE@example.com", taken.completion());
    core.checkEmail("new@example.com", free.completion());
    core.checkNickName("kim", nick.completion());
    ASSERT_TRUE(waitFor(taken.done) && waitFor(free.done) && waitFor(nick.done));
    EXPECT_EQ((*taken.reply)["isDuplicated"], true);
    EXPECT_EQ((*free.reply)["isDuplicated"], false);
    Outcome signUp;
    core.addEmailUser({{"email", "new@example.com"}, {"password", "Secret12!"}, {"nickname", "new"}},
                      signUp.completion());
    ASSERT_TRUE(waitFor(signUp.done));
    EXPECT_FALSE(signUp.error);
    ASSERT_TRUE(signUp.reply);
    EXPECT_TRUE(cloud.userByEmail("new@example.com"));
    // The test hands the sign-up reply to setLoginInfo itself, and the nickname read next comes
    // from that reply.
    EXPECT_TRUE(CurrentUser::setLoginInfo(*signUp.reply));
    EXPECT_EQ(CurrentUser::nickname(), "new");

    bool mailed = false;
    // In form-encoded text a plus sign reads as a space, so the address must arrive in the
    // server's mail list with its plus sign intact.
    core.findPassword("a+b@example.com", [&](std::optional<net::Error> e) {
        EXPECT_FALSE(e);
        mailed = true;
    });
    ASSERT_TRUE(waitFor(mailed));
    EXPECT_EQ(cloud.resetMails(), std::vector<std::string>{"a+b@example.com"});
}

// Sign-out has to remove the user's own store, return to the one in the document folder and move
// the saved texts to a key of that user. The later sign-ins show who gets them back: u2 does not,
// u1 does.
TEST_F(CloudAccountTest, SignOutDropsTheSignedInStoreAndParksTheTextsForTheUser) {
    addUser("u1");
    addUser("u2", "park@example.com");
    signIn("u1");
    // The signed-in user's store, made by the shell on sign-in.
    stack.cleanAllData();
    // Taken while u1 is signed in, because the path depends on the user, and kept so the folder
    // can be looked for after the sign-out.
    const fs::path userFolder = PathUtil::dbFileDirectoryPath();
    // Were the two folders the same, the later check that userFolder is gone would demand the loss
    // of the document store.
    ASSERT_NE(userFolder, PathUtil::document());
    ASSERT_TRUE(fs::exists(PathUtil::dbFilePath()));
    setTexts(CloudCore::kTextClipMulti, {"one", "two", "three"});
    int syncButtons = 0;
    auto token = fnd::NotificationCenter::defaultCenter().addObserver(
        CloudCore::kShowCloudSyncButton, [&](const fnd::Notification& n) {
            // Counts only notifications whose object is the bool false. The pointer form of
            // any_cast gives null for another type instead of throwing.
            if (auto* shown = std::any_cast<bool>(&n.object); shown && !*shown) ++syncButtons;
        });

    core.cloudLogOut(false);
    mbtest::pump(0);
    // Sign-out goes on after cloudLogOut has returned, so the test waits for a request at the
    // server and pumps again before it looks at any result.
    ASSERT_TRUE(cloud.server().waitForRequests(1));
    mbtest::pump(1);
    // Removed here so that the count covers the sign-out alone, and because the callback refers to
    // a local of this test.
    fnd::NotificationCenter::defaultCenter().removeObserver(token);

    EXPECT_FALSE(CurrentUser::isLogin());
    EXPECT_FALSE(CurrentUser::accessToken());
    EXPECT_FALSE(fs::exists(userFolder));
    EXPECT_TRUE(fs::exists(PathUtil::dbFilePathOfDocument()));  // the stack moved there
    EXPECT_EQ(texts(CloudCore::parkedTextsKey("u1")), (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_TRUE(texts(CloudCore::kTextClipMulti).empty());
    EXPECT_EQ(syncButtons, 1);
    EXPECT_EQ(seen.rebuilds, 1);
    EXPECT_EQ(seen.toasts, std::vector<std::string>{
                               LocalizableXmlUtil::textLocalizebleOfStringsWithKeyName("cloud_logout_desc")});
    ASSERT_TRUE(lastRequest("/api/auth/logout"));

    // Another user signing in does not get them; the same user does, in
    // place of what was saved meanwhile.
    setTexts(CloudCore::kTextClipMulti, {"meanwhile"});
    EXPECT_FALSE(signInBy([&](auto d) { core.loginEmail("park@example.com", "Secret12!", d); }));
    EXPECT_EQ(texts(CloudCore::kTextClipMulti), std::vector<std::string>{"meanwhile"});
    // Clears u2 directly instead of signing out. The next sign-in is u1 again, whose parked texts
    // then replace "meanwhile".
    CurrentUser::clearCurrentUser();
    EXPECT_FALSE(signInBy([&](auto d) { core.loginEmail("kim@example.com", "Secret12!", d); }));
    EXPECT_EQ(texts(CloudCore::kTextClipMulti), (std::vector<std::string>{"one", "two", "three"}));
}

// With nobody signed in, the store in use is the one in the document folder. A sign-out that
// deleted the current store's folder without asking who is signed in would destroy it.
TEST_F(CloudAccountTest, SignOutWhileSignedOutDeletesNoFolder) {
    fs::create_directories(PathUtil::document());
    stack.cleanAllData();
    ASSERT_TRUE(fs::exists(PathUtil::dbFilePathOfDocument()));
    core._cloudLogOut();
    mbtest::pump(1);
    EXPECT_TRUE(fs::exists(PathUtil::dbFilePathOfDocument()));
    EXPECT_TRUE(cloud.server().requests().empty());  // no tokens: no server sign-out
}

// Runs a table of calls for one signed-in user and compares path, body and bearer token for each.
// The fake user's fields afterwards show that the server took the changes.
TEST_F(CloudAccountTest, ProfileCallsReachTheServer) {
    addUser("u1", "kim@example.com", "Secret12!");
    signIn("u1");
    struct Step {
        const char* path;
        std::function<void(CloudCore::DocumentCompletion)> call;
        json body;  // null: no body
    };
    // The order and the moment matter. The language step leaves "ko" on the server, which the
    // profile call further down needs in order to find a difference. The expected bodies are
    // computed here, before any call runs, so no step may change the device record.
    const Step steps[] = {
        {"/api/user/nickname", [&](auto d) { core.updateNickNameWithToken("kimmy", d); }, {{"nickname", "kimmy"}}},
        {"/api/user/lang", [&](auto d) { core.userLang("ko", std::nullopt, d); }, {{"lang", "ko"}, {"locale", ""}}},
        {"/api/user/marketing-consent", [&](auto d) { core.updateMarketingConsent(true, d); }, {{"marketingConsent", true}}},
        {"/api/user/device", [&](auto d) { core.deviceUpdate(d); }, core.deviceInfo(CurrentUser::deviceId())},
        {"/api/user/password/change", [&](auto d) { core.updatePasswordWithToken("Secret12!", "Other34?", d); },
         {{"password", "Secret12!"}, {"newPassword", "Other34?"}}},
        {"/api/user/email/verify/resend", [&](auto d) { core.verifiedEmailRequest(d); }, nullptr},
        {"/api/desktop/connection", [&](auto d) { core.desktopEnable(d); },
         {{"version", UserSettings::appVersionRequestCloud()}, {"deviceId", "device1"}}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.path);
        Outcome outcome;
        step.call(outcome.completion());
        ASSERT_TRUE(waitFor(outcome.done));
        EXPECT_FALSE(outcome.error) << outcome.error->domain;
        const auto* sent = lastRequest(step.path);
        ASSERT_TRUE(sent);
        ASSERT_TRUE(CurrentUser::accessToken());
        // An empty body is compared as text, because parsing empty text as JSON throws.
        if (step.body.is_null())
            EXPECT_TRUE(sent->body.empty());
        else
            EXPECT_EQ(json::parse(sent->body), step.body);
        EXPECT_EQ(sent->header("authorization"), "Bearer " + CurrentUser::accessToken()->reveal());
    }
    const auto user = cloud.user("u1");
    EXPECT_EQ(user->nickname, "kimmy");
    EXPECT_TRUE(user->marketingConsent);
    EXPECT_EQ(user->password, "Other34?");

    // The profile: stored, and the device's language sent when it differs.
    Outcome profile;
    core.userData(profile.completion());
    ASSERT_TRUE(waitFor(profile.done));
    EXPECT_EQ(CurrentUser::nickname(), "kimmy");
    // The profile's completion may come before the language has been sent, so this waits for the
    // fake user itself to change from "ko" to "en".
    ASSERT_TRUE(mbtest::runUntil([&] { return cloud.user("u1")->lang == "en"; }, 10));
    EXPECT_EQ(json::parse(lastRequest("/api/user/lang")->body), (json{{"lang", "en"}, {"locale", "US"}}));

    Outcome policies;
    // One policy with two fields: the size of 1 below shows that the caller gets the list, since
    // the policy object alone would have size 2.
    cloud.setPolicies(json::array({{{"policyType", "TERMS"}, {"version", "3"}}}));
    core.policyLatest(policies.completion());
    ASSERT_TRUE(waitFor(policies.done));
    ASSERT_TRUE(policies.reply);
    EXPECT_EQ(policies.reply->size(), 1u);
}

// The reply is valid JSON with status 200, yet its user id is unusable. The caller must get an
// error and no reply, and the user who was signed in before the call must be signed out.
TEST_F(CloudAccountTest, AProfileReplyThatCannotBeStoredReachesTheCallerAsAFailure) {
    addUser();
    signIn();
    cloud.failNext("/api/user", mbtest::HttpReply{200, {}, json{{"user", {{"id", "../u1"}}}}.dump()});
    Outcome profile;
    core.userData(profile.completion());
    ASSERT_TRUE(waitFor(profile.done));
    ASSERT_TRUE(profile.error);
    EXPECT_EQ(profile.error->code, -987);
    EXPECT_FALSE(profile.reply);
    EXPECT_FALSE(CurrentUser::isLogin());
}

// The id key appears only when there is an id; for an empty one the record leaves the key out
// instead of sending an empty string.
TEST_F(CloudAccountTest, TheDeviceRecord) {
    const json withId = core.deviceInfo("d-1");
    EXPECT_EQ(withId["id"], "d-1");
    for (const char* key : {"adId", "name", "model", "os", "version"}) EXPECT_TRUE(withId.contains(key)) << key;
    EXPECT_FALSE(core.deviceInfo("").contains("id"));
}

// Numbers may come as text, so "12" becomes 12. Missing fields fall back to 0 and false, and JSON
// that is not an object gives a book with id 0 instead of an exception.
TEST(CloudBookTest, BooksReadLeniently) {
    const Book full = Book::initWithDictionary(
        json::parse(R"({"id":"7","bookId":"12","name":"Home","isDefault":true})"));
    // A book has two ids: "id" stays text in pkId, while "bookId" becomes a number.
    EXPECT_EQ(full.pkId, "7");
    EXPECT_EQ(full.bookId, 12);
    EXPECT_EQ(full.name, "Home");
    EXPECT_TRUE(full.isDefault);
    const Book bare = Book::initWithDictionary(json::parse(R"({"id":"8","name":"Trip"})"));
    EXPECT_EQ(bare.bookId, 0);
    EXPECT_FALSE(bare.isDefault);
    EXPECT_EQ(Book::initWithDictionary(json::array()).bookId, 0);
}

}  // namespace
