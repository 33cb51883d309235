#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/http/HttpMessage.h"

struct sockaddr;

namespace fnd {
class RunLoop;
}

namespace http {

// One part of a multipart/form-data body, as its headers name it.
struct Part {
    std::string name;
    std::string fileName;
    std::string contentType;
};

// Where a streamed multipart body goes: the parts in order, each part's
// bytes in as many calls as the body arrived in. A false answer ends the
// request (the connection is closed).
class PartSink {
  public:
    virtual ~PartSink() = default;
    virtual bool data(const Part& part, std::uint64_t offset, const char* bytes,
                      std::size_t size) = 0;
};

// An HTTP/1.1 server on libmicrohttpd, run on a run loop's thread through
// the loop's descriptor watch (one epoll descriptor) and timers, so its
// handlers run on that thread beside the loop's other work. It accepts GET,
// HEAD and POST (other methods: 405), keeps connections alive, needs a
// Content-Length on a POST (411), reads a query's arguments and a
// url-encoded body's fields through the library, accumulates any other body
// up to a cap (413 beyond it) and streams a multipart/form-data body to a
// sink instead. Connections are bounded in total and per peer address (a
// connection beyond either is closed at once) and closed after an idle
// time-out.
class HttpServer {
  public:
    using Handler = std::function<Reply(const Request&)>;

    struct Options {
        // The one address to listen on (dotted IPv4) and the port (0: any free).
        std::string address = "127.0.0.1";
        std::uint16_t port = 0;
        std::size_t maxBody = 1 << 20;
        std::size_t maxConnections = 256;
        // Connections one peer address may hold; zero leaves them unbounded.
        unsigned maxConnectionsPerPeer = 0;
        unsigned connectionTimeoutSeconds = 30;
        // Whether a peer may connect at all (default: any).
        std::function<bool(const sockaddr&)> acceptPeer;
        // Looks at a request's headers before its body is read; a reply
        // answers it at once (its body is not read).
        std::function<std::optional<Reply>(const Request&)> screen;
        // The sink of a multipart/form-data POST, given its headers;
        // nullptr: the request is refused with 415.
        std::function<std::unique_ptr<PartSink>(const Request&)> partSink;
    };

    enum class StartError { None, PortInUse, AddressUnavailable, Failed };
    struct Started {
        std::unique_ptr<HttpServer> server;
        StartError error = StartError::None;
        std::string message;  // for the log
    };

    // Listens and starts serving on `loop` (its thread calls `handler`).
    static Started start(Options options, Handler handler, fnd::RunLoop& loop);
    // Stops listening and closes every connection.
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    std::uint16_t port() const;
    const std::string& address() const;

  private:
    struct Impl;
    explicit HttpServer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace http
