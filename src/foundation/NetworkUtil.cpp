/*
 * Keeps one shared reachability monitor for the process, logs its changes and answers its status.
 * networkCheck subscribes, creates the monitor on first use and starts it; later changes come back
 * through reachabilityChanged. The monitor pointer is reached under a mutex, and callers work on a
 * copy of it after the lock is released.
 */
#include "foundation/NetworkUtil.h"

#include <mutex>
#include <string>

#include "platform/foundation/Log.h"
#include "platform/net/Reachability.h"

namespace mb {
namespace {

constexpr const char* kTag = "NetworkUtil";

std::mutex& monitorMutex() {
    static std::mutex m;
    return m;
}

// Hold monitorMutex while using this reference; currentMonitor is the way to get a copy without
// holding it.
std::shared_ptr<net::Reachability>& ownMonitor() {
    static std::shared_ptr<net::Reachability> monitor;
    return monitor;
}

std::shared_ptr<net::Reachability> currentMonitor() {
    std::lock_guard lock(monitorMutex());
    return ownMonitor();
}

const char* statusText(int status) {
    switch (status) {
        case NetworkUtil::kReachableViaWWAN:
            return "Reachable WWAN";
        case NetworkUtil::kReachableViaWiFi:
            return "Reachable WiFi";
        default:
            return "Access Not Available";
    }
}

// The key under which the class observes monitors.
const void* observerKey() {
    // Only the address matters: a static object has one that no other live object shares.
    static const char key = 0;
    return &key;
}

}  // namespace

void NetworkUtil::initCheckNetwork() {
    networkCheck();
}

void NetworkUtil::networkCheck() {
    // Removing first keeps a repeated call from leaving two subscriptions under the key.
    net::Reachability::removeObserver(observerKey());
    net::Reachability::addObserver(observerKey(), &NetworkUtil::reachabilityChanged);
    std::shared_ptr<net::Reachability> monitor;
    {
        std::lock_guard lock(monitorMutex());
        if (!ownMonitor()) ownMonitor() = net::Reachability::reachabilityForInternetConnection();
        // The copy lets the monitor be started and queried outside the lock. A change handler
        // takes the same mutex, which is not recursive, so calling out while holding it could
        // block.
        monitor = ownMonitor();
    }
    monitor->startNotifier();
    fnd::Log::info(kTag, statusText(monitor->currentReachabilityStatus()));
}

void NetworkUtil::reachabilityChanged(const std::shared_ptr<net::Reachability>& monitor) {
    updateInterfaceWithReachability(monitor);
}

void NetworkUtil::updateInterfaceWithReachability(
    const std::shared_ptr<net::Reachability>& monitor) {
    // Compared by identity, so changes of monitors made elsewhere are ignored.
    if (!monitor || monitor != currentMonitor()) return;
    fnd::Log::info(kTag, std::string("Net Status changed. current status=") +
                             statusText(monitor->currentReachabilityStatus()) + " ");
}

int NetworkUtil::status() {
    auto monitor = currentMonitor();
    return monitor ? monitor->currentReachabilityStatus() : kNotReachable;
}

}  // namespace mb
