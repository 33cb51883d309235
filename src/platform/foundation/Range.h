#pragma once

#include <cstddef>
#include <cstdint>

namespace fnd {

// "Not found" for a location, as the phone platform spells it (the largest
// signed index), so that code comparing against it reads the same.
inline constexpr std::size_t NotFound = static_cast<std::size_t>(INT64_MAX);

// A span of a text counted in UTF-16 code units, the unit the phone platform
// measures texts in (an emoji counts 2, a Hangul syllable 1).
struct Range {
    std::size_t location = NotFound;
    std::size_t length = 0;

    constexpr std::size_t end() const { return location + length; }
    constexpr bool found() const { return location != NotFound; }
    constexpr bool operator==(const Range&) const = default;
};

}  // namespace fnd
