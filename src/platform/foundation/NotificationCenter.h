#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace fnd {

// Extra values of a notification, by key.
using UserInfo = std::map<std::string, std::any, std::less<>>;

struct Notification {
    std::string name;
    // What the poster passes along as the notification's object (often a
    // number or a flag); empty when there is none.
    std::any object;
    UserInfo userInfo;

    // The value under `key` if it holds a T; nullptr otherwise.
    template <class T>
    const T* info(std::string_view key) const {
        auto it = userInfo.find(key);
        return it == userInfo.end() ? nullptr : std::any_cast<T>(&it->second);
    }
};

// Names one registration, for removeObserver. Empty when nothing was registered.
class ObserverToken {
  public:
    ObserverToken() = default;
    explicit operator bool() const { return id_ != 0; }
    bool operator==(const ObserverToken&) const = default;

  private:
    friend class NotificationCenter;
    explicit ObserverToken(uint64_t id) : id_(id) {}
    uint64_t id_ = 0;
};

// Delivers named notifications to the observers of that name, synchronously on
// the posting thread and in the order the observers registered. An observer
// removed (or added) while a notification is being delivered is not called for
// it. Registration and posting are safe from any thread; a handler removed on
// one thread may still be running for a post on another.
class NotificationCenter {
  public:
    using Handler = std::function<void(const Notification&)>;

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    static NotificationCenter& defaultCenter();

    ObserverToken addObserver(std::string name, Handler handler);
    // An observer that lives as long as `owner`: it is dropped once the owner is
    // gone, and the owner is kept alive while its handler runs. An owner that is
    // already gone registers nothing.
    ObserverToken addObserver(std::weak_ptr<void> owner, std::string name, Handler handler);
    void removeObserver(ObserverToken token);
    // Removes every observer registered with this owner.
    void removeObservers(const void* owner);

    void post(std::string name, UserInfo userInfo = {});
    void postNotification(Notification notification);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace fnd
