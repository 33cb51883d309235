/*
 * Looks up time zones in ICU by identifier; a TimeZone holds just the name, and each offset query
 * resolves it again.
 */
#include "platform/foundation/TimeZone.h"

#include <unicode/ucal.h>

#include "platform/foundation/DateIcu.h"
#include "platform/foundation/Device.h"

namespace fnd {

TimeZone TimeZone::current() {
    return TimeZone(Device::current()->timeZone);
}

std::optional<TimeZone> TimeZone::named(const std::string& identifier) {
    if (identifier.empty()) return std::nullopt;
    auto zone = icu_date::zone(identifier);
    if (*zone == icu::TimeZone::getUnknown()) return std::nullopt;
    return TimeZone(identifier);
}

int TimeZone::secondsFromGMT(Date date) const {
    auto zone = icu_date::zone(identifier_);
    int32_t raw = 0;
    int32_t dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    // The false says that the date is in UTC, not local wall time.
    zone->getOffset(icu_date::toUDate(date), false, raw, dst, status);
    if (U_FAILURE(status)) return 0;
    // ICU's offsets are in milliseconds: 32400000 + 0 for Asia/Seoul gives 32400.
    return (raw + dst) / 1000;
}

}  // namespace fnd
