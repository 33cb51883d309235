/*
 * Checks that the reported status stays 0 until watching starts and then follows the reachability
 * override, and that each change is logged once. Override, watching and log sink are process-wide,
 * so the fixture stops watching around every test, and a capture object holds the sink for its own
 * scope. The tests set a starting override, begin watching, then change the override and compare
 * the status or the captured lines.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "online/NetworkUtil.h"
#include "platform/foundation/Log.h"
#include "platform/net/Reachability.h"
#include "support/TempHome.h"

namespace {

using net::Reachability;

// Collects what the class logs.
class LogCapture {
  public:
    LogCapture() : previous_(fnd::Log::level()) {
        fnd::Log::setLevel(fnd::Log::Level::Debug);
        // The sink keeps this object's address, so the object must stay where it is while
        // installed; the destructor takes the sink out before the lines are destroyed.
        fnd::Log::setSink([this](fnd::Log::Level, std::string_view tag, std::string_view message) {
            if (tag == "NetworkUtil") lines.emplace_back(message);
        });
    }
    ~LogCapture() {
        fnd::Log::setSink(nullptr);
        fnd::Log::setLevel(previous_);
    }
    std::vector<std::string> lines;

  private:
    fnd::Log::Level previous_;
};

class NetworkUtilTest : public ::testing::Test {
  protected:
    void SetUp() override { NetworkUtil::stopCheckNetwork(); }
    void TearDown() override {
        // Watching stops before the override is lifted, so that lifting it reaches no running
        // watch.
        NetworkUtil::stopCheckNetwork();
        Reachability::setOverride(std::nullopt);
    }
    mbtest::TempHome home;
};

TEST_F(NetworkUtilTest, StatusIsOfflineUntilWatchingStartsThenFollowsTheNetwork) {
    Reachability::setOverride(2);
    EXPECT_EQ(NetworkUtil::status(), 0);

    LogCapture log;
    NetworkUtil::initCheckNetwork();
    EXPECT_EQ(NetworkUtil::status(), 2);
    EXPECT_EQ(log.lines, std::vector<std::string>{"Reachable WiFi"});

    Reachability::setOverride(1);
    EXPECT_EQ(NetworkUtil::status(), 1);
    Reachability::setOverride(0);
    EXPECT_EQ(NetworkUtil::status(), 0);
}

TEST_F(NetworkUtilTest, RepeatedChecksLogEachChangeOnce) {
    Reachability::setOverride(2);
    NetworkUtil::networkCheck();
    NetworkUtil::networkCheck();

    // Capturing starts after both checks, so their own lines are left out. A second watch set up
    // by the repeated call would show here as doubled lines.
    LogCapture log;
    Reachability::setOverride(0);
    Reachability::setOverride(1);
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"Net Status changed. current status=Access Not Available ",
                                        "Net Status changed. current status=Reachable WWAN "}));
}

TEST_F(NetworkUtilTest, ChangesOfOtherMonitorsAreNotLogged) {
    Reachability::setOverride(2);
    NetworkUtil::networkCheck();
    auto other = Reachability::reachabilityForInternetConnection();
    other->startNotifier();

    LogCapture log;
    NetworkUtil::updateInterfaceWithReachability(other);
    EXPECT_TRUE(log.lines.empty());
    Reachability::setOverride(0);
    EXPECT_EQ(log.lines.size(), 1u);  // from its own monitor only
}

}  // namespace
