#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/foundation/Date.h"
#include "storage/InOutValues.h"

class InOutCome;
class Memo;

// One row of a day of the record list: a record, the period's carry-over
// row, or the day's memos.
struct TxTableViewRowModel {
    static constexpr int kCarryover = 0;
    static constexpr int kRecord = 1;
    static constexpr int kMemo = 2;
    using Memos = std::vector<std::shared_ptr<Memo>>;

    std::string cumAmountStr;
    int newDoType = 0;  // counting code: 0 income, 1 expense, 3 transfer
    std::variant<std::shared_ptr<InOutCome>, CarryoverRow, Memos> rowData;
    int hourMinute = 0;  // hour × 100 + minute
    int type = kCarryover;
    std::int64_t utime = 0;
    std::int64_t aId = 0;

    std::shared_ptr<InOutCome> record() const {
        auto* r = std::get_if<std::shared_ptr<InOutCome>>(&rowData);
        return r ? *r : nullptr;
    }
};

// One day section of the record list, with the day's totals.
struct TxTableViewHeaderModel {
    TxTableViewHeaderModel();
    fnd::Date date;
    std::string key;   // "yyyyMMdd"
    std::string time;  // " HH:mm" of the first record, or empty
    int count = 0;
    double outAmount = 0;
    double inAmount = 0;
    std::vector<TxTableViewRowModel> arrayRowData;
};
