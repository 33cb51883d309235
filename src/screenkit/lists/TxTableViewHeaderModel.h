#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/foundation/Date.h"
#include "storage/InOutComeRow.h"
#include "storage/InOutValues.h"

class InOutCome;
class Memo;

// One row of a day of the record list: a record, the period's carry-over
// row, or the day's memos. A record row shows and counts its plain values
// (`listed`) and a carry-over row its values, both owned by the list's
// entries; the record itself is the one the list was handed, if it was
// handed one, and is otherwise read when a tap or an edit needs it.
struct TxTableViewRowModel {
    static constexpr int kCarryover = 0;
    static constexpr int kRecord = 1;
    static constexpr int kMemo = 2;
    using Memos = std::vector<std::shared_ptr<Memo>>;

    std::string cumAmountStr;
    // The kind the row counts as: income, expense or TransferOut (neither).
    mb::RecordKind newDoType = mb::RecordKind::Income;
    std::variant<const InOutComeRow*, const CarryoverRow*, Memos> rowData;
    std::shared_ptr<InOutCome> object;  // the record handed to the list, if any
    int hourMinute = 0;  // hour × 100 + minute
    int type = kCarryover;
    std::int64_t utime = 0;
    std::int64_t aId = 0;

    // The record row's values; nullptr for other rows.
    const InOutComeRow* listed() const {
        auto* r = std::get_if<const InOutComeRow*>(&rowData);
        return r ? *r : nullptr;
    }
    // The record of a record row: the one handed to the list, else read
    // now by its key; nullptr for other rows or a record gone.
    std::shared_ptr<InOutCome> record() const;
    // Whether the record is the row's (by key, or uid for one not saved).
    bool isRecord(const InOutCome& record) const;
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
