#pragma once

#include <memory>

namespace net {
class Reachability;
}

namespace mb {

// Watches the internet connection for the whole process and answers its
// status: 0 not reachable, 1 cellular, 2 Wi-Fi. Callers treat 0 as offline.
class NetworkUtil {
  public:
    static constexpr int kNotReachable = 0;
    static constexpr int kReachableViaWWAN = 1;
    static constexpr int kReachableViaWiFi = 2;

    // Starts watching; called once at launch.
    static void initCheckNetwork();
    // (Re)subscribes to status changes, without ever subscribing twice,
    // makes the one monitor on first use, starts it and logs the status.
    static void networkCheck();
    // A status change of some monitor; only this class's own is logged.
    static void reachabilityChanged(const std::shared_ptr<net::Reachability>& monitor);
    static void updateInterfaceWithReachability(const std::shared_ptr<net::Reachability>& monitor);
    // The current status; 0 until watching has started. Any thread.
    static int status();
};

}  // namespace mb
