#pragma once

#include <functional>
#include <optional>

#include "platform/net/Error.h"
#include "platform/net/URLRequest.h"

namespace URLSessionEasy {

// Sends the request on the process's session and blocks the calling thread
// until the exchange ends (only the request's time-out bounds the wait).
// Fills `response` and `error` when given; returns the body only when there
// was no transport error. An HTTP error status is an answer, not an error.
std::optional<net::Data> dataSynchronousWithRequest(
    const net::URLRequest& request, std::optional<net::HTTPURLResponse>* response = nullptr,
    std::optional<net::Error>* error = nullptr);

using DataCompletion =
    std::function<void(std::optional<net::Data> data, std::optional<net::HTTPURLResponse> response,
                       std::optional<net::Error> error)>;

// Sends the request in the background; the completion runs on the main run
// loop with what the exchange gave.
void dataWithRequest(const net::URLRequest& request, DataCompletion completion);

}  // namespace URLSessionEasy
