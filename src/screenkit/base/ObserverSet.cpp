/*
 * Each registration with the default notification center leaves a token here; removeAll hands them
 * all back, then forgets them, so repeating it does nothing.
 */
#include "screenkit/base/ObserverSet.h"

void ObserverSet::observe(std::weak_ptr<void> owner, std::string name,
                          fnd::NotificationCenter::Handler handler) {
    tokens_.push_back(fnd::NotificationCenter::defaultCenter().addObserver(
        std::move(owner), std::move(name), std::move(handler)));
}

void ObserverSet::removeAll() {
    for (auto t : tokens_) fnd::NotificationCenter::defaultCenter().removeObserver(t);
    tokens_.clear();
}
