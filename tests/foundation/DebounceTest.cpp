/*
 * Checks that NSObjectDebounce runs a delayed member call once per burst. The tests schedule calls
 * on a Screen, move time forward with pump() and read the recorded clock times, so no real waiting
 * decides the outcome.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/NSObjectDebounce.h"
#include "platform/foundation/Clock.h"
#include "support/ManualClock.h"
#include "support/RunLoopPump.h"

namespace {

// Records when each of its two actions ran, in clock milliseconds.
struct Screen {
    std::vector<int64_t> reloads, saves;
    void reload() { reloads.push_back(fnd::Clock::current().monotonicMillis()); }
    void save() { saves.push_back(fnd::Clock::current().monotonicMillis()); }
};

class DebounceTest : public ::testing::Test {
  protected:
    int64_t now() const { return clock.monotonicMillis(); }
    mbtest::ManualClock clock;
};

TEST_F(DebounceTest, OnlyTheLastCallOfABurstRunsAfterTheDelay) {
    auto screen = std::make_shared<Screen>();
    NSObjectDebounce::debounce(screen, &Screen::reload, 0.5);
    mbtest::pump(0.1);
    NSObjectDebounce::debounce(screen, &Screen::reload, 0.5);
    const int64_t second = now();

    // The second call at 100 ms replaces the first, due at 500, and is itself due at 600. This
    // pump stops at 590, past the first deadline, and the next one reaches 600 exactly.
    mbtest::pump(0.49);
    EXPECT_TRUE(screen->reloads.empty());
    mbtest::pump(0.01);
    EXPECT_EQ(screen->reloads, (std::vector<int64_t>{second + 500}));
    mbtest::pump(2);
    EXPECT_EQ(screen->reloads.size(), 1u);

    NSObjectDebounce::debounce(screen, &Screen::reload, 0.5);  // a new burst runs again
    mbtest::pump(0.5);
    EXPECT_EQ(screen->reloads.size(), 2u);
}

// A pending call is identified by receiver and method together, so three different pairs all run.
TEST_F(DebounceTest, OtherSelectorsAndReceiversAreNotCancelled) {
    auto a = std::make_shared<Screen>(), b = std::make_shared<Screen>();
    NSObjectDebounce::debounce(a, &Screen::reload, 0.5);
    NSObjectDebounce::debounce(a, &Screen::save, 0.5);
    NSObjectDebounce::debounce(b, &Screen::reload, 0.5);
    mbtest::pump(0.5);
    EXPECT_EQ(a->reloads.size(), 1u);
    EXPECT_EQ(a->saves.size(), 1u);
    EXPECT_EQ(b->reloads.size(), 1u);
}

TEST_F(DebounceTest, AReceiverThatIsGoneIsNotCalled) {
    auto screen = std::make_shared<Screen>();
    std::weak_ptr<Screen> watch = screen;
    NSObjectDebounce::debounce(screen, &Screen::reload, 0.5);
    screen.reset();
    EXPECT_TRUE(watch.expired());  // not kept alive by the pending call
    // Goes past the 0.5 s deadline with the receiver already destroyed; the pending call must
    // simply lapse.
    mbtest::pump(1);
}

}  // namespace
