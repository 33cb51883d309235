/*
 * Decides who may talk to the server, by pairing code, session id, request headers and peer
 * address. getPassword() sets the code, logIn() trades it for a session id, and sessionIsCurrent()
 * later checks that id. Failed log-ins are counted per peer in failures_, which isLocked() reads
 * and noteFailure() updates. The header checks depend on setShownAddress() having been called:
 * until then the port is 0 and hostAllowed() refuses every request.
 */
#include "pcmanager/PcManagerAccess.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/crypto.h>
#include <strings.h>
#include <sys/socket.h>

#include <cstring>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Random.h"
#include "platform/http/HttpMessage.h"

namespace {

// 32 characters: no 0 or o, 1 or l.
constexpr std::string_view kAlphabet = "abcdefghijkmnpqrstuvwxyz23456789";
// 40 decimal digits: 132 bits.
constexpr int kSessionDigits = 40;

// Two empty strings do not match, so an empty session id is refused while no session exists yet.
bool sameSecret(std::string_view a, std::string_view b) {
    if (a.size() != b.size() || a.empty()) return false;
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

int64_t nowMillis() {
    return fnd::Clock::current().monotonicMillis();
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

std::string PcManagerAccess::getPassword() {
    std::string code;
    for (int i = 0; i < kCodeLength; ++i)
        code += kAlphabet[static_cast<size_t>(fnd::Random::uniform(0, 31))];
    pcEditingPass_ = code;
    // Failures against the old code no longer count, and a locked peer may try the new one at
    // once.
    failures_.clear();
    return code;
}

bool PcManagerAccess::isLocked(const std::string& peer) const {
    const auto it = failures_.find(peer);
    return it != failures_.end() && it->second.lockedUntilMillis &&
           nowMillis() < *it->second.lockedUntilMillis;
}

void PcManagerAccess::noteFailure(const std::string& peer) {
    // Room is made only for a peer not yet in the map, and before it is inserted, so the map stays
    // within kPeersRemembered entries.
    if (failures_.size() >= kPeersRemembered && !failures_.count(peer)) {
        auto oldest = failures_.begin();
        for (auto it = failures_.begin(); it != failures_.end(); ++it)
            if (it->second.lastMillis < oldest->second.lastMillis) oldest = it;
        failures_.erase(oldest);
    }
    Failures& f = failures_[peer];
    f.lastMillis = nowMillis();
    if (++f.count >= kFailuresBeforeLock) {
        // The count restarts with the lock, so it takes five more failures to lock the peer again.
        // A fifth failure at 200000 ms locks until 260000 ms; at exactly 260000 isLocked() is
        // false.
        f.count = 0;
        f.lockedUntilMillis = f.lastMillis + static_cast<int64_t>(kLockSeconds * 1000);
    }
}

std::optional<std::string> PcManagerAccess::logIn(std::string_view code, const std::string& peer) {
    // Returning before noteFailure() means that attempts made during a lock do not prolong it.
    if (isLocked(peer)) return std::nullopt;
    if (!sameSecret(code, pcEditingPass_)) {
        noteFailure(peer);
        return std::nullopt;
    }
    failures_.erase(peer);
    std::string id;
    for (int i = 0; i < kSessionDigits; ++i)
        id += static_cast<char>('0' + fnd::Random::uniform(0, 9));
    // There is one session at a time: a new log-in replaces the id, and the browser holding the
    // previous one is no longer current.
    passSessionStr_ = id;
    return id;
}

bool PcManagerAccess::sessionIsCurrent(std::string_view sessionId) const {
    return sameSecret(sessionId, passSessionStr_);
}

void PcManagerAccess::setShownAddress(std::string address, uint16_t port) {
    shownAddress_ = std::move(address);
    port_ = port;
}

bool PcManagerAccess::hostAllowed(const http::Request& request) const {
    const std::string host = request.header("Host");
    const size_t colon = host.rfind(':');
    if (colon == std::string::npos || port_ == 0) return false;
    // The port is compared as text and must be present: with port 8888, "localhost:8888" passes
    // and plain "localhost" does not.
    if (host.substr(colon + 1) != std::to_string(port_)) return false;
    const std::string_view name = std::string_view(host).substr(0, colon);
    return name == shownAddress_ || name == "127.0.0.1" || equalsNoCase(name, "localhost");
}

bool PcManagerAccess::originAllowed(const http::Request& request) const {
    const std::string origin = request.header("Origin");
    return !origin.empty() && hostAllowed(request) && origin == "http://" + request.header("Host");
}

bool PcManagerAccess::isLocalPeer(const sockaddr& address) {
    if (address.sa_family == AF_INET) {
        const uint32_t ip = ntohl(reinterpret_cast<const sockaddr_in&>(address).sin_addr.s_addr);
        return (ip >> 24) == 127 || (ip >> 24) == 10 || (ip >> 20) == 0xAC1 ||
               (ip >> 16) == 0xC0A8 || (ip >> 16) == 0xA9FE;
    }
    if (address.sa_family == AF_INET6) {
        const auto& a = reinterpret_cast<const sockaddr_in6&>(address).sin6_addr;
        if (IN6_IS_ADDR_LOOPBACK(&a) || IN6_IS_ADDR_LINKLOCAL(&a)) return true;
        if ((a.s6_addr[0] & 0xFE) == 0xFC) return true;  // unique local
        // An IPv4 peer can appear as ::ffff:192.168.1.5. Its last four bytes are the IPv4 address,
        // still in network order, and are judged by the IPv4 ranges above.
        if (IN6_IS_ADDR_V4MAPPED(&a)) {
            sockaddr_in v4{};
            v4.sin_family = AF_INET;
            std::memcpy(&v4.sin_addr, a.s6_addr + 12, 4);
            return isLocalPeer(reinterpret_cast<const sockaddr&>(v4));
        }
    }
    return false;
}

bool PcManagerAccess::isLocalAddress(const std::string& dotted) {
    sockaddr_in v4{};
    v4.sin_family = AF_INET;
    // inet_pton returns 1 only for a well-formed address, so host names and empty text are not
    // local.
    if (::inet_pton(AF_INET, dotted.c_str(), &v4.sin_addr) != 1) return false;
    return isLocalPeer(reinterpret_cast<const sockaddr&>(v4));
}

std::string PcManagerAccess::sessionCookie(const std::string& sessionId) {
    return std::string(kCookieName) + "=" + sessionId + "; Path=/; HttpOnly; SameSite=Strict";
}
