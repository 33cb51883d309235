/*
 * Builds a read's rows over the entries already present, with count_ marking where this read's
 * rows end and the leftovers begin.
 */
#include "records/TxEntryRowSink.h"

#include <algorithm>

InOutComeRow& TxEntryRowSink::append() {
    if (count_ == entries_.size()) {
        ++count_;
        return std::get<InOutComeRow>(entries_.emplace_back(std::in_place_type<InOutComeRow>));
    }
    TxTableView::Entry& slot = entries_[count_++];
    if (auto* row = std::get_if<InOutComeRow>(&slot)) return *row;
    return slot.emplace<InOutComeRow>();
}

// Moves the mark back without erasing, so the next append() can reuse those slots.
void TxEntryRowSink::truncate(std::size_t count) { count_ = std::min(count, count_); }

void TxEntryRowSink::finish() {
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(count_), entries_.end());
}
