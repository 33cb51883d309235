/*
 * Shifts a date so that UTC shows its local reading, and formats dates in UTC.
 */
#include "foundation/UTCDateUtil.h"

#include "foundation/DateHelper.h"
#include "platform/foundation/DateFormatter.h"

namespace {

fnd::DateFormatter utcFormatter(const std::string& format) {
    fnd::DateFormatter f;
    f.setTimeZone(fnd::TimeZone("UTC"));
    f.setDateFormat(format);
    return f;
}

}  // namespace

std::optional<fnd::Date> UTCDateUtil::UTCDateFromDate(fnd::Date date) {
    const std::string format = DateHelper::timestampFormatString();
    // Writes the local reading as text and reads it back as UTC: 09:00 in a UTC+9 zone becomes
    // 09:00 UTC, nine hours after the original instant.
    return utcFormatter(format).dateFromString(DateHelper::stringWithFormat(date, format));
}

std::optional<int64_t> UTCDateUtil::UTCNumberFromDate(fnd::Date date) {
    auto utc = UTCDateFromDate(date);
    if (!utc) return std::nullopt;
    return DateHelper::timeIntervalMillisecond(*utc);
}

std::string UTCDateUtil::UTCStringFromDateWithFormat(fnd::Date date, const std::string& format) {
    return utcFormatter(format).stringFromDate(date);
}
