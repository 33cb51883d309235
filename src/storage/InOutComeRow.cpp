/*
 * Copies a stored record field by field into a plain row; a field added to the row needs a line
 * here too, or it keeps its default.
 */
#include "storage/InOutComeRow.h"

#include "storage/InOutCome.h"

InOutComeRow InOutComeRow::of(const InOutCome& r) {
    InOutComeRow row;
    row.key = r.primaryKey();
    row.uid = r.uid();
    row.doType = r.Do_Type();
    row.currencyUid = r.currencyUid();
    row.assetUid = r.assetUid();
    row.toAssetUid = r.toAssetUid();
    row.categoryUid = r.categoryUid();
    row.content = r.Content();
    row.memo = r.memo();
    row.cardDivideMonth = r.cardDivideMonth();
    row.cardDivideMonthStr = r.cardDivideMonthStr();
    row.cardTimeStampStr = r.cardTimeStampStr();
    // A record without a date gets a default-constructed one, as the row has no null date.
    row.date = r.Date().value_or(fnd::Date());
    row.amount = r.amount();
    row.amountSub = r.amountSub();
    row.amountAccount = r.amountAccount();
    row.utime = r.utime();
    row.mark = r.mark();
    row.aId = r.aId();
    row.isDel = r.isDel();
    return row;
}
