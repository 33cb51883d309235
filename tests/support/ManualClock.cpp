/*
 * Keeps wall and monotonic time as two atomic millisecond counts that change only through the
 * calls here. Moving the monotonic time also wakes the main loop, while setting the wall time
 * alone does not.
 */
#include "support/ManualClock.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/foundation/RunLoop.h"

namespace mbtest {

ManualClock::ManualClock(int64_t wallMillis)
    : wall_(wallMillis), previous_(fnd::Clock::installed()) {
    fnd::Clock::install(this);
}

ManualClock::ManualClock(fnd::Date now)
    : ManualClock(std::llround(now.timeIntervalSince1970() * 1000.0)) {}

ManualClock::~ManualClock() {
    // Done while this clock is still installed, before the previous one returns.
    fnd::RunLoop::main().discardPending();
    fnd::Clock::install(previous_);
}

void ManualClock::advance(double seconds) {
    // Rounds to whole milliseconds: 1.5 becomes 1500, while 0.0004 becomes 0 and moves nothing.
    if (seconds > 0) advanceMillis(std::llround(seconds * 1000.0));
}

void ManualClock::advanceMillis(int64_t millis) {
    if (millis <= 0) return;
    wall_ += millis;
    monotonic_ += millis;
    // A loop waiting in run() looks at the new time.
    fnd::RunLoop::main().wakeUp();
}

void ManualClock::setWallMillis(int64_t millis) {
    wall_ = millis;
}

void ManualClock::setNow(fnd::Date now) {
    setWallMillis(std::llround(now.timeIntervalSince1970() * 1000.0));
}

void ManualClock::setMonotonicMillis(int64_t millis) {
    if (millis < monotonic_.load()) {
        ADD_FAILURE() << "monotonic time cannot go back";
        return;
    }
    monotonic_ = millis;
    fnd::RunLoop::main().wakeUp();
}

}  // namespace mbtest
