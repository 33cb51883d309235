#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fnd {

// Numbers from the system's cryptographically secure generator (OpenSSL).
// A failing generator ends the process: carrying on with guessable values
// would be worse, and on Linux it does not fail once the kernel is seeded.
class Random {
  public:
    // `count` random bytes.
    static std::string bytes(std::size_t count);
    // A uniformly distributed integer in [low, high], both ends included,
    // without modulo bias. When high < low the answer is low.
    static std::int64_t uniform(std::int64_t low, std::int64_t high);
};

}  // namespace fnd
