#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DateFormatter.h"

// The system's day reckoning: int dates (yyyyMMdd as an integer, a day in
// the device's time zone), millisecond time stamps, fixed and localised date
// texts, day/month/year bounds and calendar arithmetic. Gregorian calendar,
// device time zone and locale. Main thread only: the shared calendar and
// formatter are used without locks.
namespace DateHelper {

// --- Shared objects --------------------------------------------------------
// The shared calendar and formatter, made on first use and made again when
// the device settings change (so a changed locale or zone takes effect).
void initializeStatics();
// Its first weekday is the one the last beginningOfAppWeek set; nothing in
// this module relies on that.
fnd::Calendar& sharedCalendar();
// Every operation sets the pattern it needs just before use.
fnd::DateFormatter& sharedDateFormatter();

// --- Components (shared calendar) -------------------------------------------
int year(fnd::Date date);
int month(fnd::Date date);  // 1-12
int day(fnd::Date date);
int hour(fnd::Date date);
int minute(fnd::Date date);
int second(fnd::Date date);
int weekday(fnd::Date date);  // 1 = Sunday … 7 = Saturday
// Week of the month, weeks starting on the app's week start day.
int weekNumber(fnd::Date date);

// --- Int dates and time stamps ------------------------------------------------
// yyyyMMdd of the date as an integer (20240105).
int intDefault(fnd::Date date);
// The date formatted with the pattern, read as an integer ("yyyyMM" → 202401).
int intWithFormat(fnd::Date date, const std::string& format);
// Local midnight of the int date's day; nothing when no such day exists.
std::optional<fnd::Date> dateFromInt(int value);
std::optional<fnd::Date> dateFromInt(int value, const std::string& format);
// Unix milliseconds, truncated toward zero.
int64_t timeIntervalMillisecond(fnd::Date date);
int64_t timeIntervalMillisecondNow();
// From Unix milliseconds, keeping the fraction of a second.
fnd::Date dateWithNumber(double milliseconds);
// From Unix milliseconds in whole seconds (integer division toward zero).
fnd::Date dateWithTimeInterval(int64_t milliseconds);
// Unix seconds, rounded down.
int64_t utcTimeStamp(fnd::Date date);

// --- Parsing and formatting ---------------------------------------------------
// Parses with the pattern; when that fails, once more with " hh" added to
// the pattern and " 01" to the text (a day whose midnight does not exist).
std::optional<fnd::Date> dateFromString(const std::string& text, const std::string& format);
// "yyyy-MM-dd'T'HH:mm:ss.SSSSSSZ", read in GMT.
std::optional<fnd::Date> dateFromStringISO8601(const std::string& text);
// Year … second of a "yyyy-MM-dd HH:mm:ss" text; nothing (and a log line)
// when it does not parse.
std::optional<fnd::DateComponents> dateComponentsFromStringDate(const std::string& text);
// A fixed pattern, except the templates "y", "Md" and "yM", which become
// the current locale's pattern for them.
std::string stringWithFormat(fnd::Date date, const std::string& format);
// The current locale's pattern for the template ("yMd", "MMM", "y. M. d.").
std::string localStringWithFormat(fnd::Date date, const std::string& templateText);
// Time of day in the locale's clock (12-hour with marker or 24-hour).
std::string localTimeStringDate(fnd::Date date);
// "yyyy-MM-dd HH:mm:ss".
std::string string(fnd::Date date);
std::string stringFromDate(fnd::Date date);
std::string stringFromDate(fnd::Date date, const std::string& format);
// ISO 8601 with offset, POSIX locale, device time zone.
std::string stringWithFormatISO8601(fnd::Date date);
std::string stringWithDateStyle(fnd::Date date, fnd::DateStyle dateStyle, fnd::DateStyle timeStyle);
std::string dateFormatString();       // "yyyy-MM-dd"
std::string timeFormatString();       // "HH:mm:ss"
std::string timestampFormatString();  // "yyyy-MM-dd HH:mm:ss"
std::string dbFormatString();         // "yyyy-MM-dd HH:mm:ss"

// --- Bounds (local midnight unless said) --------------------------------------
fnd::Date beginningOfMonth(fnd::Date date);
fnd::Date endOfMonth(fnd::Date date);  // the last day
fnd::Date beginningOfYear(fnd::Date date);
fnd::Date endOfYear(fnd::Date date);  // 31 December
// The Saturday of the date's Sunday-based week, time of day kept.
fnd::Date endOfWeek(fnd::Date date);
// The first day of the date's week in the app's week (PeriodSettings
// appWeekDay), time of day kept. Sets the shared calendar's first weekday.
fnd::Date beginningOfAppWeek(fnd::Date date);

// --- Arithmetic (calendar-aware; months clamp to the month's last day) ------
fnd::Date addDay(fnd::Date date, int count);
fnd::Date addMonth(fnd::Date date, int count);
fnd::Date addYear(fnd::Date date, int count);
fnd::Date addHour(fnd::Date date, int count);
fnd::Date addMinute(fnd::Date date, int count);
fnd::Date addSecond(fnd::Date date, int count);

// --- Builders -----------------------------------------------------------------
// Local midnight of the day; out-of-range fields roll over (day 0 = the
// last day of the month before).
fnd::Date makeDateByInt(int year, int month, int day);
fnd::Date makeDate(int year, int month, int day, int hour, int minute, int second);
// The date's midnight plus the time of day of `time`, in seconds.
fnd::Date dateAppendTime(fnd::Date date, fnd::Date time);
// The date's midnight plus an "HH:mm" or "HH:mm:ss" text; a text without a
// colon gives the midnight itself.
fnd::Date dateAppendTimeStr(fnd::Date date, const std::string& text);

// --- Comparisons --------------------------------------------------------------
// Strictly after `from` and strictly before `to`.
bool isBetweenDate(fnd::Date date, fnd::Date from, fnd::Date to);
// Calendar days between the two days, times of day ignored.
int newDiffDayOfDaysBetween(fnd::Date startDate, fnd::Date endDate);
int64_t diffMinOfDaysBetween(fnd::Date startDate, fnd::Date endDate);
int64_t diffSecondOfDaysBetween(fnd::Date startDate, fnd::Date endDate);
// Whole days from the date to now.
int daysAgo(fnd::Date date);
// Seconds from the date's midnight to now, over 86400, truncated.
int daysAgoAgainstMidnight(fnd::Date date);

// --- Weekday names (index 0 = Sunday … 6 = Saturday) ------------------------
// The current locale's short or full name; "" outside 0-6.
std::string stringFromWeekday(int index, bool isShort);
// "Sun" … "Sat"; "" outside 0-6.
std::string stringEnFromWeekday(int index);

// --- Display texts ------------------------------------------------------------
// "start ~ end" with the year shown once, on the side the locale puts it.
std::string stringFromStartEnd(fnd::Date startDate, fnd::Date endDate);
// The current locale writes the year before the month.
bool isYearFirst();
// A relative text: time today, weekday within a week, else month and day
// (with the year when it is an earlier year).
std::string stringForDisplayFromDate(fnd::Date date);
std::string stringForDisplayFromDate(fnd::Date date, bool prefixed);
std::string stringForDisplayFromDate(fnd::Date date, bool prefixed, bool alwaysDisplayTime);

}  // namespace DateHelper
