/*
 * Works out whether the network is reachable and posts a notification when the answer changes. The
 * first source with an answer wins: the process-wide override, the device settings, then the
 * interfaces. A started monitor compares that answer with its previous one, driven by a repeating
 * main-loop timer and by setOverride(). Started monitors are listed in a shared registry through
 * weak pointers, so being listed does not keep one alive.
 */
#include "platform/net/Reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>
#include <mutex>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/foundation/Device.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"

namespace net {
namespace {

struct Registry {
    std::mutex mutex;
    std::vector<std::weak_ptr<Reachability>> started;
    // Holds only values that passed statusFrom(), which is why currentStatus() can cast it back
    // unchecked.
    std::optional<int> override;
};

Registry& registry() {
    static Registry r;
    return r;
}

// Accepts 0 to 2; a value such as 3 or -1 gives nullopt, which callers treat as no pin at all.
std::optional<Reachability::Status> statusFrom(int64_t value) {
    if (value < Reachability::NotReachable || value > Reachability::ReachableViaWiFi)
        return std::nullopt;
    return static_cast<Reachability::Status>(value);
}

// The device.json field, read once per change of the device settings.
std::optional<Reachability::Status> deviceStatus() {
    static std::mutex mutex;
    static uint64_t seenGeneration = ~uint64_t{0};
    static std::optional<Reachability::Status> cached;
    std::lock_guard lock(mutex);
    const uint64_t generation = fnd::Device::generation();
    if (generation != seenGeneration) {
        seenGeneration = generation;
        // Cleared before parsing, so a field that was removed or became invalid stops pinning
        // instead of leaving its old value.
        cached.reset();
        // The false argument turns parse exceptions off; malformed text yields a discarded value,
        // which is_object() rejects.
        auto json = nlohmann::json::parse(fnd::Device::current()->rawJson, nullptr, false);
        if (json.is_object()) {
            auto it = json.find("networkStatus");
            if (it != json.end() && it->is_number_integer())
                cached = statusFrom(it->get<int64_t>());
        }
    }
    return cached;
}

// The caller must have checked that the family is AF_INET6, since the cast relies on it.
bool isLinkLocal6(const sockaddr* address) {
    const auto* a6 = reinterpret_cast<const sockaddr_in6*>(address);
    return IN6_IS_ADDR_LINKLOCAL(&a6->sin6_addr);
}

// Returns owning pointers so that callers can use the monitors after the registry lock is
// released.
std::vector<std::shared_ptr<Reachability>> startedMonitors() {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    std::vector<std::shared_ptr<Reachability>> monitors;
    std::erase_if(r.started, [](const auto& w) { return w.expired(); });
    for (const auto& w : r.started) {
        if (auto m = w.lock()) monitors.push_back(std::move(m));
    }
    return monitors;
}

}  // namespace

std::shared_ptr<Reachability> Reachability::reachabilityForInternetConnection() {
    auto monitor = std::shared_ptr<Reachability>(new Reachability());
    monitor->lastStatus_ = currentStatus();
    return monitor;
}

Reachability::~Reachability() {
    if (timer_) timer_->invalidate();
}

Reachability::Status Reachability::machineStatus() {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return NotReachable;
    Status status = NotReachable;
    for (ifaddrs* i = list; i; i = i->ifa_next) {
        // getifaddrs() may list an interface with a null address, so that is tested before the
        // family is read.
        if (!i->ifa_addr || !(i->ifa_flags & IFF_UP) || !(i->ifa_flags & IFF_RUNNING)) continue;
        if (i->ifa_flags & IFF_LOOPBACK) continue;
        const int family = i->ifa_addr->sa_family;
        // A link-local IPv6 address alone reaches no further than the cable.
        if (family == AF_INET || (family == AF_INET6 && !isLinkLocal6(i->ifa_addr))) {
            status = ReachableViaWiFi;
            break;
        }
    }
    ::freeifaddrs(list);
    return status;
}

Reachability::Status Reachability::currentStatus() {
    {
        auto& r = registry();
        std::lock_guard lock(r.mutex);
        if (r.override) return static_cast<Status>(*r.override);
    }
    if (auto pinned = deviceStatus()) return *pinned;
    return machineStatus();
}

bool Reachability::startNotifier() {
    std::lock_guard lock(mutex_);
    if (timer_) return true;
    lastStatus_ = currentStatus();
    // The timer callback holds the monitor weakly; an owning capture would let the timer and the
    // monitor keep each other alive.
    std::weak_ptr<Reachability> weak = weak_from_this();
    timer_ = fnd::RunLoop::main().scheduleTimer(kPollInterval, true, [weak](fnd::Timer& timer) {
        if (auto monitor = weak.lock()) {
            monitor->refresh();
        } else {
            timer.invalidate();
        }
    });
    auto& r = registry();
    // Taken while mutex_ is held, so code holding the registry mutex must not wait for a monitor's
    // mutex_.
    std::lock_guard registryLock(r.mutex);
    r.started.push_back(weak);
    return true;
}

void Reachability::stopNotifier() {
    std::shared_ptr<fnd::Timer> timer;
    {
        std::lock_guard lock(mutex_);
        // Taking the timer out under the lock lets the rest run without mutex_, and a second call
        // finds null and returns.
        timer.swap(timer_);
    }
    if (!timer) return;
    timer->invalidate();
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    std::erase_if(r.started, [this](const auto& w) {
        auto m = w.lock();
        return !m || m.get() == this;
    });
}

void Reachability::refresh() {
    {
        std::lock_guard lock(mutex_);
        if (!timer_) return;
    }
    const int now = currentStatus();
    // The swap is atomic, so if two threads both see a change from 2 to 0, only the first gets 2
    // back and posts.
    if (lastStatus_.exchange(now) == now) return;
    fnd::Notification notification;
    notification.name = kChangedNotification;
    notification.object = shared_from_this();
    fnd::NotificationCenter::defaultCenter().postNotification(std::move(notification));
}

void Reachability::setOverride(std::optional<int> status) {
    {
        auto& r = registry();
        std::lock_guard lock(r.mutex);
        // Resetting first makes an invalid code such as 7 unpin rather than keep the earlier
        // override.
        r.override.reset();
        if (status) {
            if (auto valid = statusFrom(*status)) r.override = *valid;
        }
    }
    // Runs after the registry lock is released, because refresh() locks the same non-recursive
    // mutex through currentStatus().
    for (const auto& monitor : startedMonitors()) monitor->refresh();
}

std::optional<int> Reachability::overrideStatus() {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    return r.override;
}

}  // namespace net
