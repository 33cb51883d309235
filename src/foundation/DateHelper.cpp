/*
 * Converts between instants, calendar fields, integer day keys and text, and does day, month and
 * week arithmetic. The common calendar and formatters are reached through shared(), which rebuilds
 * them in place and empties the key caches when the device settings generation moves. Dates built
 * from fields go through makeDate, and calendar offsets go through add. A formatter keeps the last
 * pattern and locale it was given, so code here sets the pattern or style it needs right before
 * formatting or parsing. Some conversions build a formatter of their own and leave the shared ones
 * untouched.
 */
#include "foundation/DateHelper.h"

#include <climits>
#include <cmath>
#include <optional>
#include <unordered_map>
#include <vector>

#include "foundation/PeriodSettings.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Log.h"

namespace DateHelper {

namespace {

using fnd::CalendarUnit;
using fnd::Date;

constexpr const char* kIso8601 = "yyyy-MM-dd'T'HH:mm:ss.SSSSSSZ";
constexpr const char* kTimestamp = "yyyy-MM-dd HH:mm:ss";
// Days remembered per direction before the memory starts over.
constexpr std::size_t kKeyCacheSize = 4096;

// The device locale with Latin digits, so that int keys read back as
// numbers in every locale (some locales write dates in their own digits).
fnd::Locale latinDigits(const fnd::Locale& locale) {
    const std::string& id = locale.identifier();
    // A numbering system already named in the identifier is kept. Otherwise the keyword is joined
    // with '@' when it is the first one and ';' when others exist: "ar_EG" becomes
    // "ar_EG@numbers=latn".
    if (id.find("numbers=") != std::string::npos) return locale;
    return fnd::Locale(id +
                       (id.find('@') == std::string::npos ? "@numbers=latn" : ";numbers=latn"));
}

// The objects shared by this module, rebuilt when the device settings
// change. Members are assigned in place, so references handed out stay
// valid.
struct Shared {
    uint64_t generation = 0;
    fnd::Calendar calendar;
    fnd::DateFormatter formatter;  // the shared formatter
    fnd::DateFormatter keys;       // int keys
    fnd::DateFormatter local;      // localised templates
    // yyyyMMdd keys already read or written with `keys`: ICU's parse of
    // abutting number fields costs far more than a screen can spend on
    // the few days it asks about again and again. The answers hold as
    // long as the formatter does.
    std::unordered_map<int, std::optional<Date>> datesOfKeys;
    std::unordered_map<double, int> keysOfDates;

    Shared() { configure(); }

    // Has to run again after the members are replaced, because new formatters know neither this
    // calendar nor the Latin-digit locale.
    void configure() {
        formatter.setCalendar(calendar);
        keys.setCalendar(calendar);
        keys.setLocale(latinDigits(keys.locale()));
    }
};

// Entry point to the shared objects. Compares the settings generation on each call, so a caller
// should fetch the objects anew rather than rely on a pattern or locale set earlier.
Shared& shared() {
    static Shared s;
    fnd::Device::current();  // may load the settings and so move the generation
    uint64_t generation = fnd::Device::generation();
    if (s.generation != generation) {
        // A stored generation of 0 means the objects were constructed during this first call, so
        // only the number needs recording.
        if (s.generation != 0) {
            s.calendar = fnd::Calendar();
            s.formatter = fnd::DateFormatter();
            s.keys = fnd::DateFormatter();
            s.local = fnd::DateFormatter();
            // Cached keys depend on the old calendar and formatter settings, so they must go
            // together with them.
            s.datesOfKeys.clear();
            s.keysOfDates.clear();
            s.configure();
        }
        s.generation = generation;
    }
    return s;
}

// NSString-style integer reading: leading spaces, a sign, then digits;
// anything else ends the number; out-of-range values clamp.
int leadingInt(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Stops before the long long can overflow on a long run of digits. One past INT_MAX is let
        // through so that "-2147483648" is still read exactly.
        if (value > static_cast<long long>(INT_MAX) + 1) break;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// Whole units of a floating count, treating values within a microsecond
// (`micro` units) of a whole unit as that unit: a date made from exact
// milliseconds can come back a hair below them after the trip through
// seconds since 2001.
int64_t wholeUnits(double value, double micro, bool towardZero) {
    // With micro 1e-3, 1999.9998 lies 0.0002 from 2000 and gives 2000, while 1999.5 is cut to
    // 1999. Below zero the flag matters: -1.5 gives -1 toward zero and -2 with floor.
    double nearest = std::round(value);
    if (std::fabs(value - nearest) < micro) return static_cast<int64_t>(nearest);
    return static_cast<int64_t>(towardZero ? std::trunc(value) : std::floor(value));
}

// Leaves the formatter on whichever pattern was tried last. The result is empty when both attempts
// fail.
std::optional<Date> parseWithRetry(fnd::DateFormatter& f, const std::string& text,
                                   const std::string& format) {
    f.setDateFormat(format);
    if (auto date = f.dateFromString(text)) return date;
    // A day whose midnight was skipped by a clock change parses an hour in.
    f.setDateFormat(format + " hh");
    return f.dateFromString(text + " 01");
}

// When the calendar cannot produce a result, the date comes back unchanged, so callers get no sign
// of the failure.
Date add(Date date, CalendarUnit unit, int count) {
    return sharedCalendar().dateByAdding(unit, count, date).value_or(date);
}

// Rebuilds the date from its year, month and day, which drops the time of day in the shared
// calendar's zone.
Date midnightOf(Date date) {
    return makeDateByInt(year(date), month(date), day(date));
}

// Maps the setting's 0 to 6 onto the calendar's 1 to 7, where 1 is Sunday; a value out of range
// falls back to 1.
int appWeekStart() {
    int w = mb::PeriodSettings::shared().appWeekDay;
    return (w >= 0 && w <= 6) ? w + 1 : 1;
}

}  // namespace

// Forces the first construction of the shared objects, so that later calls do not bear that cost.
void initializeStatics() {
    shared();
}

fnd::Calendar& sharedCalendar() {
    return shared().calendar;
}

fnd::DateFormatter& sharedDateFormatter() {
    return shared().formatter;
}

int year(Date date) {
    return sharedCalendar().component(CalendarUnit::Year, date);
}
int month(Date date) {
    return sharedCalendar().component(CalendarUnit::Month, date);
}
int day(Date date) {
    return sharedCalendar().component(CalendarUnit::Day, date);
}
int hour(Date date) {
    return sharedCalendar().component(CalendarUnit::Hour, date);
}
int minute(Date date) {
    return sharedCalendar().component(CalendarUnit::Minute, date);
}
int second(Date date) {
    return sharedCalendar().component(CalendarUnit::Second, date);
}
int weekday(Date date) {
    return sharedCalendar().component(CalendarUnit::Weekday, date);
}

int weekNumber(Date date) {
    // Works on a copy, so the app's week start does not stick to the shared calendar.
    fnd::Calendar calendar = sharedCalendar();
    calendar.setFirstWeekday(appWeekStart());
    return calendar.component(CalendarUnit::WeekOfMonth, date);
}

int intDefault(Date date) {
    Shared& s = shared();
    const double seconds = date.timeIntervalSinceReferenceDate();
    // The lookup uses the exact instant, so two times on the same day take two entries but yield
    // the same key.
    if (auto it = s.keysOfDates.find(seconds); it != s.keysOfDates.end()) return it->second;
    const int key = intWithFormat(date, "yyyyMMdd");
    // Emptying the map before the insert keeps it at 4096 entries or fewer. The reference s is
    // still valid even if the nested call rebuilt the shared objects, because they are assigned in
    // place.
    if (s.keysOfDates.size() >= kKeyCacheSize) s.keysOfDates.clear();
    s.keysOfDates.emplace(seconds, key);
    return key;
}

// Only the leading number of the formatted text counts: "yyyyMMdd" gives 20240305 for 5 March
// 2024, but a pattern with separators such as "yyyy-MM-dd" would give just 2024.
int intWithFormat(Date date, const std::string& format) {
    fnd::DateFormatter& f = shared().keys;
    f.setDateFormat(format);
    return leadingInt(f.stringFromDate(date));
}

std::optional<Date> dateFromInt(int value) {
    Shared& s = shared();
    if (auto it = s.datesOfKeys.find(value); it != s.datesOfKeys.end()) return it->second;
    const auto date = dateFromInt(value, "yyyyMMdd");
    if (s.datesOfKeys.size() >= kKeyCacheSize) s.datesOfKeys.clear();
    // Failed parses are stored too, as an empty optional, so a bad key is not parsed again until
    // the cache is emptied.
    s.datesOfKeys.emplace(value, date);
    return date;
}

std::optional<Date> dateFromInt(int value, const std::string& format) {
    return parseWithRetry(shared().keys, std::to_string(value), format);
}

int64_t timeIntervalMillisecond(Date date) {
    // Cuts toward zero, unlike utcTimeStamp, which floors; the two differ for fractional times
    // before 1970.
    return wholeUnits(date.timeIntervalSince1970() * 1000.0, 1e-3, true);
}

int64_t timeIntervalMillisecondNow() {
    return fnd::Clock::current().wallMillis();
}

Date dateWithNumber(double milliseconds) {
    // Keeps the fraction: 1500 becomes 1.5 seconds.
    return Date::from1970Seconds(milliseconds / 1000.0);
}

Date dateWithTimeInterval(int64_t milliseconds) {
    // The integer division drops the milliseconds before the conversion, so 1999 gives second 1.
    // Use dateWithNumber where the fraction matters.
    return Date::from1970Seconds(static_cast<double>(milliseconds / 1000));
}

int64_t utcTimeStamp(Date date) {
    return wholeUnits(date.timeIntervalSince1970(), 1e-6, false);
}

std::optional<Date> dateFromString(const std::string& text, const std::string& format) {
    return parseWithRetry(sharedDateFormatter(), text, format);
}

std::optional<Date> dateFromStringISO8601(const std::string& text) {
    fnd::DateFormatter f;
    // GMT applies to the formatter only; the pattern's Z field reads the offset written in the
    // text.
    f.setTimeZone(fnd::TimeZone("GMT"));
    f.setDateFormat(kIso8601);
    return f.dateFromString(text);
}

std::optional<fnd::DateComponents> dateComponentsFromStringDate(const std::string& text) {
    fnd::DateFormatter f;
    f.setDateFormat(kTimestamp);
    auto date = f.dateFromString(text);
    if (!date) {
        fnd::Log::info("DateHelper", "Invalid date format.");
        return std::nullopt;
    }
    fnd::DateComponents all = fnd::Calendar().components(*date);
    // Copies just these six fields, so the others that the calendar filled in remain unset in the
    // result.
    fnd::DateComponents c;
    c.year = all.year;
    c.month = all.month;
    c.day = all.day;
    c.hour = all.hour;
    c.minute = all.minute;
    c.second = all.second;
    return c;
}

std::string stringWithFormat(Date date, const std::string& format) {
    fnd::DateFormatter& f = sharedDateFormatter();
    // These three exact strings are treated as templates, which the locale orders and punctuates.
    // Any other format is used literally as a pattern.
    if (format == "y" || format == "Md" || format == "yM") {
        f.setLocalizedDateFormatFromTemplate(format);
    } else {
        f.setDateFormat(format);
    }
    return f.stringFromDate(date);
}

std::string localStringWithFormat(Date date, const std::string& templateText) {
    fnd::DateFormatter& f = shared().local;
    f.setLocalizedDateFormatFromTemplate(templateText);
    return f.stringFromDate(date);
}

std::string localTimeStringDate(Date date) {
    // The template "j" stands for the locale's preferred hour form; an 'a' in the resulting
    // pattern marks a 12-hour clock.
    std::string hours = fnd::DateFormatter::dateFormatFromTemplate("j", fnd::Locale::current());
    bool twelveHour = hours.find('a') != std::string::npos;
    return localStringWithFormat(date, twelveHour ? "a h:mm" : "HH:mm");
}

std::string string(Date date) {
    return stringWithFormat(date, kTimestamp);
}

std::string stringFromDate(Date date) {
    return string(date);
}

std::string stringFromDate(Date date, const std::string& format) {
    return stringWithFormat(date, format);
}

std::string stringWithFormatISO8601(Date date) {
    fnd::DateFormatter f;
    // The fixed POSIX locale keeps the output free of the user's regional digits and clock
    // preferences.
    f.setLocale(fnd::Locale("en_US_POSIX"));
    f.setDateFormat(kIso8601);
    return f.stringFromDate(date);
}

std::string stringWithDateStyle(Date date, fnd::DateStyle dateStyle, fnd::DateStyle timeStyle) {
    fnd::DateFormatter& f = sharedDateFormatter();
    f.setDateStyle(dateStyle);
    f.setTimeStyle(timeStyle);
    return f.stringFromDate(date);
}

std::string dateFormatString() {
    return "yyyy-MM-dd";
}
std::string timeFormatString() {
    return "HH:mm:ss";
}
std::string timestampFormatString() {
    return kTimestamp;
}
std::string dbFormatString() {
    return kTimestamp;
}

Date beginningOfMonth(Date date) {
    return makeDateByInt(year(date), month(date), 1);
}

Date endOfMonth(Date date) {
    // Day 0 of the next month rolls back to the last day of this one: for February 2024 it asks
    // for 0 March and gets 29 February. December asks for month 13, which rolls into the next year
    // first.
    return makeDateByInt(year(date), month(date) + 1, 0);
}

Date beginningOfYear(Date date) {
    return makeDateByInt(year(date), 1, 1);
}

Date endOfYear(Date date) {
    return makeDateByInt(year(date), 12, 31);
}

Date endOfWeek(Date date) {
    // Weekday runs from 1 (Sunday) to 7 (Saturday), so a Wednesday (4) moves 3 days on to
    // Saturday. The app's week start plays no part, and the time of day is kept.
    return addDay(date, 7 - weekday(date));
}

Date beginningOfAppWeek(Date date) {
    fnd::Calendar& calendar = sharedCalendar();
    calendar.setFirstWeekday(appWeekStart());
    // The ordinal is the day's place in its week, counted from the week start just set. With a
    // Monday start, Wednesday is 3 and moves by 1 - 3 = -2 days to Monday. Without an ordinal the
    // date stays as it is.
    int ordinal =
        calendar.ordinality(CalendarUnit::Weekday, CalendarUnit::WeekOfMonth, date).value_or(1);
    return addDay(date, 1 - ordinal);
}

Date addDay(Date date, int count) {
    return add(date, CalendarUnit::Day, count);
}
Date addMonth(Date date, int count) {
    return add(date, CalendarUnit::Month, count);
}
Date addYear(Date date, int count) {
    return add(date, CalendarUnit::Year, count);
}
Date addHour(Date date, int count) {
    return add(date, CalendarUnit::Hour, count);
}
Date addMinute(Date date, int count) {
    return add(date, CalendarUnit::Minute, count);
}
Date addSecond(Date date, int count) {
    return add(date, CalendarUnit::Second, count);
}

Date makeDateByInt(int year, int month, int day) {
    return makeDate(year, month, day, 0, 0, 0);
}

Date makeDate(int year, int month, int day, int hour, int minute, int second) {
    fnd::DateComponents c;
    c.year = year;
    c.month = month;
    c.day = day;
    c.hour = hour;
    c.minute = minute;
    c.second = second;
    // Fields outside their usual range are left for the calendar to roll over, which endOfMonth
    // depends on. If no date results, a default Date is returned instead of an error.
    return sharedCalendar().dateFromComponents(c).value_or(Date());
}

Date dateAppendTime(Date date, Date time) {
    // Adds the time as seconds to midnight: 14:30:05 is 50400 + 1800 + 5 = 52205. Fractions of a
    // second in the time are lost.
    return midnightOf(date).dateByAddingTimeInterval(hour(time) * 3600 + minute(time) * 60 +
                                                     second(time));
}

Date dateAppendTimeStr(Date date, const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t colon; (colon = text.find(':', start)) != std::string::npos; start = colon + 1) {
        parts.push_back(text.substr(start, colon - start));
    }
    // The remainder after the last colon is always added, so the list is never empty: "9:" gives
    // "9" and "", and the empty part reads as 0.
    parts.push_back(text.substr(start));
    Date midnight = midnightOf(date);
    if (parts.size() < 2) return midnight;
    // Computed in double because leadingInt can return values near INT_MAX, which would overflow
    // an int here. "9:30" gives 32400 + 1800 = 34200 seconds.
    double seconds = leadingInt(parts[0]) * 3600.0 + leadingInt(parts[1]) * 60.0;
    if (parts.size() > 2) seconds += leadingInt(parts[2]);
    return midnight.dateByAddingTimeInterval(seconds);
}

bool isBetweenDate(Date date, Date from, Date to) {
    // Both ends are excluded, so a date equal to either limit is not between them.
    return date > from && date < to;
}

// Counts calendar days, not full 24-hour spans: from 23:00 on the 1st to 01:00 on the 2nd is 1,
// because both sides are first moved to midnight.
int newDiffDayOfDaysBetween(Date startDate, Date endDate) {
    return static_cast<int>(
        sharedCalendar().difference(CalendarUnit::Day, midnightOf(startDate), midnightOf(endDate)));
}

int64_t diffMinOfDaysBetween(Date startDate, Date endDate) {
    return sharedCalendar().difference(CalendarUnit::Minute, startDate, endDate);
}

int64_t diffSecondOfDaysBetween(Date startDate, Date endDate) {
    return sharedCalendar().difference(CalendarUnit::Second, startDate, endDate);
}

int daysAgo(Date date) {
    // Counts full days elapsed from the exact time, so at 01:00 a date of 23:00 the evening before
    // still gives 0.
    return static_cast<int>(sharedCalendar().difference(CalendarUnit::Day, date, Date::now()));
}

int daysAgoAgainstMidnight(Date date) {
    // Measures from the date's midnight in 86400-second days: at 01:00, yesterday at 23:00 gives
    // 25 hours and so 1. The cast cuts toward zero, so a midnight less than a day ahead gives 0.
    return static_cast<int>(Date::now().timeIntervalSinceDate(midnightOf(date)) / 86400.0);
}

std::string stringFromWeekday(int index, bool isShort) {
    if (index < 0 || index > 6) return "";
    fnd::DateFormatter& f = sharedDateFormatter();
    // Resets the shared formatter to the current locale, and this setting stays on it after the
    // call.
    f.setLocale(fnd::Locale::current());
    auto names = isShort ? f.shortWeekdaySymbols() : f.weekdaySymbols();
    return index < static_cast<int>(names.size()) ? names[index] : "";
}

std::string stringEnFromWeekday(int index) {
    if (index < 0 || index > 6) return "";
    // Uses its own formatter so that the English locale does not leak into the shared one.
    fnd::DateFormatter f;
    f.setLocale(fnd::Locale("en_US"));
    auto names = f.shortWeekdaySymbols();
    return index < static_cast<int>(names.size()) ? names[index] : "";
}

namespace {

// The locale writes the year first when, in its year-month-day text of the
// date, "<year>." comes before "<month>." (a piece that is missing counts as
// the last position).
bool yearFirstIn(Date date) {
    std::string text = localStringWithFormat(date, "yMd");
    for (char& c : text) {
        if (c == '-' || c == '/') c = '.';
    }
    // "2024. 3. 5." finds the year at 0 and the month at 6, so the year is first. "3/5/2024"
    // becomes "3.5.2024", where "2024." is missing and counts as last. If both are missing the
    // answer is false.
    size_t yearAt = text.find(std::to_string(year(date)) + ".");
    size_t monthAt = text.find(std::to_string(month(date)) + ".");
    return yearAt < monthAt;
}

}  // namespace

std::string stringFromStartEnd(Date startDate, Date endDate) {
    // The year is written once, at the outer edge: on the start date when the locale puts it
    // first, otherwise on the end date. The texts passed on are templates, so the locale settles
    // the final punctuation.
    bool yearFirst = yearFirstIn(startDate);
    std::string start = localStringWithFormat(startDate, yearFirst ? "y. M. d." : "M. d.");
    std::string end = localStringWithFormat(endDate, yearFirst ? "M. d." : "y. M. d.");
    return start + " ~ " + end;
}

bool isYearFirst() {
    return yearFirstIn(Date::now());
}

std::string stringForDisplayFromDate(Date date) {
    return stringForDisplayFromDate(date, false);
}

std::string stringForDisplayFromDate(Date date, bool prefixed) {
    return stringForDisplayFromDate(date, prefixed, false);
}

std::string stringForDisplayFromDate(Date date, bool prefixed, bool alwaysDisplayTime) {
    Date now = Date::now();
    Date midnight = sharedCalendar().startOfDay(now);
    std::string pattern;
    // Later than today's midnight covers future dates as well. Midnight itself is not later and
    // falls to the branch below. The time is shown here whatever alwaysDisplayTime says.
    if (date > midnight) {
        pattern = prefixed ? "'at' h:mm a" : "h:mm a";
    } else {
        // The limit is the present time of day seven days back, so a moment shortly after it shows
        // the same weekday name as today.
        if (date > addDay(now, -7)) {
            pattern = alwaysDisplayTime ? "EEEE h:mm a" : "EEEE";
        } else if (year(date) < year(now)) {
            pattern = alwaysDisplayTime ? "MMM d, yyyy h:mm a" : "MMM d, yyyy";
        } else {
            pattern = alwaysDisplayTime ? "MMM d h:mm a" : "MMM d";
        }
        // The quotes make the word literal text in the pattern; unquoted letters would be read as
        // date fields.
        if (prefixed) pattern = "'on' " + pattern;
    }
    fnd::DateFormatter& f = sharedDateFormatter();
    f.setDateFormat(pattern);
    return f.stringFromDate(date);
}

}  // namespace DateHelper
