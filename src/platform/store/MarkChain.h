#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

#include "platform/store/Connection.h"

namespace store {

// Saves noted with the file's mark before and after each, a few back, so
// that a reader holding an earlier mark can learn what came since from what
// each save noted instead of reading again. A save that does not follow on
// from the last noted one starts the chain anew: whatever wrote in between
// is not in it.
template <class Payload>
class MarkChain {
  public:
    using Mark = Connection::FileMark;

    explicit MarkChain(std::size_t kept) : kept_(kept) {}

    void note(const Mark& before, const Mark& after, Payload payload) {
        if (before.opening == 0 || after.opening == 0) return;
        if (!links_.empty() && !(links_.back().after == before)) links_.clear();
        links_.push_back({before, after, std::move(payload)});
        if (links_.size() > kept_) links_.pop_front();
    }

    // What the noted saves from `held` to `now` noted, in order, when they
    // join the two marks with nothing in between; nothing otherwise (also
    // when no save came between them).
    std::optional<std::vector<const Payload*>> between(const Mark& held, const Mark& now) const {
        auto it = links_.begin();
        while (it != links_.end() && !(it->before == held)) ++it;
        std::vector<const Payload*> noted;
        for (; it != links_.end(); ++it) {
            noted.push_back(&it->payload);
            if (it->after == now) return noted;
        }
        return std::nullopt;
    }

    void clear() { links_.clear(); }

  private:
    struct Link {
        Mark before, after;
        Payload payload;
    };
    std::size_t kept_;
    std::deque<Link> links_;
};

}  // namespace store
