#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/net/Error.h"
#include "platform/net/URLRequest.h"

namespace net {

// Sends HTTP requests (http and https only; certificates are verified).
// Redirects are followed for GET and HEAD; other methods get the redirect
// answer itself. While the machine is offline (see Reachability) a request
// to anything but this machine fails at once with NotConnectedToInternet.
class URLSession {
  public:
    // What one exchange gave. Either an answer (response and data, any
    // status) or a transport error, never both.
    struct Result {
        std::optional<Data> data;
        std::optional<HTTPURLResponse> response;
        std::optional<Error> error;
    };
    using Completion = std::function<void(Result)>;

    URLSession();
    // Stops the session: background exchanges still running are abandoned
    // and their completions never run.
    ~URLSession();
    URLSession(const URLSession&) = delete;
    URLSession& operator=(const URLSession&) = delete;

    // The process's session.
    static URLSession& shared();

    // Sends the request on the calling thread and waits until the exchange
    // ends; only the request's own time-out bounds the wait.
    Result dataTask(const URLRequest& request);

    // Sends the request in the background and returns at once. The
    // completion runs later on the main run loop, also for a request that
    // fails before anything is sent.
    void dataTask(URLRequest request, Completion completion);

    // Background exchanges whose completions have not run yet, so that a
    // caller can tell when every answer it started is in.
    int unfinishedTasks() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace net
