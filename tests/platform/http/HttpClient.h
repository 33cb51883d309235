#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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
uint64_t exchangeCounting(uint16_t port, const std::string& request, std::string& head);

}  // namespace httptest
