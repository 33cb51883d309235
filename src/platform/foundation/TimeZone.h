#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Date.h"

namespace fnd {

// A time zone by its Olson identifier ("Asia/Seoul", "UTC", "GMT"). An
// identifier the zone database does not know behaves as GMT, as the
// platform's zones do.
class TimeZone {
  public:
    TimeZone() : identifier_("GMT") {}
    explicit TimeZone(std::string identifier) : identifier_(std::move(identifier)) {}

    // The device's time zone (device.json), read at the time of the call.
    static TimeZone current();
    // The zone of that name, or nothing when the zone database lacks it.
    static std::optional<TimeZone> named(const std::string& identifier);

    const std::string& identifier() const { return identifier_; }
    // Offset from GMT at the given moment, daylight saving included.
    int secondsFromGMT(Date date) const;

    bool operator==(const TimeZone&) const = default;

  private:
    std::string identifier_;
};

}  // namespace fnd
