#include <gtest/gtest.h>

#include "platform/net/Reachability.h"
#include "support/TempHome.h"

namespace {

using net::Reachability;

class ReachabilityTest : public ::testing::Test {
  protected:
    void TearDown() override {
        Reachability::removeObserver(this);
        Reachability::setOverride(std::nullopt);
    }

    mbtest::TempHome home;
};

TEST_F(ReachabilityTest, OverrideWinsOverDeviceFileWhichWinsOverTheMachine) {
    EXPECT_EQ(Reachability::currentStatus(), Reachability::machineStatus());

    auto device = home.device();
    device.rawJson = R"({"networkStatus":1})";
    home.setDevice(device);
    EXPECT_EQ(Reachability::currentStatus(), Reachability::ReachableViaWWAN);

    Reachability::setOverride(0);
    EXPECT_EQ(Reachability::overrideStatus(), 0);
    EXPECT_EQ(Reachability::currentStatus(), Reachability::NotReachable);
    Reachability::setOverride(2);
    EXPECT_EQ(Reachability::currentStatus(), Reachability::ReachableViaWiFi);

    // A code that is no status unpins instead of inventing one.
    Reachability::setOverride(7);
    EXPECT_FALSE(Reachability::overrideStatus());
    EXPECT_EQ(Reachability::currentStatus(), Reachability::ReachableViaWWAN);
}

TEST_F(ReachabilityTest, StartedMonitorsReportEachChangeToEveryObserverEntry) {
    Reachability::setOverride(2);
    auto monitor = Reachability::reachabilityForInternetConnection();
    std::vector<std::pair<Reachability*, int>> heard;
    Reachability::addObserver(this, [&](const std::shared_ptr<Reachability>& m) {
        heard.emplace_back(m.get(), m->currentReachabilityStatus());
    });

    Reachability::setOverride(0);
    EXPECT_TRUE(heard.empty()) << "not started yet";

    monitor->startNotifier();
    Reachability::setOverride(2);
    Reachability::setOverride(2);  // no change, no report
    monitor->refresh();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], std::make_pair(monitor.get(), 2));

    // Like a notification centre: a second entry hears a second time, and
    // removal takes every entry of the observer.
    Reachability::addObserver(this, [&](const std::shared_ptr<Reachability>& m) {
        heard.emplace_back(m.get(), m->currentReachabilityStatus());
    });
    Reachability::setOverride(0);
    EXPECT_EQ(heard.size(), 3u);
    Reachability::removeObserver(this);
    Reachability::setOverride(2);
    EXPECT_EQ(heard.size(), 3u);

    Reachability::addObserver(this, [&](const std::shared_ptr<Reachability>& m) {
        heard.emplace_back(m.get(), m->currentReachabilityStatus());
    });
    monitor->stopNotifier();
    Reachability::setOverride(0);
    EXPECT_EQ(heard.size(), 3u);
}

}  // namespace
