#pragma once

#include <cstddef>

#include "storage/InOutComeRow.h"

// Where a list read puts its rows: each row is filled in place in a slot
// the owner gives, so rows are neither moved nor copied on their way into
// the owner's container. A slot may hold an earlier row (whose texts'
// storage is reused); the reader sets every field.
class InOutComeRowSink {
  public:
    virtual ~InOutComeRowSink() = default;
    // The rows appended so far.
    virtual std::size_t size() const = 0;
    // A slot after the last row, to fill.
    virtual InOutComeRow& append() = 0;
    virtual InOutComeRow& at(std::size_t i) = 0;
    // Drops the rows from `count` on.
    virtual void truncate(std::size_t count) = 0;
};
