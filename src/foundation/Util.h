#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/EasyDate.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Date.h"

// The toolbox: class methods grouped by topic. Period code reads the app's
// settings (mb::PeriodSettings) and reckons in the toolbox calendar.
// Main thread only.
class Util {
  public:
    // --- Calendars ------------------------------------------------------------
    // The toolbox calendar: Gregorian, device locale and time zone, the
    // locale's first weekday; made again when the device settings change.
    static fnd::Calendar& currentCalendar();

    // --- Month grids of the calendar views ----------------------------------
    // Empty cells before the first day in its row, for weeks starting on
    // appWeekDay (0 = Sunday … 6).
    static int calendarFirstEmptyCount(int appWeekDay, fnd::Date startDate);
    // Rows of the grid from the first to the last day: 5, or 6 when the days
    // need them, one more when the last row would keep fewer than
    // lastEmptyCount trailing cells (but not none). With lastEmptyCount 0
    // the grid always has 6 rows.
    static int calendarWeekCount(fnd::Date startDate, fnd::Date endDate, int appWeekDay,
                                 int lastEmptyCount);

    // --- Periods and start days ---------------------------------------------
    // Month periods start on the start day s (1-31) clamped to the month;
    // a period whose nominal start lies in month M is labelled M when
    // s < 20 and M + 1 when s >= 20. The weekend rule (appStartDayType) moves
    // a start on Saturday or Sunday to the Friday before (1) or the Monday
    // after (2) when the isCheck flag is set.

    // The start day clamped to the month's length (29-31 only); start days
    // above 31 come back unchanged.
    static int getStartDay(int year, int month, int startDay);
    // The date moved by the app's weekend rule when it is a Saturday or
    // Sunday; time of day kept.
    static fnd::Date getStartDateByType(fnd::Date date);
    static fnd::Date getEndDateByType(fnd::Date date);
    // [start, end] of the period of type 6 or 8 containing the date; the
    // calendar month for other types except 4, which gives an empty list.
    static std::vector<fnd::Date> getStartEndDate(fnd::Date date, int dpType, int startDay,
                                                  bool isCheckStartDayType);
    // [start, end] of the month period labelled (year, month); month 0 is the
    // December before, 13 the January after.
    static std::vector<fnd::Date> getArrayDateByYearMonth(int year, int month, int startDay,
                                                          bool isCheckStartDayType);
    // The twelve periods labelled January … December.
    static std::vector<std::vector<fnd::Date>> getArrayDateByYear(int year, int startDay,
                                                                  bool isCheckStartDayType);
    // The January and the December period.
    static std::vector<std::vector<fnd::Date>> getArrayFirstLastDateByYear(
        int year, int startDay, bool isCheckStartDayType);
    // Start of the date's period (start day 0: the app's); for months only
    // the date's calendar month and the one before are candidates.
    static fnd::Date dateByAppStartDay(fnd::Date date, int startDay, int dpType,
                                       bool isCheckStartDayType);
    static int intDateByAppStartDay(fnd::Date date, int startDay, int dpType,
                                    bool isCheckStartDayType);
    // Month period, weekend rule on.
    static int intDateByAppStartDay(fnd::Date date, int startDay);
    // Month period with the app's start day, weekend rule on.
    static int intDateByAppStartDay(fnd::Date date);
    static bool isOverMonth(int startDay);     // s >= 20
    static bool isNewOverMonth(int startDay);  // s >= 20
    static bool isOldOverMonth(int startDay);  // s > 20

    // --- Pager lists -------------------------------------------------------------
    // 16 weeks or months (8 years for other types): page type 0 ends with the
    // date's period, 1 reaches two periods past it, 2 starts with it; other
    // page types give an empty list.
    static std::vector<EasyDate> createArrayPeriod(fnd::Date date, int pageType, int dpType,
                                                   int startDay, bool isCheckStartDay);
    // `count` consecutive periods from the first date's; nothing without a
    // first date.
    static std::optional<std::vector<EasyDate>> arrayIntPeriodDate(
        std::optional<fnd::Date> firstDate, int count, int pDpType, int startDay,
        bool isCheckStartDay);
    // Percent of today's period gone (0 on its first day, 100 on its last),
    // or -1 when now is outside [start, end].
    static float percentToday(int dpType, fnd::Date startDate, fnd::Date endDate);

    // --- Export ranges and period names ------------------------------------
    // [start, end] for export choice 0 this month, 1 last month, 2 this year,
    // 3 last year, counted from the int date; nothing for other choices.
    static std::optional<std::vector<fnd::Date>> startEndDateByExcelExportType(int type,
                                                                               int intToDay);
    // The five labelled export choices.
    static std::vector<std::string> arrayPeriodByExcelExport(int intToDay);
    // The names of the weekly, monthly and annual periods.
    static std::vector<std::string> arrayDateType();

    // --- Tokens -------------------------------------------------------------------
    // The payload of a JSON Web Token: its second "."-separated part read as
    // base64url (padding optional) and parsed as a JSON object; nothing for an
    // empty token, a missing part or a payload that does not decode. The
    // signature is not and cannot be checked here, so nothing in a payload is
    // trusted: the program reads only the token dates from it and hints that
    // the server checks again.
    static std::optional<nlohmann::json> DictionaryWithToken(std::string_view token);
    // The claim's integer value read as Unix milliseconds and cut to whole
    // seconds; 1970-01-01 (claim value 0) when the token, the payload or the
    // claim is missing.
    static fnd::Date DateWithToken(std::string_view token, std::string_view key);
};
