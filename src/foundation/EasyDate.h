#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Date.h"

// The week, month or year period that contains a day, with the texts that
// name it. A plain value: every field is public. For a period type other
// than 4, 6 or 8, or a day that does not exist, the dates stay unset, the
// int fields 0 and the texts empty.
class EasyDate {
  public:
    // With the weekend rule and the app's month start day.
    EasyDate(int intDate, int dpType);
    // With the app's month start day.
    EasyDate(int intDate, int dpType, bool isCheckStartDay);
    EasyDate(int intDate, int dpType, bool isCheckStartDay, int startDay);

    int intDate = 0;     // the day it was made from (yyyyMMdd)
    int periodType = 0;  // 4, 6 or 8
    std::optional<fnd::Date> startDate;
    std::optional<fnd::Date> endDate;  // the last day
    // The day that names the period: day 1 of the labelled month (months and
    // years), the start (weeks).
    std::optional<fnd::Date> displayDate;
    int intStartDate = 0;
    int intEndDate = 0;
    int intDisplayDate = 0;
    std::string strDate;  // the name: year, month or first day of the week
    std::string strYear;  // second line: the year (months), year and month (weeks)
};
