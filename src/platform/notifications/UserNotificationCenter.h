#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace un {

// Calendar fields a trigger matches; unset fields match any value.
struct DateComponents {
    std::optional<int> hour;
    std::optional<int> minute;
    std::optional<int> second;
    std::optional<int> weekday;  // 1 Sunday … 7 Saturday
    bool operator==(const DateComponents&) const = default;
};

struct NotificationContent {
    std::string title;
    std::string body;
    bool defaultSound = false;
    std::map<std::string, std::string> userInfo;
    bool operator==(const NotificationContent&) const = default;
};

struct NotificationTrigger {
    enum class Kind { Calendar, TimeInterval };
    Kind kind = Kind::Calendar;
    DateComponents components;  // Calendar
    double timeInterval = 0;    // TimeInterval, seconds
    bool repeats = false;
    bool operator==(const NotificationTrigger&) const = default;
};

struct NotificationRequest {
    std::string identifier;
    NotificationContent content;
    NotificationTrigger trigger;
    bool operator==(const NotificationRequest&) const = default;
};

// Told when the person taps a delivered notification.
class UserNotificationCenterDelegate {
  public:
    virtual ~UserNotificationCenterDelegate() = default;
    virtual void didReceiveNotificationResponse(const NotificationRequest& request,
                                                std::function<void()> completionHandler) = 0;
};

// The local-notification service. Pending requests are kept in one JSON file
// of the data home (app/Library/UserNotifications/pending.json, mode 0600),
// read again at every call, so what one run schedules the next one sees.
// The permission answer stands in for the person's choice: granted unless
// set otherwise. Main thread only.
class UserNotificationCenter {
  public:
    static UserNotificationCenter& currentNotificationCenter();

    std::shared_ptr<UserNotificationCenterDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<UserNotificationCenterDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // The answer comes through the main run loop, as it would from the system.
    void requestAuthorization(std::function<void(bool granted)> completion);
    void setAuthorizationAnswer(bool granted) { granted_ = granted; }
    int authorizationRequests() const { return authorizationRequests_; }

    // Replaces a pending request of the same identifier. The completion gets
    // the error text, or nothing on success (through the main run loop).
    void addNotificationRequest(
        const NotificationRequest& request,
        std::function<void(std::optional<std::string> error)> completion = {});
    // The same for several requests, in order, in one write of the pending
    // list; none is added when one has no identifier.
    void addNotificationRequests(
        const std::vector<NotificationRequest>& added,
        std::function<void(std::optional<std::string> error)> completion = {});
    void removePendingNotificationRequestsWithIdentifiers(const std::vector<std::string>& ids);
    std::vector<NotificationRequest> pendingNotificationRequests() const;

    // A tap on the delivered request of that identifier: the delegate hears
    // it. False when no such request is pending or there is no delegate.
    bool simulateTap(const std::string& identifier);

    // Remote-notification registration is recorded only.
    void registerForRemoteNotifications() { registeredForRemote_ = true; }
    bool isRegisteredForRemoteNotifications() const { return registeredForRemote_; }

    static std::filesystem::path storePath();
    // Back to a fresh state (tests): delegate, answers and counters.
    void reset();

  private:
    UserNotificationCenter() = default;
    bool save(const std::vector<NotificationRequest>& requests) const;

    std::weak_ptr<UserNotificationCenterDelegate> delegate_;
    bool granted_ = true;
    int authorizationRequests_ = 0;
    bool registeredForRemote_ = false;
};

}  // namespace un
