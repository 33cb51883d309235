/*
 * Scales a byte count down by powers of 1000 until it fits a unit, then has NumberFormatter write
 * it with that unit's number of decimals.
 */
#include "platform/foundation/ByteCountFormatter.h"

#include <cmath>
#include <cstdlib>

#include "platform/foundation/NumberFormatter.h"

namespace fnd {

std::string ByteCountFormatter::stringFromByteCount(std::int64_t count) {
    if (count == 0) return "Zero KB";
    static constexpr const char* kUnits[] = {"bytes", "KB", "MB", "GB", "TB", "PB", "EB"};
    static constexpr int kDigits[] = {0, 0, 1, 2, 2, 2, 2};
    constexpr int kLast = 6;

    const double bytes = static_cast<double>(count);
    int unit = 0;
    double value = bytes;
    while (unit < kLast && std::abs(value) >= 1000) value = bytes / std::pow(1000.0, ++unit);
    // 999,999 bytes would round to "1,000 KB": the next unit reads better.
    const double step = std::pow(10.0, kDigits[unit]);
    // The test rounds with the current unit's decimals: 999,960,000 is 999.96 MB, which at one
    // decimal becomes 1000, so it moves on to GB.
    if (unit < kLast && std::abs(std::nearbyint(value * step) / step) >= 1000)
        value = bytes / std::pow(1000.0, ++unit);

    NumberFormatter formatter(NumberFormatter::Style::Decimal);
    formatter.setMaximumFractionDigits(kDigits[unit]);
    const std::string number = formatter.stringFromNumber(value);
    // Tests the count, not the rounded value, so -1 is singular too.
    if (unit == 0 && std::llabs(count) == 1) return number + " byte";
    return number + " " + kUnits[unit];
}

}  // namespace fnd
