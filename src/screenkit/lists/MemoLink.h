#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Range.h"

// The web addresses in a memo's body and what a tap on one may open.
// Matching looks only at runs without white space (an address holds none)
// and skips runs longer than kMaxRun, so a body of any size is matched in
// time proportional to its length.
struct MemoLink {
    static constexpr std::size_t kMaxRun = 2048;  // bytes

    enum class Open {
        Direct,   // http and https
        Confirm,  // mailto and tel: only after the person agrees
        Refuse,   // any other scheme
    };

    fnd::Range range;  // UTF-16 units of the body
    std::string url;   // the address to open: "https://" put before one without a scheme

    static std::vector<MemoLink> find(std::string_view body);
    static Open openKind(std::string_view url);
};
