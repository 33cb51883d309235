#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Date.h"

// Conversions between the device's wall clock and UTC.
class UTCDateUtil {
  public:
    // The instant at which a UTC clock shows the date's wall-clock reading in
    // the device time zone (whole seconds).
    static std::optional<fnd::Date> UTCDateFromDate(fnd::Date date);
    // That instant as Unix milliseconds.
    static std::optional<int64_t> UTCNumberFromDate(fnd::Date date);
    // The date formatted with the pattern in the time zone "UTC".
    static std::string UTCStringFromDateWithFormat(fnd::Date date, const std::string& format);
};
