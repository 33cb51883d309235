#pragma once

#include <chrono>
#include <cmath>
#include <cstdint>

#include "foundation/PeriodSettings.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Date.h"

namespace datestest {

// The instant of a UTC wall-clock reading.
inline fnd::Date utc(int y, unsigned m, unsigned d, int hh = 0, int mm = 0, double ss = 0) {
    using namespace std::chrono;
    auto days = sys_days{year{y} / month{m} / day{d}}.time_since_epoch().count();
    return fnd::Date::from1970Seconds(static_cast<double>(days) * 86400 + hh * 3600 + mm * 60 + ss);
}

// A clock that shows one instant until moved; installed while it lives.
class FixedClock : public fnd::Clock {
  public:
    explicit FixedClock(fnd::Date now) {
        set(now);
        fnd::Clock::install(this);
    }
    ~FixedClock() override { fnd::Clock::install(nullptr); }
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;

    void set(fnd::Date now) {
        millis_ = static_cast<int64_t>(std::llround(now.timeIntervalSince1970() * 1000.0));
    }
    int64_t wallMillis() const override { return millis_; }
    int64_t monotonicMillis() const override { return millis_; }

  private:
    int64_t millis_ = 0;
};

// The delegate's period settings for one test, restored afterwards.
class PeriodSettingsScope {
  public:
    PeriodSettingsScope(int startDay = 1, int weekDay = 0, int startDayType = 0)
        : saved_(mb::PeriodSettings::shared()) {
        auto& s = mb::PeriodSettings::shared();
        s.appStartDay = startDay;
        s.appWeekDay = weekDay;
        s.appStartDayType = startDayType;
    }
    ~PeriodSettingsScope() { mb::PeriodSettings::shared() = saved_; }
    PeriodSettingsScope(const PeriodSettingsScope&) = delete;
    PeriodSettingsScope& operator=(const PeriodSettingsScope&) = delete;

  private:
    mb::PeriodSettings saved_;
};

}  // namespace datestest
