#pragma once

// Internal to the date layer (never included by a public header): the
// conversions between our date values and ICU's.

#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <memory>
#include <string>

#include "platform/foundation/Date.h"

namespace fnd {
class Calendar;

struct CalendarAccess {
    static const icu::Calendar& icu(const Calendar& calendar);
};
}  // namespace fnd

namespace fnd::icu_date {

inline UDate toUDate(Date date) {
    return date.timeIntervalSince1970() * 1000.0;
}
inline Date fromUDate(UDate millis) {
    return Date::from1970Seconds(millis / 1000.0);
}

std::string toUtf8(const icu::UnicodeString& text);
icu::UnicodeString fromUtf8(const std::string& text);

// The ICU locale for an identifier, always with the Gregorian calendar, as
// the whole system reckons in it whatever the locale's own calendar.
icu::Locale gregorianLocale(const std::string& identifier);
// The zone for an identifier; unknown names give ICU's unknown zone (GMT).
std::unique_ptr<icu::TimeZone> zone(const std::string& identifier);

}  // namespace fnd::icu_date
