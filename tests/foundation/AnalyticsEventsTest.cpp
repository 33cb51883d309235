/*
 * Checks what the app reports to analytics by reading back the log that the calls leave. Two
 * helpers pick the user properties or the events out of it in log order, so the expected lists
 * check the order as well as the content. The tests prepare the sources first, such as defaults,
 * the rows of the book, the tracking consent and the clock, then trigger the report and compare.
 */
#include <nlohmann/json.hpp>

#include "PrefsTestKit.h"
#include "SignInTestKit.h"
#include "foundation/CurrentUser.h"

namespace {

using analytics::Analytics;
using analytics::LoggedCall;
using prefstest::PrefsTest;

// A property logged without a value appears as <cleared>, which keeps it apart from one set to an
// empty text, as DBVersion is on a fresh install.
std::vector<std::pair<std::string, std::string>> properties() {
    std::vector<std::pair<std::string, std::string>> list;
    for (const LoggedCall& call : Analytics::readLog()) {
        if (call.kind == LoggedCall::Kind::UserProperty) {
            list.emplace_back(call.name, call.value.value_or("<cleared>"));
        }
    }
    return list;
}

std::vector<std::pair<std::string, analytics::Parameters>> events() {
    std::vector<std::pair<std::string, analytics::Parameters>> list;
    for (const LoggedCall& call : Analytics::readLog()) {
        if (call.kind == LoggedCall::Kind::Event) list.emplace_back(call.name, call.parameters);
    }
    return list;
}

using Properties = std::vector<std::pair<std::string, std::string>>;

// Adds nothing to its base; it only gives these tests a suite name of their own.
class AnalyticsEventsTest : public PrefsTest {};

TEST_F(AnalyticsEventsTest, UserPropertiesOfAFreshPaidInstall) {
    launchWithRemote("");
    UserSettings::setDefaultUserProperty();
    // Some properties go out even without stored data, DBVersion as an empty text and
    // BudgetAmountCount as 0. The tracking properties and StartDay are left out altogether.
    EXPECT_EQ(properties(), (Properties{
                                {"SLang", "en"},
                                {"DBVersion", ""},
                                {"InstallAppVerison", "1.0.0"},
                                {"input_form_order", "acc"},
                                {"BudgetAmountCount", "0"},
                                {"lastLoginUser", "no"},
                            }));
}

TEST_F(AnalyticsEventsTest, UserPropertiesOfAnEstablishedAdSupportedInstall) {
    setAdEdition(true);
    setLanguage("ko");
    // Only the type of this remote entry is reported, as ad_i_save_interval; the 24 appears
    // nowhere in the expected list.
    launchWithRemote(R"({"AD_EXP_I_SAVE_INTERVAL": {"type": "daily", "interval": 24}})");
    standard().setObject(3, UserSettings::kAppTrackingShowType);
    standard().setObject("show", UserSettings::kEmojiMainCategory);
    standard().setObject("none", UserSettings::kMainTabAddMemoBtn);
    ASSERT_TRUE(CurrentUser::setLoginInfo(mbtest::signInReply("u-1", "d-1")));
    consent.trackingStatus = "Authorized";
    book.rows = {{UserSettings::kEtcTypeDBVersion, "2194"},
                 {UserSettings::kEtcTypeFirstInstallVersion, "2.5.1"},
                 {UserSettings::kEtcTypeStartDay, "25"}};
    // Shows up as input_form_order amt, where the fresh install reported acc.
    book.order = 1;
    book.liveBudgetAmounts = 3;

    UserSettings::setDefaultUserProperty();
    // With show type 3 and an authorized status, the consent appears twice, as AppTracking and as
    // IntroAppTracking. The sign-in above turns lastLoginUser to yes.
    EXPECT_EQ(properties(), (Properties{
                                {"SLang", "ko"},
                                {"AppTracking", "Authorized"},
                                {"IntroAppTrackingType", "3"},
                                {"IntroAppTracking", "Authorized"},
                                {"DBVersion", "2194"},
                                {"InstallAppVerison", "2.5.1"},
                                {"ad_i_save_interval", "daily"},
                                {"emoji_main_category", "show"},
                                {"main_tab_add_memo_btn", "none"},
                                {"input_form_order", "amt"},
                                {"StartDay", "25"},
                                {"BudgetAmountCount", "3"},
                                {"lastLoginUser", "yes"},
                            }));
}

TEST_F(AnalyticsEventsTest, TrackingAndStartDayPropertiesDependOnTheirSources) {
    struct Case {
        int showType;
        std::string status;
        std::optional<std::string> startDayRow;
        Properties expected;  // of the properties named below
    };
    // Show types 3 and 4 report IntroAppTrackingType; 2 and 0 don't. IntroAppTracking is absent
    // from each row, also from those of types 3 and 4, whose status is undetermined or empty. A
    // stored start day of 1 is still sent, while a missing row sends none.
    const std::vector<Case> cases{
        {4,
         "NotDetermined",
         "1",
         {{"AppTracking", "NotDetermined"}, {"IntroAppTrackingType", "4"}, {"StartDay", "1"}}},
        {3, "", "", {{"AppTracking", ""}, {"IntroAppTrackingType", "3"}, {"StartDay", "1"}}},
        {2, "Denied", std::nullopt, {{"AppTracking", "Denied"}}},
        {0, "Restricted", "31", {{"AppTracking", "Restricted"}, {"StartDay", "31"}}},
    };
    setAdEdition(true);
    launchWithRemote("");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.showType << " " << c.status);
        // The log grows with each report, so without this a case would also see the properties of
        // the cases before it.
        std::filesystem::remove(Analytics::logPath());
        standard().setObject(c.showType, UserSettings::kAppTrackingShowType);
        consent.trackingStatus = c.status;
        // Drops the start day of the previous case, which would otherwise turn up in the case that
        // has none.
        book.rows.clear();
        if (c.startDayRow) book.rows[UserSettings::kEtcTypeStartDay] = *c.startDayRow;
        UserSettings::setDefaultUserProperty();
        Properties picked;
        for (const auto& [name, value] : properties()) {
            // The prefix takes in both IntroAppTracking and IntroAppTrackingType, so an unexpected
            // one of either fails the comparison.
            if (name == "AppTracking" || name.rfind("IntroAppTracking", 0) == 0 ||
                name == "StartDay") {
                picked.emplace_back(name, value);
            }
        }
        EXPECT_EQ(picked, c.expected);
    }
}

// Each event has its own daily mark: on the first day all three go out once, and the repeats with
// 5 and at 23:59:59 are dropped. Two seconds later a new date has begun and they go out again,
// only about 15 hours after the first, so it's the date that counts and not 24 hours.
TEST_F(AnalyticsEventsTest, DailyEventsAreSentOncePerCalendarDay) {
    const fnd::Date day1 = datestest::utc(2025, 11, 3, 9);
    clock_.setNow(day1);
    UserSettings::sendEventCategoryStatusException(4);
    UserSettings::sendEventCategoryStatusException(5);
    UserSettings::sendStartMigrationForNext(std::string("2193"));
    UserSettings::sendStartMigrationForPro(std::int64_t{17});
    clock_.setNow(datestest::utc(2025, 11, 3, 23, 59, 59));
    UserSettings::sendStartMigrationForNext(std::string("2193"));
    clock_.setNow(datestest::utc(2025, 11, 4, 0, 0, 1));
    UserSettings::sendEventCategoryStatusException(6);
    UserSettings::sendStartMigrationForNext(std::string("2194"));

    using Events = std::vector<std::pair<std::string, analytics::Parameters>>;
    EXPECT_EQ(events(), (Events{
                            {"CategoryStatusException", {{"count", std::int64_t{4}}}},
                            {"StartMigrationForNext", {{"dbVersion", std::string("2193")}}},
                            {"StartMigrationForPro", {{"olvaneDBVersion", std::int64_t{17}}}},
                            {"CategoryStatusException", {{"count", std::int64_t{6}}}},
                            {"StartMigrationForNext", {{"dbVersion", std::string("2194")}}},
                        }));
    // The mark is the moment of the last event sent, neither the start of its day nor the time of
    // the first one.
    EXPECT_EQ(standard().objectForKey(UserSettings::kLastSendEventCategoryStatusException).asDate(),
              datestest::utc(2025, 11, 4, 0, 0, 1));
}

TEST_F(AnalyticsEventsTest, PeriodEventNeedsAnotherDayThanToday) {
    home_.setDevice(mbtest::pinnedDevice("ko_KR", "Asia/Seoul"));
    // 2025-11-03 08:00 in Seoul.
    clock_.setNow(datestest::utc(2025, 11, 2, 23));
    UserSettings::sendEventPeriodType(std::nullopt);
    UserSettings::sendEventPeriodType(datestest::utc(2025, 11, 2, 16));  // today in Seoul
    // Neither a missing date nor today's is sent, and neither uses up the day: the next call,
    // still on the same day, goes through.
    EXPECT_TRUE(events().empty());

    // This is 01:00 on New Year's Day in Seoul, so the year sent is 2025; taken in UTC it would be
    // 2024.
    UserSettings::sendEventPeriodType(datestest::utc(2024, 12, 31, 16));  // 2025-01-01 in Seoul
    UserSettings::sendEventPeriodType(datestest::utc(2023, 6, 1));        // same day: not again
    clock_.advance(24 * 3600);
    UserSettings::sendEventPeriodType(datestest::utc(2023, 6, 1));
    // This event has no daily limit: two equal calls on one day give two entries. Its number is
    // sent as text, like the year.
    UserSettings::sendEventInstallMentDoType(2);
    UserSettings::sendEventInstallMentDoType(2);

    using Events = std::vector<std::pair<std::string, analytics::Parameters>>;
    EXPECT_EQ(events(), (Events{
                            {"PERIOD_SETTING_WEEK_YEAR", {{"year", std::string("2025")}}},
                            {"PERIOD_SETTING_WEEK_YEAR", {{"year", std::string("2023")}}},
                            {"INSTALLMENT_DOTYPE", {{"doType", std::string("2")}}},
                            {"INSTALLMENT_DOTYPE", {{"doType", std::string("2")}}},
                        }));
}

}  // namespace
