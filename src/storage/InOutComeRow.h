#pragma once

#include <cstdint>
#include <string>

#include "platform/foundation/Date.h"
#include "storage/RecordKind.h"

class InOutCome;

// A record as a list shows and counts it: the columns its row, its day and
// its totals read, copied out as plain values. A list of thousands of
// records holds these instead of store objects; what needs the record
// itself (opening it, editing it) reads it by uid then.
struct InOutComeRow {
    std::int64_t key = 0;  // the row's Z_PK; 0 for a record not saved yet
    std::string uid, doType, currencyUid, assetUid, toAssetUid, categoryUid, content, memo,
        cardDivideMonth, cardDivideMonthStr, cardTimeStampStr;
    fnd::Date date;
    double amount = 0, amountSub = 0, amountAccount = 0;
    std::int64_t utime = 0;
    int mark = 0, aId = 0, isDel = 0;

    mb::RecordKind kind() const { return mb::RecordKind::of(doType); }
    bool operator==(const InOutComeRow&) const = default;
    // The same values read from a store object.
    static InOutComeRow of(const InOutCome& record);
};
