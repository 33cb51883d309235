/*
 * Tries the checks for passwords, nicknames and e-mail addresses on tables of text, then tests the
 * calls that fetch notice files and send device logs. Those results arrive by different ways: a
 * notification, a stored default, a completion or a record at the fake server. The kit's clock
 * decides which day or week it is. Several steps must send nothing, so the tests also count the
 * requests the server received.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "CloudTestKit.h"
#include "foundation/Config.h"
#include "foundation/Util.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/URLSession.h"

namespace {

using cloudtest::CloudTest;
using cloudtest::Outcome;
using nlohmann::json;

// The cases set the rule: 8 to 19 characters from at least three of lower case, upper case, digits
// and symbols, with no space, tab or Korean letter.
TEST(CloudValidatorsTest, Passwords) {
    struct Case {
        const char* text;
        bool ok;
    };
    const Case cases[] = {
        {"abcd1234", false},               // two classes
        {"abcD1234", true},                // three
        {"abcd!234", true},                // lower, digit, symbol
        {"Abc!2345678901234xy", true},     // 19
        {"Abc!2345678901234xyz", false},   // 20
        {"Ab!1234", false},                // 7
        {"abcD 1234", false},              // a space
        {"abcD1234가", false},              // a Korean letter
        {"abcd1234\xEF\xBC\xBC", true},    // the full-width reverse solidus is a symbol
        {"abcd\t1234A", false},
    };
    for (const Case& c : cases) EXPECT_EQ(CloudCore::validationPassword(c.text), c.ok) << c.text;
}

// From 2 to 19 characters pass. Letters, digits, Korean syllables, underscore and dot are
// accepted; hyphen, space, quote and question mark are not.
TEST(CloudValidatorsTest, Nicknames) {
    struct Case {
        const char* text;
        bool ok;
    };
    const Case cases[] = {
        {"a", false},          {"ab", true},        {"kim_lee", true},   {"kim.lee", true},
        {"kim-lee", false},    {"kim lee", false},  {"김철수", true},     {"1234567890123456789", true},
        {"12345678901234567890", false},            {"a\"b", false},     {"a?b", false},
    };
    for (const Case& c : cases) EXPECT_EQ(CloudCore::validationNickName(c.text), c.ok) << c.text;
}

// The table also fixes what happens at the end of an address: a trailing exclamation mark passes
// and a trailing space does not. A stricter pattern would break it.
TEST(CloudValidatorsTest, EMailAddresses) {
    struct Case {
        const char* text;
        bool ok;
    };
    const Case cases[] = {
        {"a@b.co", true},          {"a@b", false},           {".a@b.co", false},
        {"a b@c.co", false},       {"a@b.co!", true},        {"kim.lee-1_x@mail.example.com", true},
        {"a@b.co ", false},        {"@b.co", false},         {"a@-b.co", false},
    };
    for (const Case& c : cases) EXPECT_EQ(CloudCore::validationCheckEmail(c.text), c.ok) << c.text;
}

class CloudNoticesTest : public CloudTest {
  protected:
    CloudCore& core = CloudCore::sharedCloudCore();
    int banners = 0;
    // The callback uses this, so the observer has to be removed before the fixture is gone, which
    // the destructor does. banners is declared first and is therefore ready when the observer is
    // added.
    fnd::ObserverToken token = fnd::NotificationCenter::defaultCenter().addObserver(
        CloudCore::kShowMainBanner, [this](const fnd::Notification&) { ++banners; });
    ~CloudNoticesTest() override { fnd::NotificationCenter::defaultCenter().removeObserver(token); }

    // Adds 1 for each request to this path whatever the answer was, so a failed download counts as
    // well.
    size_t noticeDownloads() {
        size_t n = 0;
        for (const auto& r : cloud.server().requests()) n += r.path == "/notice/en/notice.json";
        return n;
    }
};

TEST_F(CloudNoticesTest, TheNoticeIsDownloadedOnceACalendarDay) {
    core.noticeUpdate();  // signed out: nothing
    // A request that must not come cannot be waited for, so the test gives it half a second and
    // then checks that there was none.
    mbtest::pump(0.5);
    EXPECT_EQ(noticeDownloads(), 0u);

    addUser();
    signIn();
    cloud.setNoticeFile("/en/notice.json", {{"id", 3}, {"title", "Hello"}});
    core.noticeUpdate();
    ASSERT_TRUE(mbtest::runUntil([&] { return banners == 1; }, 10));
    EXPECT_EQ(json::parse(*Util::getUserDefaultStandard(CloudCore::kCloudNotice).asString())["id"], 3);
    core.noticeUpdate();  // the same day: from the stored text
    mbtest::pump(0.5);
    // A second banner but still one download: the notification is posted again, and only the fetch
    // is limited to once a day.
    EXPECT_EQ(banners, 2);
    EXPECT_EQ(noticeDownloads(), 1u);

    // The next day the download fails; it still counts for that day.
    clock.advance(86400);
    cloud.failNext("/notice/", mbtest::HttpReply{500, {}, ""});
    core.noticeUpdate();
    ASSERT_TRUE(mbtest::runUntil([&] { return noticeDownloads() == 2; }, 10));
    // The day is marked when the failed exchange's answer is back.
    ASSERT_TRUE(mbtest::runUntil([] { return net::URLSession::shared().unfinishedTasks() == 0; }, 10));
    core.noticeUpdate();
    mbtest::pump(0.5);
    EXPECT_EQ(noticeDownloads(), 2u);
    // The failed download must leave the notice of the day before in place.
    EXPECT_EQ(json::parse(*Util::getUserDefaultStandard(CloudCore::kCloudNotice).asString())["id"], 3);
}

TEST_F(CloudNoticesTest, NoticeFilesCarryNoToken) {
    // With a user signed in there is a token that could be sent; without one the empty header
    // would prove nothing.
    addUser();
    signIn();
    cloud.setNoticeFile("/en/join.json", {{"isJoinStop", true}});
    Outcome join, pcOff, pc;
    core.joinStop(join.completion());
    core.pcStartAdConfig(false, pcOff.completion());
    EXPECT_TRUE(pcOff.done);  // at once, sending nothing
    core.pcStartAdConfig(true, pc.completion());
    ASSERT_TRUE(waitFor(join.done) && waitFor(pc.done));
    EXPECT_EQ((*join.reply)["isJoinStop"], true);
    EXPECT_TRUE(pc.error);  // no such file on the fake host
    for (const auto& r : cloud.server().requests()) EXPECT_EQ(r.header("authorization"), "") << r.path;
    // One request for the join file and one for the call with true; the call with false added
    // none.
    EXPECT_EQ(cloud.server().requests().size(), 2u);
}

TEST_F(CloudNoticesTest, TheSignInBoxIsOfferedOnlyInItsWeekAndVersion) {
    // Past its week (the clock is in December 2025): no download, NO.
    Util::setUserDefaultStandard(CloudCore::kConfigLogInBox, true);
    core.configLogInBox();
    // The value was set to true before the call, so the false read here must have been written by
    // it.
    EXPECT_EQ(Util::getUserDefaultStandard(CloudCore::kConfigLogInBox).asBool(), false);
    EXPECT_TRUE(cloud.server().requests().empty());
    // Within the week, for this version.
    clock.setWallMillis(1760313600000);  // 2025-10-13
    cloud.setNoticeFile("/en/configLogInBox.json", {{"version", Config::appShortVersion()}, {"isShow", true}});
    core.configLogInBox();
    ASSERT_TRUE(mbtest::runUntil(
        [] { return Util::getUserDefaultStandard(CloudCore::kConfigLogInBox).asBool() == true; }, 10));
    // isShow is still true and only the version differs, so the change of the stored value back to
    // false comes from the version alone.
    cloud.setNoticeFile("/en/configLogInBox.json", {{"version", "0.0.1"}, {"isShow", true}});
    core.configLogInBox();
    ASSERT_TRUE(mbtest::runUntil(
        [] { return Util::getUserDefaultStandard(CloudCore::kConfigLogInBox).asBool() == false; }, 10));
}

TEST_F(CloudNoticesTest, DeviceLogsCarryTheRecordAndTheNewestSyncLog) {
    core.sendLogSyncError(-2002);  // no sync log: nothing is sent
    mbtest::pump(0.5);
    EXPECT_TRUE(cloud.deviceLogs().empty());

    core.sendLog("CheckCard", {{"count", 2}});  // nobody signed in
    ASSERT_TRUE(mbtest::runUntil([&] { return cloud.deviceLogs().size() == 1; }, 10));
    const json first = cloud.deviceLogs()[0];
    EXPECT_EQ(first["action"], "CheckCard");
    EXPECT_EQ(first["data"]["count"], 2);
    // With nobody signed in the user id is an empty string, not a missing key.
    EXPECT_EQ(first["info"]["userId"], "");
    for (const char* key : {"model", "lang", "os"}) EXPECT_TRUE(first["info"].contains(key)) << key;

    addUser();
    signIn();
    // Makes two sync logs on two days and one general entry on the second. Only the newest sync
    // file may go into the report, so "old day" and the general line must both be missing from it.
    CloudLog::cloudAddSyncLogWithLog("old day");
    clock.advance(86400);
    CloudLog::cloudAddSyncLogWithLog("delta upload failed");
    CloudLog::cloudAddLogWithLog("not a sync line");
    core.sendLogSyncError(-2002);
    ASSERT_TRUE(mbtest::runUntil([&] { return cloud.deviceLogs().size() == 2; }, 10));
    const json second = cloud.deviceLogs()[1];
    // The code passed in becomes part of the action's name.
    EXPECT_EQ(second["action"], "syncError(-2002)");
    EXPECT_EQ(second["data"]["userId"], "u1");
    const std::string log = second["data"]["log"];
    EXPECT_NE(log.find("delta upload failed"), std::string::npos);
    EXPECT_EQ(log.find("old day"), std::string::npos);
    EXPECT_EQ(log.find("not a sync line"), std::string::npos);
    const auto request = cloud.server().requests().back();
    // The record names u1 in its data, yet the request goes out without that user's token.
    EXPECT_EQ(request.header("authorization"), "");
    EXPECT_EQ(request.header("User-Agent").find("Zentally"), std::string::npos);
}

}  // namespace
