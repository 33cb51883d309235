/*
 * Wraps the process's shared URLSession in a blocking form that returns the body and a background
 * form that hands the whole outcome to a callback.
 */
#include "online/URLSessionEasy.h"

#include "platform/net/URLSession.h"

namespace URLSessionEasy {

std::optional<net::Data> dataSynchronousWithRequest(const net::URLRequest& request,
                                                    std::optional<net::HTTPURLResponse>* response,
                                                    std::optional<net::Error>* error) {
    auto result = net::URLSession::shared().dataTask(request);
    if (response) *response = result.response;
    if (error) *error = result.error;
    // Both out-parameters are already filled here, so a caller that gets no body can still read
    // the error.
    if (result.error) return std::nullopt;
    return std::move(result.data);
}

void dataWithRequest(const net::URLRequest& request, DataCompletion completion) {
    net::URLSession::shared().dataTask(request, [completion = std::move(completion)](auto result) {
        if (completion) {
            completion(std::move(result.data), std::move(result.response), std::move(result.error));
        }
    });
}

}  // namespace URLSessionEasy
