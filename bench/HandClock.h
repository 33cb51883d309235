#pragma once

// A clock moved by hand for benchmarks that run the whole program: the run
// loop's timers fire when the bench moves the clock to them, so the UI's
// fixed waits cost nothing and only the work is timed.

#include <chrono>
#include <cstdint>
#include <functional>

#include "platform/foundation/Clock.h"

namespace mb::bench {

class HandClock : public fnd::Clock {
  public:
    // Wall time starts at `wall` (the book's last day at some hour).
    explicit HandClock(std::chrono::system_clock::time_point wall);

    int64_t wallMillis() const override { return wall_; }
    int64_t monotonicMillis() const override { return mono_; }
    bool advancesByItself() const override { return false; }
    void advanceTo(int64_t mono);

  private:
    int64_t wall_;
    int64_t mono_ = 1000000;
};

// Runs the main loop, moving the clock to each timer, until `done` or until
// `limit` seconds of the hand clock have passed; false when it gave up.
bool settle(HandClock& clock, const std::function<bool()>& done, double limit = 5);

}  // namespace mb::bench
