#pragma once

#include <memory>

#include "platform/foundation/NotificationCenter.h"

// The store-change notification: whoever stores a change that other screens
// must show posts it, and screens that show stored data reload when they
// next appear. Storage names no screen; each screen keeps its own Mark.
// Main thread only.
namespace StoreChange {

// The name posted on fnd::NotificationCenter::defaultCenter().
inline constexpr const char* kNotification = "StoreDidChange";

// Tells every observer that the book changed.
void post();

// A screen's "reload when next shown" mark: off when made, on after every
// store change until the screen clears it. A screen may also set it itself
// (so that its first appearance loads). It stops observing when destroyed.
class Mark {
  public:
    Mark();
    ~Mark();
    Mark(const Mark&) = delete;
    Mark& operator=(const Mark&) = delete;

    bool isSet() const { return *set_; }
    void set() { *set_ = true; }
    void clear() { *set_ = false; }

  private:
    std::shared_ptr<bool> set_;
    fnd::ObserverToken token_;
};

}  // namespace StoreChange
