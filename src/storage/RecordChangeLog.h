#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "platform/store/Connection.h"
#include "platform/store/MarkChain.h"
#include "storage/InOutComeRow.h"

// What the record writer's last saves added, each with the store's mark
// before and after it, so that a list read under an earlier mark can take
// the new rows in place of reading its period again. Only saves that added
// records and changed nothing else a list shows are noted; any other write
// moves the mark past the log, and the list then reads as before.
class RecordChangeLog {
  public:
    using Mark = store::Connection::FileMark;

    // A save that took the store from `before` to `after` and added `rows`.
    void noteAdded(const Mark& before, const Mark& after, std::vector<InOutComeRow> rows);
    // The rows added from `held` to `now` when the noted saves join the two
    // marks with nothing in between; nothing otherwise.
    std::optional<std::vector<InOutComeRow>> addedBetween(const Mark& held, const Mark& now) const;
    void clear() { saves_.clear(); }

  private:
    // A few saves back: a list hidden while several records were entered
    // still takes them.
    static constexpr std::size_t kKept = 16;
    store::MarkChain<std::vector<InOutComeRow>> saves_{kKept};
};
