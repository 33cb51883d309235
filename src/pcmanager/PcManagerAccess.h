#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

struct sockaddr;

namespace http {
struct Request;
}

// Who may use the PC manager's server: the pairing code a browser logs in
// with, the one current session, and the address the server is known by.
// The code and the session id are secrets: compared in constant time,
// never logged. One instance lives as long as the program (a session
// outlives a stop and start of the server); main thread only.
class PcManagerAccess {
  public:
    // The code "no" means that no log-in is asked.
    static constexpr const char* kNoPassword = "no";
    static constexpr int kCodeLength = 8;
    static constexpr int kFailuresBeforeLock = 5;
    static constexpr double kLockSeconds = 60;
    // The peers whose failures are remembered; beyond it the one whose last
    // failure is oldest is forgotten.
    static constexpr size_t kPeersRemembered = 256;

    // A new code of kCodeLength characters drawn uniformly from 32 letters
    // and digits (no 0, o, 1 or l, which are mistaken for one another); it becomes the
    // code the log-in asks for and is returned (for the screen to show).
    std::string getPassword();
    // No log-in asked (the password switch off); getPassword() asks again.
    void setNoPassword() { pcEditingPass_ = kNoPassword; }
    bool passwordRequired() const { return pcEditingPass_ != kNoPassword; }

    // The log-in of a peer (its address): a new session id when the code
    // matches, else nothing. After kFailuresBeforeLock failures in a row
    // from one peer, that peer's log-ins fail for kLockSeconds on the
    // monotonic clock whatever code they bring; other peers still log in.
    std::optional<std::string> logIn(std::string_view code, const std::string& peer);
    bool isLocked(const std::string& peer) const;
    // The code the log-in asks for ("no" while none is asked), for every
    // place that shows it.
    const std::string& code() const { return pcEditingPass_; }
    // Whether the session id is the current one (none yet: never).
    bool sessionIsCurrent(std::string_view sessionId) const;

    // The address and port the server listens on and shows.
    void setShownAddress(std::string address, uint16_t port);
    // The Host header names the shown address, 127.0.0.1 or localhost, with
    // the server's port.
    bool hostAllowed(const http::Request& request) const;
    // A POST's Origin is this server as the Host header names it.
    bool originAllowed(const http::Request& request) const;
    // A peer on loopback or in a private or link-local range.
    static bool isLocalPeer(const sockaddr& address);
    // The same for a dotted IPv4 address.
    static bool isLocalAddress(const std::string& dotted);

    // The cookie that carries a session, as the log-in reply sets it.
    static std::string sessionCookie(const std::string& sessionId);
    static constexpr const char* kCookieName = "sessionid";

  private:
    std::string pcEditingPass_ = kNoPassword;
    std::string passSessionStr_;
    struct Failures {
        int count = 0;
        int64_t lastMillis = 0;
        std::optional<int64_t> lockedUntilMillis;
    };
    void noteFailure(const std::string& peer);
    std::map<std::string, Failures> failures_;
    std::string shownAddress_;
    uint16_t port_ = 0;
};
