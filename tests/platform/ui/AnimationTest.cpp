/*
 * Checks when View::animate applies its changes and when it calls the completion, using a clock
 * that moves only as the tests pump it. Changes are expected during the call, completions later
 * from the run loop, ordered by due time.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/ui/View.h"
#include "support/ManualClock.h"
#include "support/RunLoopPump.h"
#include "support/TempHome.h"

namespace {

using ui::View;

class AnimationTest : public ::testing::Test {
  protected:
    mbtest::TempHome home;
    mbtest::ManualClock clock;
};

TEST_F(AnimationTest, ChangesApplyAtOnceAndCompletionWaitsForTheDuration) {
    auto v = std::make_shared<View>(ui::Rect{0, 0, 10, 10});
    std::vector<bool> done;
    View::animate(
        0.3, [&] { v->setAlpha(0); }, [&](bool finished) { done.push_back(finished); });
    EXPECT_EQ(v->alpha(), 0);  // the model value changes right away
    EXPECT_TRUE(done.empty());

    // Stops just short of 0.3, so the next 0.001 proves the completion runs once the full duration
    // is reached.
    mbtest::pump(0.299);
    EXPECT_TRUE(done.empty());
    mbtest::pump(0.001);
    EXPECT_EQ(done, (std::vector<bool>{true}));
    mbtest::pump(5);
    EXPECT_EQ(done.size(), 1u);
}

TEST_F(AnimationTest, DelayAddsToTheWaitAndZeroDurationCompletesOnTheNextPass) {
    std::vector<std::string> order;
    View::animate(
        0.2, 0.5, ui::AnimationOptions::CurveEaseOut, [] {},
        [&](bool) { order.push_back("delayed"); });
    View::animate(
        0, [] {}, [&](bool) { order.push_back("instant"); });
    EXPECT_TRUE(order.empty());  // never from inside the call
    mbtest::pump();
    EXPECT_EQ(order, (std::vector<std::string>{"instant"}));
    // The delayed one is due at 0.2 + 0.5 = 0.7, so 0.69 must leave it waiting.
    mbtest::pump(0.69);
    EXPECT_EQ(order.size(), 1u);
    mbtest::pump(0.01);
    EXPECT_EQ(order, (std::vector<std::string>{"instant", "delayed"}));
}

TEST_F(AnimationTest, CompletionsRunInTheOrderTheyFallDue) {
    std::vector<int> order;
    View::animate(
        0.5, [] {}, [&](bool) { order.push_back(1); });
    View::animate(
        0.2, [] {},
        [&](bool) {
            order.push_back(2);
            // A completion that starts the next step, as a chained animation does.
            View::animate(
                0.2, [] {}, [&](bool) { order.push_back(3); });
        });
    // One pump covers all three: 2 falls due at 0.2 and starts 3, due at 0.4, ahead of 1 at 0.5.
    // Were 3 timed from the end of the pump, it would be missing.
    mbtest::pump(1);
    EXPECT_EQ(order, (std::vector<int>{2, 3, 1}));
}

}  // namespace
