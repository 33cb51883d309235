#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/foundation/Regex.h"

namespace mbtest {

// The first way in which fnd::Regex answers differently from ICU's own
// matcher (compiled with the same options, every match found in turn) for a
// pattern over a text: ranges of every match and group, the counts, the
// match texts, and a replacement with "<$1|$0>". Empty when they agree, or
// when ICU does not take the pattern (then fnd::Regex must not either).
// A search ICU gives up on (its time limit or its backtracking stack) is
// not compared.
struct ReferenceLimits {
    // ICU's time limit, in its units of ten thousand steps, and the most
    // its backtracking stack may take (8 MB is ICU's own).
    int32_t time = 300;
    int32_t stackBytes = 8 << 20;
};
std::string regexDifference(std::string_view pattern, fnd::Regex::Options options,
                            std::string_view text, const ReferenceLimits& limits = {});

}  // namespace mbtest
