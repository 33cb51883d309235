/*
 * Sends raw request bytes to a server on the loopback address and keeps the raw reply for tests to
 * take apart. The socket work runs on a thread of its own while the calling thread pumps the main
 * run loop, so a server that lives on that loop can answer. Reading goes on until the server
 * closes the connection or sends nothing for 20 seconds, so a connection kept open makes an
 * exchange slow. The reply is parsed on demand from the stored text, and a missing part reads as
 * zero or empty.
 */
#include "HttpClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/foundation/RunLoop.h"
#include "support/RunLoopPump.h"

namespace httptest {

namespace {

// Returns a connected descriptor that the caller must close, or -1 with the socket already closed.
// A source sets the local address, and so the peer address the server sees; its port stays 0 for
// the system to choose.
int connectTo(uint16_t port, const char* source = nullptr) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (source) {
        sockaddr_in from{};
        from.sin_family = AF_INET;
        ::inet_pton(AF_INET, source, &from.sin_addr);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) {
            ::close(fd);
            return -1;
        }
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    timeval limit{20, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void sendAll(int fd, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        // One send may take only part of the bytes, so the loop goes on from where it stopped.
        // MSG_NOSIGNAL turns a connection closed by the server into an error instead of SIGPIPE;
        // the rest is then dropped, and the caller can still read a reply sent early.
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<size_t>(n);
    }
}

// Runs `work` on a thread while the main loop serves.
void whileServing(const std::function<void()>& work) {
    std::atomic<bool> done{false};
    std::thread client([&] {
        work();
        done = true;
        // The loop may be asleep when done changes, and needs this to look at the condition again.
        fnd::RunLoop::main().wakeUp();
    });
    mbtest::runUntil([&] { return done.load(); }, 120);
    // Joined even if the wait gave up, because the work writes to locals of the caller.
    client.join();
}

}  // namespace

int Wire::status() const {
    // In "HTTP/1.1 404 Not Found" the number starts after the first space, and atoi stops at the
    // next one. An empty reply gives 0.
    const size_t space = raw.find(' ');
    return space == std::string::npos ? 0 : std::atoi(raw.c_str() + space + 1);
}

std::string Wire::header(const std::string& name) const {
    const size_t end = raw.find("\r\n\r\n");
    size_t at = raw.find("\r\n");
    // Here at is the line break before the header being looked at, so the status line is skipped.
    // The last header's own break is where the blank line begins, which ends the loop.
    while (at != std::string::npos && at < end) {
        const size_t next = raw.find("\r\n", at + 2);
        const std::string line = raw.substr(at + 2, next - at - 2);
        const size_t colon = line.find(':');
        // Comparing lengths first keeps a name from matching a longer one that starts with it. The
        // first match wins.
        if (colon == name.size() && ::strncasecmp(line.c_str(), name.c_str(), colon) == 0) {
            size_t v = colon + 1;
            while (v < line.size() && line[v] == ' ') ++v;
            return line.substr(v);
        }
        at = next;
    }
    return {};
}

std::string Wire::body() const {
    const size_t end = raw.find("\r\n\r\n");
    if (end == std::string::npos) return {};
    const std::string length = header("Content-Length");
    if (length.empty()) return raw.substr(end + 4);
    // Bytes past the stated length, such as a second reply on the same connection, are left out; a
    // body cut short is returned as far as it came.
    return raw.substr(end + 4, std::strtoull(length.c_str(), nullptr, 10));
}

namespace {

Wire exchangeOver(const char* source, uint16_t port, const std::vector<std::string>& pieces,
                  int pauseMillis) {
    Wire wire;
    whileServing([&] {
        const int fd = connectTo(port, source);
        // A failed connection leaves the reply empty, which a test sees as status 0.
        if (fd < 0) return;
        for (size_t i = 0; i < pieces.size(); ++i) {
            // The pause comes between pieces, not before the first, and gives the server time to
            // read each one separately.
            if (i > 0 && pauseMillis > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(pauseMillis));
            sendAll(fd, pieces[i]);
        }
        char buffer[65536];
        ssize_t n;
        while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0)
            wire.raw.append(buffer, static_cast<size_t>(n));
        ::close(fd);
    });
    return wire;
}

}  // namespace

Wire exchange(uint16_t port, const std::vector<std::string>& pieces, int pauseMillis) {
    return exchangeOver(nullptr, port, pieces, pauseMillis);
}

Wire exchangeFrom(const std::string& source, uint16_t port, const std::string& request) {
    return exchangeOver(source.c_str(), port, {request}, 0);
}

// Splits at & and at the first = before decoding, so an encoded separator stays inside its value:
// "a=1%262&b" gives a with "1&2" and b with an empty value. A % without two hexadecimal digits
// after it is copied as it is.
http::Headers formOf(std::string_view text) {
    auto decoded = [](std::string_view part) {
        std::string out;
        for (size_t i = 0; i < part.size(); ++i) {
            if (part[i] == '+') {
                out += ' ';
            } else if (part[i] == '%' && i + 2 < part.size() && std::isxdigit(part[i + 1]) &&
                       std::isxdigit(part[i + 2])) {
                out += static_cast<char>(std::stoi(std::string(part.substr(i + 1, 2)), nullptr, 16));
                i += 2;
            } else {
                out += part[i];
            }
        }
        return out;
    };
    http::Headers pairs;
    size_t at = 0;
    // Reaching at == size is allowed so that "a&" still yields its last, empty pair. Empty text
    // yields no pairs at all.
    while (at <= text.size() && !text.empty()) {
        const size_t end = std::min(text.find('&', at), text.size());
        const std::string_view piece = text.substr(at, end - at);
        const size_t equals = piece.find('=');
        if (equals == std::string_view::npos)
            pairs.emplace_back(decoded(piece), "");
        else
            pairs.emplace_back(decoded(piece.substr(0, equals)), decoded(piece.substr(equals + 1)));
        at = end + 1;
    }
    return pairs;
}

// Counts the body without keeping it, so a very large reply costs one buffer. The head is appended
// to the caller's string, which should be empty on entry; without a blank line in the reply the
// count stays 0.
uint64_t exchangeCounting(uint16_t port, const std::string& request, std::string& head) {
    uint64_t bodyBytes = 0;
    whileServing([&] {
        const int fd = connectTo(port);
        if (fd < 0) return;
        sendAll(fd, request);
        std::string buffer(1 << 20, '\0');
        bool inBody = false;
        ssize_t n;
        while ((n = ::recv(fd, buffer.data(), buffer.size(), 0)) > 0) {
            if (inBody) {
                bodyBytes += static_cast<uint64_t>(n);
                continue;
            }
            head.append(buffer.data(), static_cast<size_t>(n));
            // The whole head is searched each time because the blank line may be split between two
            // reads.
            const size_t end = head.find("\r\n\r\n");
            if (end != std::string::npos) {
                inBody = true;
                // What followed the blank line in this read is already body: with 120 bytes held
                // and the blank line found at 96, 20 are counted and the head is cut to 100.
                bodyBytes = head.size() - end - 4;
                head.resize(end + 4);
            }
        }
        ::close(fd);
    });
    return bodyBytes;
}

}  // namespace httptest
