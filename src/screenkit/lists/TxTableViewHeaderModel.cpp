/*
 * Resolves a list row to its full record and tests a record against a row, preferring the object
 * the row holds over its plain values.
 */
#include "screenkit/lists/TxTableViewHeaderModel.h"

#include "foundation/DateHelper.h"
#include "storage/InOutCome.h"
#include "storage/InOutComeRepository.h"

std::shared_ptr<InOutCome> TxTableViewRowModel::record() const {
    if (object) return object;
    const InOutComeRow* row = listed();
    return row ? InOutComeRepository().inOutComeOfRow(*row) : nullptr;
}

bool TxTableViewRowModel::isRecord(const InOutCome& record) const {
    if (object) return object.get() == &record;
    const InOutComeRow* row = listed();
    if (!row) return false;
    // A key of 0 or less marks an unsaved row, matched by uid.
    if (row->key > 0) return record.primaryKey() == row->key;
    return record.uid() == row->uid;
}

TxTableViewHeaderModel::TxTableViewHeaderModel()
    : date(DateHelper::makeDate(1980, 1, 1, 0, 0, 0)) {}
