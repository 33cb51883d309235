#pragma once

#include <optional>
#include <vector>

#include "platform/foundation/Date.h"
#include "storage/InOutComeRepository.h"
#include "storage/InOutValues.h"

// The income, expense and transfer count of each day of a span, as the
// records tab counts its records (CommonData's display type, sum type 1):
// the calendar's day cells and the sums page's periods are made of them.
// Without a filter they come from one grouped statement over the span's
// days, so no record is read; with one, from the filtered records.
class DaySums {
  public:
    using Cells = std::vector<InOutMoney>;

    // One entry per day of [first, last] with counted rows, oldest first.
    static Cells read(InOutComeRepository& repository, fnd::Date first, fnd::Date last);
    // The records' cells (the filtered path): one entry per day with records.
    static Cells fromRecords(InOutComeRepository& repository,
                             const std::vector<InOutComeRepository::DayItem>& items);
    // Adds a carry-over row to its day (a new cell when the day has none).
    static void addCarryover(Cells& cells, const std::optional<CarryoverRow>& row);
    // The totals of the cells whose day lies in [first, last] (yyyyMMdd).
    static InOutTotal total(const Cells& cells, int first, int last);
    // The cells whose day lies in [first, last] (yyyyMMdd).
    static Cells between(const Cells& cells, int first, int last);
};
