#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "platform/net/Error.h"
#include "platform/net/URLRequest.h"

// The outcome of one exchange with a cloud endpoint. A status-200 reply is
// never an error: its body is `data`, and `document` or `list` when it is a
// JSON object or array (at most one of them). Any other outcome has `error`.
struct CloudResponse {
    std::optional<net::URLRequest> request;  // nothing for the offline failure
    std::optional<net::Data> data;
    std::shared_ptr<const nlohmann::json> document;
    std::shared_ptr<const nlohmann::json> list;
    std::optional<net::Error> error;
    // What the server's error body said for developers ("stack").
    std::string errorDebugDescription;
};
