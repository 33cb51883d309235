#include "GalleryClock.h"

#include <cmath>

#include "platform/foundation/RunLoop.h"

GalleryClock::GalleryClock(int64_t wallMillis)
    : wall_(wallMillis), previous_(fnd::Clock::installed()) {
    fnd::Clock::install(this);
}

GalleryClock::~GalleryClock() {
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
    auto* clock = dynamic_cast<GalleryClock*>(fnd::Clock::installed());
    loop.runUntilIdle();
    if (!clock) return;
    const int64_t end = clock->monotonicMillis() + (seconds > 0 ? std::llround(seconds * 1000) : 0);
    for (;;) {
        auto next = loop.nextFireMillis();
        if (!next || *next > end) break;
        clock->advanceMillis(*next - clock->monotonicMillis());
        loop.runUntilIdle();
    }
    clock->advanceMillis(end - clock->monotonicMillis());
    loop.runUntilIdle();
}
