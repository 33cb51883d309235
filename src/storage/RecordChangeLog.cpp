#include "storage/RecordChangeLog.h"

#include <algorithm>

void RecordChangeLog::noteAdded(const Mark& before, const Mark& after,
                                std::vector<InOutComeRow> rows) {
    if (before.opening == 0 || after.opening == 0) return;
    // A save that does not follow on from the last one starts the chain anew.
    if (!saves_.empty() && !(saves_.back().after == before)) saves_.clear();
    saves_.push_back({before, after, std::move(rows)});
    if (saves_.size() > kKept) saves_.pop_front();
}

std::optional<std::vector<InOutComeRow>> RecordChangeLog::addedBetween(const Mark& held,
                                                                        const Mark& now) const {
    const auto from = std::find_if(saves_.begin(), saves_.end(),
                                   [&](const Save& s) { return s.before == held; });
    if (from == saves_.end()) return std::nullopt;
    std::vector<InOutComeRow> rows;
    for (auto it = from; it != saves_.end(); ++it) {
        rows.insert(rows.end(), it->rows.begin(), it->rows.end());
        if (it->after == now) return rows;
    }
    return std::nullopt;
}
