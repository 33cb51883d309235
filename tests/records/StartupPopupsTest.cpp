/*
 * Drives the records tab's startup chain step by step and checks which pop-up a step shows, what
 * closing it stores and whether the chain goes on. A test picks the step through the root
 * controller's isStartChecked, and the growing count of inOutRootCheckStart posts tells that the
 * chain moved on. The first run of the chain ends before a test body starts, so later posts belong
 * to the test. User defaults carry state from one round to the next, such as the notices already
 * shown, so rounds reset the keys they depend on. The dates of the review prompt are tested
 * without the program, on a manual clock.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "RecordsAppTest.h"
#include "app/MyTabBarController.h"
#include "screenkit/base/ReviewPrompt.h"
#include "screenkit/controls/HActionSheet.h"
#include "foundation/Config.h"
#include "foundation/DateHelper.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/UserSettings.h"
#include "platform/foundation/FileUtil.h"
#include "platform/analytics/RemoteConfig.h"
#include "foundation/RemoteConfigCommon.h"
#include "foundation/NSStringEasy.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/SafariViewController.h"
#include "records/InOutRootViewController.h"
#include "records/StartupPopups.h"
#include "support/DataStandIn.h"
#include "support/ShellStandIns.h"

namespace {

fnd::UserDefaults defaults() { return fnd::UserDefaults::standardUserDefaults(); }

std::string bundleText(const std::string& key) {
    return fnd::Bundle::mainBundle().localizedString(key, "");
}

class StartupPopupsTest : public recordsapptest::RecordsAppTest {
  protected:
    // The shell's first post and the chain it starts are over.
    StartupPopupsTest() {
        // Without this wait the shell's own posts could fall into the counts that runStep and
        // postsOf take.
        mbtest::pump(1);
        settle();
    }
    // Runs the chain's step and answers whether the chain went on past it.
    bool runStep(int step) {
        // The list of posted names keeps growing, so a step is judged by the rise of the count,
        // not by the name being there.
        const auto before = std::count(posted.begin(), posted.end(), "inOutRootCheckStart");
        // checkStart acts on the step held here: 5 is the server's notice, 6 the data fixes and 8
        // the update notice.
        root()->isStartChecked = step;
        root()->checkStart();
        settle();
        // False means that the step holds the chain, because a pop-up is open or, as in step 6, a
        // callback is still owed.
        return std::count(posted.begin(), posted.end(), "inOutRootCheckStart") > before;
    }
    // Closing as `close` does posts the next step this often; the chain is
    // parked at its end first, so nothing else posts meanwhile.
    long postsOf(const std::function<void()>& close) {
        root()->isStartChecked = 10;
        const auto before = std::count(posted.begin(), posted.end(), "inOutRootCheckStart");
        close();
        // Time moves on before the second count, so a late extra post shows up as 2 instead of
        // being missed.
        mbtest::pump(1);
        settle();
        return std::count(posted.begin(), posted.end(), "inOutRootCheckStart") - before;
    }
    // Null when nothing is presented, and also when the presented screen is of another type.
    std::shared_ptr<HActionSheet> sheet() {
        return std::dynamic_pointer_cast<HActionSheet>(root()->presentedViewController());
    }
    // Notices of the server: one shown before, one out of its time, one due.
    void storeNotices(const std::string& dueUrl) {
        // Notice times are milliseconds since 1970: now - 1000 is a second ago and now + 100000 is
        // 100 seconds ahead.
        const auto now = static_cast<long long>(fnd::Date::now().timeIntervalSince1970() * 1000);
        auto notice = [&](int id, long long start, long long end, const std::string& url) {
            return "{\"id\":" + std::to_string(id) + ",\"title\":\"Notice " + std::to_string(id) +
                   "\",\"description\":\"Read more at https://notice.example.org\",\"url\":\"" + url +
                   "\",\"display_option\":\"popup\",\"target\":\"all\",\"startTime\":" +
                   std::to_string(start) + ",\"endTime\":" + std::to_string(end) + "}";
        };
        // Only 7 may appear: 5 is within its time but listed as shown, and 6 starts 100 seconds
        // from now.
        const std::string text = "{\"notice\":[" + notice(5, now - 1000, now + 1000, dueUrl) + "," +
                                 notice(6, now + 100000, now + 200000, dueUrl) + "," +
                                 notice(7, now - 1000, now + 100000, dueUrl) + "]}";
        defaults().setObject(text, "CloudNotice");
        // Replaces the whole list of shown ids, so 7 is due again in each round although the round
        // before stored it.
        defaults().setObject(fnd::DefaultsValue::Array{5}, StartupPopups::kShownNoticeIdsKey);
    }
};

TEST_F(StartupPopupsTest, AnyCloseOfTheServerPopUpRemembersItAndMovesTheChainOnOnce) {
    const std::string more = NSStringLocalized::localizedXml("card_ads_more_detail");
    ASSERT_FALSE(more.empty());
    const struct {
        const char* how;
        std::function<void()> close;
    } ways[] = {
        {"close button", [this] { run("tap " + bundleText("Close")); }},
        {"backdrop",
         [this] {
             sheet()->backdrop()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
         }},
        {"row", [this] { sheet()->selectRow(0); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        // The row's page is not on the trusted hosts (none are set here).
        storeNotices("https://notice.example.org/7");
        EXPECT_FALSE(runStep(5)) << "the chain waits for the pop-up";
        ASSERT_TRUE(sheet());
        EXPECT_TRUE(shows("Notice 7"));
        EXPECT_TRUE(shows(more));
        // Exactly one post: with none the chain would stay stuck at this step, with two the next
        // step would be started twice.
        EXPECT_EQ(postsOf(way.close), 1);
        EXPECT_FALSE(sheet());
        const auto shown = defaults().arrayForKey(StartupPopups::kShownNoticeIdsKey);
        ASSERT_TRUE(shown);
        // The new id is added at the end, behind the stored 5.
        EXPECT_EQ(shown->back().integerValue(), 7);
        // The tab bar controller would present the page, not the records root, so it is looked for
        // there.
        EXPECT_FALSE(std::dynamic_pointer_cast<ui::SafariViewController>(
            app->tabBarViewController()->presentedViewController()))
            << "an address off the trusted hosts never opens";
        // Shown once: the next launch goes straight on.
        EXPECT_TRUE(runStep(5));
        EXPECT_FALSE(sheet());
    }
}

TEST_F(StartupPopupsTest, TheRowOpensATrustedNoticePageOnlyOverHttps) {
    // The first address fits in scheme and host, the second differs from it only in the scheme,
    // the third only in the host.
    const struct {
        const char* url;
        bool opens;
    } cases[] = {{"https://notice.example.org/7", true},
                 {"http://notice.example.org/7", false},
                 {"https://elsewhere.example.com/7", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        storeNotices(c.url);
        // Called directly instead of through step 5, because the accepted host is passed as an
        // argument here.
        StartupPopups::showPopup(*root(), "notice.example.org");
        settle();
        ASSERT_TRUE(sheet());
        sheet()->selectRow(0);
        mbtest::pump(1);
        settle();
        auto page = std::dynamic_pointer_cast<ui::SafariViewController>(
            app->tabBarViewController()->presentedViewController());
        // No page counts as an empty address, so one comparison covers both whether a page opens
        // and which one.
        EXPECT_EQ(page ? page->url() : std::string(), c.opens ? c.url : "");
        // A page left open would still be presented in the next round and be taken for that
        // round's result.
        if (page) page->dismissViewControllerAnimated(false);
        settle();
        defaults().removeObjectForKey(StartupPopups::kShownNoticeIdsKey);
    }
}

TEST_F(StartupPopupsTest, TheUpdateNoticeShowsOnceAfterAnUpdateAndItsRowAsksForAReview) {
    const struct {
        int launchType;
        bool shows;
    } cases[] = {{-1, false}, {0, false}, {1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.launchType);
        // The step sets this key even when it shows nothing, so a key left from the round before
        // would keep the notice of launch type 1 from showing.
        defaults().removeObjectForKey(StartupPopups::kUpdateNoticeReadKey);
        // Lives until the round ends, so the second run of step 8 sees the same launch type and is
        // held back by the read key alone.
        mbtest::LaunchTypeShell shell(c.launchType);
        EXPECT_EQ(runStep(8), !c.shows);
        EXPECT_TRUE(defaults().boolForKey(StartupPopups::kUpdateNoticeReadKey));
        if (!c.shows) {
            EXPECT_FALSE(sheet());
            continue;
        }
        ASSERT_TRUE(sheet());
        EXPECT_TRUE(shows(NSStringLocalized::localizedXml("updateTitle")));
        ui::Application::sharedApplication().clearOpenedURLs();
        sheet()->selectRow(0);
        settle();
        EXPECT_EQ(ui::Application::sharedApplication().openedURLs(),
                  std::vector<std::string>{Config::UrlForReview()});
        EXPECT_TRUE(sheet()) << "the notice stays open";
        // Taking the row counts as writing a review, which puts the next prompt 180 days away.
        EXPECT_EQ(defaults().integerForKey(ReviewPrompt::kNextReviewDaysKey), 180);
        EXPECT_EQ(postsOf([this] { run("tap " + bundleText("Close")); }), 1);
        // The next launch of the same version goes straight on.
        EXPECT_TRUE(runStep(8));
        EXPECT_FALSE(sheet());
    }
}

// A required update: the person's "Update" opens the store page and the
// program ends a moment later; a later version only is one.
TEST_F(StartupPopupsTest, ARequiredUpdateEndsTheProgramAfterOpeningTheStore) {
    const struct {
        const char* version;
        bool asks;
    } cases[] = {{"0.0.1", false}, {"999.0.0", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        // The condition is itself JSON kept as a string inside the outer JSON, hence the two dumps
        // below.
        const nlohmann::json condition = {
            {"updateType", {{"immediate", {{"use", true}, {"versionCode", c.version}}}}}};
        ASSERT_TRUE(fnd::FileUtil::writeAtomically(
            analytics::RemoteConfig::sourcePath(),
            nlohmann::json({{"IN_APP_UPDATE_CONDITION", condition.dump()}}).dump()));
        // The version condition is read from the file just written, so the fetch has to be done
        // before showInAppUpdate looks at it.
        RemoteConfigCommon::fetchConfig();
        settle();
        ui::Application::sharedApplication().clearOpenedURLs();
        root()->showInAppUpdate();
        settle();
        EXPECT_EQ(shows(NSStringEasy::localized("immediateUpdateAppMsg")), c.asks);
        if (!c.asks) continue;
        run("tap " + NSStringEasy::localized("Update"));
        mbtest::pump(1);  // the alert's way out
        EXPECT_EQ(ui::Application::sharedApplication().openedURLs(),
                  std::vector<std::string>{Config::UrlForReview()});
        // The status is -1 while the program still runs and becomes 0 once it has ended.
        EXPECT_EQ(exitStatus(), -1) << "the store page opens first";
        mbtest::pump(2.5);
        EXPECT_EQ(exitStatus(), 0);
    }
    // This setting is static and would otherwise stay on for tests that run later in the same
    // process.
    Config::SetNeedAppUpdate(false);
}

TEST_F(StartupPopupsTest, TheDataFixStepWaitsForTheFixesOfOlderBooks) {
    // Holds the step's callback without calling it, so the fixes count as unfinished until the
    // test calls finish itself.
    std::function<void()> finish;
    mbtest::DataStandIn data;
    data.onFixDataBefore = [&](std::function<void()> done) { finish = std::move(done); };
    EXPECT_FALSE(runStep(6)) << "the chain waits for the fixes";
    ASSERT_TRUE(finish);
    const auto before = std::count(posted.begin(), posted.end(), "inOutRootCheckStart");
    finish();
    settle();
    // More than before, not exactly one more, since the chain may run on through later steps that
    // post as well.
    EXPECT_GT(std::count(posted.begin(), posted.end(), "inOutRootCheckStart"), before);
}

// The program's own book went through the whole chain with the fixes as
// wired: none of the old-book fixes ran on it.
TEST_F(StartupPopupsTest, AFreshBookGetsNoneOfTheOldBookFixes) {
    EXPECT_GE(root()->isStartChecked, 7) << "the chain passed its data-fix step";
    for (const char* key : {"migrationOrFixBefore2_7_40", "fixCategoryStatus2_8_6", "EtcScreenTypeFix2.7.13",
                            "AutoComplete2.7.40"})
        EXPECT_TRUE(defaults().objectForKey(key).isNull()) << key;
}

TEST(ReviewPromptDates, DueSevenDaysAfterTheFirstCheckThenAfterEachPrompt) {
    mbtest::TempHome home{"en_US"};
    mbtest::ManualClock clock;
    auto& app = ui::Application::sharedApplication();
    app.reset();
    const fnd::Date start = fnd::Date::now();
    defaults().setObject(start, ReviewPrompt::kLastFullAdKey);

    // The first check asks for nothing and only stores the waiting time of 7 days.
    ReviewPrompt::showReview();
    EXPECT_EQ(app.reviewRequests(), 0);
    EXPECT_EQ(defaults().integerForKey(ReviewPrompt::kNextReviewDaysKey), 7);
    // Exactly 604800 seconds after the start the prompt is not yet due; the one second added below
    // makes it due.
    clock.advance(7 * 24 * 3600);
    ReviewPrompt::showReview();
    EXPECT_EQ(app.reviewRequests(), 0) << "due only after the seventh day";
    clock.advance(1);
    ReviewPrompt::showReview();
    EXPECT_EQ(app.reviewRequests(), 1);
    // The stored date moves one day on from its old value, not from the current time, which is
    // already seven days later.
    EXPECT_EQ(defaults().objectForKey(ReviewPrompt::kLastFullAdKey).asDate(),
              DateHelper::addDay(start, 1));
    ReviewPrompt::showReview();
    EXPECT_EQ(app.reviewRequests(), 1) << "the next one is a week away";

    // Writing a review puts the next prompt 180 days away; an ad date never
    // set stays unset.
    defaults().removeObjectForKey(ReviewPrompt::kLastFullAdKey);
    ReviewPrompt::writeReview();
    // 179 days after writeReview nothing is asked; the next step brings it to 180 days and one
    // second, past the limit.
    clock.advance(179 * 24 * 3600);
    ReviewPrompt::showReview();
    EXPECT_EQ(app.reviewRequests(), 1);
    clock.advance(24 * 3600 + 1);
    ReviewPrompt::showReview();
    EXPECT_EQ(app.reviewRequests(), 2);
    EXPECT_TRUE(defaults().objectForKey(ReviewPrompt::kLastFullAdKey).isNull());
    app.reset();
}

}  // namespace
