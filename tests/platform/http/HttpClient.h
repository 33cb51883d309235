#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/http/HttpMessage.h"

namespace httptest {

// A reply as the client read it off the wire.
struct Wire {
    std::string raw;  // every byte the server sent until it closed
    int status() const;
    std::string header(const std::string& name) const;  // of the first reply
    std::string body() const;                           // of the first reply
};

// Sends the pieces to 127.0.0.1:port one write each (a short pause between
// them so that the server reads them apart) from a thread of its own, runs
// the main loop meanwhile, and reads until the server closes. `read`, when
// given, consumes the reply instead (for large bodies) and returns the
// number of bytes it read.
Wire exchange(uint16_t port, const std::vector<std::string>& pieces, int pauseMillis = 2);
// The same from the loopback address `source` (127.0.0.x), so that tests can
// act as different peers.
Wire exchangeFrom(const std::string& source, uint16_t port, const std::string& request);

// The pairs of a url-encoded text ("a=1&b=x%20y"), decoded as the server
// decodes a browser's form: input for handlers called without a server.
http::Headers formOf(std::string_view text);
uint64_t exchangeCounting(uint16_t port, const std::string& request, std::string& head);

}  // namespace httptest
