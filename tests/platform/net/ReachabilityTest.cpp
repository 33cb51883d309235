/*
 * Checks where the network status comes from and when a monitor tells of a change. The status is
 * taken from a process-wide override first, then from the device file in the temporary home, then
 * from the machine itself. The fixture observes the change notification and notes each post in
 * `heard`, which the tests compare with the changes they made.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/net/Reachability.h"
#include "support/ManualClock.h"
#include "support/RunLoopPump.h"
#include "support/TempHome.h"

namespace {

using net::Reachability;

class ReachabilityTest : public ::testing::Test {
  protected:
    void SetUp() override {
        token = fnd::NotificationCenter::defaultCenter().addObserver(
            Reachability::kChangedNotification, [this](const fnd::Notification& n) {
                // The pointer form of any_cast gives null for another type instead of throwing.
                // The status is read while the post is being delivered, so `heard` keeps the value
                // of that moment.
                auto* monitor = std::any_cast<std::shared_ptr<Reachability>>(&n.object);
                ASSERT_TRUE(monitor);
                heard.emplace_back(monitor->get(), (*monitor)->currentReachabilityStatus());
            });
    }
    void TearDown() override {
        // The observer holds `this`, and the override would otherwise last into the next test.
        fnd::NotificationCenter::defaultCenter().removeObserver(token);
        Reachability::setOverride(std::nullopt);
    }

    void pinDevice(const char* json) {
        auto device = home.device();
        device.rawJson = json;
        home.setDevice(device);
    }

    mbtest::TempHome home;
    mbtest::ManualClock clock;
    fnd::ObserverToken token;
    std::vector<std::pair<Reachability*, int>> heard;
};

TEST_F(ReachabilityTest, OverrideWinsOverDeviceFileWhichWinsOverTheMachine) {
    EXPECT_EQ(Reachability::currentStatus(), Reachability::machineStatus());

    pinDevice(R"({"networkStatus":1})");
    EXPECT_EQ(Reachability::currentStatus(), Reachability::ReachableViaWWAN);

    // 0 is a status of its own; only nullopt means that nothing is pinned.
    Reachability::setOverride(0);
    EXPECT_EQ(Reachability::overrideStatus(), 0);
    EXPECT_EQ(Reachability::currentStatus(), Reachability::NotReachable);
    Reachability::setOverride(2);
    EXPECT_EQ(Reachability::currentStatus(), Reachability::ReachableViaWiFi);

    // A code that is no status unpins instead of inventing one.
    Reachability::setOverride(7);
    // With the override gone the device file, still at 1, counts again.
    EXPECT_FALSE(Reachability::overrideStatus());
    EXPECT_EQ(Reachability::currentStatus(), Reachability::ReachableViaWWAN);

    // A value that is not a number is passed over like a missing one.
    pinDevice(R"({"networkStatus":"offline"})");
    EXPECT_EQ(Reachability::currentStatus(), Reachability::machineStatus());
}

TEST_F(ReachabilityTest, StartedMonitorPostsEachChangeOnce) {
    Reachability::setOverride(2);
    auto monitor = Reachability::reachabilityForInternetConnection();

    Reachability::setOverride(0);
    EXPECT_TRUE(heard.empty()) << "not started yet";

    // Starts from status 0, so the following 2 is a change. Posts arrive within setOverride
    // itself: the loop is not run before the comparison.
    monitor->startNotifier();
    Reachability::setOverride(2);
    Reachability::setOverride(2);  // no change, no post
    monitor->refresh();
    Reachability::setOverride(1);
    EXPECT_EQ(heard,
              (std::vector<std::pair<Reachability*, int>>{{monitor.get(), 2}, {monitor.get(), 1}}));

    monitor->stopNotifier();
    Reachability::setOverride(0);
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(ReachabilityTest, StartedMonitorNoticesAChangedDeviceFileOnItsNextLook) {
    pinDevice(R"({"networkStatus":2})");
    auto monitor = Reachability::reachabilityForInternetConnection();
    monitor->startNotifier();

    pinDevice(R"({"networkStatus":0})");
    // Writing the file posts nothing; the monitor sees it at its next poll.
    EXPECT_TRUE(heard.empty());
    mbtest::pump(Reachability::kPollInterval);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].second, Reachability::NotReachable);

    mbtest::pump(Reachability::kPollInterval * 3);
    EXPECT_EQ(heard.size(), 1u);

    // A monitor that is gone stops looking.
    monitor.reset();
    // Dropping the test's reference is enough to end the polling, without stopNotifier().
    pinDevice(R"({"networkStatus":2})");
    mbtest::pump(Reachability::kPollInterval);
    EXPECT_EQ(heard.size(), 1u);
}

}  // namespace
