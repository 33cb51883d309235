/*
 * Supplies the date tests with exact UTC instants and with temporary period settings. The settings
 * object is shared by the whole process, so a scope copies it before changing it and writes the
 * copy back at the end.
 */
#pragma once

#include <chrono>
#include <cmath>
#include <cstdint>

#include "foundation/PeriodSettings.h"
#include "platform/foundation/Date.h"

namespace datestest {

// The instant of a UTC wall-clock reading.
inline fnd::Date utc(int y, unsigned m, unsigned d, int hh = 0, int mm = 0, double ss = 0) {
    using namespace std::chrono;
    // Counts days since 1970-01-01, so 2 January 1970 gives 1 and contributes 86400 seconds.
    auto days = sys_days{year{y} / month{m} / day{d}}.time_since_epoch().count();
    return fnd::Date::from1970Seconds(static_cast<double>(days) * 86400 + hh * 3600 + mm * 60 + ss);
}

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
