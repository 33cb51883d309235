/*
 * Exercises the stored account: server replies go in through the CurrentUser setters, and the
 * getters, the files on disk and the log show what was kept. Tokens belong in the keychain, and
 * the profile in a defaults suite whose name depends on the edition. CurrentUser is a set of
 * static functions over that storage, so a TempHome must exist before the first call and gives a
 * test or a case its own empty account. Other process-wide inputs, such as the bundle identifier
 * and Config's language, are set explicitly and put back where a test changes them.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "SignInTestKit.h"
#include "foundation/Config.h"
#include "foundation/CurrentUser.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DataHome.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Regex.h"
#include "support/ErrorLogCheck.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

namespace fnd {
// The test framework finds this by argument-dependent lookup, so it has to stand in the namespace
// of Secret. A failed comparison then prints the mask in place of the token.
void PrintTo(const Secret&, std::ostream* os) {
    *os << Secret::masked();
}
}  // namespace fnd

namespace {

namespace fs = std::filesystem;
using fnd::Date;
using fnd::Secret;
using nlohmann::json;

// Collects every log line while it lives.
class LogCapture {
  public:
    LogCapture() {
        previous_ = fnd::Log::level();
        // The level is lowered so that debug lines reach the sink too; a token logged at that
        // level would otherwise go unnoticed.
        fnd::Log::setLevel(fnd::Log::Level::Debug);
        // The sink keeps a pointer to this object, so the object must stay where it is until the
        // destructor has removed the sink.
        fnd::Log::setSink([this](fnd::Log::Level, std::string_view tag, std::string_view message) {
            // The lock lets lines arrive from another thread while the test reads the text.
            std::lock_guard lock(mutex_);
            text_ += std::string(tag) + ": " + std::string(message) + "\n";
        });
    }
    ~LogCapture() {
        // The sink goes first, before the mutex and the text it uses are destroyed. An earlier
        // sink is not restored; the level is.
        fnd::Log::setSink(nullptr);
        fnd::Log::setLevel(previous_);
    }
    std::string text() {
        std::lock_guard lock(mutex_);
        return text_;
    }

  private:
    fnd::Log::Level previous_;
    std::mutex mutex_;
    std::string text_;
};

// Every file of the data home outside the keychain, as one text.
std::string everythingOutsideTheKeychain(const fs::path& home) {
    std::string all;
    for (const auto& entry : fs::recursive_directory_iterator(home)) {
        if (!entry.is_regular_file()) continue;
        // A match at position 0 means that the path starts with the keychain folder, so its items
        // are left out of the search.
        if (entry.path().string().rfind(fnd::DataHome::keychain().string(), 0) == 0) continue;
        // A file that cannot be read adds nothing and does not stop the scan.
        all += fnd::FileUtil::readAll(entry.path()).value_or("");
    }
    return all;
}

// The integer division drops the milliseconds before the conversion: 1700003600999 becomes
// 1700003600 seconds.
Date at(std::int64_t unixMillis) {
    return Date::from1970Seconds(static_cast<double>(unixMillis / 1000));
}

TEST(CurrentUser, SignInAndOutRoundTripKeepsTokensInTheKeychainOnly) {
    mbtest::TempHome home;
    // With the clock held by the test, the sign-in date can be compared with now for equality.
    mbtest::ManualClock clock;
    LogCapture log;
    // A value other than 0, so that the reset done by the sign-in can be seen below.
    CurrentUser::setCountKeepShowOffModeMsg(3);
    // Read before the sign-in, which creates the id; the same one must still be there after the
    // sign-out.
    std::string adId = CurrentUser::cloudAdId();
    json reply = mbtest::signInReply("u1", "d1", 7);
    // The provider address has to come from the email entry, as the Google one carries none.
    reply["userProviders"] = json::array(
        {{{"providerId", "google"}}, {{"providerId", "email"}, {"email", "kim@example.com"}}});

    ASSERT_TRUE(CurrentUser::setLoginInfo(reply));
    EXPECT_TRUE(CurrentUser::isLogin());
    EXPECT_EQ(CurrentUser::userId(), "u1");
    EXPECT_EQ(CurrentUser::email(), "kim@example.com");
    EXPECT_EQ(CurrentUser::deviceId(), "d1");
    EXPECT_EQ(CurrentUser::accessToken(), Secret("access-token-text"));
    EXPECT_EQ(CurrentUser::refreshToken(), Secret("refresh-token-text"));
    ASSERT_TRUE(CurrentUser::currentBook().has_value());
    EXPECT_EQ(CurrentUser::currentBook()->bookId, 7);
    EXPECT_EQ(CurrentUser::currentBook()->name, "Home");
    EXPECT_TRUE(CurrentUser::isPorviderGoogle());
    EXPECT_TRUE(CurrentUser::isPorviderEmail());
    EXPECT_FALSE(CurrentUser::isPorviderApple());
    EXPECT_EQ(CurrentUser::providerEmailAddress(), "kim@example.com");
    EXPECT_EQ(CurrentUser::lastLoginDate(), Date::now());
    EXPECT_EQ(CurrentUser::countKeepShowOffModeMsg(), 0);
    EXPECT_TRUE(CurrentUser::isLastLoginUser());

    // The tokens are keychain items; no defaults file (nor any other file or
    // log line) holds them, while the user suite does hold the profile.
    EXPECT_TRUE(fs::exists(
        fnd::Keychain::itemPath(CurrentUser::refreshTokenKey(), CurrentUser::refreshTokenKey())));
    std::string files = everythingOutsideTheKeychain(home.path());
    // Finding the user id proves that the scan really reads the stored profile. Without this, the
    // missing token text below would prove nothing.
    EXPECT_NE(files.find("\"u1\""), std::string::npos);
    EXPECT_EQ(files.find("token-text"), std::string::npos);
    EXPECT_EQ(log.text().find("token-text"), std::string::npos);

    // The callback counts into a local variable, so the observer is removed straight after the one
    // call it watches.
    int posted = 0;
    auto observer = fnd::NotificationCenter::defaultCenter().addObserver(
        std::string(CurrentUser::kCheckCloudVersionLimit),
        [&](const fnd::Notification&) { ++posted; });
    // Signing out removes the tokens, the user id, the provider flags and the current book, and
    // posts the notification once. The installation id and the record of the last user have to
    // stay.
    CurrentUser::clearCurrentUser();
    fnd::NotificationCenter::defaultCenter().removeObserver(observer);

    EXPECT_EQ(posted, 1);
    EXPECT_FALSE(CurrentUser::isLogin());
    EXPECT_FALSE(CurrentUser::accessToken().has_value());
    EXPECT_FALSE(CurrentUser::refreshToken().has_value());
    EXPECT_FALSE(fs::exists(
        fnd::Keychain::itemPath(CurrentUser::accessTokenKey(), CurrentUser::accessTokenKey())));
    EXPECT_FALSE(CurrentUser::userId().has_value());
    EXPECT_EQ(CurrentUser::nickname(), "");
    EXPECT_FALSE(CurrentUser::isPorviderGoogle());
    EXPECT_FALSE(CurrentUser::currentBook().has_value());
    // What outlives a sign-out.
    EXPECT_TRUE(CurrentUser::isLastLoginUser());
    EXPECT_TRUE(CurrentUser::isCloudUser());
    EXPECT_EQ(CurrentUser::cloudAdId(), adId);
    EXPECT_EQ(log.text().find("token-text"), std::string::npos);
}

TEST(CurrentUser, EditionsKeepSeparateAccounts) {
    mbtest::TempHome home;
    struct Case {
        const char* identifier;
        const char* suffix;
    };
    // The names follow the identifier at the moment of the call; no refresh is needed in between.
    // The suffix goes on suites and keychain keys alike, which keeps two editions on one device
    // apart.
    for (Case c :
         {Case{"com.korvaneapps.Zentally", ""}, Case{"com.korvaneapps.Zentally2", "_Lite"}}) {
        SCOPED_TRACE(c.identifier);
        fnd::Bundle::mainBundle().setBundleIdentifier(c.identifier);
        std::string s = c.suffix;
        EXPECT_EQ(CurrentUser::currentSuiteName(), "CurrentUser" + s);
        EXPECT_EQ(CurrentUser::lastUserSuiteName(), "LastUser" + s);
        EXPECT_EQ(CurrentUser::currentDeviceSuiteName(), "CurrentDevice" + s);
        EXPECT_EQ(CurrentUser::accessTokenKey(), "accessToken" + s);
        EXPECT_EQ(CurrentUser::refreshTokenKey(), "refreshToken" + s);
        EXPECT_EQ(CurrentUser::cloudAdIdKey(), "cloudAdId" + s);
        EXPECT_EQ(CurrentUser::currentUserDefaults().suiteName(), "CurrentUser" + s);
    }
    // Signed in with the paid edition; the ad-supported one sees nobody.
    fnd::Bundle::mainBundle().setBundleIdentifier("com.korvaneapps.Zentally");
    ASSERT_TRUE(CurrentUser::setLoginInfo(mbtest::signInReply("u1", "d1")));
    fnd::Bundle::mainBundle().setBundleIdentifier("com.korvaneapps.Zentally2");
    // The account is still stored, but under names without the suffix, which this edition does not
    // read.
    EXPECT_FALSE(CurrentUser::isLogin());
    EXPECT_FALSE(CurrentUser::isLastLoginUser());
    // Drops the identifier override. The default edition is the paid one, so the account stored
    // above is visible again.
    fnd::Bundle::setMainBundlePath({});
    EXPECT_TRUE(CurrentUser::isLogin());
}

TEST(CurrentUser, CloudIsOfferedInCloudLanguagesOrAfterASignIn) {
    struct Case {
        const char* language;
        bool signedInBefore;
        bool cloudLanguage;
        bool cloudUser;
    };
    // Korean is a cloud language by itself. English is not, but an earlier sign-in makes the user
    // a cloud user all the same, without changing the answer about the language.
    for (Case c : {Case{"ko", false, true, true}, Case{"en", false, false, false},
                   Case{"en", true, false, true}}) {
        SCOPED_TRACE(testing::Message() << c.language << " " << c.signedInBefore);
        // Each case gets its own home, since a sign-in left by one case would make the next user a
        // cloud user.
        mbtest::TempHome home;
        fnd::DeviceSettings device = mbtest::pinnedDevice("en_US", "UTC");
        device.preferredLanguages = {c.language};
        home.setDevice(device);
        // Config computes the language here, so this must follow setDevice.
        Config::initSelf();
        if (c.signedInBefore) {
            ASSERT_TRUE(CurrentUser::setLoginInfo(mbtest::signInReply("u1", "d1")));
            // The user is signed out again, so it is the record of the last sign-in that counts,
            // not an open session.
            CurrentUser::clearCurrentUser();
        }
        EXPECT_EQ(CurrentUser::isCloudLanguage(), c.cloudLanguage);
        EXPECT_EQ(CurrentUser::isCloudUser(), c.cloudUser);
    }
    // Config is shared by the process, so it computes its values again once the last case's home
    // is gone.
    Config::initSelf();
}

TEST(CurrentUser, SignedInNeedsUserDeviceAndRefreshToken) {
    struct Case {
        const char* drop;  // what is missing
        bool signedIn;
    };
    // A missing access token does not end the session, while the user id, the device id and the
    // refresh token are each required.
    for (Case c : {Case{"nothing", true}, Case{"userId", false}, Case{"deviceId", false},
                   Case{"refreshToken", false}, Case{"accessToken", true}}) {
        SCOPED_TRACE(c.drop);
        mbtest::TempHome home;
        ASSERT_TRUE(CurrentUser::setLoginInfo(mbtest::signInReply("u1", "d1")));
        std::string drop = c.drop;
        // The two ids live in the user suite under these very names, and the tokens are keychain
        // items, so the two kinds are removed in different ways.
        if (drop == "userId" || drop == "deviceId")
            CurrentUser::currentUserDefaults().removeObjectForKey(drop);
        if (drop == "refreshToken" || drop == "accessToken") {
            std::string key = drop == "refreshToken" ? CurrentUser::refreshTokenKey()
                                                     : CurrentUser::accessTokenKey();
            // A token is filed under one key used for both names of the item, so both arguments
            // are the same.
            fnd::Keychain::remove(key, key);
        }
        EXPECT_EQ(CurrentUser::isLogin(), c.signedIn);
    }
}

TEST(CurrentUser, ProfileRepliesKeepWhatTheyDoNotCarry) {
    mbtest::TempHome home;
    // A nickname that was never stored reads as the empty text, but a missing email reads as no
    // value.
    EXPECT_EQ(CurrentUser::nickname(), "");  // never stored
    EXPECT_FALSE(CurrentUser::email().has_value());

    CurrentUser::setUser({{"id", "u1"},
                          {"nickname", "kim"},
                          {"birth", "1990"},
                          {"photoUrl", "https://p/1"},
                          {"status", "ACTIVE"},
                          {"statusUpdateTime", "2024-03-05T10:20:30.000000+0000"},
                          {"isVerifiedEmail", true}});
    // A profile refresh without nickname, with a null status, no birth.
    ASSERT_TRUE(CurrentUser::setLoginInfo(
        {{"user", {{"id", "u1"}, {"status", nullptr}, {"email", "NEW@Mail.COM"}}}}, false));

    EXPECT_EQ(CurrentUser::nickname(), "kim");
    EXPECT_EQ(CurrentUser::status(), "ACTIVE");
    // The stored text is read as UTC, with its fraction of zero: 10:20:30 on 5 March 2024 is
    // 1709634030 seconds.
    EXPECT_EQ(CurrentUser::statusUpdateTime(), Date::from1970Seconds(1709634030));
    EXPECT_TRUE(CurrentUser::isVerifiedEmail());
    // Addresses are put into lower case when stored.
    EXPECT_EQ(CurrentUser::email(), "new@mail.com");
    EXPECT_EQ(CurrentUser::birth(), "");  // always rewritten, "" when absent
    EXPECT_EQ(CurrentUser::photoUrl(), "");
    // The second argument false marks a profile refresh. It succeeds without any tokens in the
    // reply and leaves the sign-in date alone.
    EXPECT_FALSE(CurrentUser::lastLoginDate().has_value());  // not a sign-in
}

TEST(CurrentUser, TokensAreReplacedOnlyByWhatTheReplyCarries) {
    mbtest::TempHome home;
    // Three ways of carrying no token follow: the field is left out, empty or null. Each keeps the
    // stored one, so a2 survives the empty text and r1 survives both later replies.
    ASSERT_TRUE(CurrentUser::setAccessToken({{"accessToken", "a1"}, {"refreshToken", "r1"}}));
    ASSERT_TRUE(CurrentUser::setAccessToken({{"accessToken", "a2"}}));
    ASSERT_TRUE(CurrentUser::setAccessToken({{"accessToken", ""}, {"refreshToken", nullptr}}));
    EXPECT_EQ(CurrentUser::accessToken(), Secret("a2"));
    EXPECT_EQ(CurrentUser::refreshToken(), Secret("r1"));
}

TEST(CurrentUser, TokensThatCannotBeSavedAreAFailedSignIn) {
    mbtest::TempHome home;
    const mbtest::ExpectedErrorLog keychainFails("Keychain");
    const mbtest::ExpectedErrorLog signInFails("CurrentUser", "could not be saved");
    // A file where the keychain folder belongs: no item can be written.
    fs::remove_all(fnd::DataHome::keychain());
    // With a plain file at the folder's path, creating an item below it fails on disk, which needs
    // no special permissions.
    ASSERT_TRUE(fnd::FileUtil::writeAtomically(fnd::DataHome::keychain(), "x"));

    EXPECT_FALSE(CurrentUser::setAccessToken({{"accessToken", "a1"}}));
    EXPECT_FALSE(CurrentUser::setAccessToken({{"refreshToken", "r1"}}));
    // Nothing to save is no failure.
    EXPECT_TRUE(CurrentUser::setAccessToken({{"accessToken", ""}}));

    // The reply itself is good, but without saved tokens the sign-in has to fail as a whole and
    // leave no user id behind.
    EXPECT_FALSE(CurrentUser::setLoginInfo(mbtest::signInReply("u1", "d1")));
    EXPECT_FALSE(CurrentUser::isLogin());
    EXPECT_FALSE(CurrentUser::userId().has_value());
    EXPECT_FALSE(CurrentUser::accessToken().has_value());
}

TEST(CurrentUser, OnlyAnObjectIsASignInReply) {
    mbtest::TempHome home;
    ASSERT_TRUE(CurrentUser::setLoginInfo(mbtest::signInReply("u1", "d1")));
    // Null, a list, a text and a number are turned away both as a sign-in and as a refresh. This
    // happens before anything is cleared, unlike a reply with an unsafe id, which ends the
    // session.
    for (const json& reply : {json(), json::array(), json("u1"), json(7)}) {
        SCOPED_TRACE(reply.dump());
        EXPECT_FALSE(CurrentUser::setLoginInfo(reply));
        EXPECT_FALSE(CurrentUser::setLoginInfo(reply, false));
        // What was stored stays.
        EXPECT_TRUE(CurrentUser::isLogin());
        EXPECT_EQ(CurrentUser::accessToken(), Secret("access-token-text"));
    }
}

TEST(CurrentUser, TokenDatesComeFromThePayloadClaimsInMilliseconds) {
    mbtest::TempHome home;
    const std::int64_t iat = 1700000000000;  // 2023-11-14 22:13:20 UTC
    // The odd 999 milliseconds show that a date is cut to whole seconds and not rounded up.
    const std::int64_t exp = 1700003600999;
    struct Case {
        const char* name;
        std::optional<std::string> token;  // nothing: no token stored
        Date issued;
        Date expires;
    };
    // ">>>???" makes "+" and "/" in Base64, so the payload uses "-" and "_".
    std::string urlSafe = mbtest::tokenWithClaims({{"iat", iat}, {"exp", exp}, {"n", ">>>???"}});
    // Guards the input: without one of these two characters the case would not test the URL-safe
    // alphabet.
    ASSERT_TRUE(urlSafe.find_first_of("-_") != std::string::npos);
    // The dates come from the middle part of a token. A claim may be a number or its decimal text.
    // A missing claim, a missing token or a payload that cannot be decoded into an object gives
    // the start of 1970, not an error.
    const std::vector<Case> cases = {
        {"claims", mbtest::tokenWithClaims({{"iat", iat}, {"exp", exp}}), at(iat), at(exp)},
        {"url-safe payload", urlSafe, at(iat), at(exp)},
        {"payload padded by 1", mbtest::tokenWithClaims({{"iat", iat}, {"x", "a"}}), at(iat),
         at(0)},
        {"payload padded by 2", mbtest::tokenWithClaims({{"iat", iat}, {"x", "ab"}}), at(iat),
         at(0)},
        {"claims as texts", mbtest::tokenWithClaims({{"iat", "1700000000000"}}), at(iat), at(0)},
        {"no token", std::nullopt, at(0), at(0)},
        {"one part", "abc", at(0), at(0)},
        {"payload not base64", "h.*&^.s", at(0), at(0)},
        {"payload not json", "h." + fnd::Base64::encode("not json") + ".s", at(0), at(0)},
        {"payload not an object", "h." + fnd::Base64::encode("[1]") + ".s", at(0), at(0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same token goes under both keys, so the access and refresh getters are held to the
        // same results. Removing the items matters for the case without a token, because the
        // previous case left its own there.
        for (std::string key : {CurrentUser::accessTokenKey(), CurrentUser::refreshTokenKey()}) {
            if (c.token)
                fnd::Keychain::set(key, key, Secret(*c.token));
            else
                fnd::Keychain::remove(key, key);
        }
        EXPECT_EQ(CurrentUser::accessTokenIssueDate(), c.issued);
        EXPECT_EQ(CurrentUser::accessTokenExpirationDate(), c.expires);
        EXPECT_EQ(CurrentUser::refreshTokenIssueDate(), c.issued);
        EXPECT_EQ(CurrentUser::refreshTokenExpirationDate(), c.expires);
    }
    // Ties the helper to a literal value, since the expected dates above are all built with it.
    EXPECT_EQ(at(iat), Date::from1970Seconds(1700000000));
}

TEST(CurrentUser, BookListsChooseTheDefaultBookAndNameTheDeltaFile) {
    struct Case {
        const char* name;
        json books;
        std::optional<int> current;
        const char* deltaFile;
    };
    // The delta file name begins with the sync version 12 and ends with the current book's number
    // and the device id; without a current book that number is 0. The lenient case gives the book
    // number as a text and the default mark as 1, and both are accepted.
    const std::vector<Case> cases = {
        {"default second", mbtest::signInReply("u1", "d1", 3)["book"], 3, "12_19_3_d1.delta"},
        {"no default", json::array({{{"id", "x"}, {"bookId", 5}, {"isDefault", false}}}),
         std::nullopt, "12_19_0_d1.delta"},
        {"empty list", json::array(), std::nullopt, "12_19_0_d1.delta"},
        {"lenient numbers", json::array({{{"id", "y"}, {"bookId", "9"}, {"isDefault", 1}}}), 9,
         "12_19_9_d1.delta"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mbtest::TempHome home;
        CurrentUser::setDeviceId("d1");
        CurrentUser::setSqliteSyncViersion(12);
        // This first list makes book 4 current. If the next list did not reset that, the cases
        // without a default would still report 4.
        CurrentUser::setListBook(mbtest::signInReply("u1", "d1", 4)["book"]);
        CurrentUser::setListBook(c.books);  // a new list resets the current book
        std::optional<Book> book = CurrentUser::currentBook();
        // Turned into an optional number, so that having no book can be compared as well.
        EXPECT_EQ(book ? std::optional<int>(book->bookId) : std::nullopt, c.current);
        EXPECT_EQ(CurrentUser::deltaFileName(), c.deltaFile);
        // The list is kept as it was received: the text "9" is not turned into a number here.
        EXPECT_EQ(CurrentUser::listBook(), c.books);
    }
}

TEST(CurrentUser, CurrentBookFallsBackToTheListsDefault) {
    mbtest::TempHome home;
    CurrentUser::setListBook(mbtest::signInReply("u1", "d1", 6)["book"]);
    // Removes the stored choice but leaves the list, so the book now has to be found through the
    // list's default mark.
    CurrentUser::currentUserDefaults().removeObjectForKey("currentBook");
    ASSERT_TRUE(CurrentUser::currentBook().has_value());
    EXPECT_EQ(CurrentUser::currentBook()->bookId, 6);
    EXPECT_EQ(CurrentUser::currentBook()->pkId, "b-7");
}

TEST(CurrentUser, InstallationIdIsMadeOnceAndOutlivesSignOut) {
    // An empty or all-zero id counts as no id, just like one that was never stored, and a new one
    // is made in its place. The word "missing" is a mark for the test and is not stored.
    for (const char* stored : {"", "00000000-0000-0000-0000-000000000000", "missing"}) {
        SCOPED_TRACE(stored);
        mbtest::TempHome home;
        if (std::string(stored) != "missing") CurrentUser::setCloudAdId(stored);
        std::string id = CurrentUser::cloudAdId();
        // The pattern is a random (version 4) UUID in upper case: the third group starts with 4
        // and the fourth with 8, 9, A or B.
        EXPECT_EQ(fnd::Regex::compile(
                      "^[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}$")
                      ->numberOfMatches(id),
                  1u)
            << id;
        CurrentUser::clearCurrentUser();
        // The new id must have been saved on the first read; making one on each call would give a
        // different text here.
        EXPECT_EQ(CurrentUser::cloudAdId(), id);
    }
    mbtest::TempHome home;
    // Another stored text is returned as it is, even though it does not have the form of a UUID.
    CurrentUser::setCloudAdId("kept-id");
    EXPECT_EQ(CurrentUser::cloudAdId(), "kept-id");
}

TEST(CurrentUser, ProviderFlagsAreOnlyRaised) {
    mbtest::TempHome home;
    json reply = mbtest::signInReply("u1", "d1");
    // The email provider counts when it comes with an address, so neither the null one nor the
    // missing one raises its flag.
    reply["userProviders"] = json::array({{{"providerId", "kakao"}},
                                          {{"providerId", "apple"}},
                                          {{"providerId", "email"}, {"email", nullptr}},
                                          {{"providerId", "email"}}});
    ASSERT_TRUE(CurrentUser::setLoginInfo(reply));
    EXPECT_TRUE(CurrentUser::isPorviderKakao());
    EXPECT_TRUE(CurrentUser::isPorviderApple());
    EXPECT_FALSE(CurrentUser::isPorviderEmail());  // no address given
    EXPECT_FALSE(CurrentUser::providerEmailAddress().has_value());

    // A later reply that lists fewer providers does not lower the others. Signing out is what
    // clears them.
    reply["userProviders"] = json::array({{{"providerId", "google"}}});
    ASSERT_TRUE(CurrentUser::setLoginInfo(reply));
    EXPECT_TRUE(CurrentUser::isPorviderGoogle());
    EXPECT_TRUE(CurrentUser::isPorviderKakao());  // no longer listed, still set
}

TEST(CurrentUser, UnsafeIdsRefuseTheWholeReplyWithoutLoggingThem) {
    struct Case {
        json reply;
        const char* marker;  // the hostile text, which no log line may show
    };
    // The marker can sit in the user id or the device id, follow a path step, come before a slash,
    // or be a key of an object given in place of an id.
    const std::vector<Case> cases = {
        {mbtest::signInReply("../evil", "d1"), "evil"},
        {mbtest::signInReply("u1", "../evil"), "evil"},
        {mbtest::signInReply("evil/x", "d1"), "evil"},
        {{{"user", {{"id", json::object({{"evil", 1}})}}}, {"refreshToken", "r"}}, "evil"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.dump());
        mbtest::TempHome home;
        // Someone is signed in when the hostile reply arrives.
        ASSERT_TRUE(CurrentUser::setLoginInfo(mbtest::signInReply("u0", "d0")));
        // Capturing starts after the good sign-in, so the text holds just what the refused reply
        // causes.
        LogCapture log;
        EXPECT_FALSE(CurrentUser::setLoginInfo(c.reply));
        // The refusal ends the session by removing the user id alone. The old device id, refresh
        // token and nickname stay, and the last user is still u0, so nothing from the reply has
        // mixed with them.
        EXPECT_FALSE(CurrentUser::isLogin());
        EXPECT_FALSE(CurrentUser::userId().has_value());
        EXPECT_EQ(CurrentUser::deviceId(), "d0");  // nothing of the reply stored
        EXPECT_EQ(CurrentUser::refreshToken(), Secret("refresh-token-text"));
        EXPECT_EQ(CurrentUser::nickname(), "kim");
        EXPECT_EQ(CurrentUser::lastUserDefaults().stringForKey("lastUserId"), "u0");
        // The log must give the reason for the refusal without quoting the id itself.
        EXPECT_NE(log.text().find("not a safe name"), std::string::npos);
        EXPECT_EQ(log.text().find(c.marker), std::string::npos);
    }
    mbtest::TempHome home;
    // The setter reports a refusal and stores nothing, so the device id still reads as empty.
    // Letters, digits, "-" and "_" are accepted.
    EXPECT_FALSE(CurrentUser::setDeviceId("a/b"));
    EXPECT_EQ(CurrentUser::deviceId(), "");
    EXPECT_TRUE(CurrentUser::setDeviceId("D-1_x"));
    EXPECT_EQ(CurrentUser::deviceId(), "D-1_x");
    // Integer ids from the server are their decimal text.
    ASSERT_TRUE(CurrentUser::setLoginInfo({{"user", {{"id", 42}}}, {"device", {{"id", 7}}}}));
    EXPECT_EQ(CurrentUser::userId(), "42");
    EXPECT_EQ(CurrentUser::deviceId(), "7");
}

TEST(CurrentUser, JoinStopFollowsTheStoredFlagAndTheLoginBoxSwitch) {
    struct Case {
        std::optional<bool> stored;
        bool loginBoxOff;
        bool joinStop;
    };
    // A stored flag that is missing counts as true, and the login box switch overrides it: the
    // result is true when the flag is not false and the switch is off. So a missing flag gives
    // true without the switch and false with it.
    for (Case c : {Case{false, false, false}, Case{false, true, false}, Case{true, false, true},
                   Case{true, true, false}, Case{std::nullopt, false, true},
                   Case{std::nullopt, true, false}}) {
        SCOPED_TRACE(testing::Message() << c.stored.value_or(-1) << " " << c.loginBoxOff);
        mbtest::TempHome home;
        if (c.stored) CurrentUser::setIsJoinStop(*c.stored);
        // This switch is in the standard defaults and not in the user suite that belongs to the
        // account.
        fnd::UserDefaults::standardUserDefaults().setBool(c.loginBoxOff, "configLogInBox");
        EXPECT_EQ(CurrentUser::isJoinStop(), c.joinStop);
    }
}

TEST(CurrentUser, SyncBookkeepingReadsBackAndDefaults) {
    mbtest::TempHome home;
    // On an empty home a number reads as 0, a text as empty, a flag as false and a date as no
    // value.
    EXPECT_EQ(CurrentUser::sqliteSyncVersion(), 0);
    EXPECT_EQ(CurrentUser::syncRequestDate(), "");
    EXPECT_FALSE(CurrentUser::mustDeltaFileUpload());
    EXPECT_FALSE(CurrentUser::lastDateSyncAll().has_value());

    CurrentUser::setSqliteResetId(4);
    CurrentUser::setMustDeltaFileUpload(true);
    CurrentUser::setLastDateSyncAll(Date::fromReferenceSeconds(100));
    // The size is kept as text under a key chosen by the caller, and the same key reads it back.
    CurrentUser::setDeltaFileKeyWithSize("3_19_7_d2.delta_size", "2048");
    EXPECT_EQ(CurrentUser::sqliteResetId(), 4);
    EXPECT_TRUE(CurrentUser::mustDeltaFileUpload());
    EXPECT_EQ(CurrentUser::lastDateSyncAll(), Date::fromReferenceSeconds(100));
    EXPECT_EQ(CurrentUser::getDeltaFileKey("3_19_7_d2.delta_size"), "2048");
    // Storing no date removes the old one, so the getter again gives no value.
    CurrentUser::setLastDateSyncAll(std::nullopt);
    EXPECT_FALSE(CurrentUser::lastDateSyncAll().has_value());
    // A value of another type reads as 0.
    CurrentUser::currentUserDefaults().setObject("many", "sqliteDBVersion");
    EXPECT_EQ(CurrentUser::sqliteDBVersion(), 0);
}

}  // namespace
