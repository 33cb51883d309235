#pragma once

#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>

// A server's reply read as JSON, within bounds. A body larger than kMaxBytes
// is not read, and one nesting containers deeper than fnd::Json::kMaxDepth
// is refused, so that neither the parse nor the code that walks, masks and
// logs the value afterwards can run out of stack or time on a hostile reply.
class ReplyJson {
  public:
    static constexpr std::size_t kMaxBytes = std::size_t{64} << 20;

    // The value the body holds; nothing when it is not JSON or beyond the
    // bounds. `refused` (when given) tells a body beyond the bounds from one
    // that is simply not JSON.
    static std::optional<nlohmann::json> parse(std::string_view body, bool* refused = nullptr);
};
