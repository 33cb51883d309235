/*
 * Serves HTTP/1.1 on an IPv4 address by running libmicrohttpd from the application's run loop
 * instead of from threads of its own. The epoll descriptor, a timer and queued tasks all lead to
 * serve(), which runs MHD and then asks when it must run again. For each request begin() makes an
 * Exchange, access() fills it over several calls and passes the finished request to the handler,
 * and end() frees it. The handler runs inside serve(), so other requests wait until it returns.
 */
#include "platform/http/HttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "platform/foundation/RunLoop.h"

namespace http {

namespace {

// The state of one request from its first header to its reply.
struct Exchange {
    std::string target;  // the URI as sent
    bool headersSeen = false;
    // From then on access() drops body data and never calls the handler.
    bool answered = false;  // a reply was queued before the body
    Request request;
    std::unique_ptr<PartSink> sink;
    // Reads a multipart body into the sink or a url-encoded one into the
    // request's form.
    MHD_PostProcessor* parts = nullptr;
    // Refilled by onPart() for each piece of data.
    Part part;
    // Makes access() end the request without calling the handler.
    bool sinkFailed = false;

    // Destroying the processor may still deliver a last piece; this body runs before the members
    // go, so the form and the sink are still there to take it.
    ~Exchange() {
        if (parts) MHD_destroy_post_processor(parts);
    }
};

// MHD passes a null value for a query argument without "=", which is kept as an empty string.
MHD_Result collect(void* cls, MHD_ValueKind, const char* key, const char* value) {
    static_cast<Headers*>(cls)->emplace_back(key ? key : "", value ? value : "");
    return MHD_YES;
}

// A prefix is enough because a Content-Type may carry parameters, as in "multipart/form-data;
// boundary=x".
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           ::strncasecmp(text.data(), prefix.data(), prefix.size()) == 0;
}

std::string peerOf(MHD_Connection* connection) {
    const MHD_ConnectionInfo* info =
        MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    if (!info || !info->client_addr) return {};
    // The buffer is zeroed, so an address of another family gives an empty string, and it is large
    // enough for either form.
    char text[INET6_ADDRSTRLEN] = {};
    const sockaddr* address = info->client_addr;
    if (address->sa_family == AF_INET)
        ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text,
                    sizeof text);
    else if (address->sa_family == AF_INET6)
        ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, text,
                    sizeof text);
    return text;
}

// Turns a reply into an MHD response. For a file, type and size are read from the open descriptor,
// so they belong to the file that is sent even if the path is replaced meanwhile.
MHD_Result queue(MHD_Connection* connection, const Request& request, const Reply& reply) {
    MHD_Response* response = nullptr;
    unsigned status = static_cast<unsigned>(reply.status);
    Headers extra;
    if (reply.file) {
        const int fd = ::open(reply.file->c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            if (fd >= 0) ::close(fd);
            // This reply has no file, so the recursion ends after one step. The original reply's
            // headers are not sent.
            return queue(connection, request, Reply::text(404, "Not Found", "text/plain"));
        }
        const uint64_t size = static_cast<uint64_t>(st.st_size);
        extra.emplace_back("Accept-Ranges", "bytes");
        const std::string rangeHeader = request.header("Range");
        std::optional<ByteRange> range;
        // A range applies only to a plain 200; with another status the file goes out whole.
        if (!rangeHeader.empty() && status == 200) range = parseByteRange(rangeHeader, size);
        if (range && !range->satisfiable) {
            ::close(fd);
            response = MHD_create_response_from_buffer(0, nullptr, MHD_RESPMEM_PERSISTENT);
            status = 416;
            extra.emplace_back("Content-Range", "bytes */" + std::to_string(size));
        } else if (range) {
            // Both ends are inclusive: 0 to 499 is 500 bytes.
            const uint64_t length = range->last - range->first + 1;
            response = MHD_create_response_from_fd_at_offset64(length, fd, range->first);
            status = 206;
            extra.emplace_back("Content-Range", "bytes " + std::to_string(range->first) + "-" +
                                                    std::to_string(range->last) + "/" +
                                                    std::to_string(size));
        } else {
            // The response takes over the descriptor and closes it when it is freed, so it must
            // not be closed here after success.
            response = MHD_create_response_from_fd64(size, fd);
        }
        if (!response) ::close(fd);
    } else {
        // MHD sends the body after this call has returned, when the caller's reply may be gone, so
        // it must copy the bytes.
        response = MHD_create_response_from_buffer(
            reply.body.size(), const_cast<char*>(reply.body.data()), MHD_RESPMEM_MUST_COPY);
    }
    if (!response) return MHD_NO;
    for (const auto& [name, value] : reply.headers)
        MHD_add_response_header(response, name.c_str(), value.c_str());
    for (const auto& [name, value] : extra)
        MHD_add_response_header(response, name.c_str(), value.c_str());
    const MHD_Result queued = MHD_queue_response(connection, status, response);
    // Queueing takes a reference of its own; this drops ours, whether or not queueing worked.
    MHD_destroy_response(response);
    return queued;
}

// Answers while the body may still be on its way; the flag tells access() to discard it.
MHD_Result refuse(MHD_Connection* connection, Exchange& exchange, const Reply& reply) {
    exchange.answered = true;
    return queue(connection, exchange.request, reply);
}

// Called for each piece of a part, with `offset` counting from the start of that part's data. It
// uses the sink unchecked, so firstCall() sets the sink before making the processor.
MHD_Result onPart(void* cls, MHD_ValueKind, const char* key, const char* fileName,
                  const char* contentType, const char*, const char* data, uint64_t offset,
                  size_t size) {
    auto* exchange = static_cast<Exchange*>(cls);
    exchange->part.name = key ? key : "";
    exchange->part.fileName = fileName ? fileName : "";
    exchange->part.contentType = contentType ? contentType : "";
    if (!exchange->sink->data(exchange->part, offset, data, size)) {
        exchange->sinkFailed = true;
        return MHD_NO;
    }
    return MHD_YES;
}

// One url-encoded field, in as many calls as its value came in.
MHD_Result onField(void* cls, MHD_ValueKind, const char* key, const char*, const char*,
                   const char*, const char* data, uint64_t offset, size_t size) {
    auto* form = static_cast<Headers*>(cls);
    const std::string name = key ? key : "";
    // Offset 0 starts a new entry, so "a=1&a=2" gives two. A value arriving as "hel" at 0 and "lo"
    // at 3 becomes one entry, "hello".
    if (offset == 0 || form->empty() || form->back().first != name) form->emplace_back(name, "");
    if (data && size) form->back().second.append(data, size);
    return MHD_YES;
}

}  // namespace

// MHD's callbacks hold this object by raw pointer, so it must keep its address until the daemon
// has stopped.
struct HttpServer::Impl {
    Options options;
    Handler handler;
    fnd::RunLoop& loop;
    MHD_Daemon* daemon = nullptr;
    uint16_t port = 0;
    std::shared_ptr<fnd::DescriptorWatch> watch;
    std::shared_ptr<fnd::Timer> timer;
    // Keeps at most one immediate run waiting on the loop.
    bool runQueued = false;
    // Tasks and timers queued on the loop hold this weakly: a server gone
    // before they run is not touched.
    std::shared_ptr<Impl*> alive = std::make_shared<Impl*>(this);

    Impl(Options o, Handler h, fnd::RunLoop& l)
        : options(std::move(o)), handler(std::move(h)), loop(l) {}

    // MHD_run() calls the callbacks below from inside. Its work changes the timeouts, so the next
    // run is planned afterwards.
    void serve() {
        MHD_run(daemon);
        schedule();
    }

    // MHD says how soon it must run again: at once when a connection still
    // has buffered work, else at its nearest connection timeout.
    void schedule() {
        MHD_UNSIGNED_LONG_LONG millis = 0;
        // Any other answer means that no timeout is pending; then the descriptor watch alone wakes
        // the server.
        if (MHD_get_timeout(daemon, &millis) != MHD_YES) return;
        std::weak_ptr<Impl*> token = alive;
        if (millis == 0) {
            if (runQueued) return;
            runQueued = true;
            // Going through the loop lets its other work have a turn. The flag is cleared before
            // serve(), whose own schedule() may have to queue the next run.
            loop.async([token] {
                if (auto self = token.lock()) {
                    (*self)->runQueued = false;
                    (*self)->serve();
                }
            });
            return;
        }
        // A waiting timer is kept; when it fires, serve() asks MHD for the time again.
        if (timer && timer->isValid()) return;
        // MHD counts milliseconds and the loop seconds: 2500 becomes 2.5.
        timer = loop.after(static_cast<double>(millis) / 1000.0, [token] {
            if (auto self = token.lock()) (*self)->serve();
        });
    }

    // Decides on a new connection before any request is read from it. Without an acceptPeer option
    // every peer is let in.
    static MHD_Result acceptPolicy(void* cls, const sockaddr* address, socklen_t) {
        auto* self = static_cast<Impl*>(cls);
        if (!self->options.acceptPeer || !address) return MHD_YES;
        return self->options.acceptPeer(*address) ? MHD_YES : MHD_NO;
    }

    // MHD calls this with the URI before parsing it; the pointer returned here comes back as
    // `context` in access() and end().
    static void* begin(void*, const char* uri, MHD_Connection*) {
        auto* exchange = new Exchange;
        exchange->target = uri ? uri : "";
        return exchange;
    }

    // MHD calls this for finished and broken-off requests alike, so the Exchange is freed in
    // either case.
    static void end(void*, MHD_Connection*, void** context, MHD_RequestTerminationCode) {
        delete static_cast<Exchange*>(*context);
        *context = nullptr;
    }

    // Fills the request from its headers and refuses what can be refused before the body is read.
    // The order counts: options.screen sees only requests that passed the version, method and
    // length checks, and a sink is made only for those it let through. Returning MHD_YES with no
    // reply queued asks MHD for the body.
    MHD_Result firstCall(MHD_Connection* connection, Exchange& exchange, const char* url,
                         const char* method, const char* version) {
        Request& request = exchange.request;
        request.method = method ? method : "";
        request.path = url ? url : "";
        request.version = version ? version : "";
        // MHD's `url` comes without the query, so the query is cut from the raw URI. It starts
        // after the first "?": "/a?x=1?y" gives "x=1?y".
        const size_t mark = exchange.target.find('?');
        if (mark != std::string::npos) request.query = exchange.target.substr(mark + 1);
        MHD_get_connection_values(connection, MHD_HEADER_KIND, &collect, &request.headers);
        MHD_get_connection_values(connection, MHD_COOKIE_KIND, &collect, &request.cookies);
        MHD_get_connection_values(connection, MHD_GET_ARGUMENT_KIND, &collect,
                                  &request.arguments);
        request.peer = peerOf(connection);
        request.localPort = port;

        if (request.version != MHD_HTTP_VERSION_1_1)
            return refuse(connection, exchange,
                          Reply::text(505, "HTTP Version Not Supported", "text/plain"));
        const bool post = request.method == "POST";
        if (!post && request.method != "GET" && request.method != "HEAD")
            return refuse(connection, exchange,
                          Reply::text(405, "Method Not Allowed", "text/plain")
                              .with("Allow", "GET, HEAD, POST"));
        const bool multipart =
            post && startsWithNoCase(request.header("Content-Type"), "multipart/form-data");
        const bool urlEncoded =
            post && startsWithNoCase(request.header("Content-Type"),
                                     MHD_HTTP_POST_ENCODING_FORM_URLENCODED);
        if (post) {
            // A chunked POST has no Content-Length and is therefore answered 411.
            const std::string length = request.header("Content-Length");
            if (length.empty())
                return refuse(connection, exchange,
                              Reply::text(411, "Length Required", "text/plain"));
            uint64_t size = 0;
            auto [end, ec] = std::from_chars(length.data(), length.data() + length.size(), size);
            if (ec != std::errc() || end != length.data() + length.size())
                return refuse(connection, exchange, Reply::text(400, "Bad Request", "text/plain"));
            // A multipart body goes to the sink piece by piece and is not gathered here, so
            // maxBody does not apply to it.
            if (!multipart && size > options.maxBody)
                return refuse(connection, exchange,
                              Reply::text(413, "Content Too Large", "text/plain"));
        }
        // At this point the form and the body are still empty; the decision rests on the request
        // line, headers, cookies, arguments and peer.
        if (options.screen)
            if (auto reply = options.screen(request)) return refuse(connection, exchange, *reply);
        if (multipart) {
            exchange.sink = options.partSink ? options.partSink(request) : nullptr;
            if (!exchange.sink)
                return refuse(connection, exchange,
                              Reply::text(415, "Unsupported Media Type", "text/plain"));
            // MHD makes no processor for a multipart type that names no boundary, which leads to
            // the 400 below.
            exchange.parts = MHD_create_post_processor(connection, 32 * 1024, &onPart, &exchange);
            if (!exchange.parts)
                return refuse(connection, exchange, Reply::text(400, "Bad Request", "text/plain"));
        } else if (urlEncoded) {
            // The processor keeps the address of the form, which stays put because the Exchange
            // lives on the heap until end().
            exchange.parts =
                MHD_create_post_processor(connection, 4 * 1024, &onField, &request.form);
            if (!exchange.parts)
                return refuse(connection, exchange, Reply::text(400, "Bad Request", "text/plain"));
        }
        return MHD_YES;
    }

    // MHD calls this once with the headers, then for each piece of the body, and finally with an
    // upload size of 0. Returning MHD_NO closes the connection without a reply.
    static MHD_Result access(void* cls, MHD_Connection* connection, const char* url,
                             const char* method, const char* version, const char* upload,
                             size_t* uploadSize, void** context) {
        auto* self = static_cast<Impl*>(cls);
        auto* exchange = static_cast<Exchange*>(*context);
        if (!exchange) return MHD_NO;
        if (!exchange->headersSeen) {
            exchange->headersSeen = true;
            return self->firstCall(connection, *exchange, url, method, version);
        }
        if (exchange->answered) {
            // The reply went out before the body; what still arrives is dropped.
            *uploadSize = 0;
            return MHD_YES;
        }
        // Setting the size to 0 below tells MHD that the whole piece was used; what is left over
        // would be offered again.
        if (*uploadSize) {
            if (exchange->parts) {
                if (MHD_post_process(exchange->parts, upload, *uploadSize) != MHD_YES)
                    return MHD_NO;
            } else {
                // The Content-Length check covers POST only, so this is the one limit on a body
                // sent with GET or HEAD.
                if (exchange->request.body.size() + *uploadSize > self->options.maxBody)
                    return MHD_NO;
                exchange->request.body.append(upload, *uploadSize);
            }
            *uploadSize = 0;
            return MHD_YES;
        }
        if (exchange->sinkFailed) return MHD_NO;
        // The last field is complete only once the processor is done.
        if (exchange->parts && !exchange->sink) {
            // This may call onField() once more, so it must come before the handler reads the
            // form. Clearing the pointer keeps ~Exchange() from destroying the processor twice.
            MHD_destroy_post_processor(exchange->parts);
            exchange->parts = nullptr;
        }
        const Reply reply = self->handler(exchange->request);
        return queue(connection, exchange->request, reply);
    }
};

HttpServer::HttpServer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// The watch and the timer go first, so the loop no longer calls in. Dropping `alive` turns tasks
// already queued into no-ops. The daemon stops last, while the Impl still exists, because stopping
// calls end() for open requests.
HttpServer::~HttpServer() {
    if (impl_->watch) impl_->watch->invalidate();
    if (impl_->timer) impl_->timer->invalidate();
    impl_->alive.reset();
    if (impl_->daemon) MHD_stop_daemon(impl_->daemon);
}

uint16_t HttpServer::port() const {
    return impl_->port;
}

const std::string& HttpServer::address() const {
    return impl_->options.address;
}

// On failure `server` stays empty, and `error` and `message` say why. The loop is kept by
// reference and must outlive the server.
HttpServer::Started HttpServer::start(Options options, Handler handler, fnd::RunLoop& loop) {
    Started started;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(options.port);
    if (::inet_pton(AF_INET, options.address.c_str(), &address.sin_addr) != 1) {
        started.error = StartError::AddressUnavailable;
        started.message = "not an IPv4 address";
        return started;
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        started.error = StartError::Failed;
        started.message = std::strerror(errno);
        return started;
    }
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // The backlog is at least 16: a maxConnections of 4 still gives 16.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, static_cast<int>(std::max<std::size_t>(options.maxConnections, 16))) != 0) {
        // Saved at once, because close() may overwrite errno.
        const int error = errno;
        ::close(fd);
        started.error = error == EADDRINUSE      ? StartError::PortInUse
                        : error == EADDRNOTAVAIL ? StartError::AddressUnavailable
                                                 : StartError::Failed;
        started.message = std::strerror(error);
        return started;
    }
    // With port 0 the system picks a free port, so the real one is read back from the socket.
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length);

    auto impl = std::make_unique<Impl>(std::move(options), std::move(handler), loop);
    impl->port = ntohs(bound.sin_port);
    Impl* self = impl.get();
    // No thread flag is given, so MHD works only inside MHD_run(). The port argument 0 has no
    // effect beside a ready listening socket. `self` stays valid when the unique_ptr is moved
    // later, since the object itself does not move.
    impl->daemon = MHD_start_daemon(
        MHD_USE_EPOLL, 0, &Impl::acceptPolicy, self, &Impl::access, self, MHD_OPTION_LISTEN_SOCKET,
        fd, MHD_OPTION_URI_LOG_CALLBACK, &Impl::begin, self, MHD_OPTION_NOTIFY_COMPLETED,
        &Impl::end, self, MHD_OPTION_CONNECTION_LIMIT,
        static_cast<unsigned>(self->options.maxConnections), MHD_OPTION_PER_IP_CONNECTION_LIMIT,
        self->options.maxConnectionsPerPeer, MHD_OPTION_CONNECTION_TIMEOUT,
        self->options.connectionTimeoutSeconds, MHD_OPTION_END);
    // The socket is still ours only when the start failed; a running daemon owns it and closes it
    // on stopping, so the next failure path does not close it.
    if (!impl->daemon) {
        ::close(fd);
        started.error = StartError::Failed;
        started.message = "the server could not start";
        return started;
    }
    const MHD_DaemonInfo* info = MHD_get_daemon_info(impl->daemon, MHD_DAEMON_INFO_EPOLL_FD);
    if (!info) {
        MHD_stop_daemon(impl->daemon);
        started.error = StartError::Failed;
        started.message = "no epoll descriptor";
        return started;
    }
    std::weak_ptr<Impl*> token = impl->alive;
    // The epoll descriptor turns readable when any of the daemon's sockets is ready, so one watch
    // covers the listener and every connection.
    impl->watch = loop.watch(info->epoll_fd, POLLIN, [token](short) {
        if (auto s = token.lock()) (*s)->serve();
    });
    impl->schedule();
    started.server.reset(new HttpServer(std::move(impl)));
    return started;
}

}  // namespace http
