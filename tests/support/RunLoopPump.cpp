/*
 * Drives the main run loop from a test, by manual time, by real waiting, or by both in
 * alternation. The two waiting functions measure their timeout on steady_clock, because the manual
 * clock stands still between pumps and could not end a wait.
 */
#include "support/RunLoopPump.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "platform/foundation/RunLoop.h"
#include "support/ManualClock.h"

namespace mbtest {

void pump(double seconds) {
    if (!dynamic_cast<ManualClock*>(fnd::Clock::installed())) {
        ADD_FAILURE() << "pump() needs a ManualClock";
        return;
    }
    fnd::RunLoop& loop = fnd::RunLoop::main();
    // Work already queued runs before time moves, so it still sees the old time.
    loop.runUntilIdle();
    loop.runFor(seconds);
}

bool runUntil(const std::function<bool()>& done, double timeoutSeconds) {
    using std::chrono::steady_clock;
    fnd::RunLoop& loop = fnd::RunLoop::main();
    const auto giveUp =
        steady_clock::now() + std::chrono::milliseconds(std::llround(timeoutSeconds * 1000));
    loop.runUntilIdle();
    while (!done()) {
        auto left = std::chrono::duration<double>(giveUp - steady_clock::now()).count();
        if (left <= 0) return false;
        // Waits no longer than the time left, then done() is asked again.
        loop.runOnce(left);
    }
    return true;
}

bool pumpUntil(const std::function<bool()>& done, double stepSeconds, double timeoutSeconds) {
    using std::chrono::steady_clock;
    const auto giveUp =
        steady_clock::now() + std::chrono::milliseconds(std::llround(timeoutSeconds * 1000));
    // Runs what is due now, so a condition already within reach costs no manual time.
    pump(0);
    while (!done()) {
        if (steady_clock::now() > giveUp) return false;
        // A short real wait for what other threads post to the loop.
        fnd::RunLoop::main().runOnce(0.002);
        pump(stepSeconds);
    }
    return true;
}

}  // namespace mbtest
