/*
 * Keeps handlers under notification names and calls them when such a notification is posted. Each
 * observer sits in two tables, by name for delivery and by id for removal, and one mutex guards
 * both. Posting copies the name's list under the mutex and calls the handlers without it, so a
 * handler may itself post, add or remove. Removal takes the observer out of both tables and clears
 * a flag that deliveries under way check before each call.
 */
#include "platform/foundation/NotificationCenter.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace fnd {

namespace {

struct Observer {
    uint64_t id = 0;
    std::string name;
    NotificationCenter::Handler handler;
    bool owned = false;
    std::weak_ptr<void> owner;
    // The owner's address, used for comparison only. It still matches when the owner's destructor
    // calls removeObservers, at which point the weak pointer can no longer be locked.
    const void* ownerKey = nullptr;
    // Cleared on removal, so that a delivery already under way skips it.
    std::atomic<bool> active{true};
};

}  // namespace

struct NotificationCenter::Impl {
    std::mutex mutex;
    // Starts at 1, because id 0 marks an empty token.
    uint64_t nextId = 1;
    // Per name, in registration order.
    std::unordered_map<std::string, std::vector<std::shared_ptr<Observer>>> byName;
    std::unordered_map<uint64_t, std::shared_ptr<Observer>> byId;

    ObserverToken add(std::shared_ptr<Observer> observer) {
        std::lock_guard lock(mutex);
        observer->id = nextId++;
        byName[observer->name].push_back(observer);
        byId.emplace(observer->id, observer);
        return ObserverToken(observer->id);
    }

    // Caller holds the mutex; returns the observer so that its handler is
    // released after the lock.
    std::shared_ptr<Observer> unlink(uint64_t id) {
        auto it = byId.find(id);
        if (it == byId.end()) return nullptr;
        std::shared_ptr<Observer> observer = std::move(it->second);
        byId.erase(it);
        observer->active.store(false);
        auto list = byName.find(observer->name);
        if (list != byName.end()) {
            std::erase(list->second, observer);
            // An emptied list goes too, so names no longer observed do not pile up in the table.
            if (list->second.empty()) byName.erase(list);
        }
        return observer;
    }
};

NotificationCenter::NotificationCenter() : impl_(std::make_unique<Impl>()) {}

NotificationCenter::~NotificationCenter() = default;

NotificationCenter& NotificationCenter::defaultCenter() {
    // Never destroyed: observers may be removed by objects that outlive statics.
    static NotificationCenter* center = new NotificationCenter();
    return *center;
}

ObserverToken NotificationCenter::addObserver(std::string name, Handler handler) {
    if (!handler) return {};
    auto observer = std::make_shared<Observer>();
    observer->name = std::move(name);
    observer->handler = std::move(handler);
    return impl_->add(std::move(observer));
}

ObserverToken NotificationCenter::addObserver(std::weak_ptr<void> owner, std::string name,
                                              Handler handler) {
    auto alive = owner.lock();
    if (!alive || !handler) return {};
    auto observer = std::make_shared<Observer>();
    observer->name = std::move(name);
    observer->handler = std::move(handler);
    observer->owned = true;
    observer->owner = std::move(owner);
    observer->ownerKey = alive.get();
    return impl_->add(std::move(observer));
}

void NotificationCenter::removeObserver(ObserverToken token) {
    // Declared before the lock and so destroyed after it: releasing the handler may run
    // destructors of captured objects, and those may call this center again.
    std::shared_ptr<Observer> removed;
    std::lock_guard lock(impl_->mutex);
    removed = impl_->unlink(token.id_);
}

void NotificationCenter::removeObservers(const void* owner) {
    if (!owner) return;
    std::vector<std::shared_ptr<Observer>> removed;
    std::lock_guard lock(impl_->mutex);
    // The ids are gathered first, since unlink erases from the very map this loop walks.
    std::vector<uint64_t> ids;
    for (const auto& [id, observer] : impl_->byId) {
        if (observer->owned && observer->ownerKey == owner) ids.push_back(id);
    }
    for (uint64_t id : ids) removed.push_back(impl_->unlink(id));
}

void NotificationCenter::post(std::string name, UserInfo userInfo) {
    postNotification(Notification{std::move(name), {}, std::move(userInfo)});
}

void NotificationCenter::postNotification(Notification notification) {
    std::vector<std::shared_ptr<Observer>> targets;
    {
        std::lock_guard lock(impl_->mutex);
        auto it = impl_->byName.find(notification.name);
        if (it == impl_->byName.end()) return;
        targets = it->second;
    }
    for (const auto& observer : targets) {
        // An earlier handler may have removed this one: with A, B and C in the copy, if A removes
        // B, B is skipped here and C is still called.
        if (!observer->active.load()) continue;
        std::shared_ptr<void> keepOwner;
        if (observer->owned) {
            keepOwner = observer->owner.lock();
            // A vanished owner is noticed only when its name is posted; until then its entry stays
            // unless it is removed explicitly.
            if (!keepOwner) {
                std::shared_ptr<Observer> removed;
                std::lock_guard lock(impl_->mutex);
                removed = impl_->unlink(observer->id);
                continue;
            }
        }
        observer->handler(notification);
    }
}

}  // namespace fnd
