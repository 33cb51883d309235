/*
 * Checks which local notifications the app leaves pending, and when it asks for permission. The
 * app is launched and active before a test begins; tests then write the settings the scheduler
 * reads, call the app, and compare the requests held by the notification center. Permission and
 * completion answers arrive through the main queue, so a test pumps it before looking at their
 * effects. The last two tests turn to the center itself: its file on disk, and the rule by which
 * requests replace each other.
 */
#include <set>

#include "AppTestKit.h"
#include "foundation/Util.h"
#include "platform/foundation/FileUtil.h"

namespace apptest {
namespace {

using un::UserNotificationCenter;

class NotificationsTest : public AppTest {
  protected:
    void SetUp() override { launchAndActivate(); }
    static std::vector<un::NotificationRequest> pending() {
        return UserNotificationCenter::currentNotificationCenter().pendingNotificationRequests();
    }
    // Writes all seven days, "NO" as well as "YES", so a choice made earlier in the same test
    // cannot linger. After Mon and Fri, calling it with only Sun turns the other two off.
    static void setDays(const std::vector<std::string>& on) {
        for (const char* day : {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}) {
            const bool chosen = std::find(on.begin(), on.end(), day) != on.end();
            Util::setUserDefaultStandard(std::string("NotificationRepeat_") + day,
                                         chosen ? "YES" : "NO");
        }
    }
};

TEST_F(NotificationsTest, FirstPermissionWritesTheSettingsAndSchedulesEveryWeekday) {
    app->checkNotification();
    // The answer to the permission request is handled on the main queue; without this pump the
    // settings and requests below would not be there yet.
    mbtest::pump(0);
    EXPECT_EQ(UserNotificationCenter::currentNotificationCenter().authorizationRequests(), 1);
    EXPECT_EQ(*Util::getUserDefaultStandard("NotificationTime").asString(), "21:00");
    const auto requests = pending();
    ASSERT_EQ(requests.size(), 7u);
    std::set<int> weekdays;
    for (const auto& r : requests) {
        EXPECT_EQ(r.trigger.components.hour, 21);
        EXPECT_EQ(r.trigger.components.minute, 0);
        EXPECT_EQ(r.trigger.components.second, 0);
        EXPECT_TRUE(r.trigger.repeats);
        EXPECT_FALSE(r.content.title.empty());
        // A trigger without a weekday goes in as 0, which the comparison with 1 to 7 then rejects.
        // The set also catches a weekday scheduled twice, since seven requests must give seven
        // different numbers.
        weekdays.insert(r.trigger.components.weekday.value_or(0));
    }
    EXPECT_EQ(weekdays, (std::set<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_TRUE(wasPosted("inOutRootCheckStart"));

    // Registered already: the checks go on without asking again.
    posted.clear();
    // The count of permission requests staying at 1 shows that nothing was asked again, and the
    // cleared list of posts proves that the notice comes from this second call.
    app->checkNotification();
    mbtest::pump(0);
    EXPECT_EQ(UserNotificationCenter::currentNotificationCenter().authorizationRequests(), 1);
    EXPECT_TRUE(wasPosted("inOutRootCheckStart"));
}

TEST_F(NotificationsTest, RefusedPermissionWritesSettingsButSchedulesNothing) {
    // The answer has to be set before registering, because the request made there is answered with
    // it.
    UserNotificationCenter::currentNotificationCenter().setAuthorizationAnswer(false);
    app->registerNotification();
    mbtest::pump(0);
    // The use type is written even after a refusal, so "1" here does not mean that reminders are
    // pending.
    EXPECT_EQ(*Util::getUserDefaultStandard("NotificationUseType").asString(), "1");
    EXPECT_TRUE(pending().empty());
}

TEST_F(NotificationsTest, RescheduleReplacesTheReminders) {
    Util::setUserDefaultStandard("NotificationUseType", "1");
    Util::setUserDefaultStandard("NotificationTime", "07:30");
    setDays({"Mon", "Fri"});
    app->fireLocalNotification();
    mbtest::pump(0);
    auto requests = pending();
    ASSERT_EQ(requests.size(), 2u);
    std::set<int> weekdays;
    for (const auto& r : requests) {
        EXPECT_EQ(r.trigger.components.hour, 7);
        EXPECT_EQ(r.trigger.components.minute, 30);
        weekdays.insert(*r.trigger.components.weekday);
    }
    // Weekdays count from Sunday as 1, so Mon is 2 and Fri is 6.
    EXPECT_EQ(weekdays, (std::set<int>{2, 6}));

    // Going from two days to one shows that the old requests are removed: if new ones were merely
    // added, Mon and Fri would still be listed beside Sun.
    setDays({"Sun"});
    app->fireLocalNotification();
    requests = pending();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].trigger.components.weekday, 1);

    // Off, or a time without ":": nothing stays.
    Util::setUserDefaultStandard("NotificationTime", "0730");
    // The use type is still "1" and Sunday is still chosen, so the missing colon is the only
    // reason for the pending Sunday reminder to go.
    app->fireLocalNotification();
    EXPECT_TRUE(pending().empty());
    // The valid time is put back first, so that the use type "0" alone accounts for the empty
    // list.
    Util::setUserDefaultStandard("NotificationTime", "07:30");
    Util::setUserDefaultStandard("NotificationUseType", "0");
    app->fireLocalNotification();
    EXPECT_TRUE(pending().empty());
}

TEST_F(NotificationsTest, UpdateNewsIsScheduledOnceAndItsTapWaitsAsAPendingAction) {
    toBackground();
    mbtest::pump(0);
    auto requests = pending();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].identifier, "UpdateNews_2_11_X");
    // One hour in seconds, counted as an interval instead of a calendar time, and fired once.
    EXPECT_EQ(requests[0].trigger.timeInterval, 3600);
    EXPECT_FALSE(requests[0].trigger.repeats);
    EXPECT_EQ(requests[0].content.userInfo.at("notiType"), "updateNews");
    EXPECT_EQ(*Util::getUserDefaultStandard("Add_UpdateNews_2_11_X_Noti").asString(), "YES");

    // With the request gone from the list, only the stored marker can keep the next move to the
    // background from adding it again. Left in place, it would hide whether the marker works.
    UserNotificationCenter::currentNotificationCenter()
        .removePendingNotificationRequestsWithIdentifiers({"UpdateNews_2_11_X"});
    toForeground();
    toBackground();
    mbtest::pump(0);
    EXPECT_TRUE(pending().empty());

    // The tap becomes the pending action.
    app->addNotiUpdateNews_2_11_X();  // the marker holds: still nothing
    EXPECT_TRUE(pending().empty());
    un::NotificationRequest tapped;
    tapped.identifier = "UpdateNews_2_11_X";
    bool completed = false;
    // The response is handed over directly with a request built by hand; only its identifier is
    // filled in, and that is what turns up as the pending action. The completion must have run by
    // the time the call returns, as no pump follows.
    app->didReceiveNotificationResponse(tapped, [&] { completed = true; });
    EXPECT_TRUE(completed);
    EXPECT_EQ(app->widgetUrl(), "UpdateNews_2_11_X");
}

TEST_F(NotificationsTest, PendingRequestsOutliveTheProcess) {
    Util::setUserDefaultStandard("NotificationUseType", "1");
    Util::setUserDefaultStandard("NotificationTime", "22:15");
    setDays({"Wed"});
    app->fireLocalNotification();
    const auto file = UserNotificationCenter::storePath();
    ASSERT_TRUE(std::filesystem::exists(file));
    // Masking with all permission bits makes this an exact comparison: read and write for the
    // owner, and nothing for group or others.
    EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    const auto requests = pending();  // read back from the file
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].trigger.components.hour, 22);

    // A damaged entry is skipped; the others stay and rescheduling still works.
    auto text = fnd::FileUtil::readAll(file);
    ASSERT_TRUE(text);
    // The last bracket closes the list of entries. The damaged entry goes in just before it, with
    // a leading comma, which keeps the file valid JSON because one entry is already there. Only
    // the types inside the entry are wrong: a number as title and a string as the repeat flag.
    const auto close = text->rfind(']');
    ASSERT_NE(close, std::string::npos);
    text->insert(close, R"(,{"identifier":"x","title":5,"trigger":{"repeats":"yes"}})");
    ASSERT_TRUE(fnd::FileUtil::writeAtomically(file, *text, 0600));
    // Still 1 and not 2: the entry "x" is dropped on reading, while the Wednesday reminder beside
    // it survives.
    ASSERT_EQ(pending().size(), 1u);
    setDays({"Wed", "Sat"});
    app->fireLocalNotification();
    EXPECT_EQ(pending().size(), 2u);
}

// Several requests in one call: each replaces a pending one of its
// identifier, in order; a batch with a request of no identifier adds none.
TEST_F(NotificationsTest, ABatchOfRequestsReplacesByIdentifierAndAddsNoneWhenOneHasNoIdentifier) {
    auto& center = UserNotificationCenter::currentNotificationCenter();
    auto request = [](const std::string& id, const std::string& title) {
        un::NotificationRequest r;
        r.identifier = id;
        r.content.title = title;
        r.trigger.kind = un::NotificationTrigger::Kind::TimeInterval;
        r.trigger.timeInterval = 60;
        return r;
    };
    center.removePendingNotificationRequestsWithIdentifiers({"a", "b", "c", "d"});
    // Requests that were pending before this test's own are counted, not assumed absent, and the
    // checks below look only past that number.
    const auto before = pending().size();
    center.addNotificationRequest(request("a", "first"));
    std::vector<std::optional<std::string>> answers;
    center.addNotificationRequests(
        {request("a", "second"), request("b", "b"), request("c", "c")},
        [&](std::optional<std::string> error) { answers.push_back(error); });
    // "d" is valid and comes first, yet must not be added, so the batch has to be checked as a
    // whole before its first request is stored.
    center.addNotificationRequests(
        {request("d", "d"), request("", "none")},
        [&](std::optional<std::string> error) { answers.push_back(error); });
    mbtest::pump(0);
    // Two answers for two batches: the completion runs once per call, not once per request. An
    // empty optional means success.
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_FALSE(answers[0]);
    EXPECT_EQ(answers[1], "a request needs an identifier");
    const auto requests = pending();
    // Four valid requests were accepted, but the second "a" took the place of the first, which
    // leaves three more than before.
    ASSERT_EQ(requests.size(), before + 3);
    std::vector<std::string> last;
    for (size_t i = before; i < requests.size(); ++i)
        last.push_back(requests[i].identifier + "=" + requests[i].content.title);
    EXPECT_EQ(last, (std::vector<std::string>{"a=second", "b=b", "c=c"}));
}

}  // namespace
}  // namespace apptest
