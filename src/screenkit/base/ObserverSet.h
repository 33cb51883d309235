#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"

// A set of notification observers registered together and removed together;
// observing again first drops the earlier ones, so a screen that registers
// twice is called once.
class ObserverSet {
  public:
    ObserverSet() = default;
    ObserverSet(const ObserverSet&) = delete;
    ObserverSet& operator=(const ObserverSet&) = delete;

    // The observer lives while `owner` does.
    void observe(std::weak_ptr<void> owner, std::string name,
                 fnd::NotificationCenter::Handler handler);
    void removeAll();
    bool empty() const { return tokens_.empty(); }

  private:
    std::vector<fnd::ObserverToken> tokens_;
};
