/*
 * Runs the HTTP server's life cycle and joins the access rules, the store and the host program to
 * it. start() hands the server its callbacks: a peer filter, a screen that can refuse a request, a
 * sink for uploaded parts and a handler that builds the reply. The callbacks capture this, so the
 * server must not outlive the service; server_ is the last member and is therefore destroyed
 * first. access_ is kept apart from the server, so stop() leaves the code and the session as they
 * are.
 */
#include "pcmanager/PcManagerService.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cstdlib>

#include "pcmanager/MyHTTPConnection.h"
#include "pcmanager/PcManagerHost.h"
#include "pcmanager/PcStoreTransfer.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "storage/StoreStack.h"

namespace {

constexpr const char* kPcManagerServiceTag = "PcManagerService";

// Both the screen and the part sink compare against this path, so the log-in and size checks apply
// to the same requests that get a sink.
constexpr const char* kUploadPath = "/quentaBook/uploadSqlFile";
// The file with the multipart framing around it.
constexpr std::uint64_t kMaxUploadBody = PcStoreTransfer::kMaxUpload + (64 << 10);

}  // namespace

PcManagerService::PcManagerService(StoreStack& stack, PcManagerHost& host,
                                   std::filesystem::path webFolder)
    : stack_(stack), host_(host), webFolder_(std::move(webFolder)) {
    // The log-in is on unless the screen switches it off.
    access_.getPassword();
}

PcManagerService::~PcManagerService() = default;

std::string PcManagerService::lanAddress() {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return "127.0.0.1";
    std::string found;
    // Stops at the first match, so with several suitable interfaces the order given by the system
    // decides.
    for (ifaddrs* i = list; i && found.empty(); i = i->ifa_next) {
        // getifaddrs may list an interface without an address, so the pointer is tested before its
        // family is read.
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
        if (!(i->ifa_flags & IFF_UP) || (i->ifa_flags & IFF_LOOPBACK)) continue;
        if (!PcManagerAccess::isLocalPeer(*i->ifa_addr)) continue;
        char text[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr, text,
                    sizeof text);
        found = text;
    }
    ::freeifaddrs(list);
    return found.empty() ? "127.0.0.1" : found;
}

http::HttpServer::StartError PcManagerService::start(uint16_t port, std::string address) {
    // The old server has to release its port first, or a restart on the same port could fail with
    // the port in use. If the new start then fails, nothing is running.
    stop();
    http::HttpServer::Options options;
    options.address = address.empty() ? lanAddress() : std::move(address);
    options.port = port;
    options.maxConnections = kConnections;
    options.maxConnectionsPerPeer = kConnectionsPerPeer;
    options.connectionTimeoutSeconds = kIdleSeconds;
    options.acceptPeer = [](const sockaddr& peer) { return PcManagerAccess::isLocalPeer(peer); };
    options.screen = [this](const http::Request& request) -> std::optional<http::Reply> {
        // The lock is tested first, so while the book is locked even a request with a wrong host
        // gets the locked reply.
        if (host_.bookLocked())
            return http::Reply::text(423, kLockedReply, "text/plain; charset=UTF-8");
        if (!access_.hostAllowed(request)) return http::Reply::text(403, "Forbidden", "text/plain");
        // A POST must name its origin; any request that names another is
        // refused.
        const bool named = !request.header("Origin").empty();
        // A GET without an Origin header passes, as when an address is typed into the browser. A
        // GET that names another site's origin is refused like a POST would be.
        if ((request.method == "POST" || named) && !access_.originAllowed(request))
            return http::Reply::text(403, "Forbidden", "text/plain");
        if (request.path == kUploadPath) {
            // An upload is refused before its first byte is stored.
            if (!MyHTTPConnection::sessionValid(access_, request))
                return http::Reply::text(401, "", "text/plain");
            const std::string length = request.header("Content-Length");
            if (std::strtoull(length.c_str(), nullptr, 10) > kMaxUploadBody)
                return http::Reply::text(413, "Content Too Large", "text/plain");
        }
        return std::nullopt;
    };
    options.partSink = [this](const http::Request& request) -> std::unique_ptr<http::PartSink> {
        if (request.path != kUploadPath) return nullptr;
        // The sink is given the store's own folder, where PcManagerHost::newFileUploaded() expects
        // to find the uploaded file by name.
        return PcStoreTransfer::uploadSink(stack_.dbFilePath().parent_path());
    };
    // The web folder's real path, resolved once for the server's requests.
    auto handler = [this, folder = http::FileFolder(webFolder_)](const http::Request& request) {
        // The connection object lives for one request, so state that must last between requests
        // belongs in access_, the store or the host.
        MyHTTPConnection connection({access_, stack_, host_, folder});
        return connection.reply(request);
    };
    auto started = http::HttpServer::start(std::move(options), handler, fnd::RunLoop::main());
    if (!started.server) {
        fnd::Log::warning(kPcManagerServiceTag, "the server could not start: " + started.message);
        return started.error;
    }
    server_ = std::move(started.server);
    // The values come from the running server rather than the arguments: with port 0 the real port
    // is known only now, and hostAllowed() compares against it.
    access_.setShownAddress(server_->address(), server_->port());
    fnd::Log::info(kPcManagerServiceTag, "serving on " + url());
    return http::HttpServer::StartError::None;
}

void PcManagerService::stop() {
    if (!server_) return;
    // The server goes before the files, so that no request is still using the download or export
    // when they are removed.
    server_.reset();
    std::error_code ec;
    // With an error code, remove() does not throw on a file system error, and a file that was not
    // created is no error.
    for (const char* name : {PcStoreTransfer::kDownloadName, PcStoreTransfer::kExportName})
        std::filesystem::remove(stack_.dbFilePath().parent_path() / name, ec);
    fnd::Log::info(kPcManagerServiceTag, "stopped");
}

std::string PcManagerService::url() const {
    if (!server_) return {};
    return "http://" + server_->address() + ":" + std::to_string(server_->port());
}

// 0 means not running, since a running server reports the port it actually got.
uint16_t PcManagerService::port() const {
    return server_ ? server_->port() : 0;
}
