/*
 * Notes the rows each save added and joins them for a list held under an older mark.
 */
#include "storage/RecordChangeLog.h"

void RecordChangeLog::noteAdded(const Mark& before, const Mark& after,
                                std::vector<InOutComeRow> rows) {
    saves_.note(before, after, std::move(rows));
}

std::optional<std::vector<InOutComeRow>> RecordChangeLog::addedBetween(const Mark& held,
                                                                        const Mark& now) const {
    const auto noted = saves_.between(held, now);
    // Nothing means the marks are not joined, which an empty vector could not tell the caller.
    if (!noted) return std::nullopt;
    std::vector<InOutComeRow> rows;
    for (const auto* added : *noted) rows.insert(rows.end(), added->begin(), added->end());
    return rows;
}
