#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace net {

// Whether this machine can reach the internet. "Reachable" means a network
// interface other than loopback is up and has an address; a machine here is
// never on a cellular network. Tests and people can pin the answer: an
// override set in the process wins, then the "networkStatus" field (0, 1 or
// 2) of the data home's device.json, then the interfaces.
class Reachability : public std::enable_shared_from_this<Reachability> {
  public:
    enum Status : int { NotReachable = 0, ReachableViaWWAN = 1, ReachableViaWiFi = 2 };

    // A monitor of the internet connection. It reports changes only after
    // startNotifier().
    static std::shared_ptr<Reachability> reachabilityForInternetConnection();

    // The status now (any thread).
    static Status currentStatus();
    Status currentReachabilityStatus() const { return currentStatus(); }

    // Starts or stops change reports of this monitor. While started, the
    // status is looked at regularly and whenever the override changes; a
    // change is reported to the change observers on the looking thread.
    bool startNotifier();
    void stopNotifier();
    // Looks at the status now and reports it when it changed since the last
    // look (does nothing while the notifier is stopped).
    void refresh();

    // Change observers, shared by all monitors as a notification name is: an
    // observer hears every monitor's changes and is given the monitor. An
    // observer can be added twice and then hears a change twice; removing
    // takes away all of its entries.
    using Observer = std::function<void(const std::shared_ptr<Reachability>& monitor)>;
    static void addObserver(const void* observer, Observer onChange);
    static void removeObserver(const void* observer);

    // Pins the status of this process (std::nullopt: unpinned). Started
    // monitors look at once, so a change is reported before this returns.
    static void setOverride(std::optional<int> status);
    static std::optional<int> overrideStatus();

    // What the interfaces alone show.
    static Status machineStatus();

    ~Reachability();

  private:
    Reachability() = default;
    std::atomic<bool> started_{false};
    std::atomic<int> lastStatus_{NotReachable};
};

}  // namespace net
