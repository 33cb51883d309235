#pragma once

#include <cstddef>

#include "screenkit/lists/TxTableView.h"
#include "storage/InOutComeRowSink.h"

// A list's entries as a page read fills them: the read's rows are built in
// the entries' own slots from the first on, reusing the rows (and their
// texts' storage) an earlier read left there; finish() drops the slots
// left over.
class TxEntryRowSink final : public InOutComeRowSink {
  public:
    explicit TxEntryRowSink(TxTableView::Entries& entries) : entries_(entries) {}

    std::size_t size() const override { return count_; }
    InOutComeRow& append() override;
    InOutComeRow& at(std::size_t i) override { return std::get<InOutComeRow>(entries_[i]); }
    void truncate(std::size_t count) override;
    void finish();

  private:
    TxTableView::Entries& entries_;
    std::size_t count_ = 0;
};
