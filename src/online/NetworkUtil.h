#pragma once

#include <memory>

namespace fnd {
struct Notification;
}
namespace net {
class Reachability;
}

// Watches the internet connection for the whole process and answers its
// status: 0 not reachable, 1 cellular, 2 Wi-Fi. Callers treat 0 as offline.
class NetworkUtil {
  public:
    static constexpr int kNotReachable = 0;
    static constexpr int kReachableViaWWAN = 1;
    static constexpr int kReachableViaWiFi = 2;

    // Starts watching; called once at launch.
    static void initCheckNetwork();
    // (Re)subscribes to status changes, never twice, makes the one monitor on
    // first use, starts it and logs the status.
    static void networkCheck();
    // A status change of some monitor; only the class's own is logged.
    static void reachabilityChanged(const fnd::Notification& notification);
    static void updateInterfaceWithReachability(const std::shared_ptr<net::Reachability>& monitor);
    // Stops watching and forgets the monitor: the status is 0 until the next
    // initCheckNetwork. The program watches for its whole life; a test that
    // checks the start uses this to begin from nothing.
    static void stopCheckNetwork();
    // The current status; 0 until watching has started. Any thread.
    static int status();
};
