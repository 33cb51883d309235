#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace net {

// Bytes of a request or response body, held as they travel (no encoding).
using Data = std::string;

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// Value of the first header named `name` (compared without case), or
// nullptr when there is none.
const std::string* findHeader(const HeaderList& headers, std::string_view name);

// One prepared HTTP request. Everything about it is the caller's: the session
// sends it as it stands.
struct URLRequest {
    // The default of the platform's URL loader.
    static constexpr double kDefaultTimeoutSeconds = 60;
    // Large enough for a backup or a photo, small enough that a runaway or
    // hostile server cannot exhaust memory.
    static constexpr std::size_t kDefaultMaxResponseBytes = std::size_t{256} << 20;

    std::string url;
    std::string method = "GET";
    HeaderList headers;  // sent in this order
    Data body;
    // Idle time-out: the request fails when no byte moves for this long
    // (connecting included). Zero or less means the default.
    double timeoutSeconds = kDefaultTimeoutSeconds;
    // The response body may not grow beyond this; the transfer is stopped as
    // soon as it would.
    std::size_t maxResponseBytes = kDefaultMaxResponseBytes;
    // Streaming a large body: when set, the body is read from this file as
    // it is sent (`body` is ignored), and the answer's body is written to
    // this file (created or replaced, owner-only) instead of held in memory;
    // then the result's data is empty and maxResponseBytes bounds the file.
    std::filesystem::path bodyFile;
    std::filesystem::path responseFile;

    URLRequest() = default;
    explicit URLRequest(std::string address) : url(std::move(address)) {}

    // Sets a header, replacing an earlier one of the same name.
    void setValue(std::string value, std::string_view field);
    // The header's value, or nullptr.
    const std::string* value(std::string_view field) const { return findHeader(headers, field); }
};

// The answer of an HTTP server. Any status, 500 included, is an answer.
struct HTTPURLResponse {
    int statusCode = 0;
    HeaderList headers;  // in the order received, of the final answer
    std::string url;     // the address that answered, after redirects

    const std::string* value(std::string_view field) const { return findHeader(headers, field); }
};

}  // namespace net
