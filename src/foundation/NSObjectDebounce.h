#pragma once

#include <memory>
#include <type_traits>
#include <vector>

#include "platform/foundation/RunLoop.h"

// A call that runs once after a burst of requests. Main thread only.
namespace NSObjectDebounce {
namespace detail {

template <class T>
struct Pending {
    const T* receiver;
    void (T::*selector)();
    std::shared_ptr<fnd::Timer> timer;
};

// Delayed calls not yet run, per receiver class.
template <class T>
std::vector<Pending<T>>& pending() {
    static std::vector<Pending<T>> list;
    return list;
}

}  // namespace detail

// Cancels the pending delayed calls of `selector` on `receiver`, then calls it
// on the receiver after `delay` seconds of the main run loop. Only the last
// of several calls within the delay runs. The receiver is held weakly
// meanwhile: a receiver that is gone by then is not called.
template <class T>
void debounce(const std::shared_ptr<T>& receiver, std::type_identity_t<void (T::*)()> selector,
              double delay) {
    if (!receiver || !selector) return;
    auto& list = detail::pending<T>();
    std::erase_if(list, [&](const detail::Pending<T>& p) {
        const bool same = p.receiver == receiver.get() && p.selector == selector;
        if (same) p.timer->invalidate();
        return same || !p.timer->isValid();
    });
    std::weak_ptr<T> weak = receiver;
    auto timer = fnd::RunLoop::main().after(delay, [weak, selector] {
        if (auto alive = weak.lock()) ((*alive).*selector)();
    });
    list.push_back({receiver.get(), selector, std::move(timer)});
}

}  // namespace NSObjectDebounce
