/*
 * Exercises registration, posting and removal on NotificationCenter. The fixture gives each test
 * its own center and a list, calls, to which handlers made by record() append their name, so
 * comparing that list checks who was called and in what order. Further tests change the observer
 * list from inside a handler, tie observers to the life of an owner object, and post from a second
 * thread.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "support/TempHome.h"

namespace {

using fnd::Notification;
using fnd::NotificationCenter;
using fnd::ObserverToken;

class NotificationCenterTest : public ::testing::Test {
  protected:
    mbtest::TempHome home;
    NotificationCenter center;  // a centre of its own per test
    std::vector<std::string> calls;

    // The handler keeps its own copy of who but reaches calls through this, so it must not run
    // after the fixture is gone.
    NotificationCenter::Handler record(std::string who) {
        return [this, who](const Notification&) { calls.push_back(who); };
    }
};

TEST_F(NotificationCenterTest, DeliversToObserversOfTheNameInRegistrationOrder) {
    center.addObserver("reload", record("a"));
    center.addObserver("other", record("x"));
    center.addObserver("reload", record("b"));
    center.addObserver("reload", record("c"));

    center.post("reload");
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c"}));
    center.post("nobody listens");
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(NotificationCenterTest, UserInfoAndObjectReachTheObserver) {
    std::vector<Notification> seen;
    // Each notification is copied, so its fields can be read after post returns.
    center.addObserver("done", [&](const Notification& n) { seen.push_back(n); });

    center.post("done", {{"state", -2}, {"text", std::string("synced")}});
    Notification withObject;
    withObject.name = "done";
    // A std::any holding false still has a value, unlike the empty object of the first post.
    withObject.object = false;
    center.postNotification(withObject);
    ASSERT_EQ(seen.size(), 2u);

    ASSERT_NE(seen[0].info<int>("state"), nullptr);
    EXPECT_EQ(*seen[0].info<int>("state"), -2);
    EXPECT_EQ(seen[0].info<std::string>("state"), nullptr);  // wrong type
    EXPECT_EQ(seen[0].info<int>("missing"), nullptr);
    ASSERT_NE(seen[0].info<std::string>("text"), nullptr);
    EXPECT_EQ(*seen[0].info<std::string>("text"), "synced");
    EXPECT_FALSE(seen[0].object.has_value());

    ASSERT_NE(std::any_cast<bool>(&seen[1].object), nullptr);
    EXPECT_FALSE(std::any_cast<bool>(seen[1].object));
}

TEST_F(NotificationCenterTest, RemovalAndAdditionDuringDeliveryAreSafe) {
    // Declared first because the handler captures first and second by reference, before
    // addObserver has returned a token for either.
    ObserverToken first, second, third;
    first = center.addObserver("tick", [&](const Notification&) {
        calls.push_back("first");
        center.removeObserver(first);   // itself
        center.removeObserver(second);  // a later one, not yet called
        center.addObserver("tick", record("added"));
    });
    second = center.addObserver("tick", record("second"));
    third = center.addObserver("tick", record("third"));

    center.post("tick");
    // Removal takes effect within the running delivery, so "second" is skipped; an observer added
    // meanwhile waits for the next post.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third"}));

    calls.clear();
    center.post("tick");
    EXPECT_EQ(calls, (std::vector<std::string>{"third", "added"}));

    calls.clear();
    center.removeObserver(third);
    center.removeObserver(third);            // twice is harmless
    center.removeObserver(ObserverToken{});  // so is an empty token
    center.post("tick");
    EXPECT_EQ(calls, (std::vector<std::string>{"added"}));
}

TEST_F(NotificationCenterTest, OwnedObserversEndWithTheirOwner) {
    auto screen = std::make_shared<int>(1);
    auto other = std::make_shared<int>(2);
    center.addObserver(screen, "reload", record("screen reload"));
    center.addObserver(screen, "sync", record("screen sync"));
    center.addObserver(other, "reload", record("other reload"));

    // Removes by owner address, across both names.
    center.removeObservers(screen.get());
    center.post("reload");
    center.post("sync");
    EXPECT_EQ(calls, (std::vector<std::string>{"other reload"}));

    calls.clear();
    std::weak_ptr<int> gone = other;
    other.reset();
    center.post("reload");
    // With its last shared_ptr gone the owner is dead, and its observer is passed over without
    // explicit removal.
    EXPECT_TRUE(calls.empty());
    // Registering for an owner that has already expired yields a token that tests false.
    EXPECT_FALSE(center.addObserver(gone, "reload", record("late")));

    // The owner stays alive while its handler runs, even if the handler drops it.
    auto owner = std::make_shared<std::string>("owner");
    std::weak_ptr<std::string> watch = owner;
    bool aliveInside = false;
    center.addObserver(owner, "drop", [&](const Notification&) {
        owner.reset();
        // The reset dropped the test's only strong reference, so watch is alive only if the center
        // holds one for the call.
        aliveInside = !watch.expired();
    });
    center.post("drop");
    EXPECT_TRUE(aliveInside);
    // That reference must be given up once delivery ends.
    EXPECT_TRUE(watch.expired());
}

TEST_F(NotificationCenterTest, DeliveryHappensOnThePostingThread) {
    std::thread::id handledOn;
    center.addObserver("background",
                       [&](const Notification&) { handledOn = std::this_thread::get_id(); });
    std::thread::id postedOn;
    std::thread([&] {
        postedOn = std::this_thread::get_id();
        center.post("background");
    }).join();
    // join() has finished the other thread, so both ids can be read without a lock.
    EXPECT_EQ(handledOn, postedOn);
    EXPECT_NE(handledOn, std::this_thread::get_id());
}

}  // namespace
