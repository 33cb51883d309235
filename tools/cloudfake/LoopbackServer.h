#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mbtest {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// What the server answers to one request.
struct HttpReply {
    int status = 200;
    HttpHeaders headers{};
    std::string body{};
    // Waits this long before answering (cut short when the server stops).
    std::chrono::milliseconds delay{0};
    // Sends the body in chunks without a declared length.
    bool chunked = false;
    // Closes the connection without answering at all.
    bool dropConnection = false;
    // Declares the whole body's length but sends only this many bytes of it
    // before closing the connection (a transfer cut short); negative: all.
    long truncateAfter = -1;
    // Sends this file's content as the body (read as it goes out) instead
    // of `body`.
    std::filesystem::path bodyFile{};
};

// A request as the server received it.
struct HttpRequest {
    std::string method;
    std::string path;    // decoded, without the query
    std::string target;  // as sent: path and query, still encoded
    HttpHeaders headers;
    std::string body;   // empty when the body went to bodyFile
    HttpHeaders query;  // the query's names and values, decoded
    // Where the body was written as it arrived, when a body sink chose a
    // file for it (see LoopbackServer::sinkBodies); bodySize is its length.
    std::filesystem::path bodyFile;
    std::uint64_t bodySize = 0;

    // The value of the first query member of that name, or "" when absent.
    std::string queryValue(std::string_view name) const;
    // The first header of that name (any case), or "" when absent.
    std::string header(std::string_view name) const;
};

// An HTTP/1.1 server on 127.0.0.1 (at a free port unless one is asked for),
// for tests of code that talks to servers and for the local cloud. It answers scripted replies by method and path and
// records every request. Unscripted requests go to the handler, if one is
// set, else get 404.
class LoopbackServer {
  public:
    // Port 0: the system picks a free one. Throws when it cannot listen.
    explicit LoopbackServer(uint16_t port = 0);
    // Stops the server; requests still waiting on a delay are cut short.
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    uint16_t port() const;
    // "http://127.0.0.1:<port>" followed by `path`.
    std::string url(std::string_view path = "/") const;

    // Adds a reply for requests of this method and path. Replies are used
    // in the order given; the last one keeps answering.
    void reply(std::string method, std::string path, HttpReply reply);
    // Forgets the scripted replies (not the recorded requests).
    void clearReplies();
    // Answers what no scripted reply answers: the handler sees each such
    // request (on the server's threads, one per connection, so it must
    // lock what it shares) and gives the reply, or nothing for 404. One
    // handler at a time; an empty one removes it, and handle() returns once
    // no call of the earlier handler is running.
    using Handler = std::function<std::optional<HttpReply>(const HttpRequest& request)>;
    void handle(Handler handler);

    // Chooses, when a request's head has arrived, a file its body is
    // written into as it arrives instead of memory (an empty path keeps it
    // in memory), so large uploads never sit in the test's memory. The
    // sink runs on the server's threads.
    using BodySink = std::function<std::filesystem::path(const HttpRequest& head)>;
    void sinkBodies(BodySink sink);

    // The requests received so far, in order of arrival.
    std::vector<HttpRequest> requests() const;
    // Waits until `count` requests have arrived; false when `timeout` of real
    // time passed first. For requests sent from other threads.
    bool waitForRequests(size_t count,
                         std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
    void clearRequests();
    // Off: requests are no longer kept (a server that runs for hours).
    void keepRequests(bool keep);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace mbtest
