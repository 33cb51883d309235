#include "platform/foundation/Clock.h"

#include <atomic>
#include <chrono>

namespace fnd {

namespace {
SystemClock systemClock;
std::atomic<Clock*> installed{nullptr};
}  // namespace

Clock& Clock::current() {
    Clock* clock = installed.load(std::memory_order_acquire);
    return clock ? *clock : systemClock;
}

void Clock::install(Clock* clock) { installed.store(clock, std::memory_order_release); }

int64_t SystemClock::wallMillis() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t SystemClock::monotonicMillis() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace fnd
