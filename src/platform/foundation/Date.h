#pragma once

#include <compare>
#include <cstdint>

namespace fnd {

// A point in time, as the phone platform keeps it: seconds (with fraction)
// since 2001-01-01 00:00 UTC. The store writes dates in this unit.
class Date {
  public:
    // Seconds between 1970-01-01 and 2001-01-01.
    static constexpr double kReferenceFrom1970 = 978307200.0;

    constexpr Date() = default;
    static constexpr Date fromReferenceSeconds(double seconds) { return Date(seconds); }
    static constexpr Date from1970Seconds(double seconds) {
        return Date(seconds - kReferenceFrom1970);
    }
    // Now, from the installed clock.
    static Date now();
    static constexpr Date distantPast() { return Date(-63114076800.0); }
    static constexpr Date distantFuture() { return Date(63113904000.0); }

    constexpr double timeIntervalSinceReferenceDate() const { return seconds_; }
    constexpr double timeIntervalSince1970() const { return seconds_ + kReferenceFrom1970; }
    constexpr double timeIntervalSinceDate(Date other) const { return seconds_ - other.seconds_; }
    constexpr Date dateByAddingTimeInterval(double seconds) const {
        return Date(seconds_ + seconds);
    }

    constexpr auto operator<=>(const Date&) const = default;

  private:
    constexpr explicit Date(double seconds) : seconds_(seconds) {}
    double seconds_ = 0.0;
};

}  // namespace fnd
