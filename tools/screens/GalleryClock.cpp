/*
 * Installs itself as the clock for its own lifetime and moves wall and monotonic time by equal
 * steps, while pump() lets the main loop run its due work.
 */
#include "GalleryClock.h"

#include <algorithm>

#include "platform/foundation/RunLoop.h"

GalleryClock::GalleryClock(int64_t wallMillis)
    : wall_(wallMillis), previous_(fnd::Clock::installed()) {
    fnd::Clock::install(this);
}

GalleryClock::~GalleryClock() {
    // Pending work is dropped while this clock is still installed.
    fnd::RunLoop::main().discardPending();
    fnd::Clock::install(previous_);
}

void GalleryClock::advanceMillis(int64_t millis) {
    if (millis <= 0) return;
    wall_ += millis;
    monotonic_ += millis;
}

void GalleryClock::pump(double seconds) {
    fnd::RunLoop& loop = fnd::RunLoop::main();
    loop.runUntilIdle();
    if (!dynamic_cast<GalleryClock*>(fnd::Clock::installed())) return;
    loop.runFor(std::max(seconds, 0.0), {});
}
