#pragma once

#include <atomic>
#include <cstdint>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Date.h"

namespace mbtest {

// A clock that moves only when the test moves it. It installs itself for its
// lifetime and puts the previous clock back afterwards. When it goes, the main
// loop's leftover tasks and timers are dropped, so that one test's timers
// never fire in the next.
class ManualClock : public fnd::Clock {
  public:
    // 2024-01-01 00:00 UTC.
    static constexpr int64_t kDefaultWallMillis = 1704067200000;
    static constexpr int64_t kDefaultMonotonicMillis = 1000000;

    explicit ManualClock(int64_t wallMillis = kDefaultWallMillis);
    explicit ManualClock(fnd::Date now);
    ~ManualClock() override;
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    int64_t wallMillis() const override { return wall_.load(); }
    int64_t monotonicMillis() const override { return monotonic_.load(); }
    bool advancesByItself() const override { return false; }
    // A wait on the program's clock moves it on.
    void letPass(int64_t millis) override { advanceMillis(millis); }

    // Moves wall and monotonic time forward together (negative amounts are ignored).
    void advance(double seconds);
    void advanceMillis(int64_t millis);
    // Sets the wall time alone, as when the user changes the device's clock.
    void setWallMillis(int64_t millis);
    void setNow(fnd::Date now);
    // Sets the monotonic time alone; it never goes back (a test that tries fails).
    void setMonotonicMillis(int64_t millis);

  private:
    std::atomic<int64_t> wall_;
    std::atomic<int64_t> monotonic_{kDefaultMonotonicMillis};
    fnd::Clock* previous_;
};

}  // namespace mbtest
