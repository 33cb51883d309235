#pragma once

namespace mb::PeriodType {

// Period type codes (dpType, periodType, appPeriodType) of the whole system.
inline constexpr int Whole = 0;  // no bounds
inline constexpr int Year = 4;
inline constexpr int Month = 6;  // with the month start day and weekend rule
inline constexpr int Week = 8;   // from the app's week start
inline constexpr int UserRange = 237491;
// Reserved for the period pagers: the app's period setting, and a month
// starting on day 1.
inline constexpr int AppSetting = 344373;
inline constexpr int CalendarMonth = 384372;

}  // namespace mb::PeriodType
