/*
 * Runs a libmicrohttpd daemon on the loopback address and turns its callbacks into recorded
 * requests and chosen replies. For each request, begin() makes an Exchange, handle() is called
 * repeatedly to take the head, the body pieces and the end of the upload, and end() frees the
 * Exchange. At the end of the upload the request is recorded, then nextReply() picks a scripted
 * reply, the handler's or a 404. Connection threads and the owner's calls meet in Impl, under its
 * mutex. Returning MHD_NO from handle() closes the connection without a reply.
 */
#include "cloudfake/LoopbackServer.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <strings.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <stdexcept>

namespace mbtest {
namespace {

// Per-request state, made when the request line arrives.
struct Exchange {
    std::string target;
    bool headersSeen = false;
    std::string body;
    std::filesystem::path bodyFile;
    // Owned here while open. The destructor closes it when a request ends in mid-upload; handle()
    // closes it itself and sets it to null on a complete one.
    std::FILE* sink = nullptr;
    std::uint64_t bodySize = 0;
    ~Exchange() {
        if (sink) std::fclose(sink);
    }
};

// The body of a chunked or cut reply, handed out a chunk at a time; a cut
// reply ends in an error once `limit` bytes went out.
struct ChunkSource {
    std::string body;
    size_t offset = 0;
    // npos means no cut, since readChunk takes the smaller of this and the body's size.
    size_t limit = std::string::npos;
};

constexpr size_t kChunkSize = 1024;

// A connection's buffer: a large upload arrives in pieces of about this size
// (the daemon's 32 KiB default costs a write per few KiB).
constexpr size_t kConnectionMemory = size_t{1} << 20;

// Hands out the next piece and keeps its own offset, ignoring the position the daemon passes. With
// a body of 5000 bytes and a limit of 1500, the calls give 1024 bytes, then 476, then the error
// that makes the daemon cut the connection. Without a limit the end is a normal end of stream.
ssize_t readChunk(void* cls, uint64_t, char* buffer, size_t max) {
    auto* source = static_cast<ChunkSource*>(cls);
    const size_t end = std::min(source->limit, source->body.size());
    if (source->offset >= end)
        return end < source->body.size() ? MHD_CONTENT_READER_END_WITH_ERROR
                                         : MHD_CONTENT_READER_END_OF_STREAM;
    size_t n = std::min({max, kChunkSize, end - source->offset});
    std::memcpy(buffer, source->body.data() + source->offset, n);
    source->offset += n;
    return static_cast<ssize_t>(n);
}

// The daemon calls this when the response's last reference goes, so the source outlives handle().
void freeChunks(void* cls) {
    delete static_cast<ChunkSource*>(cls);
}

MHD_Result collectHeader(void* cls, MHD_ValueKind, const char* key, const char* value) {
    // A query argument without "=" arrives with a null value and is kept as "". Repeated names
    // stay as separate entries, in order.
    static_cast<HttpHeaders*>(cls)->emplace_back(key, value ? value : "");
    return MHD_YES;
}

}  // namespace

std::string HttpRequest::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        // The sizes are compared first because strncasecmp looks only at name.size() characters:
        // "Content" would otherwise match "Content-Type".
        if (key.size() == name.size() && ::strncasecmp(key.data(), name.data(), name.size()) == 0) {
            return value;
        }
    }
    return "";
}

std::string HttpRequest::queryValue(std::string_view name) const {
    for (const auto& [key, value] : query)
        if (key == name) return value;
    return "";
}

// The mutex guards the members below it except the condition variables; daemon and port are set by
// the constructor.
struct LoopbackServer::Impl {
    MHD_Daemon* daemon = nullptr;
    uint16_t port = 0;
    mutable std::mutex mutex;
    mutable std::condition_variable changed;  // a request arrived or the server is stopping
    bool stopping = false;
    // Keyed by method and decoded path, so the query plays no part in finding a script.
    std::map<std::pair<std::string, std::string>, std::deque<HttpReply>> replies;
    std::vector<HttpRequest> requests;
    bool keepRequests = true;
    // Shared, so that a call in progress keeps its function alive after handle() replaces it.
    std::shared_ptr<const Handler> handler;
    // Handler calls running now: a new handler (or none) is in force only
    // once the old one has returned, so an owner may go after handle().
    int handling = 0;
    std::condition_variable handled;
    std::shared_ptr<const BodySink> bodySink;

    HttpReply nextReply(const HttpRequest& request) {
        std::shared_ptr<const Handler> handled;
        {
            std::lock_guard lock(mutex);
            auto it = replies.find({request.method, request.path});
            if (it != replies.end() && !it->second.empty()) {
                HttpReply reply = it->second.front();
                // The last reply stays in the queue. With A and B scripted, the first request gets
                // A and the second and later ones get B.
                if (it->second.size() > 1) it->second.pop_front();
                return reply;
            }
            handled = handler;
            // Counted under the same lock that copied the pointer, so handle() cannot see zero
            // between the two and return too early.
            if (handled) ++handling;
        }
        // Outside the lock: a handler may take its time (or script replies).
        std::optional<HttpReply> reply;
        if (handled && *handled) reply = (*handled)(request);
        if (handled) {
            std::lock_guard lock(mutex);
            --handling;
            this->handled.notify_all();
        }
        if (reply) return std::move(*reply);
        return HttpReply{404, {}, "", {}, false, false};
    }

    // False when the server began stopping during the wait.
    bool wait(std::chrono::milliseconds delay) {
        std::unique_lock lock(mutex);
        // Arriving requests also notify `changed`; the predicate keeps them from ending the delay
        // early.
        return !changed.wait_for(lock, delay, [this] { return stopping; });
    }

    // The daemon passes the returned pointer to handle() as its initial context. The raw target
    // has to be saved here, as handle() gets the path decoded and without its query.
    static void* begin(void*, const char* uri, MHD_Connection*) {
        auto* exchange = new Exchange;
        exchange->target = uri ? uri : "";
        return exchange;
    }

    static void end(void*, MHD_Connection*, void** context, MHD_RequestTerminationCode) {
        delete static_cast<Exchange*>(*context);
        *context = nullptr;
    }

    static MHD_Result handle(void* cls, MHD_Connection* connection, const char* url,
                             const char* method, const char*, const char* upload,
                             size_t* uploadSize, void** context) {
        auto* self = static_cast<Impl*>(cls);
        auto* exchange = static_cast<Exchange*>(*context);
        // The first call brings only the head, before any body bytes, so this is the moment to
        // choose where the body goes.
        if (!exchange->headersSeen) {
            exchange->headersSeen = true;
            std::shared_ptr<const BodySink> sink;
            {
                std::lock_guard lock(self->mutex);
                sink = self->bodySink;
            }
            if (sink && *sink) {
                // The sink sees method, path, target and headers; the query list is left empty. It
                // runs outside the lock.
                HttpRequest head;
                head.method = method;
                head.path = url;
                head.target = exchange->target;
                MHD_get_connection_values(connection, MHD_HEADER_KIND, &collectHeader, &head.headers);
                const std::filesystem::path file = (*sink)(head);
                if (!file.empty()) {
                    // "w" empties an existing file, and "e" keeps the descriptor from being
                    // inherited by programs started with exec.
                    exchange->sink = std::fopen(file.c_str(), "wbe");
                    if (!exchange->sink) return MHD_NO;
                    exchange->bodyFile = file;
                }
            }
            return MHD_YES;
        }
        if (*uploadSize) {
            if (exchange->sink) {
                if (std::fwrite(upload, 1, *uploadSize, exchange->sink) != *uploadSize) return MHD_NO;
            } else {
                exchange->body.append(upload, *uploadSize);
            }
            // Counted for memory and file alike. Setting the size to zero then tells the daemon
            // that the whole piece was consumed.
            exchange->bodySize += *uploadSize;
            *uploadSize = 0;
            return MHD_YES;
        }
        // Closing flushes the buffered bytes before the request is recorded or handled, so a
        // reader of bodyFile finds the whole body. A failed close may mean lost bytes and drops
        // the connection.
        if (exchange->sink) {
            const bool closed = std::fclose(exchange->sink) == 0;
            exchange->sink = nullptr;
            if (!closed) return MHD_NO;
        }

        HttpRequest request;
        request.method = method;
        request.path = url;
        request.target = exchange->target;
        request.body = std::move(exchange->body);
        request.bodyFile = exchange->bodyFile;
        request.bodySize = exchange->bodySize;
        MHD_get_connection_values(connection, MHD_HEADER_KIND, &collectHeader, &request.headers);
        MHD_get_connection_values(connection, MHD_GET_ARGUMENT_KIND, &collectHeader, &request.query);
        {
            // Recorded before the reply is chosen or delayed, so a request whose connection is
            // then dropped still counts.
            std::lock_guard lock(self->mutex);
            if (self->keepRequests) self->requests.push_back(request);
        }
        self->changed.notify_all();

        HttpReply reply = self->nextReply(request);
        if (reply.delay.count() > 0 && !self->wait(reply.delay)) return MHD_NO;
        if (reply.dropConnection) return MHD_NO;

        MHD_Response* response;
        // The first match wins: a body file, then a cut reply, then a chunked one, then a plain
        // body. A response made from the file owns its descriptor; only when making it fails is it
        // closed here.
        if (!reply.bodyFile.empty()) {
            const int fd = ::open(reply.bodyFile.c_str(), O_RDONLY | O_CLOEXEC);
            struct stat st {};
            if (fd < 0 || ::fstat(fd, &st) != 0) {
                if (fd >= 0) ::close(fd);
                return MHD_NO;
            }
            // The daemon reads the file as it sends and closes it.
            response = MHD_create_response_from_fd(static_cast<uint64_t>(st.st_size), fd);
            if (!response) ::close(fd);
        } else if (reply.truncateAfter >= 0) {
            // The full size is declared while the reader stops early: a body of 10 bytes with
            // truncateAfter 4 announces 10 and sends 4.
            response = MHD_create_response_from_callback(
                reply.body.size(), kChunkSize, &readChunk,
                new ChunkSource{reply.body, 0, static_cast<size_t>(reply.truncateAfter)},
                &freeChunks);
        } else if (reply.chunked) {
            response =
                MHD_create_response_from_callback(MHD_SIZE_UNKNOWN, kChunkSize, &readChunk,
                                                  new ChunkSource{reply.body, 0}, &freeChunks);
        } else {
            // Copied because `reply` is gone before the daemon has finished sending.
            response = MHD_create_response_from_buffer(reply.body.size(), reply.body.data(),
                                                       MHD_RESPMEM_MUST_COPY);
        }
        if (!response) return MHD_NO;
        for (const auto& [name, value] : reply.headers) {
            MHD_add_response_header(response, name.c_str(), value.c_str());
        }
        MHD_Result queued =
            MHD_queue_response(connection, static_cast<unsigned>(reply.status), response);
        // Queuing took its own reference; this gives up ours, whether or not queuing worked.
        MHD_destroy_response(response);
        return queued;
    }
};

LoopbackServer::LoopbackServer(uint16_t port) : impl_(std::make_unique<Impl>()) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The socket address option decides the port, so the port argument is 0. One thread per
    // connection lets a delayed reply or slow handler block only its own connection.
    impl_->daemon = MHD_start_daemon(
        MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_THREAD_PER_CONNECTION, 0, nullptr, nullptr,
        &Impl::handle, impl_.get(), MHD_OPTION_SOCK_ADDR, reinterpret_cast<sockaddr*>(&address),
        MHD_OPTION_URI_LOG_CALLBACK, &Impl::begin, impl_.get(), MHD_OPTION_NOTIFY_COMPLETED,
        &Impl::end, impl_.get(), MHD_OPTION_CONNECTION_MEMORY_LIMIT, kConnectionMemory,
        MHD_OPTION_END);
    if (!impl_->daemon) throw std::runtime_error("cannot start the loopback server");
    // Asks the daemon for the real port, which differs from the argument when that was 0.
    const MHD_DaemonInfo* info = MHD_get_daemon_info(impl_->daemon, MHD_DAEMON_INFO_BIND_PORT);
    impl_->port = info ? info->port : 0;
}

// Stopping is announced first because MHD_stop_daemon waits for the connection threads, and one
// sleeping in a long delay would hold it up. The lock is released before, as those threads need
// it.
LoopbackServer::~LoopbackServer() {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = true;
    }
    impl_->changed.notify_all();
    MHD_stop_daemon(impl_->daemon);
}

uint16_t LoopbackServer::port() const {
    return impl_->port;
}

std::string LoopbackServer::url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(impl_->port) + std::string(path);
}

void LoopbackServer::reply(std::string method, std::string path, HttpReply reply) {
    std::lock_guard lock(impl_->mutex);
    impl_->replies[{std::move(method), std::move(path)}].push_back(std::move(reply));
}

// Must not be called from within a handler: that call is itself counted, so the wait would never
// end.
void LoopbackServer::handle(Handler handler) {
    std::unique_lock lock(impl_->mutex);
    impl_->handler = handler ? std::make_shared<const Handler>(std::move(handler)) : nullptr;
    impl_->handled.wait(lock, [this] { return impl_->handling == 0; });
}

// Unlike handle(), this does not wait: a call of the earlier sink may still be running on return,
// so what it uses must live on.
void LoopbackServer::sinkBodies(BodySink sink) {
    std::lock_guard lock(impl_->mutex);
    impl_->bodySink = sink ? std::make_shared<const BodySink>(std::move(sink)) : nullptr;
}

void LoopbackServer::clearReplies() {
    std::lock_guard lock(impl_->mutex);
    impl_->replies.clear();
}

std::vector<HttpRequest> LoopbackServer::requests() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->requests;
}

// Counts the requests kept now, not all that ever came: clearRequests() starts the count again,
// and with keepRequests(false) it stays at zero.
bool LoopbackServer::waitForRequests(size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(impl_->mutex);
    return impl_->changed.wait_for(lock, timeout, [&] { return impl_->requests.size() >= count; });
}

void LoopbackServer::clearRequests() {
    std::lock_guard lock(impl_->mutex);
    impl_->requests.clear();
}

void LoopbackServer::keepRequests(bool keep) {
    std::lock_guard lock(impl_->mutex);
    impl_->keepRequests = keep;
    if (!keep) impl_->requests.clear();
}

}  // namespace mbtest
