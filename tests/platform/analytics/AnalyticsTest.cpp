/*
 * Records calls through the static Analytics functions, then reads the log file back with readLog
 * and compares the LoggedCall values. The fixture gives each test a temporary home and a
 * hand-driven clock, so the log starts empty and its timestamps can be predicted.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/analytics/Analytics.h"
#include "platform/foundation/FileUtil.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

namespace {

using analytics::Analytics;
using analytics::LoggedCall;

class AnalyticsTest : public ::testing::Test {
  protected:
    mbtest::TempHome home_;
    mbtest::ManualClock clock_;
};

TEST_F(AnalyticsTest, CallsComeBackInOrderWithTheirValuesAndTimes) {
    Analytics::logEvent("INSTALLMENT_DOTYPE", {{"doType", std::string("3")}});
    // The clock counts seconds here and the log milliseconds, so the later calls are expected at
    // t0 + 2000.
    clock_.advance(2);
    Analytics::setUserProperty("ko", "SLang");
    Analytics::logEvent(
        "CategoryStatusException",
        {{"count", std::int64_t{7}}, {"ratio", 0.5}, {"text", std::string("\"/é")}});
    Analytics::setUserProperty(std::nullopt, "SLang");

    const std::int64_t t0 = mbtest::ManualClock::kDefaultWallMillis;
    const std::vector<LoggedCall> expected{
        {LoggedCall::Kind::Event, "INSTALLMENT_DOTYPE", {{"doType", std::string("3")}}, {}, t0},
        {LoggedCall::Kind::UserProperty, "SLang", {}, "ko", t0 + 2000},
        {LoggedCall::Kind::Event,
         "CategoryStatusException",
         {{"count", std::int64_t{7}}, {"ratio", 0.5}, {"text", std::string("\"/é")}},
         {},
         t0 + 2000},
        {LoggedCall::Kind::UserProperty, "SLang", {}, std::nullopt, t0 + 2000},
    };
    EXPECT_EQ(Analytics::readLog(), expected);

    struct stat st {};
    ASSERT_EQ(::stat(Analytics::logPath().c_str(), &st), 0);
    // The mask drops the file type bits; 0600 lets the owner alone read and write.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(AnalyticsTest, ACallThatCannotBeWrittenLeavesTheLogReadable) {
    // 0xff cannot occur in valid UTF-8; this call leaves no entry, so two remain below.
    Analytics::setUserProperty(std::string("bad \xff byte"), "SLang");
    Analytics::logEvent("after", {});
    // Plants an unreadable line between two good calls; reading must skip it and still reach the
    // later one.
    fnd::FileUtil::writeAtomically(Analytics::logPath(),
                                   *fnd::FileUtil::readAll(Analytics::logPath()) + "{broken\n");
    Analytics::logEvent("last", {});

    std::vector<LoggedCall> log = Analytics::readLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].name, "after");
    EXPECT_EQ(log[1].name, "last");
}

}  // namespace
