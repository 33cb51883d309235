#include "app/HandOffChannel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "platform/foundation/DataHome.h"
#include "platform/foundation/Log.h"

namespace {

constexpr const char* kTag = "handoff";
// How long a peer may take to send its message.
constexpr int kReadTimeoutMillis = 2000;

bool fillAddress(const std::filesystem::path& path, sockaddr_un& addr) {
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    const std::string p = path.string();
    if (p.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, p.c_str(), p.size() + 1);
    return true;
}

}  // namespace

std::string HandOffMessage::encode() const {
    nlohmann::json j;
    if (kind == Kind::OpenURL) {
        j = {{"kind", "open"}, {"url", url}};
    } else {
        j = {{"kind", "activity"}, {"type", activityType}, {"text", text}};
    }
    return j.dump();
}

std::optional<HandOffMessage> HandOffMessage::decode(const std::string& bytes) {
    if (bytes.empty() || bytes.size() > HandOffChannel::kMaxMessageBytes) return std::nullopt;
    // The parser refuses invalid UTF-8 inside texts.
    const nlohmann::json j = nlohmann::json::parse(bytes, nullptr, false);
    if (!j.is_object()) return std::nullopt;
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
        if (url->find_first_of(std::string("\0\r\n", 3)) != std::string::npos) return std::nullopt;
        m.kind = Kind::OpenURL;
        m.url = *url;
        return m;
    }
    if (kind == "activity") {
        const auto type = text("type");
        const auto body = text("text");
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

HandOffChannel::~HandOffChannel() {
    close();
}

void HandOffChannel::close() {
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
    std::error_code ec;
    std::filesystem::remove(path_, ec);
}

HandOffChannel::ListenResult HandOffChannel::listen(const std::filesystem::path& path) {
    sockaddr_un addr;
    if (!fillAddress(path, addr)) {
        fnd::Log::warning(kTag, "the socket path is too long; no hand-over channel");
        return ListenResult::Failed;
    }
    const auto folder = path.parent_path();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // Only the owner may reach the socket.
    if (::chmod(folder.c_str(), 0700) != 0) return ListenResult::Failed;
    struct stat st {};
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
        const bool alive =
            probe >= 0 && ::connect(probe, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        if (probe >= 0) ::close(probe);
        if (alive) {
            ::close(fd);
            return ListenResult::AlreadyRunning;
        }
        ::unlink(path.c_str());
        if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            ::close(fd);
            return ListenResult::Failed;
        }
    }
    if (::chmod(path.c_str(), 0600) != 0 || ::listen(fd, 8) != 0) {
        ::close(fd);
        ::unlink(path.c_str());
        return ListenResult::Failed;
    }
    fd_ = fd;
    path_ = path;
    return ListenResult::Listening;
}

int HandOffChannel::acceptPending(const std::function<void(const HandOffMessage&)>& handler) {
    if (fd_ < 0) return 0;
    int taken = 0;
    while (true) {
        const int conn = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (conn < 0) break;
        ucred cred{};
        socklen_t len = sizeof cred;
        if (::getsockopt(conn, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 ||
            cred.uid != ::geteuid()) {
            fnd::Log::warning(kTag, "a peer of another user was turned away");
            ::close(conn);
            continue;
        }
        std::string bytes;
        bool tooLong = false;
        char buffer[4096];
        while (true) {
            pollfd p{conn, POLLIN, 0};
            if (::poll(&p, 1, kReadTimeoutMillis) <= 0) break;
            const ssize_t n = ::read(conn, buffer, sizeof buffer);
            if (n <= 0) break;
            bytes.append(buffer, static_cast<size_t>(n));
            if (bytes.size() > kMaxMessageBytes) {
                tooLong = true;
                break;
            }
        }
        auto message = tooLong ? std::nullopt : HandOffMessage::decode(bytes);
        const char reply = message ? '1' : '0';
        (void)::send(conn, &reply, 1, MSG_NOSIGNAL);
        ::close(conn);
        if (!message) {
            fnd::Log::warning(kTag, "a malformed hand-over message was dropped");
            continue;
        }
        ++taken;
        handler(*message);
    }
    return taken;
}

bool HandOffChannel::send(const std::filesystem::path& path, const HandOffMessage& message) {
    sockaddr_un addr;
    if (!fillAddress(path, addr)) return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return false;
    }
    const std::string bytes = message.encode();
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
    }
    ::shutdown(fd, SHUT_WR);
    char reply = 0;
    pollfd p{fd, POLLIN, 0};
    const bool answered = ::poll(&p, 1, 5000) > 0 && ::read(fd, &reply, 1) == 1;
    ::close(fd);
    return sent == bytes.size() && answered && reply == '1';
}
