#pragma once

#include <atomic>
#include <cstdint>

#include "platform/foundation/Clock.h"

// The gallery's clock: it stands still until the gallery moves it, so the
// pictures show the same day and time on every run and animations end
// without real waiting.
class GalleryClock : public fnd::Clock {
  public:
    explicit GalleryClock(int64_t wallMillis);
    ~GalleryClock() override;
    GalleryClock(const GalleryClock&) = delete;
    GalleryClock& operator=(const GalleryClock&) = delete;

    int64_t wallMillis() const override { return wall_.load(); }
    int64_t monotonicMillis() const override { return monotonic_.load(); }
    bool advancesByItself() const override { return false; }
    // The run loop's waits move it on (the console's wait, scroll and press).
    void letPass(int64_t millis) override { advanceMillis(millis); }

    // Moves the installed gallery clock `seconds` on, from one main-loop
    // timer to the next, running what falls due.
    static void pump(double seconds);

  private:
    void advanceMillis(int64_t millis);

    std::atomic<int64_t> wall_;
    std::atomic<int64_t> monotonic_{1000000};
    fnd::Clock* previous_;
};
