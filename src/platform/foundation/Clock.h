#pragma once

#include <cstdint>
#include <memory>

namespace fnd {

// Where the time comes from. The product uses the system clock; tests install
// a manual clock so that time moves only when they say so.
class Clock {
  public:
    virtual ~Clock() = default;
    // Wall time: milliseconds since 1970-01-01 00:00 UTC.
    virtual int64_t wallMillis() const = 0;
    // Monotonic time in milliseconds, for timers and intervals.
    virtual int64_t monotonicMillis() const = 0;
    // Whether time moves without anyone setting it. A run loop waits for a
    // timer's deadline only on such a clock; a manual clock moves when told.
    virtual bool advancesByItself() const { return true; }
    // Lets `millis` pass for one who waits on the clock: a clock that does
    // not advance by itself moves on by them; one that does ignores the call,
    // as waiting is what lets its time pass.
    virtual void letPass(int64_t /*millis*/) {}

    // The clock in use; the system clock unless one was installed.
    static Clock& current();
    // Installs a clock (nullptr restores the system clock). The caller keeps
    // it alive while it is installed.
    static void install(Clock* clock);
    // The installed clock, or nullptr while the system clock is in use.
    static Clock* installed();
};

class SystemClock : public Clock {
  public:
    int64_t wallMillis() const override;
    int64_t monotonicMillis() const override;
};

}  // namespace fnd
