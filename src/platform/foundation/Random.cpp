#include "platform/foundation/Random.h"

#include <openssl/rand.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <limits>

#include "platform/foundation/Log.h"

namespace fnd {
namespace {

void fill(void* data, std::size_t size) {
    auto* p = static_cast<unsigned char*>(data);
    while (size > 0) {
        int n = static_cast<int>(std::min<std::size_t>(size, INT_MAX));
        if (RAND_bytes(p, n) != 1) {
            Log::error("Random", "the secure random generator failed");
            std::abort();
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
}

}  // namespace

std::string Random::bytes(std::size_t count) {
    std::string out(count, '\0');
    fill(out.data(), out.size());
    return out;
}

std::int64_t Random::uniform(std::int64_t low, std::int64_t high) {
    if (low >= high) return low;
    // Work in unsigned arithmetic so the full int64 range has a span too.
    std::uint64_t span = static_cast<std::uint64_t>(high) - static_cast<std::uint64_t>(low);
    std::uint64_t draw;
    if (span == std::numeric_limits<std::uint64_t>::max()) {
        fill(&draw, sizeof draw);
    } else {
        // Reject draws from the incomplete last block of size `range`, so that
        // every value is equally likely.
        std::uint64_t range = span + 1;
        std::uint64_t limit = std::numeric_limits<std::uint64_t>::max() -
                              std::numeric_limits<std::uint64_t>::max() % range;
        do {
            fill(&draw, sizeof draw);
        } while (draw >= limit);
        draw %= range;
    }
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(low) + draw);
}

}  // namespace fnd
