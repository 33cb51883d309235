/*
 * Carries a posted change to every living Mark by raising the flag it holds; nothing is reloaded
 * here.
 */
#include "storage/StoreChange.h"

namespace StoreChange {

void post() {
    fnd::NotificationCenter::defaultCenter().post(kNotification);
}

Mark::Mark() : set_(std::make_shared<bool>(false)) {
    // The handler keeps only a weak reference, so it does not prolong the flag's life and does
    // nothing once the flag is gone.
    std::weak_ptr<bool> weak = set_;
    token_ = fnd::NotificationCenter::defaultCenter().addObserver(set_, kNotification,
                                                                  [weak](const fnd::Notification&) {
                                                                      if (auto set = weak.lock())
                                                                          *set = true;
                                                                  });
}

Mark::~Mark() {
    fnd::NotificationCenter::defaultCenter().removeObserver(token_);
}

}  // namespace StoreChange
