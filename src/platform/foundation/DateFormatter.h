#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"

namespace fnd {

enum class DateStyle { None, Short, Medium, Long, Full };

// Formats and parses dates with ICU pattern letters ("yyyy-MM-dd HH:mm:ss"),
// with the platform formatter's defaults: device locale and time zone,
// Gregorian calendar, non-lenient parsing that must consume the whole text
// and fails on impossible dates ("20230231"), and fields the pattern lacks
// taken from 1 January 2000, 00:00. Not safe for concurrent use of one
// instance.
class DateFormatter {
  public:
    DateFormatter();
    // With this locale and zone: reads none of the device's settings, so it
    // may be made on any thread.
    DateFormatter(const Locale& locale, const TimeZone& timeZone);
    ~DateFormatter();
    DateFormatter(const DateFormatter&) = delete;
    DateFormatter& operator=(const DateFormatter&) = delete;
    DateFormatter(DateFormatter&&) noexcept;
    DateFormatter& operator=(DateFormatter&&) noexcept;

    // A fixed pattern; replaces any pattern from styles or a template.
    void setDateFormat(const std::string& pattern);
    const std::string& dateFormat() const;
    // The formatter's locale's own pattern for a template of fields ("yMd",
    // "MMM", "j"), fixed at the time of the call.
    void setLocalizedDateFormatFromTemplate(const std::string& templateText);
    // The pattern a locale uses for a template of fields.
    static std::string dateFormatFromTemplate(const std::string& templateText,
                                              const Locale& locale);
    // The locale's pattern for these styles (both None: the empty pattern);
    // follows later locale changes.
    void setDateStyle(DateStyle style);
    void setTimeStyle(DateStyle style);

    const Locale& locale() const;
    void setLocale(const Locale& locale);
    const TimeZone& timeZone() const;
    void setTimeZone(const TimeZone& timeZone);
    // Takes the calendar's first weekday and minimum days of the first week
    // (a copy: later changes to the calendar do not reach the formatter).
    void setCalendar(const Calendar& calendar);
    void setLenient(bool lenient);

    std::string stringFromDate(Date date) const;
    // Nothing when the text does not parse as a whole.
    std::optional<Date> dateFromString(const std::string& text) const;

    // Weekday names of the locale, index 0 = Sunday … 6 = Saturday.
    std::vector<std::string> weekdaySymbols() const;
    std::vector<std::string> shortWeekdaySymbols() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace fnd
