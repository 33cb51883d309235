/*
 * Keeps one process-wide reachability monitor and one notification registration, both guarded by a
 * single mutex, and logs the connection status when watching starts and when it changes. A change
 * arrives from the notification center at reachabilityChanged, which unpacks the monitor and hands
 * it on to be compared with the current one. Readers copy the shared pointer under the lock and
 * query the monitor after releasing it, so stopping the watch cannot destroy it under them.
 */
#include "online/NetworkUtil.h"

#include <mutex>
#include <string>

#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/Reachability.h"

namespace {

constexpr const char* kNetworkUtilTag = "NetworkUtil";

std::mutex& monitorMutex() {
    static std::mutex m;
    return m;
}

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

// The class's one registration for change notifications.
fnd::ObserverToken& changeObserver() {
    static fnd::ObserverToken token;
    return token;
}

}  // namespace

void NetworkUtil::initCheckNetwork() {
    networkCheck();
}

void NetworkUtil::networkCheck() {
    std::shared_ptr<net::Reachability> monitor;
    {
        std::lock_guard lock(monitorMutex());
        auto& center = fnd::NotificationCenter::defaultCenter();
        // Removing the old registration first keeps a repeated call from logging each change
        // twice.
        center.removeObserver(changeObserver());
        changeObserver() = center.addObserver(net::Reachability::kChangedNotification,
                                              &NetworkUtil::reachabilityChanged);
        if (!ownMonitor()) ownMonitor() = net::Reachability::reachabilityForInternetConnection();
        monitor = ownMonitor();
    }
    // Called outside the lock: std::mutex is not recursive, and a change delivered during this
    // call would lock it again in currentMonitor.
    monitor->startNotifier();
    fnd::Log::info(kNetworkUtilTag, statusText(monitor->currentReachabilityStatus()));
}

void NetworkUtil::stopCheckNetwork() {
    std::shared_ptr<net::Reachability> monitor;
    {
        std::lock_guard lock(monitorMutex());
        fnd::NotificationCenter::defaultCenter().removeObserver(changeObserver());
        changeObserver() = {};
        monitor = std::move(ownMonitor());
        ownMonitor().reset();
    }
    if (monitor) monitor->stopNotifier();
}

void NetworkUtil::reachabilityChanged(const fnd::Notification& notification) {
    // The pointer form of any_cast yields null for another payload type instead of throwing, so
    // such a notification is ignored.
    if (auto* monitor = std::any_cast<std::shared_ptr<net::Reachability>>(&notification.object)) {
        updateInterfaceWithReachability(*monitor);
    }
}

void NetworkUtil::updateInterfaceWithReachability(
    const std::shared_ptr<net::Reachability>& monitor) {
    if (!monitor || monitor != currentMonitor()) return;
    fnd::Log::info(kNetworkUtilTag, std::string("Net Status changed. current status=") +
                             statusText(monitor->currentReachabilityStatus()) + " ");
}

int NetworkUtil::status() {
    auto monitor = currentMonitor();
    return monitor ? monitor->currentReachabilityStatus() : kNotReachable;
}
