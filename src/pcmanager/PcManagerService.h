#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "pcmanager/PcManagerAccess.h"
#include "platform/http/HttpServer.h"

class PcManagerHost;
class StoreStack;

// Starts and stops the PC manager's server for the screen that drives it:
// the server listens on the one address it shows (this machine's address on
// its private network, else loopback), refuses peers from outside private
// ranges, requests for another host, requests from another origin and POSTs
// from none, and everything while the book is locked. Connections are
// bounded in total and per peer with a short idle time-out, so idle ones
// cannot keep others out. The access (code and session) outlives a stop and
// start. Main thread only; never stopped from inside one of its own
// requests.
class PcManagerService {
  public:
    // The ports the screen offers, in the order its change-port button
    // moves through them.
    static constexpr uint16_t kPorts[] = {8888, 9999, 9090, 8080};
    // A browser opens up to six connections to a host for each kind of
    // request (with and without credentials) and some ahead of need.
    static constexpr unsigned kConnectionsPerPeer = 16;
    static constexpr unsigned kConnections = 256;
    static constexpr unsigned kIdleSeconds = 10;

    // `webFolder` holds our own web pages (empty while there are none); its
    // real path is resolved each time the server starts.
    PcManagerService(StoreStack& stack, PcManagerHost& host, std::filesystem::path webFolder = {});
    ~PcManagerService();
    PcManagerService(const PcManagerService&) = delete;
    PcManagerService& operator=(const PcManagerService&) = delete;

    // Starts serving on the port (0: any free one) at `address`, or at
    // lanAddress() when empty; a server already running is stopped first.
    // The error when it could not listen (PortInUse, …).
    [[nodiscard]] http::HttpServer::StartError start(uint16_t port, std::string address = {});
    void stop();
    bool isRunning() const { return server_ != nullptr; }
    // "http://address:port" while running, else "".
    std::string url() const;
    uint16_t port() const;

    PcManagerAccess& access() { return access_; }

    // The first IPv4 address of an interface that is up, not loopback and in
    // a private or link-local range; "127.0.0.1" when there is none.
    static std::string lanAddress();
    // The reply to every request while the book is locked.
    static constexpr const char* kLockedReply = "{success:false,locked:true}";

  private:
    StoreStack& stack_;
    PcManagerHost& host_;
    std::filesystem::path webFolder_;
    PcManagerAccess access_;
    std::unique_ptr<http::HttpServer> server_;
};
