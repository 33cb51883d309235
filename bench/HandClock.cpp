/*
 * Drains the run loop, then alternates clock jumps and further draining until the caller's
 * condition holds.
 */
#include "bench/HandClock.h"

#include "platform/foundation/RunLoop.h"

namespace mb::bench {

HandClock::HandClock(std::chrono::system_clock::time_point wall)
    : wall_(std::chrono::duration_cast<std::chrono::milliseconds>(wall.time_since_epoch()).count()) {}

void HandClock::advanceTo(int64_t mono) {
    if (mono <= mono_) return;
    // Uses the old mono_, so it must precede the assignment: 1000000 to 1000250 adds 250 to both.
    wall_ += mono - mono_;
    mono_ = mono;
}

bool settle(HandClock& clock, const std::function<bool()>& done, double limit) {
    auto& loop = fnd::RunLoop::main();
    const int64_t end = clock.monotonicMillis() + static_cast<int64_t>(limit * 1000);
    loop.runUntilIdle();
    while (!done()) {
        auto next = loop.nextFireMillis();
        // A timer due exactly at end still runs.
        if (!next || *next > end) return false;
        clock.advanceTo(*next);
        loop.runUntilIdle();
    }
    return true;
}

}  // namespace mb::bench
