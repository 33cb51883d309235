#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

namespace fnd {
class Timer;
}

namespace net {

// Whether this machine can reach the internet. "Reachable" means a network
// interface other than loopback is up and has an address; a machine here is
// never on a cellular network. Tests and people can pin the answer: an
// override set in the process wins, then the "networkStatus" field (0, 1 or
// 2) of the data home's device.json, then the interfaces.
class Reachability : public std::enable_shared_from_this<Reachability> {
  public:
    enum Status : int { NotReachable = 0, ReachableViaWWAN = 1, ReachableViaWiFi = 2 };

    // Posted on the default notification centre when a started monitor sees
    // the status change; the notification's object is the monitor
    // (std::shared_ptr<Reachability>).
    static constexpr const char* kChangedNotification = "kNetworkReachabilityChangedNotification";
    // How often a started monitor looks, in seconds of the main loop's clock.
    static constexpr double kPollInterval = 2;

    // A monitor of the internet connection. It reports changes only after
    // startNotifier().
    static std::shared_ptr<Reachability> reachabilityForInternetConnection();
    ~Reachability();
    Reachability(const Reachability&) = delete;
    Reachability& operator=(const Reachability&) = delete;

    // The status now (any thread).
    static Status currentStatus();
    Status currentReachabilityStatus() const { return currentStatus(); }

    // Starts or stops change reports of this monitor. While started, it looks
    // at the status on a repeating timer of the main loop and whenever the
    // override changes.
    bool startNotifier();
    void stopNotifier();
    // Looks at the status now and posts the change notification, on the
    // calling thread, when it differs from the last look. Does nothing while
    // the notifier is stopped.
    void refresh();

    // Pins the status of this process (std::nullopt, or a code that is no
    // status, unpins). Started monitors look at once, so a change is posted
    // before this returns.
    static void setOverride(std::optional<int> status);
    static std::optional<int> overrideStatus();

    // What the interfaces alone show.
    static Status machineStatus();

  private:
    Reachability() = default;

    std::atomic<int> lastStatus_{NotReachable};
    std::mutex mutex_;  // guards timer_
    std::shared_ptr<fnd::Timer> timer_;
};

}  // namespace net
