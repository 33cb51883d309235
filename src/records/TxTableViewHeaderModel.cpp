/*
 * Gives a new day section a fixed date until one is set.
 */
#include "records/TxTableViewHeaderModel.h"

#include "foundation/DateHelper.h"

TxTableViewHeaderModel::TxTableViewHeaderModel()
    : date(DateHelper::makeDate(1980, 1, 1, 0, 0, 0)) {}
