/*
 * Lets a second start of the program hand a message to the one already running, over a Unix stream
 * socket. listen claims the path or finds a live owner; serve then starts a Reader thread that
 * collects each connection's bytes, decodes them, answers with one character and posts valid
 * messages to the main run loop. send is the other end: it connects, writes, closes its writing
 * side and waits for the answer. The end of the stream marks the end of the message, so a
 * connection carries one message and needs no length prefix.
 */
#include "app/HandOffChannel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "platform/foundation/DataHome.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

namespace {

constexpr const char* kHandOffChannelTag = "handoff";
// How long a second start waits for the running one to take its message.
constexpr int kSendTimeoutSeconds = 5;

using Clock = std::chrono::steady_clock;

bool fillAddress(const std::filesystem::path& path, sockaddr_un& addr) {
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    const std::string p = path.string();
    // The terminating NUL must fit too: with Linux's 108-byte sun_path, 107 characters pass and
    // 108 are refused. A shortened path would name a different socket.
    if (p.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, p.c_str(), p.size() + 1);
    return true;
}

}  // namespace

std::string HandOffMessage::encode() const {
    nlohmann::json j;
    if (kind == Kind::OpenURL) {
        j = {{"kind", "open"}, {"url", url}};
    } else if (kind == Kind::Front) {
        j = {{"kind", "front"}};
    } else {
        j = {{"kind", "activity"}, {"type", activityType}, {"text", text}};
    }
    // The texts must be valid UTF-8, since dump throws on anything else.
    return j.dump();
}

std::optional<HandOffMessage> HandOffMessage::decode(const std::string& bytes) {
    if (bytes.empty() || bytes.size() > HandOffChannel::kMaxMessageBytes) return std::nullopt;
    // The reader refuses invalid UTF-8 inside texts and bytes after a NUL.
    const auto parsed = fnd::Json::parse(bytes);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    const nlohmann::json& j = *parsed;
    // A missing key and a value that is not a string both give nullopt, so {"kind":1} matches no
    // kind and is refused at the end.
    auto text = [&](const char* key) -> std::optional<std::string> {
        auto it = j.find(key);
        if (it == j.end() || !it->is_string()) return std::nullopt;
        return it->get<std::string>();
    };
    const auto kind = text("kind");
    HandOffMessage m;
    if (kind == "open") {
        const auto url = text("url");
        if (!url || url->empty() || url->size() > HandOffChannel::kMaxURLBytes) return std::nullopt;
        // The length 3 is needed: without it the set would end at its leading NUL and be empty,
        // and nothing would be found.
        if (url->find_first_of(std::string("\0\r\n", 3)) != std::string::npos) return std::nullopt;
        m.kind = Kind::OpenURL;
        m.url = *url;
        return m;
    }
    if (kind == "front") {
        m.kind = Kind::Front;
        return m;
    }
    if (kind == "activity") {
        const auto type = text("type");
        const auto body = text("text");
        // The text must be present but may be empty; the type needs 1 to 256 bytes.
        if (!type || type->empty() || type->size() > 256 || !body) return std::nullopt;
        m.kind = Kind::Activity;
        m.activityType = *type;
        m.text = *body;
        return m;
    }
    return std::nullopt;
}

std::filesystem::path HandOffChannel::socketPath() {
    return fnd::DataHome::root() / "run" / "mirabook.sock";
}

// The serving thread: polls the listening socket and every open connection,
// reads what has come, answers and closes a connection once its peer has
// finished (or its deadline has passed), and posts each valid message to the
// main run loop.
struct HandOffChannel::Reader {
    struct Connection {
        int fd;
        std::string bytes;
        // Set once on accept and not extended by arriving bytes, so a slow peer cannot hold its
        // place for longer by sending a little at a time.
        Clock::time_point deadline;
    };
    // Complete means only that the peer ended its stream; whether the bytes form a message is
    // decided in finish.
    enum class Progress { More, Complete, Refused };

    Reader(int listenFd, Handler h, int deadlineMillis)
        : listenFd(listenFd),
          wakeFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
          deadline(std::chrono::milliseconds(deadlineMillis)),
          handler(std::make_shared<Handler>(std::move(h))) {}

    ~Reader() {
        // The thread must have ended before any descriptor is closed, because it polls them and a
        // closed number could be reused for something else.
        if (thread.joinable()) {
            const uint64_t one = 1;
            (void)!::write(wakeFd, &one, sizeof one);
            thread.join();
        }
        for (auto& c : open) ::close(c.fd);
        if (wakeFd >= 0) ::close(wakeFd);
        // Messages still queued on the main loop find no handler.
        handler.reset();
    }

    void start() {
        // Without this descriptor the destructor could not wake a thread blocked in poll, and its
        // join might never return.
        if (wakeFd < 0) {
            fnd::Log::error(kHandOffChannelTag, "no wake-up descriptor; the hand-over channel is not served");
            return;
        }
        thread = std::thread([this] { run(); });
    }

    void run() {
        Clock::time_point acceptPausedUntil{};
        while (true) {
            const auto now = Clock::now();
            // While full or pausing, the listener is not polled, and new peers wait in the
            // kernel's backlog.
            const bool accepting = open.size() < kMaxOpenConnections && now >= acceptPausedUntil;
            std::vector<pollfd> fds;
            fds.push_back({wakeFd, POLLIN, 0});
            // poll skips a negative descriptor but the entry keeps its place, so the connections
            // start at index 2 either way.
            fds.push_back({accepting ? listenFd : -1, POLLIN, 0});
            for (const auto& c : open) fds.push_back({c.fd, POLLIN, 0});
            // -1 waits without limit, which is right when there is neither a deadline nor a pause
            // to end.
            int timeout = -1;
            auto wakeAt = [&](Clock::time_point when) {
                // Rounded up, because 0.4 ms cut down to 0 would make the loop spin until the
                // deadline. A wait of 90 seconds is cut to 60,000 ms; the next round works out the
                // rest.
                const auto ms = std::chrono::ceil<std::chrono::milliseconds>(when - now).count();
                const int clamped = static_cast<int>(std::clamp<long long>(ms, 0, 60'000));
                timeout = timeout < 0 ? clamped : std::min(timeout, clamped);
            };
            for (const auto& c : open) wakeAt(c.deadline);
            if (!accepting && now < acceptPausedUntil) wakeAt(acceptPausedUntil);
            // After EINTR the entries still hold zero events, so the round goes on and only checks
            // deadlines.
            if (::poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) {
                fnd::Log::error(kHandOffChannelTag, std::string("poll failed: ") + std::strerror(errno));
                return;
            }
            if (fds[0].revents) return;
            // This must come before accepting: serveOpen pairs open[i] with fds[i + 2], and a
            // connection added first would have no entry in fds.
            serveOpen(fds);
            if (fds[1].revents & POLLIN) {
                if (!acceptWaiting())
                    acceptPausedUntil = Clock::now() + std::chrono::milliseconds(100);
            }
        }
    }

    // Reads what the open connections sent; ends those that are done or late.
    void serveOpen(const std::vector<pollfd>& fds) {
        const auto now = Clock::now();
        std::vector<Connection> still;
        still.reserve(open.size());
        for (size_t i = 0; i < open.size(); ++i) {
            Connection& c = open[i];
            Progress p = Progress::More;
            // Any event leads to a read, since a hang-up or an error may come without POLLIN and
            // the read tells which it was.
            if (fds[i + 2].revents) p = readFrom(c);
            // Checked after reading, so a message that is complete by now is still taken even if
            // its deadline has just passed.
            if (p == Progress::More && now >= c.deadline) {
                fnd::Log::warning(kHandOffChannelTag, "a peer took too long with its message; dropped");
                p = Progress::Refused;
            }
            if (p == Progress::More) {
                still.push_back(std::move(c));
                continue;
            }
            finish(c, p == Progress::Complete);
        }
        open = std::move(still);
    }

    // Takes waiting connections while there is room. False when accepting
    // failed for another reason than an empty queue (out of descriptors):
    // the caller pauses rather than spin on a socket that stays readable.
    bool acceptWaiting() {
        while (open.size() < kMaxOpenConnections) {
            const int conn = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (conn < 0) {
                // An aborted connection concerns that one peer, so the next in the queue is tried.
                if (errno == EINTR || errno == ECONNABORTED) continue;
                if (errno == EAGAIN || errno == EWOULDBLOCK) return true;
                fnd::Log::warning(kHandOffChannelTag, std::string("accept failed: ") + std::strerror(errno));
                return false;
            }
            ucred cred{};
            socklen_t len = sizeof cred;
            // The kernel reports the user the peer had when it connected, so the peer cannot state
            // this itself.
            if (::getsockopt(conn, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 ||
                cred.uid != ::geteuid()) {
                fnd::Log::warning(kHandOffChannelTag, "a peer of another user was turned away");
                ::close(conn);
                continue;
            }
            open.push_back({conn, {}, Clock::now() + deadline});
        }
        return true;
    }

    static Progress readFrom(Connection& c) {
        char buffer[4096];
        while (true) {
            const ssize_t n = ::read(c.fd, buffer, sizeof buffer);
            if (n > 0) {
                c.bytes.append(buffer, static_cast<size_t>(n));
                // Checked after each chunk, so a connection holds at most the limit plus one
                // buffer of 4096 bytes.
                if (c.bytes.size() > kMaxMessageBytes) return Progress::Refused;
                continue;
            }
            if (n == 0) return Progress::Complete;
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) return Progress::More;
            return Progress::Refused;
        }
    }

    // Answers the peer ('1' taken, '0' refused), closes the connection and
    // posts a valid message to the main loop.
    void finish(Connection& c, bool complete) {
        auto message = complete ? HandOffMessage::decode(c.bytes) : std::nullopt;
        // The answer goes out before the handler runs: '1' means that the message was valid and
        // accepted, not that it has been acted on.
        const char reply = message ? '1' : '0';
        (void)::send(c.fd, &reply, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        ::close(c.fd);
        if (!message) {
            // An empty connection is another start asking whether we run.
            if (complete && !c.bytes.empty())
                fnd::Log::warning(kHandOffChannelTag, "a malformed hand-over message was dropped");
            return;
        }
        // The message may run after the channel has closed, so the queued work must not keep the
        // handler alive. Once locked, the handler lasts until its call returns.
        std::weak_ptr<Handler> weak = handler;
        fnd::RunLoop::main().async([weak, m = std::move(*message)] {
            if (auto h = weak.lock()) (*h)(m);
        });
    }

    // Borrowed from HandOffChannel, which closes it after this Reader is gone.
    const int listenFd;
    const int wakeFd;
    const Clock::duration deadline;
    std::shared_ptr<Handler> handler;
    // Used by the serving thread alone, and by the destructor after the join, so it needs no lock.
    std::vector<Connection> open;
    std::thread thread;
};

HandOffChannel::HandOffChannel() = default;

HandOffChannel::~HandOffChannel() {
    close();
}

void HandOffChannel::close() {
    // The Reader goes first because its thread polls fd_. A channel that never listened stops at
    // the next check, so a start that found another one running does not delete that one's socket
    // file.
    reader_.reset();
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
    std::error_code ec;
    std::filesystem::remove(path_, ec);
}

HandOffChannel::ListenResult HandOffChannel::listen(const std::filesystem::path& path) {
    sockaddr_un addr;
    if (!fillAddress(path, addr)) {
        fnd::Log::warning(kHandOffChannelTag, "the socket path is too long; no hand-over channel");
        return ListenResult::Failed;
    }
    const auto folder = path.parent_path();
    // The error is not looked at: if the folder could not be made, the chmod that follows fails.
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // Only the owner may reach the socket.
    if (::chmod(folder.c_str(), 0700) != 0) return ListenResult::Failed;
    struct stat st {};
    // lstat does not follow links, so a symbolic link in the folder's place is refused, as is a
    // folder of another user.
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return ListenResult::Failed;

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return ListenResult::Failed;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        if (errno != EADDRINUSE) {
            ::close(fd);
            return ListenResult::Failed;
        }
        // Somebody's socket file: alive when it answers, else stale.
        const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // A file left by a process that has ended refuses the connection. A live owner sees a
        // connection without bytes, which it drops without a warning.
        const bool alive =
            probe >= 0 && ::connect(probe, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        if (probe >= 0) ::close(probe);
        if (alive) {
            ::close(fd);
            return ListenResult::AlreadyRunning;
        }
        ::unlink(path.c_str());
        // A failed bind leaves the socket unbound, so the same descriptor can be tried again.
        if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            ::close(fd);
            return ListenResult::Failed;
        }
    }
    // The mode is set before listening starts. Until then connects are refused, so nobody gets in
    // while the file still has its default mode.
    if (::chmod(path.c_str(), 0600) != 0 || ::listen(fd, kBacklog) != 0) {
        ::close(fd);
        ::unlink(path.c_str());
        return ListenResult::Failed;
    }
    // Stored only on success, so close has nothing to undo after a failed attempt.
    fd_ = fd;
    path_ = path;
    return ListenResult::Listening;
}

void HandOffChannel::serve(Handler handler, int deadlineMillis) {
    // Needs a successful listen first; a second call keeps the first handler.
    if (fd_ < 0 || reader_) return;
    reader_ = std::make_unique<Reader>(fd_, std::move(handler), deadlineMillis);
    reader_->start();
}

// Blocks the caller, and returns true only when all bytes were sent and the answer was '1'. False
// does not prove that the message was lost, as the answer may have come too late.
bool HandOffChannel::send(const std::filesystem::path& path, const HandOffMessage& message) {
    sockaddr_un addr;
    if (!fillAddress(path, addr)) return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // A connect to a full backlog waits at most this long, too.
    const timeval limit{kSendTimeoutSeconds, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return false;
    }
    const std::string bytes = message.encode();
    size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a peer's early close into an error here instead of a SIGPIPE that
        // would end the process. A partial send goes on from where it stopped.
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
    }
    ::shutdown(fd, SHUT_WR);
    char reply = 0;
    pollfd p{fd, POLLIN, 0};
    const bool answered =
        ::poll(&p, 1, kSendTimeoutSeconds * 1000) > 0 && ::read(fd, &reply, 1) == 1;
    ::close(fd);
    return sent == bytes.size() && answered && reply == '1';
}
