/*
 * Holds one process-wide pointer to a borrowed clock; while it is null, the system clock answers.
 */
#include "platform/foundation/Clock.h"

#include <atomic>
#include <chrono>

namespace fnd {

namespace {
SystemClock systemClock;
std::atomic<Clock*> installedClock{nullptr};
}  // namespace

Clock& Clock::current() {
    Clock* clock = installedClock.load(std::memory_order_acquire);
    return clock ? *clock : systemClock;
}

void Clock::install(Clock* clock) {
    // Pairs with the acquire loads: a thread that sees the new pointer also sees the clock fully
    // built.
    installedClock.store(clock, std::memory_order_release);
}

Clock* Clock::installed() {
    return installedClock.load(std::memory_order_acquire);
}

int64_t SystemClock::wallMillis() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t SystemClock::monotonicMillis() const {
    using namespace std::chrono;
    // The starting point is arbitrary, so only differences between readings mean anything.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace fnd
